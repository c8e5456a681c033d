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
#include <utility>

#include "ui/graphics/Geometry.h"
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

// What is on screen, one definition for the describe, the terminal's words and the layout check. A walk starts at a
// view's coordinate space placed in the window (`inner`) and sums frames down the tree; a view is left out, with all
// it holds, unless it `isShown()`.

/// `view`'s frame in window coordinates, its superview's coordinate space lying at `inner` in the window.
inline Rect windowFrame(const View& view, Point inner) {
    const Rect f = view.frame();
    return {{f.origin.x + inner.x, f.origin.y + inner.y}, f.size};
}
/// Where `view`'s own coordinate space (its subviews' frames) lies in the window, `frame` being its window frame.
inline Point innerOrigin(const View& view, const Rect& frame) {
    return {frame.origin.x - view.bounds().origin.x, frame.origin.y - view.bounds().origin.y};
}
/// Whether `r` lies wholly outside `reach`; a frame without area is placed by its origin.
bool isOutside(const Rect& r, const Rect& reach);

/// Calls `visit(child, frame, inner)` for each shown subview of `view` in order, with its window frame and where its
/// own coordinate space lies; `inner`: where `view`'s coordinate space lies in the window.
template <class Visit>
void forEachShownSubview(const View& view, Point inner, Visit&& visit) {
    for (const auto& child : view.subviews()) {
        if (!child->isShown()) continue;
        const Rect frame = windowFrame(*child, inner);
        visit(*child, frame, innerOrigin(*child, frame));
    }
}

}  // namespace ui
