#pragma once
// A text fitted to a terminal's columns, a character (a UTF-8 sequence) a column: wrapped over rows, or cut short.
#include <string>
#include <string_view>
#include <vector>

namespace ui {

/// `text` broken at spaces into rows of at most `columns` characters (a longer word is broken where a row ends);
/// a line break starts a row, so "a\n\nb" is three rows, the middle one empty.
std::vector<std::string> wrapToColumns(std::string_view text, int columns);

/// `text` cut to `columns` characters (a UTF-8 sequence is one), its last one "…" when something was cut.
std::string cutToColumns(std::string_view text, int columns);

}  // namespace ui
