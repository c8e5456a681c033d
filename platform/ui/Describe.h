#pragma once
// describe(window): the visible tree as indented text, the app's screen output and the tests' eyes.
//
// One line per view, two spaces per depth, children in subview order; hidden or transparent subtrees and views
// wholly outside the window are left out. A line is the type name, `#identifier` when set, then in order: the text
// of a label, button (current title), text field or text view in double quotes; `image=<name>`; `label="…"` when
// the accessibility label differs from the text; `[selected]`, `[disabled]`, `[animating]`; `[section,item]` for
// cells. The focused view starts with `* `. A line `@<ControllerType>` precedes each controller's root view.
// Presented controllers follow the root tree in order; an alert prints as `Alert "title" "message" [OK] [Cancel]`,
// an open keyboard as `Keyboard "text"`. `frames` adds `(x,y,w,h)` in window coordinates. The format is stable.
#include <string>
#include <vector>

namespace ui {

class View;
class Window;

struct DescribeOptions {
    bool frames = false;
};

std::string describe(const Window& window, DescribeOptions options = {});
/// The same for one subtree (depth 0 at `view`).
std::string describe(const View& view, DescribeOptions options = {});

/// One line of the description as a viewer reads it: its depth and its text without the indentation.
struct DescribedLine {
    int depth = 0;
    std::string text;
    /// The focused view's line (its text starts with "* ").
    bool focused = false;
    friend bool operator==(const DescribedLine&, const DescribedLine&) = default;
};

/// The lines of `describe(window)` for the terminal's drawing, with two differences: a line break inside a text
/// is a space (one line a view), and a view that prints itself as one line follows it with a line for each of its
/// parts, so the focused part is marked (an alert: `Alert "title" "message"`, then `AlertButton "OK"`...).
std::vector<DescribedLine> describeForViewer(const Window& window);

}  // namespace ui
