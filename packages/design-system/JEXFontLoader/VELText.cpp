/*
 * Turns a text and a style name into attributed text by one of two paths. attributedString first
 * looks the style up in the built-in TV table and loads that row's face; if either step fails it
 * reports the reason and hands the same arguments to jsonPath, which uses the font table record
 * for the viewer's category. The reports go through one process-wide, mutex-guarded set of keys,
 * which forgetReportedFallBacks empties. font reads the JSON table directly and reports nothing.
 */
#include "design-system/JEXFontLoader/VELText.h"

#include <array>
#include <charconv>
#include <mutex>
#include <set>
#include <utility>

#include "design-system/JEXFontLoader/FontTable.h"
#include "design-system/JEXFontLoader/JEXFontLoader.h"
#include "foundation/Console.h"

namespace design {

namespace {

using N = VELTextStyleName;

// Each row reads face, point size, maximum line height, letter spacing. The table is built on the
// first call and kept for the process.
const std::array<std::pair<VELTextStyleName, TVTextStyle>, 10>& tvTable() {
    static const std::array<std::pair<VELTextStyleName, TVTextStyle>, 10> table{{
        {N::headlineXLarge, {JEXFontName::sansRegular, 76, 76, 0}},
        {N::headlineLarge, {JEXFontName::sansBlack, 57, 66, 0.2}},
        {N::headlineMedium, {JEXFontName::sansBold, 48, 66, 0.27}},
        {N::headlineSmall, {JEXFontName::sansBlack, 38, 66, 0.28}},
        {N::bodyBold, {JEXFontName::sansBold, 29, 36.1, -0.94}},
        {N::body, {JEXFontName::sansRegular, 29, 36.1, -0.94}},
        {N::bodySmall, {JEXFontName::sansRegular, 24, 36.1, -0.94}},
        {N::utility, {JEXFontName::sansBold, 20, 0, 3.33}},
        {N::statusLabelSmall, {JEXFontName::sansBold, 16, 16, 2}},
        {N::button, {JEXFontName::sansBold, 16, 16, 2}},
    }};
    return table;
}

/// A size as the platform prints a CGFloat: shortest form, with ".0" when whole ("29.0", "36.1").
std::string describeSize(double size) {
    std::array<char, 64> buffer{};
    auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), size);
    if (error != std::errc()) return "nan";
    std::string text(buffer.data(), end);
    // 29 prints as "29" and gains ".0", while 36.1 already has its point. Exponent forms, "nan"
    // and "inf" contain one of the other letters and stay as they are.
    if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
    return text;
}

/// The fall-backs already reported, by style or face: each is reported once, however often text asks for it.
struct FallBackReports {
    std::mutex mutex;
    std::set<std::string> reported;
};

FallBackReports& fallBackReports() {
    static FallBackReports reports;
    return reports;
}

void reportFallBackOnce(const std::string& key, const std::string& line) {
    auto& reports = fallBackReports();
    {
        // The insert both tests and records the key under the lock, so of two threads with the
        // same key one prints. The lock is released before printing.
        std::lock_guard lock(reports.mutex);
        if (!reports.reported.insert(key).second) return;
    }
    foundation::console::print(line);
}

ui::TextRange whole(const ui::AttributedString& text) {
    return ui::TextRange{0, text.length()};
}

// Builds the text from the JSON record; none when the table has no record for this category and
// style. The language decides font, kerning and line height together, so a system font chosen for
// the language never gets spacing meant for a face.
std::optional<ui::AttributedString> jsonPath(const std::string& text, ui::ContentSizeCategory category,
                                             VELTextStyleName style, const ui::Color& color,
                                             const std::optional<Language>& language, ui::TextAlignment alignment,
                                             ui::LineBreakMode lineBreakMode) {
    const auto record = velTextStyle(category, style);
    if (!record) return std::nullopt;
    const bool jexFont = isSupportedJEXFont(language);
    ui::AttributedString styled(text);
    const ui::TextRange range = whole(styled);
    styled.addAttribute(ui::AttributeKey::font, jexFont ? record->JEXFont() : record->systemFont(), range);
    styled.addAttribute(ui::AttributeKey::foregroundColor, color, range);
    // A recorded spacing of 0 still sets the attribute; a record without spacing leaves it off.
    if (record->attributes.letterSpacing && jexFont) {
        styled.addAttribute(ui::AttributeKey::kern, *record->attributes.letterSpacing, range);
    }
    ui::ParagraphStyle paragraph;
    paragraph.lineBreakMode = lineBreakMode;
    paragraph.alignment = alignment;
    if (jexFont) paragraph.maximumLineHeight = record->attributes.lineHeight;
    styled.addAttribute(ui::AttributeKey::paragraphStyle, paragraph, range);
    return styled;
}

}  // namespace

void forgetReportedFallBacks() {
    auto& reports = fallBackReports();
    std::lock_guard lock(reports.mutex);
    reports.reported.clear();
}

std::optional<TVTextStyle> tvTextStyle(VELTextStyleName style) {
    for (const auto& [name, row] : tvTable()) {
        if (name == style) return row;
    }
    return std::nullopt;
}

bool isSupportedJEXFont(const std::optional<Language>& language) {
    return language && language->isEnglish();
}

std::optional<ui::Font> font(ui::ContentSizeCategory category, VELTextStyleName style,
                             const std::optional<Language>& language) {
    const auto record = velTextStyle(category, style);
    if (!record) return std::nullopt;
    return isSupportedJEXFont(language) ? record->JEXFont() : record->systemFont();
}

std::optional<ui::AttributedString> attributedString(const std::string& text, ui::ContentSizeCategory category,
                                                     VELTextStyleName style, const ui::Color& color,
                                                     const std::optional<Language>& language,
                                                     ui::TextAlignment alignment, ui::LineBreakMode lineBreakMode) {
    const auto row = tvTextStyle(style);
    if (!row) {
        // The prefixes "style " and "face " keep the two kinds of key apart in the one set.
        reportFallBackOnce("style " + style.description(),
                           "tv style not defined for '" + style.description() + "', falling back to iOS VEL styles.");
        return jsonPath(text, category, style, color, language, alignment, lineBreakMode);
    }
    // The row's fixed size is used here; neither the category nor the language plays a part unless
    // the code falls back.
    const auto face = JEXFontLoader::font(row->face, row->pointSize);
    if (!face) {
        // The key leaves out the size, so body at 29 and bodySmall at 24, both sansRegular, share
        // one report, and the line shows the size of whichever came first.
        reportFallBackOnce("face " + std::string(caseName(row->face)),
                           "unable to get font tv style '" + std::string(caseName(row->face)) + "'  with size '" +
                               describeSize(row->pointSize) + "', falling back to iOS VEL styles.");
        return jsonPath(text, category, style, color, language, alignment, lineBreakMode);
    }
    ui::ParagraphStyle paragraph;
    paragraph.lineBreakMode = lineBreakMode;
    paragraph.alignment = alignment;
    paragraph.maximumLineHeight = row->lineHeight;
    ui::AttributedString styled(text);
    const ui::TextRange range = whole(styled);
    styled.addAttribute(ui::AttributeKey::font, *face, range);
    styled.addAttribute(ui::AttributeKey::foregroundColor, color, range);
    // Set for a spacing of 0 too, as in the headlineXLarge row.
    styled.addAttribute(ui::AttributeKey::kern, row->letterSpacing, range);
    styled.addAttribute(ui::AttributeKey::paragraphStyle, paragraph, range);
    return styled;
}

}  // namespace design
