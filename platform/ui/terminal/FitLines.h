#pragma once
// The rows of a screen fitted to a terminal's height: all of them when they fit; else each list (a rail's cards)
// shortened, then a window around the line kept in view under its headings, what is left out counted ("… 12 more
// above", "… 30 more below").
#include <string>
#include <vector>

#include "ui/terminal/DescribedLine.h"

namespace ui {

/// A line as a fitted row draws it: indented two spaces a level.
std::string indented(const DescribedLine& line);

/// At most `rows` lines, indented two spaces a level: all of them when they fit; else a window around the focused
/// line (with none focused, the first line in the largest type; the top when no line knows its type's size) after the
/// headings of its parents above the window, with "… N more above" and "… N more below" counting the lines left out.
/// A heading (of any level) whose lines the window leaves out goes with them into the count below; the rows it
/// leaves go to the lines above the window, else the window moves down for the next heading with its lines, else
/// (the kept line's headings holding the window at the top) they stay blank over the count.
std::vector<std::string> fitLines(const std::vector<DescribedLine>& lines, int rows);

}  // namespace ui
