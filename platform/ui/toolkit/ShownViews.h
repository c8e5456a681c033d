#pragma once
#include "ui/graphics/Geometry.h"
#include "ui/toolkit/View.h"

namespace ui {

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
