#pragma once
// The window as a viewer reads it: the lines the terminal host draws (TerminalFrame.h) and the crawl reads.
#include <string>
#include <utility>
#include <vector>

namespace ui {

class Window;

/// One line of the screen as a viewer reads it (the terminal's drawing): its depth and its words.
struct DescribedLine {
    DescribedLine() = default;
    DescribedLine(int depth, std::string text, bool focused = false)
        : depth(depth), text(std::move(text)), focused(focused) {}

    int depth = 0;
    std::string text;
    /// The focused view's line (its text starts with "* ", or holds "*[" in a row of controls).
    bool focused = false;
    /// The size of its text's type in points (0 when unknown): with nothing focused, the drawing keeps the largest
    /// in view (a code to type, a headline).
    double textSize = 0;
    /// Drawn over as many rows as it needs, broken at spaces (an alert's message), instead of cut at the width.
    bool wraps = false;
    /// What the terminal's status line says while this line's screen is in front (a player's state).
    std::string status;
    /// Read from the bar a container controller shows beside its tab's page (the tab bar), not from the page.
    bool besidePage = false;
    friend bool operator==(const DescribedLine&, const DescribedLine&) = default;
};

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
