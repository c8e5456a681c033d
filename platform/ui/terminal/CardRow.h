#pragma once
// A row of cards as the terminal draws it: each card's reading, a card after one of the same show leaving the
// show's name to that one.
#include <cstddef>
#include <string_view>
#include <vector>

#include "ui/terminal/DescribedLine.h"

namespace ui {

/// The card `index` of a row as the row reads it: a card after one of the same show (a series' episodes: both lead
/// with the same name) leaves the show's name to that one, so that what tells them apart shows; its reading without
/// its lead and the " · " after it when it starts with them, else its whole reading (a card that does not start with
/// its show's name keeps every word).
std::string_view afterItsShow(const std::vector<LinePart>& cards, std::size_t index);

}  // namespace ui
