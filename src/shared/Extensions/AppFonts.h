#pragma once
// The app's text helpers on top of the design system: the three Interval Sans Pro faces with a system-font
// fall-back, attributed text in one of the design system's faces, and the styled label's text-style item setter.
#include <optional>
#include <string>
#include <string_view>

#include "design-system/JEXFontLoader/JEXFontName.h"
#include "design-system/common/View/VELTextStyledLabel.h"
#include "shared/DesignSystem/TextStyleItem.h"
#include "ui/graphics/AttributedString.h"
#include "ui/graphics/Color.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/Text.h"

namespace orvio {

enum class UIFontTypeface { IntervalSansProLight, IntervalSansProRegular, IntervalSansProBold };
/// The PostScript name ("IntervalSansPro-Light").
std::string_view toRaw(UIFontTypeface face);
/// Exact match of the three PostScript names.
std::optional<UIFontTypeface> uiFontTypefaceFromRaw(std::string_view raw);

/// The face when the system has it registered, else the regular system font (also for bold). Nothing is loaded.
ui::Font fontIntervalSansProLight(double fontSize = 16);
ui::Font fontIntervalSansProRegular(double fontSize = 16);
ui::Font fontIntervalSansProBold(double fontSize = 16);

/// The text in a design-system face (the regular system font when the face cannot be had), colour, kerning (also
/// 0) and a paragraph style of the line-break mode, alignment and minimum line height (`lineHeight`, else `size`).
ui::AttributedString attributedString(const std::string& text, design::JEXFontName jexFontName, const ui::Color& colour,
                                      double size, std::optional<double> lineHeight, double letterSpacing = 0,
                                      ui::TextAlignment textAlignment = ui::TextAlignment::natural,
                                      ui::LineBreakMode linebreakMode = ui::LineBreakMode::byWordWrapping);

/// Sets, in this order, the label's text, style name and text colour from the item; the styled text is built at
/// the next read.
void orvioText(design::VELTextStyledLabel& label, const TextStyleItem& item);
/// Marks the label's styled text for rebuilding from its current text (absent text stays absent).
void forceRefresh(design::VELTextStyledLabel& label);

}  // namespace orvio
