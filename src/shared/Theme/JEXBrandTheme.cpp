/*
 * Answers every themed colour by testing the theme's kind once and picking one of two brand
 * colours or gradient lists. Some properties defer to another property for the dark look, so
 * changing that one changes them too. Heading styles depend on layout width instead of the kind,
 * and theme names are parsed with the default look as the fallback.
 */
#include "shared/Theme/JEXBrandTheme.h"

#include "design-system/common/VELPalette.h"
#include "foundation/Text.h"
#include "shared/Extensions/UIColorExtensions.h"
#include "shared/Theme/JEXGradientColors.h"
#include "ui/graphics/Traits.h"
#include "ui/toolkit/Application.h"

namespace orvio {

namespace {

// Only `light` is tested for, so any other kind takes the second branch of every choice below. A
// kind added to the enum would get the default look's colours until each property handles it.
bool isLight(const JEXBrandTheme& theme) {
    return theme.kind() == JEXBrandTheme::Kind::light;
}

}  // namespace

ui::Color JEXBrandTheme::backgroundColor() const {
    return isLight(*this) ? orvioWhite() : orvioDarkCharcoal();
}

ui::Color JEXBrandTheme::cellOpenBackgroundColor() const {
    return isLight(*this) ? orvioWumblyLightGrey() : orvioOrvioLegacyGrey();
}

// The light look takes its charcoal from the design-system palette, which is a different colour
// from the `orvioDarkCharcoal()` used as the default look's background.
ui::Color JEXBrandTheme::primaryTextColor() const {
    return isLight(*this) ? color(design::VELPalette::darkCharcoal) : orvioWhite();
}

ui::Color JEXBrandTheme::secondaryTextColor() const {
    return isLight(*this) ? orvioDarkGrey() : orvioWhite70();
}

ui::Color JEXBrandTheme::accentColor() const {
    return orvioOrvioAccent();
}

ui::Color JEXBrandTheme::accentAlternateColor() const {
    return isLight(*this) ? orvioOrvioPrimaryDark() : orvioOrvioAccent();
}

ui::Color JEXBrandTheme::statusTextColor() const {
    return isLight(*this) ? orvioWhite() : orvioBlack();
}

// The two lists differ in length (four colours for the default look, three for light), so code
// pairing them with gradient stops must go by the returned size.
std::vector<ui::Color> JEXBrandTheme::cellBackgroundDarkenColor() const {
    return isLight(*this) ? JEXGradientColors::orvioWhiteSolidColors()
                          : JEXGradientColors::orvioBlackDarkCharcoalGradientColors();
}

std::vector<ui::Color> JEXBrandTheme::cellCollapsedGradientColors() const {
    return isLight(*this) ? JEXGradientColors::orvioWhiteGradientColors()
                          : JEXGradientColors::orvioDarkCharcoalGradientColors();
}

ui::Color JEXBrandTheme::cellHighlightBackgroundColor() const {
    return isLight(*this) ? orvioLightGrey() : orvioAaAccessibleGrey();
}

ui::Color JEXBrandTheme::popoverViewBackgroundColor() const {
    return isLight(*this) ? orvioLightGrey() : orvioBlack();
}

ui::Color JEXBrandTheme::imageBackgroundColor() const {
    return isLight(*this) ? orvioLightGrey() : orvioDarkGrey();
}

// The default look defers to `primaryTextColor()`, giving white, so only the light look has a
// colour of its own here.
ui::Color JEXBrandTheme::primaryTextColorWithWumblyDarkGrey() const {
    return isLight(*this) ? orvioWumblyDarkGrey() : primaryTextColor();
}

ui::Color JEXBrandTheme::secondaryTextColorWithWumblyDarkGrey() const {
    return isLight(*this) ? orvioWumblyDarkGrey() : secondaryTextColor();
}

ui::Color JEXBrandTheme::secondaryTextColorWithDarkCharcoal() const {
    return isLight(*this) ? color(design::VELPalette::darkCharcoal) : secondaryTextColor();
}

ui::Color JEXBrandTheme::popOverDropDownButtonBackgroundColor() const {
    return isLight(*this) ? orvioWumblyLightGrey() : orvioWhite10();
}

ui::Color JEXBrandTheme::popOverDropDownButtonBorderColor() const {
    return isLight(*this) ? orvioWumblyLightGrey() : orvioWhite20();
}

ui::Color JEXBrandTheme::popOverDropDownChevronColor() const {
    return isLight(*this) ? color(design::VELPalette::darkCharcoal) : accentColor();
}

// `value_or` evaluates its argument even when a width is passed, so the application and possibly
// the current traits are read on every call; a given width merely overrides the result. The window
// is tested first, so without one the size class is not consulted.
design::VELTextStyleName JEXBrandTheme::titleStyle(JEXOrvioHeadingStyle heading,
                                                   std::optional<bool> isRegularWidth) const {
    // Without a given width: regular only when the app has a window whose size class is regular.
    const bool regular =
        isRegularWidth.value_or(ui::Application::shared().keyWindow() != nullptr &&
                                ui::TraitCollection::current().horizontalSizeClass == ui::SizeClass::regular);
    // Compact Heading1 and regular Heading2 share `headlineLarge`; the other two combinations have
    // a style each.
    switch (heading) {
        case JEXOrvioHeadingStyle::Heading1:
            return regular ? design::VELTextStyleName::headlineXLarge : design::VELTextStyleName::headlineLarge;
        case JEXOrvioHeadingStyle::Heading2:
            return regular ? design::VELTextStyleName::headlineLarge : design::VELTextStyleName::headlineSmall;
    }
    // Reached only if `heading` holds a value outside the two enumerators, since both cases
    // return.
    return design::VELTextStyleName::headlineLarge;
}

JEXBrandTheme toJEXBrandTheme(std::string_view text) {
    return foundation::text::lowercased(text) == "light" ? JEXBrandTheme::light : JEXBrandTheme::defaultTheme;
}

}  // namespace orvio
