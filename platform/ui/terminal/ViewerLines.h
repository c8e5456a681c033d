#pragma once
// The window as a viewer reads it: the lines the terminal host draws (TerminalFrame.h) and the crawl reads.
#include <vector>

#include "ui/terminal/DescribedLine.h"

namespace ui {

class Window;

/// The window as a viewer reads it, for the terminal's drawing (scripts and tests read `describe`): words, not
/// types. A label or text is its text; a control its title in brackets (`[Play]`), a row of sibling controls one
/// line (`[Home] *[Search]`); a cell with nothing focusable inside it (a card) one line of its texts joined by
/// " · " (its title and subtitle); views with nothing to read (empty labels, images, containers) are left
/// out, their contents moving up, unless they carry a spoken label (then it is their text, when nothing inside them
/// shows words; a picture's gives way to the text that follows it, its caption); the first text of a
/// container that holds controls or cards heads them (a rail's heading, a page's title). An alert is its title,
/// its message (wrapped) and a line for each button; the keyboard that is up its title (the field's placeholder),
/// the header its screen gives it, and `Keyboard: <text>_`. A collection view's prepared cells (just past the
/// screen, hidden until they come into view) are read with what its scroll view holds above and below the window.
/// Controllers stay as `@Type` lines for the host (the drawing leaves them out), and the window as the first line,
/// "Window".
std::vector<DescribedLine> describeForViewer(const Window& window);

}  // namespace ui
