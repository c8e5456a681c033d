/*
 * Turns a window or a single view's subtree into indented text. Both describe() overloads fill in
 * a Printer, whose focused view and clip bounds must be set before walk() starts. walk() then
 * recurses depth-first, handing down the window origin of each coordinate space, and line() writes
 * one view.
 */
#include "ui/toolkit/Describe.h"
#include "ui/toolkit/ShownViews.h"

#include <cmath>
#include <cstdio>

#include "ui/toolkit/AlertController.h"
#include "ui/toolkit/FocusEngine.h"
#include "ui/toolkit/Keyboard.h"
#include "ui/toolkit/ViewController.h"
#include "ui/toolkit/Window.h"

namespace ui {

namespace {

// Whole numbers print without decimals and others with two: 48 gives "48", 12.5 gives "12.50". The
// finite and 1e15 checks come before the cast, which is undefined for values that long long can't
// hold.
void appendNumber(std::string& out, double v) {
    char buf[32];
    if (std::isfinite(v) && v == std::floor(v) && std::abs(v) < 1e15)
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
    else
        std::snprintf(buf, sizeof buf, "%.2f", v);
    out += buf;
}

struct Printer {
    std::string out;
    DescribeOptions options;
    const View* focused = nullptr;
    Rect windowBounds;
    bool clipToWindow = false;
    void indent(int depth) { out.append(static_cast<std::size_t>(depth) * 2, ' '); }
    void mark() { out += "* "; }
    void endLine() { out += '\n'; }

    void line(const View& view, const Rect& frame, int depth) {
        indent(depth);
        if (&view == focused) mark();
        out += view.typeName();
        if (!view.accessibilityIdentifier().empty()) {
            out += " #";
            out += view.accessibilityIdentifier();
        }
        DescribeInfo info;
        view.describeContent(info);
        if (info.text) {
            out += " \"";
            out += *info.text;
            out += '"';
        }
        if (info.imageName) {
            out += " image=";
            out += *info.imageName;
        }
        // A label equal to the text is left out; a view with a label but no text still prints it.
        if (auto label = view.accessibilityLabel(); label && label != info.text) {
            out += " label=\"";
            out += *label;
            out += '"';
        }
        if (info.selected) out += " [selected]";
        if (info.disabled) out += " [disabled]";
        if (info.animating) out += " [animating]";
        if (info.cellIndexPath) {
            out += " [";
            appendNumber(out, info.cellIndexPath->section);
            out += ',';
            appendNumber(out, info.cellIndexPath->item);
            out += ']';
        }
        for (const auto& extra : info.extras) {
            out += ' ';
            out += extra;
        }
        if (options.frames) {
            out += " (";
            appendNumber(out, frame.minX());
            out += ',';
            appendNumber(out, frame.minY());
            out += ',';
            appendNumber(out, frame.width());
            out += ',';
            appendNumber(out, frame.height());
            out += ')';
        }
        endLine();
    }

    bool outside(const Rect& r) const { return clipToWindow && isOutside(r, windowBounds); }

    /// `origin`: the window position of `view`'s superview's coordinate space.
    void walk(const View& view, Point origin, int depth, bool root) {
        if (view.isDescribeInternal() || !view.isShown()) return;
        const Rect frame = root ? Rect{{0, 0}, view.frame().size} : windowFrame(view, origin);
        // Skips the children too, even one that would reach back into the window. The root is
        // exempt.
        if (!root && outside(frame)) return;
        auto controller = view.owningViewController();
        if (controller) {
            indent(depth);
            out += '@';
            out += controller->typeName();
            endLine();
        }
        // A custom line stands for the whole subtree, so the focus mark goes here when the focused
        // view is inside it.
        if (auto custom = view.describeLine()) {
            indent(depth);
            if (focused && focused->isDescendant(view)) mark();
            out += *custom;
            endLine();
            return;
        }
        line(view, frame, depth);
        const Point inner = innerOrigin(view, frame);
        for (const auto& child : view.subviews()) walk(*child, inner, depth + 1, false);
    }
};

}  // namespace

std::string describe(const Window& window, DescribeOptions options) {
    Printer p;
    p.out.reserve(64 * 1024);
    p.options = options;
    p.focused = const_cast<Window&>(window).focusSystem().focusedRaw();
    p.windowBounds = window.bounds();
    p.clipToWindow = true;
    p.walk(window, {0, 0}, 0, true);
    Keyboard& keyboard = Keyboard::shared();
    if (keyboard.isVisible()) {
        p.indent(1);
        p.out += "Keyboard \"";
        p.out += keyboard.text();
        p.out += '"';
        p.endLine();
    }
    // A member is not moved implicitly on return, so without std::move the text would be copied.
    return std::move(p.out);
}

std::string describe(const View& view, DescribeOptions options) {
    Printer p;
    p.options = options;
    if (Window* w = view.windowRaw()) {
        p.focused = w->focusSystem().focusedRaw();
        p.windowBounds = w->bounds();
        p.clipToWindow = true;
    }
    Point origin{};
    // Gives walk() the window position of the superview's space. Without a superview the view
    // counts as root: it is placed at (0,0) and never clipped.
    if (View* sv = view.superviewRaw()) origin = sv->convert(Point{0, 0}, nullptr);
    p.walk(view, origin, 0, view.superviewRaw() == nullptr);
    return std::move(p.out);
}

}  // namespace ui
