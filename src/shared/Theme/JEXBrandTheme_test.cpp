// The brand themes' colours and heading styles, and themes named by text.
#include "shared/Theme/JEXBrandTheme.h"

#include <gtest/gtest.h>

#include "design-system/common/VELPalette.h"
#include "shared/Extensions/UIColorExtensions.h"
#include "testing/MainLoopTest.h"
#include "ui/toolkit/Application.h"
#include "ui/toolkit/TestSeams.h"
#include "ui/toolkit/Window.h"

namespace orvio {
namespace {

// Compares the themes with the brand colour functions instead of literal values, so a change to a
// brand colour itself passes while a swapped branch fails. For several properties just one theme
// is checked.
TEST(JEXBrandTheme, ColoursOfTheTwoThemes) {
    const JEXBrandTheme dark = JEXBrandTheme::defaultTheme;
    const JEXBrandTheme light = JEXBrandTheme::light;
    EXPECT_EQ(dark.backgroundColor(), orvioDarkCharcoal());
    EXPECT_EQ(light.backgroundColor(), orvioWhite());
    EXPECT_EQ(dark.primaryTextColor(), orvioWhite());
    EXPECT_EQ(light.primaryTextColor(), color(design::VELPalette::darkCharcoal));
    // Guards against swapping two near-identical charcoals: the palette one used for light text
    // and the brand one used for the dark background.
    EXPECT_NE(light.primaryTextColor(), orvioDarkCharcoal()) << "#1E2124, not the brand #202020";
    EXPECT_EQ(dark.secondaryTextColor(), orvioWhite70());
    EXPECT_EQ(light.secondaryTextColor(), orvioDarkGrey());
    EXPECT_EQ(dark.accentColor(), light.accentColor());
    EXPECT_EQ(dark.accentAlternateColor(), orvioOrvioAccent());
    EXPECT_EQ(light.accentAlternateColor(), orvioOrvioPrimaryDark());
    EXPECT_EQ(dark.statusTextColor(), orvioBlack());
    EXPECT_EQ(light.statusTextColor(), orvioWhite());
    EXPECT_EQ(dark.cellOpenBackgroundColor(), orvioOrvioLegacyGrey());
    EXPECT_EQ(light.cellOpenBackgroundColor(), orvioWumblyLightGrey());
    EXPECT_EQ(dark.cellHighlightBackgroundColor(), orvioAaAccessibleGrey());
    EXPECT_EQ(light.popoverViewBackgroundColor(), orvioLightGrey());
    EXPECT_EQ(dark.imageBackgroundColor(), orvioDarkGrey());
    // Checks that the default look falls through to its plain primary text colour.
    EXPECT_EQ(dark.primaryTextColorWithWumblyDarkGrey(), dark.primaryTextColor());
    EXPECT_EQ(light.secondaryTextColorWithWumblyDarkGrey(), orvioWumblyDarkGrey());
    EXPECT_EQ(dark.secondaryTextColorWithDarkCharcoal(), orvioWhite70());
    EXPECT_EQ(light.secondaryTextColorWithDarkCharcoal(), color(design::VELPalette::darkCharcoal));
    EXPECT_EQ(dark.popOverDropDownButtonBackgroundColor(), orvioWhite10());
    EXPECT_EQ(dark.popOverDropDownButtonBorderColor(), orvioWhite20());
    EXPECT_EQ(dark.popOverDropDownChevronColor(), orvioOrvioAccent());
    EXPECT_EQ(light.popOverDropDownChevronColor(), color(design::VELPalette::darkCharcoal));

    // Vector equality covers order and length as well as colours: three opaque charcoals, then
    // black at 0.7 alpha.
    EXPECT_EQ(dark.cellBackgroundDarkenColor(), (std::vector<ui::Color>{orvioDarkCharcoal(), orvioDarkCharcoal(),
                                                                        orvioDarkCharcoal(), ui::Color::grey(0, 0.7)}));
    EXPECT_EQ(light.cellBackgroundDarkenColor(),
              (std::vector<ui::Color>{ui::Color::white(), ui::Color::white(), ui::Color::grey(1, 0.7)}));
    // 32 / 255 is hex 20, the same grey as the brand charcoal, here at zero alpha. The fade
    // therefore changes opacity alone, with no shift in tone.
    EXPECT_EQ(dark.cellCollapsedGradientColors(),
              (std::vector<ui::Color>{ui::Color::grey(32 / 255.0, 0), orvioDarkCharcoal()}));
    EXPECT_EQ(light.cellCollapsedGradientColors(),
              (std::vector<ui::Color>{ui::Color::grey(1, 0), ui::Color::grey(1, 0.8), ui::Color::white()}));
}

TEST(JEXBrandTheme, ThemeFromText) {
    struct Case {
        const char* text;
        JEXBrandTheme theme;
    };
    // "light " with its trailing space must yield the default theme, which pins down that the text
    // is not trimmed. The empty string shows that missing text needs no special handling by
    // callers.
    const Case cases[] = {
        {"light", JEXBrandTheme::light},       {"LIGHT", JEXBrandTheme::light},
        {"Light", JEXBrandTheme::light},       {"light ", JEXBrandTheme::defaultTheme},
        {"dark", JEXBrandTheme::defaultTheme}, {"", JEXBrandTheme::defaultTheme},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(toJEXBrandTheme(c.text), c.theme);
    }
}

// Gives the title-style test its own suite on the main-loop fixture, because it creates windows
// and changes application-wide state; the colour and text tests need neither.
class JEXBrandThemeTitleStyle : public testing_support::MainLoopTest {};

// Runs the four heading and width combinations with an explicit width, then repeats Heading1 with
// the width left out so that the window and traits decide. One default-theme check shows that the
// style does not vary with the theme.
TEST_F(JEXBrandThemeTitleStyle, HeadingsByWidth) {
    const JEXBrandTheme theme = JEXBrandTheme::light;
    EXPECT_EQ(theme.titleStyle(JEXOrvioHeadingStyle::Heading1, true), design::VELTextStyleName::headlineXLarge);
    EXPECT_EQ(theme.titleStyle(JEXOrvioHeadingStyle::Heading1, false), design::VELTextStyleName::headlineLarge);
    EXPECT_EQ(theme.titleStyle(JEXOrvioHeadingStyle::Heading2, true), design::VELTextStyleName::headlineLarge);
    EXPECT_EQ(theme.titleStyle(JEXOrvioHeadingStyle::Heading2, false), design::VELTextStyleName::headlineSmall);
    EXPECT_EQ(JEXBrandTheme::defaultTheme.titleStyle(JEXOrvioHeadingStyle::Heading2, false),
              design::VELTextStyleName::headlineSmall);

    // The width absent: regular only with a window of regular size class.
    ui::TraitCollection regular;
    regular.horizontalSizeClass = ui::SizeClass::regular;
    ui::TraitCollection compact;
    compact.horizontalSizeClass = ui::SizeClass::compact;
    struct Case {
        const char* name;
        bool window;
        ui::TraitCollection traits;
        design::VELTextStyleName heading1;
    };
    // The first row pairs regular traits with no window: if the window check were dropped, it
    // would give `headlineXLarge` and fail. The third row keeps the window and changes just the
    // size class, so each half of the condition is tested separately.
    const Case cases[] = {
        {"no window", false, regular, design::VELTextStyleName::headlineLarge},
        {"a regular window", true, regular, design::VELTextStyleName::headlineXLarge},
        {"a compact window", true, compact, design::VELTextStyleName::headlineLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The application holds its key window weakly: the test keeps it alive.
        const auto window = c.window ? ui::make<ui::Window>() : nullptr;
        // Set in every round, null included, so the "no window" row does not depend on what ran
        // earlier.
        ui::Application::shared().setKeyWindow(window);
        // Must be in place before `titleStyle` is called, as the size class is read during that
        // call. Declared after the window, it is destroyed before it at the end of each round.
        ui::testing::ScopedTraits traits(c.traits);
        EXPECT_EQ(theme.titleStyle(JEXOrvioHeadingStyle::Heading1), c.heading1);
    }
    // Leaves no key window set for later tests. The `EXPECT` checks above do not return on
    // failure, so this line is reached even when a row fails.
    ui::Application::shared().setKeyWindow(nullptr);
}

}  // namespace
}  // namespace orvio
