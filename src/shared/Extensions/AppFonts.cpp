/*
 * Maps the app's typefaces to and from their font names and builds fonts, styled strings and label
 * settings from them. Both font paths fall back to the system font at the same size when the
 * wanted face cannot be had, so callers always get a usable font.
 */
#include "shared/Extensions/AppFonts.h"

#include <array>

#include "design-system/JEXFontLoader/JEXFontLoader.h"

namespace orvio {

namespace {

// Indexed by the enumerator's value, so the order must match UIFontTypeface; a new typeface needs
// its name at the same position.
constexpr std::array<std::string_view, 3> typefaceNames{"IntervalSansPro-Light", "IntervalSansPro-Regular",
                                                        "IntervalSansPro-Bold"};

ui::Font faceOrSystem(UIFontTypeface face, double size) {
    if (auto font = ui::Font::named(std::string(toRaw(face)), size)) return *font;
    return ui::Font::system(size);
}

}  // namespace

std::string_view toRaw(UIFontTypeface face) {
    // There is no range check: the value must be below 3, the size of the table.
    return typefaceNames[static_cast<std::size_t>(face)];
}

std::optional<UIFontTypeface> uiFontTypefaceFromRaw(std::string_view raw) {
    for (std::size_t i = 0; i < typefaceNames.size(); ++i) {
        // The match is exact, including case. "IntervalSansPro-Bold" is at index 2 and gives the
        // enumerator with value 2; an unknown name gives none.
        if (typefaceNames[i] == raw) return static_cast<UIFontTypeface>(i);
    }
    return std::nullopt;
}

ui::Font fontIntervalSansProLight(double fontSize) {
    return faceOrSystem(UIFontTypeface::IntervalSansProLight, fontSize);
}
ui::Font fontIntervalSansProRegular(double fontSize) {
    return faceOrSystem(UIFontTypeface::IntervalSansProRegular, fontSize);
}
ui::Font fontIntervalSansProBold(double fontSize) {
    return faceOrSystem(UIFontTypeface::IntervalSansProBold, fontSize);
}

ui::AttributedString attributedString(const std::string& text, design::JEXFontName jexFontName, const ui::Color& colour,
                                      double size, std::optional<double> lineHeight, double letterSpacing,
                                      ui::TextAlignment textAlignment, ui::LineBreakMode linebreakMode) {
    const ui::Font font = design::JEXFontLoader::font(jexFontName, size).value_or(ui::Font::system(size));
    ui::AttributedString styled(text);
    const ui::TextRange range{0, styled.length()};
    ui::ParagraphStyle paragraph;
    paragraph.lineBreakMode = linebreakMode;
    paragraph.alignment = textAlignment;
    // Without a line height the font size is the minimum: size 30 alone gives 30, with a line
    // height of 36 it gives 36.
    paragraph.minimumLineHeight = lineHeight.value_or(size);
    styled.addAttribute(ui::AttributeKey::font, font, range);
    styled.addAttribute(ui::AttributeKey::foregroundColor, colour, range);
    styled.addAttribute(ui::AttributeKey::kern, letterSpacing, range);
    styled.addAttribute(ui::AttributeKey::paragraphStyle, paragraph, range);
    return styled;
}

void orvioText(design::VELTextStyledLabel& label, const TextStyleItem& item) {
    label.setText(item.text);
    label.setVelTextStyleName(item.styleName);
    label.setTextColor(item.color);
}

void forceRefresh(design::VELTextStyledLabel& label) {
    label.invalidateIntrinsicContentSize();
    // Gives the label its own text again, so the content stays the same.
    label.setText(label.text());
}

}  // namespace orvio
