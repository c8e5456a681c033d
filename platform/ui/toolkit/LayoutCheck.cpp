#include "ui/toolkit/LayoutCheck.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include "ui/graphics/TextModel.h"
#include "ui/toolkit/Constraint.h"
#include "ui/toolkit/Describe.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/Keyboard.h"
#include "ui/toolkit/Label.h"
#include "ui/toolkit/Layout.h"
#include "ui/toolkit/ScrollView.h"
#include "ui/toolkit/TextView.h"
#include "ui/toolkit/View.h"
#include "ui/toolkit/ViewController.h"
#include "ui/toolkit/Window.h"

namespace ui {

namespace {

/// The views marked as off screen on purpose (few: weak references, scanned).
std::vector<std::weak_ptr<Object>>& offScreenOnPurpose() {
    static std::vector<std::weak_ptr<Object>> views;
    return views;
}

/// Less than this is no room at all for text.
constexpr double kNoRoom = 0.5;
/// A text wider than its label by less than this was sized to fit it: the cut is a fault, not a design.
constexpr double kSizedToFit = 1.0;
/// Heights within this of each other are equal (the renderer keeps a line that overhangs by less).
constexpr double kHeightSlack = 0.5;
/// What may overhang an edge before it counts: less than a point is rounding, not a layout.
constexpr double kEdgeSlack = 1.0;
/// A stretched image's scales may differ by this factor before the drawing counts as distorted (an image drawn
/// at a size a point off its aspect, 1280x720 in 1281x720, is not).
constexpr double kMostDistortion = 1.05;
/// An image this many pixels across (or fewer) in the direction it is stretched is a fill or a gradient made to be
/// stretched, not a picture.
constexpr double kFillPixels = 2;

std::string numberText(double v) {
    char buf[32];
    if (std::isfinite(v) && std::abs(v - std::round(v)) < 0.005 && std::abs(v) < 1e15)
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(std::llround(v)));
    else
        std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

std::string rectText(const Rect& r) {
    return "(" + numberText(r.minX()) + "," + numberText(r.minY()) + "," + numberText(r.width()) + "," +
           numberText(r.height()) + ")";
}

std::string shortQuoted(const std::string& text) {
    constexpr std::size_t kMost = 40;
    if (text.size() <= kMost) return "\"" + text + "\"";
    std::size_t cut = kMost;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // whole characters only
    return "\"" + text.substr(0, cut) + "…\"";
}

/// One step of a path: the controller whose root it is, the type, the identifier, a cell's index path, and the
/// position among the siblings when another sibling has the same type.
std::string segment(const View& view) {
    std::string out;
    if (auto controller = view.owningViewController()) out += "@" + controller->typeName() + ":";
    out += view.typeName();
    if (!view.accessibilityIdentifier().empty()) out += "#" + view.accessibilityIdentifier();
    DescribeInfo info;
    view.describeContent(info);
    if (info.cellIndexPath) {
        out += "[" + numberText(info.cellIndexPath->section) + "," + numberText(info.cellIndexPath->item) + "]";
    } else if (const View* parent = view.superviewRaw(); parent && view.accessibilityIdentifier().empty()) {
        int sameType = 0;
        int position = 0;
        for (const auto& sibling : parent->subviews()) {
            if (sibling.get() == &view) position = sameType;
            if (sibling->typeName() == view.typeName()) ++sameType;
        }
        if (sameType > 1) out += "[" + std::to_string(position) + "]";
    }
    return out;
}

std::optional<std::string> shownText(const View& view) {
    if (auto* label = dynamic_cast<const Label*>(&view)) {
        auto text = label->text();
        if (text && !text->empty()) return text;
        return std::nullopt;
    }
    if (auto* textView = dynamic_cast<const TextView*>(&view)) {
        auto text = textView->text();
        if (!text.empty()) return text;
    }
    return std::nullopt;
}

TextLayout layoutOfLabel(const Label& label, double width) {
    TextLayoutOptions options;
    options.maxWidth = width;
    options.numberOfLines = label.numberOfLines();
    if (auto attributed = label.attributedText()) return TextModel::layout(*attributed, label.font(), options);
    return TextModel::layout(label.text().value_or(""), label.font(), options);
}

/// What cuts a label's text where the label was sized to fit it (see the header), or nothing.
std::optional<std::string> labelTextCut(const Label& label) {
    if (label.adjustsFontSizeToFitWidth() || label.isMarqueeEnabled()) return std::nullopt;
    const Size size = label.bounds().size;
    if (size.width < kNoRoom || size.height < kNoRoom) return std::nullopt;  // found as text without room
    const TextLayout whole = layoutOfLabel(label, std::numeric_limits<double>::infinity());
    const TextLayout shown = layoutOfLabel(label, size.width);
    const bool cut = shown.lines.size() > whole.lines.size() || (shown.truncated && !whole.truncated);
    if (cut && whole.size.width <= size.width + kSizedToFit)
        return "cut in a frame " + numberText(size.width) + " wide, sized to fit its " + numberText(whole.size.width);
    if (shown.lines.size() > 1 && shown.size.height > size.height + kHeightSlack)
        return "wraps to " + std::to_string(shown.lines.size()) + " lines, " + numberText(shown.size.height) +
               " high, in a frame " + numberText(size.height) + " high";
    return std::nullopt;
}

/// How much a label's text is narrower than the label's own measure of it, or nothing when it is drawn whole. A
/// label draws a text too wide for it shorter (an ellipsis, more lines) or, when the label neither truncates nor
/// wraps to another line, at the width of its frame: narrower than the text is.
std::optional<std::string> labelTextSqueezed(const Label& label) {
    if (label.isMarqueeEnabled()) return std::nullopt;
    const double width = label.bounds().width();
    if (width < kNoRoom) return std::nullopt;  // found as text without room
    const double natural = label.textSize(std::numeric_limits<double>::infinity()).width;
    if (label.adjustsFontSizeToFitWidth()) {
        // A label that shrinks its text may go down to its minimum scale (none set: as far as it must).
        const double scale = label.minimumScaleFactor();
        if (scale <= 0 || natural * scale <= width + kSizedToFit) return std::nullopt;
        return "needs a scale of " + numberText(width / natural) + " to fit a frame " + numberText(width) +
               " wide, below its minimum " + numberText(scale);
    }
    const LineBreakMode mode = label.lineBreakMode();
    const bool drawnWhole = mode == LineBreakMode::byClipping || mode == LineBreakMode::byWordWrapping ||
                            mode == LineBreakMode::byCharWrapping;
    if (label.numberOfLines() != 1 || !drawnWhole) return std::nullopt;
    if (natural <= width + kSizedToFit) return std::nullopt;
    return "drawn in a frame " + numberText(width) + " wide, narrower than its text's " + numberText(natural);
}

/// How much an image view distorts its image, or nothing: only a content mode that fills the bounds (to fill,
/// redraw) scales the two directions apart.
std::optional<std::string> imageDistortion(const ImageView& view) {
    const auto& image = view.image();
    if (!image) return std::nullopt;
    const ContentMode mode = view.contentMode();
    if (mode != ContentMode::scaleToFill && mode != ContentMode::redraw) return std::nullopt;
    const Size own = image->size();
    const Size drawn = view.bounds().size;
    if (own.width <= 0 || own.height <= 0 || drawn.width < kNoRoom || drawn.height < kNoRoom) return std::nullopt;
    const double sx = drawn.width / own.width;
    const double sy = drawn.height / own.height;
    const double pixelsAcross = own.width * image->scale();
    const double pixelsDown = own.height * image->scale();
    // A fill stretched along its own thin direction is drawn as made.
    if ((sx > sy && pixelsAcross <= kFillPixels) || (sy > sx && pixelsDown <= kFillPixels)) return std::nullopt;
    const double factor = std::max(sx, sy) / std::min(sx, sy);
    if (factor <= kMostDistortion) return std::nullopt;
    return "image " + numberText(own.width) + "x" + numberText(own.height) + " drawn at " + numberText(drawn.width) +
           "x" + numberText(drawn.height) + ", " + numberText(factor) +
           (sx > sy ? " times too wide" : " times too tall") + " for its aspect";
}

/// Whether a view draws something of its own: a text or an image.
bool hasContent(const View& view) {
    if (shownText(view)) return true;
    if (auto* image = dynamic_cast<const ImageView*>(&view))
        return image->image() && image->image()->size().width > 0 && image->image()->size().height > 0;
    return false;
}

Rect intersection(const Rect& a, const Rect& b) {
    const double x0 = std::max(a.minX(), b.minX()), y0 = std::max(a.minY(), b.minY());
    const double x1 = std::min(a.maxX(), b.maxX()), y1 = std::min(a.maxY(), b.maxY());
    return {{x0, y0}, {std::max(0.0, x1 - x0), std::max(0.0, y1 - y0)}};
}

bool within(const Rect& inner, const Rect& outer) {
    return inner.minX() >= outer.minX() - kEdgeSlack && inner.minY() >= outer.minY() - kEdgeSlack &&
           inner.maxX() <= outer.maxX() + kEdgeSlack && inner.maxY() <= outer.maxY() + kEdgeSlack;
}

/// No bound: what a view is seen through before a scroll view or a clipping view cuts it.
constexpr Rect kUnbounded{{-1e12, -1e12}, {2e12, 2e12}};

/// Whether `item` is placed in `window` (a view in it, or a guide of such a view).
bool inWindow(LayoutItem* item, const Window& window) {
    if (!item) return true;
    if (auto* view = dynamic_cast<View*>(item)) return view == &window || view->windowRaw() == &window;
    View* owner = item->layoutCoordinateView();
    return owner && (owner == &window || owner->windowRaw() == &window);
}

struct Checker {
    const Window& window;
    std::vector<LayoutFinding> findings;
    const View* focused = nullptr;

