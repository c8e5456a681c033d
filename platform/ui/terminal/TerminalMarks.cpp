/*
 * Builds the marked strings that the terminal shows and reads them back. Writers and readers share
 * the same constants, so `countedOn` undoes `countWords`, `moreAtAnEnd` undoes `moreBefore` and
 * `moreAfter`, and `controllerTypeIn` undoes `controllerWords`. The functions keep no state, and
 * marks are compared as bytes, so a mark's length is its encoded size, not its width on the
 * screen.
 */
#include "ui/terminal/TerminalMarks.h"

#include <cctype>
#include <iterator>

namespace ui {

namespace {

constexpr std::string_view kMore = " more";
constexpr std::string_view kCountMark = "\u2026 ";
constexpr std::string_view kBefore = "\u2039 ";
constexpr std::string_view kAfter = " \u203a";
/// Where a count line's items are, in its words (by `HiddenWhere`).
constexpr std::string_view kWhere[] = {"", " above", " below", " to the left", " to the right"};

/// The number `text` starts with, and its digits' length; none without digits.
std::optional<std::size_t> leadingNumber(std::string_view text, std::size_t& digits) {
    digits = 0;
    std::size_t number = 0;
    // The cast matters: bytes of a multi-byte character may be negative as `char`, which `isdigit`
    // does not accept.
    while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits])) != 0)
        number = number * 10 + static_cast<std::size_t>(text[digits++] - '0');
    if (digits == 0) return std::nullopt;
    return number;
}

}  // namespace

std::string countWords(int hidden, HiddenWhere where) {
    // The enumerator's value is the index into `kWhere`, so the table and `HiddenWhere` must keep
    // the same order.
    return std::string(kCountMark) + std::to_string(hidden) + std::string(kMore) +
           std::string(kWhere[static_cast<int>(where)]);
}

// With "  … 12 more below", the indent and the mark go first, `digits` is 2, and the rest, "
// below", matches index 2, `HiddenWhere::below`.
std::optional<Counted> countedOn(std::string_view row) {
    const std::size_t from = row.find_first_not_of(' ');
    if (from == std::string_view::npos) return std::nullopt;
    std::string_view text = row.substr(from);
    if (!text.starts_with(kCountMark)) return std::nullopt;
    text.remove_prefix(kCountMark.size());
    std::size_t digits = 0;
    const auto count = leadingNumber(text, digits);
    if (!count || !text.substr(digits).starts_with(kMore)) return std::nullopt;
    const std::string_view rest = text.substr(digits + kMore.size());
    Counted counted{*count, HiddenWhere::unknown};
    // Starts at 1 because entry 0 is the unknown already set. A cut place such as " bel" matches
    // no entry, so the count is kept and the place stays unknown.
    for (int where = 1; where < static_cast<int>(std::size(kWhere)); ++where)
        if (rest == kWhere[where]) counted.where = static_cast<HiddenWhere>(where);
    return counted;
}

std::string moreBefore(std::size_t count) {
    return std::string(kBefore) + std::to_string(count) + std::string(kMore);
}

std::string moreAfter(std::size_t count) {
    return std::to_string(count) + std::string(kMore) + std::string(kAfter);
}

std::optional<std::size_t> moreAtAnEnd(std::string_view piece) {
    std::size_t digits = 0;
    if (piece.starts_with(kBefore)) {
        const auto count = leadingNumber(piece.substr(kBefore.size()), digits);
        // The whole remainder must match: "‹ 2 more" gives 2, while "‹ 2 more nights" is taken for
        // a card.
        if (count && piece.substr(kBefore.size() + digits) == kMore) return count;
        return std::nullopt;
    }
    const auto count = leadingNumber(piece, digits);
    if (count && piece.substr(digits) == std::string(kMore) + std::string(kAfter)) return count;
    return std::nullopt;
}

std::string focusedWords(std::string_view words) {
    return std::string(marks::kFocused) + std::string(words);
}

std::string focusedInRow(std::string_view part) {
    return std::string(marks::kFocusedInRow) + std::string(part);
}

// Takes off one mark at most, and leaves "*B" alone, since the line's mark includes a space. The
// result points into `text`'s characters, so they must outlive it.
std::string_view withoutFocusMark(std::string_view text) {
    if (text.starts_with(marks::kFocused)) text.remove_prefix(marks::kFocused.size());
    return text;
}

std::string controlWords(std::string_view title, std::string_view states) {
    return "[" + std::string(title) + "]" + std::string(states);
}

std::string controllerWords(std::string_view typeName) {
    return std::string(marks::kController) + std::string(typeName);
}

std::optional<std::string> controllerTypeIn(std::string_view words) {
    if (!words.starts_with(marks::kController)) return std::nullopt;
    // A bare "@" gives an empty type, not none.
    return std::string(words.substr(marks::kController.size()));
}

std::string barsInCard(std::string_view reading) {
    std::string out;
    std::size_t from = 0;
    // Each search resumes after the bar just replaced: "A | B | C" is copied as "A", then "B",
    // each followed by the card's bar, and the last line adds "C". A reading without bars comes
    // back unchanged.
    for (std::size_t at = reading.find(marks::kCards); at != std::string_view::npos;
         at = reading.find(marks::kCards, from)) {
        out += std::string(reading.substr(from, at - from)) + std::string(marks::kBarInCard);
        from = at + marks::kCards.size();
    }
    return out + std::string(reading.substr(from));
}

}  // namespace ui
