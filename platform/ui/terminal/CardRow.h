#pragma once
// A row of cards as the terminal draws it on one line: as many cards as fit around the focused one, each shortened
// as little as the others allow, a card after one of the same show leaving the show's name to that one.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ui/terminal/DescribedLine.h"

namespace ui {

/// The card `index` of a row as the row reads it: a card after one of the same show (a series' episodes: both lead
/// with the same name) leaves the show's name to that one, so that what tells them apart shows; its reading without
/// its lead and the " · " after it when it starts with them, else its whole reading (a card that does not start with
/// its show's name keeps every word).
std::string_view afterItsShow(const std::vector<LinePart>& cards, std::size_t index);

/// A row of cards on one line of `columns` characters, as the arrows walk it: as many cards as fit around the focused
/// card (else from the first), the rest counted at the ends ("‹ 2 more" before the first card shown, "6 more ›" after
/// the last); the focused card whole with its neighbours at `kReadableCard` characters or fewer, else all of them at
/// that, each shortened as little as the others allow (the short ones whole, the longer ones sharing what is left).
/// A row that shows its last card ends with it. When the focused card could not be whole on the row, its whole
/// reading is `whole` (else that is empty).
std::string cardRow(const DescribedLine& line, int columns, std::string& whole);

}  // namespace ui
