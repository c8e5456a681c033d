#pragma once
// The front-most screen's lines as the terminal's rows, laid out to its columns from each line's kind and parts:
// texts wrapped, rows of controls broken between them, rows of cards on one line.
#include <vector>

#include "ui/terminal/DescribedLine.h"

namespace ui {

/// The rows the drawing shows for the front-most lines: no `@Controller` lines (they are for the host), the
/// shallowest line at depth 0, and a line that wraps (a text, an alert's message) broken at spaces into rows of at
/// most `columns` characters with its indentation, each at the line's depth (a focused one's rows all focused); a row
/// of controls (`[A] *[B]`) is broken between them, the row that holds the focused one focused; a row of cards
/// (`A | *B`) stays one line, its cards shortened to fit, the focused one whole on it or, when it cannot be, whole on
/// rows of its own under it. Each is laid out from the line's kind and parts, never from its words.
std::vector<DescribedLine> viewerRows(const std::vector<DescribedLine>& lines, int columns);

}  // namespace ui
