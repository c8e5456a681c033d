/*
 * Fits UTF-8 text to a width counted in code points, while the slicing itself is done in bytes.
 * Wrapping fills rows greedily, joining words with one space whatever blanks stood between them;
 * cutting keeps a prefix and ends it with a mark. Neither function keeps state between calls.
 */
#include "ui/terminal/ColumnText.h"

#include <algorithm>

#include "foundation/Text.h"
#include "ui/terminal/TerminalMarks.h"

namespace ui {

using foundation::text::codePointCount;
using foundation::text::codePointPrefixBytes;

std::vector<std::string> wrapToColumns(std::string_view text, int columns) {
    // Each line break starts a row; each paragraph is wrapped on its own.
    if (const auto brk = text.find('\n'); brk != std::string_view::npos) {
        std::vector<std::string> rows = wrapToColumns(text.substr(0, brk), columns);
        for (auto& row : wrapToColumns(text.substr(brk + 1), columns)) rows.push_back(std::move(row));
        return rows;
    }
    std::vector<std::string> rows;
    const auto width = static_cast<std::size_t>(std::max(1, columns));
    std::string row;
    std::size_t rowCount = 0;
    std::size_t at = 0;
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (at < text.size()) {
        while (at < text.size() && space(text[at])) ++at;
        if (at >= text.size()) break;
        std::size_t end = at;
        while (end < text.size() && !space(text[end])) ++end;
        std::string_view word = text.substr(at, end - at);
        at = end;
        // A word longer than a row is broken where the row ends.
        while (true) {
            const std::size_t count = codePointCount(word);
            // One column is set aside for the joining space: at width 9, "one two" (7) leaves room
            // for 1, so "three" starts the next row. A full row gives 0 instead of an unsigned
            // wrap.
            const std::size_t room = rowCount == 0 ? width : (rowCount + 1 < width ? width - rowCount - 1 : 0);
            if (count <= room) {
                if (rowCount > 0) {
                    row += ' ';
                    ++rowCount;
                }
                row += word;
                rowCount += count;
                break;
            }
            // The row is closed and the same word tried again on an empty one, so a word is split
            // only when no row could hold it.
            if (rowCount > 0) {
                rows.push_back(std::move(row));
                row.clear();
                rowCount = 0;
                continue;
            }
            const std::size_t bytes = codePointPrefixBytes(word, width);
            rows.emplace_back(word.substr(0, bytes));
            word.remove_prefix(bytes);
        }
    }
    // Empty or blank text still yields one empty row, which keeps the middle row of "a\n\nb".
    if (rowCount > 0 || rows.empty()) rows.push_back(std::move(row));
    return rows;
}

std::string cutToColumns(std::string_view text, int columns) {
    if (columns <= 0) return {};
    const auto limit = static_cast<std::size_t>(columns);
    if (codePointCount(text) <= limit) return std::string(text);
    if (limit == 1) return std::string(marks::kCut);
    std::string_view kept = text.substr(0, codePointPrefixBytes(text, limit - 1));
    // No space or lone separator before the mark: "Harbour Lights…", not "Harbour Lights ·…".
    constexpr std::string_view dot = marks::kPhraseDot;
    // The size test ends the trimming before the kept text could become empty.
    while (kept.size() > dot.size() && (kept.ends_with(' ') || kept.ends_with(dot)))
        kept.remove_suffix(kept.ends_with(' ') ? 1 : dot.size());
    return std::string(kept) + std::string(marks::kCut);
}

}  // namespace ui
