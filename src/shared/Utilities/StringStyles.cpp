/*
 * Gives a whole text one font and one colour; the three public functions differ in the font they
 * pass to the shared helper.
 */
#include "shared/Utilities/StringStyles.h"

#include "shared/Extensions/AppFonts.h"

namespace orvio {

namespace {

ui::AttributedString styledText(const std::string& text, const ui::Font& font, const std::optional<ui::Color>& color) {
    ui::AttributedString styled(text);
    // The length comes from the attributed string and not from `text`, whose size() counts bytes,
    // so that range and string agree on the unit.
    const ui::TextRange range{0, styled.length()};
    styled.addAttribute(ui::AttributeKey::font, font, range);
    // Black is set as an attribute too, so a text without a colour does not depend on the default
    // of the view that draws it.
    styled.addAttribute(ui::AttributeKey::foregroundColor, color.value_or(ui::Color::black()), range);
    return styled;
}

}  // namespace

ui::AttributedString styleLight(const std::string& text, std::optional<ui::Color> color, double size) {
    return styledText(text, fontIntervalSansProLight(size), color);
}
ui::AttributedString styleRegular(const std::string& text, std::optional<ui::Color> color, double size) {
    return styledText(text, fontIntervalSansProRegular(size), color);
}
ui::AttributedString styleBold(const std::string& text, std::optional<ui::Color> color, double size) {
    return styledText(text, fontIntervalSansProBold(size), color);
}

}  // namespace orvio
