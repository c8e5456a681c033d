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

#include "ui/toolkit/View.h"

namespace ui {

class View;
class Window;

struct DescribeOptions {
    bool frames = false;
};

std::string describe(const Window& window, DescribeOptions options = {});
/// The same for one subtree (depth 0 at `view`).
std::string describe(const View& view, DescribeOptions options = {});

}  // namespace ui