    void add(LayoutFinding::Kind kind, std::string path, std::string what) {
        std::string message = std::move(what) + ": " + path;
        findings.push_back({kind, std::move(path), std::move(message)});
    }

    void checkConstraints(const LayoutItem& item, const std::string& path) {
        for (const auto& c : item.constraints()) {
            if (!c->isActive() || !c->isRequired()) continue;
            if (!inWindow(c->secondItem(), window)) continue;
            if (constraintHolds(*c, const_cast<Window&>(window))) continue;
            add(LayoutFinding::Kind::rejectedConstraint, path,
                "constraint not met (rejected by the layout) \"" + c->describe() + "\"");
        }
    }

    /// `frame`: the view's frame in window coordinates; `reach`: the part of the window's coordinates that the
    /// view may occupy and still be seen (the window, or the nearest scroll view's scrollable extent); `seen`: what
    /// the scroll views and clipping views above it let show (unbounded without them); `edgeFound`: an ancestor was
    /// found crossing the window's edge (what it holds is not named again).
    void walk(const View& view, const Rect& frame, const Rect& reach, const Rect& seen, const std::string& parentPath,
              bool root, bool edgeFound) {
        if (!view.isShown()) return;
        const std::string path = root ? view.typeName() : parentPath + "/" + segment(view);
        if (!root && !isIntentionallyOffScreen(view) && isOutside(frame, reach)) {
            add(LayoutFinding::Kind::offScreen, path,
                "off screen at " + rectText(frame) + ", wholly outside " + rectText(reach) +
                    (reach == window.bounds() ? " (the window)" : " (what its scroll view can show)"));
            return;
        }
        if (isIntentionallyOffScreen(view)) {
            // What it holds is parked with it: only its constraints and texts are checked.
            checkTree(view, path);
            return;
        }
        checkOwn(view, frame, path);
        const Rect shown = intersection(frame, seen);
        if (!root && !edgeFound && hasContent(view) && !shown.isEmpty() && !within(shown, window.bounds())) {
            add(LayoutFinding::Kind::partlyOffScreen, path,
                "partly off screen at " + rectText(frame) + ", " + rectText(shown) + " of it shown, beyond " +
                    rectText(window.bounds()) + " (the window)");
            edgeFound = true;
        }
        if (&view == focused && !within(frame, intersection(seen, window.bounds())))
            add(LayoutFinding::Kind::focusOffScreen, path,
                "focused at " + rectText(frame) + ", not wholly inside " +
                    rectText(intersection(seen, window.bounds())) + " (what is on screen of it)");
        const Point inner = innerOrigin(view, frame);
        Rect childReach = reach;
        Rect childSeen = seen;
        if (auto* scroll = dynamic_cast<const ScrollView*>(&view)) {
            const Point lo = scroll->minimumContentOffset();
            const Point hi = scroll->maximumContentOffset();
            const Size size = view.bounds().size;
            childReach = {{inner.x + lo.x, inner.y + lo.y}, {hi.x - lo.x + size.width, hi.y - lo.y + size.height}};
        }
        if (dynamic_cast<const ScrollView*>(&view) || view.clipsToBounds()) childSeen = intersection(seen, frame);
        forEachShownSubview(view, inner, [&](const View& child, const Rect& childFrame, Point) {
            walk(child, childFrame, childReach, childSeen, path, false, edgeFound);
        });
    }

