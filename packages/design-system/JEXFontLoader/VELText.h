#pragma once
// Styled text: a text, a style name and a colour made into attributed text (font, colour, kerning, alignment,
// line-break mode, maximum line height).
//
// On the television a built-in table of ten styles sized for the TV comes first; a style outside it, or one whose
// face cannot be loaded, falls back to the JSON font table at the viewer's content size, printing one line the first
// time a style is missing from the table or a face cannot be loaded (not at every lookup):
//   tv style not defined for 'lead', falling back to iOS VEL styles.
//   unable to get font tv style 'sansBold'  with size '29.0', falling back to iOS VEL styles.
// The language matters only on the JSON path: English text gets the style's face, letter spacing and line height;
// any other language (or none) the style's system font, without kerning or line-height limit.
#include <optional>
#include <string>

#include "design-system/JEXFontLoader/JEXFontName.h"
#include "design-system/JEXFontLoader/Language.h"
#include "design-system/JEXFontLoader/VELTextStyleName.h"
#include "ui/graphics/AttributedString.h"
#include "ui/graphics/Color.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/Text.h"
#include "ui/graphics/Traits.h"

namespace design {

/// One row of the TV style table.
struct TVTextStyle {
    JEXFontName face;
    double pointSize;
    /// The paragraph's maximum line height; 0 means no limit.
    double lineHeight;
    double letterSpacing;
};
/// The TV table's row for a style; none for the styles it does not define.
std::optional<TVTextStyle> tvTextStyle(VELTextStyleName style);

/// Only `english` uses the design system's faces; another language or none uses system fonts.
bool isSupportedJEXFont(const std::optional<Language>& language);

/// The font of a style from the JSON table at the size of `category` (the TV table is not consulted): the style's
/// face for English, its system font otherwise; none when the table has no such style.
std::optional<ui::Font> font(ui::ContentSizeCategory category, VELTextStyleName style,
                             const std::optional<Language>& language);

/// Tests: every fall-back is reported again, once.
void forgetReportedFallBacks();

/// The styled text (TV table first, then the JSON table); none when neither has the style.
std::optional<ui::AttributedString> attributedString(
    const std::string& text, ui::ContentSizeCategory category, VELTextStyleName style, const ui::Color& color,
    const std::optional<Language>& language = Language::english(),
    ui::TextAlignment alignment = ui::TextAlignment::left,
    ui::LineBreakMode lineBreakMode = ui::LineBreakMode::byTruncatingTail);

}  // namespace design
