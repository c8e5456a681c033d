#pragma once
// The marks the terminal's words set around and between what a viewer reads, spelt here alone: the viewer's lines,
// the drawing, the terminal check and the crawl use these names, so that a change of wording reaches all of them
// (scripts/terminal-marks refuses a mark spelt out anywhere else).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ui {

/// Where the items a count line counts are.
enum class HiddenWhere { unknown, above, below, left, right };

namespace marks {

/// Between the phrases of one reading (a card's title and subtitle, texts set apart on one row): "Harbour Lights ·
/// 2024".
inline constexpr std::string_view kPhrases = " \u00b7 ";
/// The phrases' mark without its spaces.
inline constexpr std::string_view kPhraseDot = "\u00b7";
/// Between the cards of a row: "Harbour Lights | *North Wind".
inline constexpr std::string_view kCards = " | ";
/// A card's own " | " as a row draws it, so that it does not read as the line between two cards.
inline constexpr std::string_view kBarInCard = " \u00a6 ";
/// Before a focused line's words: "* Harbour Lights".
inline constexpr std::string_view kFocused = "* ";
/// Before the focused card or control of a row: "A | *B", "[Home] *[Search]".
inline constexpr std::string_view kFocusedInRow = "*";
/// Before a controller's type on its line: "@HomeViewController".
inline constexpr std::string_view kController = "@";
/// What ends a text cut short: "Harbour Li…".
inline constexpr std::string_view kCut = "\u2026";
/// The words of a focused view that has none and says no state (a video surface).
inline constexpr std::string_view kNoWords = "\u2026";

}  // namespace marks

/// A count line's words: "… 12 more below", "… 3 more" when where they are is unknown.
std::string countWords(int hidden, HiddenWhere where);

/// What a row of the screen counts as hidden ("… 12 more below", indented or not): how many, and where (unknown when
/// its words say no place, or are cut short); none for another row.
struct Counted {
    std::size_t count = 0;
    HiddenWhere where = HiddenWhere::unknown;
};
std::optional<Counted> countedOn(std::string_view row);

/// The count of a row's cards before the first it shows ("‹ 2 more"), and after the last ("6 more ›").
std::string moreBefore(std::size_t count);
std::string moreAfter(std::size_t count);
/// The count `piece` of a row of cards (between its " | ") stands for, when it is one of those; none for a card.
std::optional<std::size_t> moreAtAnEnd(std::string_view piece);

/// `words` marked as the focused line's ("* " before them), and as the focused part of a row ("*" before it).
std::string focusedWords(std::string_view words);
std::string focusedInRow(std::string_view part);
/// `text` without the mark before a focused line's words.
std::string_view withoutFocusMark(std::string_view text);

/// A control as a row reads it: its title in brackets, then its states (" (selected)").
std::string controlWords(std::string_view title, std::string_view states = {});

/// A controller's line ("@HomeViewController"), and the type such words name (none for other words).
std::string controllerWords(std::string_view typeName);
std::optional<std::string> controllerTypeIn(std::string_view words);

/// A card's reading as a row draws it: its own " | " as " ¦ ".
std::string barsInCard(std::string_view reading);

}  // namespace ui
