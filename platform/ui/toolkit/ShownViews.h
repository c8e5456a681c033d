#pragma once
#include <cstddef>
#include <optional>
#include <string>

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

/// Marks views of the type named `typeName` as drawn as one of the platform's own panels: a blur reaching `outset`
/// points past their bounds on every side, which leaves nothing of what lies behind it to be read (ui/render's
/// `setPlatformPanel` marks each panel it draws). Any thread.
void setBlurredPanel(const std::string& typeName, double outset);

/// How far past its bounds `view` draws a blur over what lies behind it (0: over its bounds): a marked panel, a visual
/// effect view with an effect; nothing for a view that draws none.
std::optional<double> blurOutset(const View& view);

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

/// What a screen at the window's top level (one of its subviews: the root's screen or a presented controller's) does
/// to the screens under it, as the platform composes presentations. Each does what those before it do, and more.
enum class ScreenCover {
    none,   // leaves them drawn as they are: the root's screen, a presentation over full screen (an alert), a
            // full-screen presentation still appearing or going, a screen not shown
    blurs,  // draws them blurred and dimmed under it: a blur over full screen
    hides,  // takes them away, so that they are not drawn at all: a full-screen presentation once it has appeared
};

/// What `screen`, one of a window's subviews, does to the screens under it.
ScreenCover coverOf(const View& screen);

/// The first of `window`'s screens (its subviews, bottom first) that those over it leave in sight when each does
/// `cover` or more to the screens under it: the top-most shown screen whose cover is at least `cover`, else the first.
/// The picture draws from the first that `ScreenCover::hides` leaves; the layout check reads texts from the first that
/// `ScreenCover::blurs` leaves (a blurred text is read by nobody); the terminal reads from the front-most screen
/// (`ScreenCover::none`), since the focus is in it: what it leaves drawn under it is out of the focus's reach.
std::size_t firstScreenLeft(const View& window, ScreenCover cover);

}  // namespace ui