    void checkTree(const View& view, const std::string& path) {
        checkOwn(view, std::nullopt, path);
        for (const auto& child : view.subviews())
            if (child->isShown()) checkTree(*child, path + "/" + segment(*child));
    }

    void checkOwn(const View& view, std::optional<Rect> frame, const std::string& path) {
        checkConstraints(view, path);
        for (const auto& guide : view.layoutGuides()) checkConstraints(*guide, path + "/" + guide->layoutItemName());
        if (auto text = shownText(view)) {
            const Size size = view.bounds().size;
            if (size.width < kNoRoom || size.height < kNoRoom)
                add(LayoutFinding::Kind::emptyText, path,
                    "text " + shortQuoted(*text) + " laid out " + numberText(size.width) + "x" +
                        numberText(size.height) + (frame ? " at " + rectText(*frame) : std::string()));
        }
        if (auto* label = dynamic_cast<const Label*>(&view); label && shownText(view)) {
            if (auto cut = labelTextCut(*label))
                add(LayoutFinding::Kind::textCut, path,
                    "text " + shortQuoted(*shownText(view)) + " " + *cut +
                        (frame ? " at " + rectText(*frame) : std::string()));
            if (auto squeezed = labelTextSqueezed(*label))
                add(LayoutFinding::Kind::textSqueezed, path,
                    "text " + shortQuoted(*shownText(view)) + " " + *squeezed +
                        (frame ? " at " + rectText(*frame) : std::string()));
        }
        if (auto* image = dynamic_cast<const ImageView*>(&view))
            if (auto distortion = imageDistortion(*image))
                add(LayoutFinding::Kind::distortedImage, path,
                    *distortion + (frame ? " at " + rectText(*frame) : std::string()));
    }
};

}  // namespace

void setIntentionallyOffScreen(View& view, bool offScreen) {
    detail::requireMainThread("ui::setIntentionallyOffScreen");
    auto& views = offScreenOnPurpose();
    std::erase_if(views, [&](const auto& weak) {
        auto object = weak.lock();
        return !object || object.get() == static_cast<Object*>(&view);
    });
    if (offScreen) views.push_back(view.shared_from_this());
}

bool isIntentionallyOffScreen(const View& view) {
    for (const auto& weak : offScreenOnPurpose())
        if (auto object = weak.lock(); object && object.get() == static_cast<const Object*>(&view)) return true;
    return false;
}

std::vector<LayoutFinding> layoutFindings(const Window& window) {
    Checker checker{window, {}};
    const auto focused = window.focusedView();
    checker.focused = focused.get();
    checker.walk(window, {{0, 0}, window.frame().size}, window.bounds(), kUnbounded, "", true, false);
    // The keyboard's header is hosted by the keyboard over the window, not in its tree: checked where it is drawn.
    if (const auto frame = keyboardHeaderFrame(window))
        if (const auto header = Keyboard::shared().inputAccessoryView())
            checker.walk(*header, *frame, window.bounds(), kUnbounded, window.typeName() + "/Keyboard", false, false);
    return std::move(checker.findings);
}

std::string formatLayoutFindings(const std::vector<LayoutFinding>& findings) {
    std::string out;
    for (const auto& f : findings) {
        out += "  ";
        out += f.message;
        out += '\n';
    }
    return out;
}

std::string layoutPath(const View& view) {
    if (!view.superviewRaw()) return view.typeName();
    return layoutPath(*view.superviewRaw()) + "/" + segment(view);
}

}  // namespace ui
