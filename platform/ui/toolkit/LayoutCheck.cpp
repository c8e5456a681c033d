#include "ui/toolkit/LayoutCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include "ui/graphics/TextModel.h"
#include "ui/toolkit/Constraint.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/Keyboard.h"
#include "ui/toolkit/Label.h"
#include "ui/toolkit/Layout.h"
#include "ui/toolkit/OffScreen.h"
#include "ui/toolkit/ScrollView.h"
#include "ui/toolkit/ShownViews.h"
#include "ui/toolkit/TextView.h"
#include "ui/toolkit/View.h"
#include "ui/toolkit/ViewController.h"
#include "ui/toolkit/Window.h"

namespace ui {

namespace {

/// The views marked as off screen on purpose (few: weak references, scanned).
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

Rect intersection(const Rect& a, const Rect& b) {
    const double x0 = std::max(a.minX(), b.minX()), y0 = std::max(a.minY(), b.minY());
    const double x1 = std::min(a.maxX(), b.maxX()), y1 = std::min(a.maxY(), b.maxY());
    return {{x0, y0}, {std::max(0.0, x1 - x0), std::max(0.0, y1 - y0)}};
}

/// A label's text as the platform draws it in its bounds (ui/render draws it so): laid out in the label's width to
/// its number of lines, only the lines that fit its height (the first always), under the line-break mode and
/// alignment of the text's paragraph style where it sets them (else the label's own).
struct DrawnText {
    TextLayout whole;  // in no width: one line a paragraph
    TextLayout shown;  // the lines drawn
    LineBreakMode mode = LineBreakMode::byTruncatingTail;
    TextAlignment alignment = TextAlignment::natural;
    double lineSpacing = 0;
    /// Some of the text is not drawn: lines dropped, or a line wider than the label.
    bool cut = false;
    /// What is cut ends in an ellipsis.
    bool ellipsis = false;
    /// The lines of the text laid out in the label's width to its number of lines, and their height, before those
    /// that do not fit its height are dropped.
    std::size_t linesInWidth = 0;
    double heightInWidth = 0;
};

DrawnText drawnText(const Label& label) {
    DrawnText drawn;
    const Size size = label.bounds().size;
    drawn.whole = layoutOfLabel(label, std::numeric_limits<double>::infinity());
    drawn.shown = layoutOfLabel(label, size.width);
    drawn.mode = label.lineBreakMode();
    drawn.alignment = label.textAlignment();
    if (auto attributed = label.attributedText(); attributed && attributed->length() > 0)
        if (const auto paragraph = attributed->attributes(0).paragraphStyle) {
            if (paragraph->lineBreakMode) drawn.mode = *paragraph->lineBreakMode;
            if (paragraph->alignment) drawn.alignment = *paragraph->alignment;
            drawn.lineSpacing = paragraph->lineSpacing.value_or(0);
        }
    auto& lines = drawn.shown.lines;
    drawn.linesInWidth = lines.size();
    drawn.heightInWidth = drawn.shown.size.height;
    if (lines.size() > 1 && drawn.shown.size.height > size.height + kHeightSlack) {
        double height = lines.front().height;
        std::size_t kept = 1;
        while (kept < lines.size() && height + drawn.lineSpacing + lines[kept].height <= size.height + kHeightSlack) {
            height += drawn.lineSpacing + lines[kept].height;
            ++kept;
        }
        lines.resize(kept);
        drawn.shown.size.height = height;
        drawn.shown.truncated = true;
    }
    const bool overhangs =
        std::any_of(lines.begin(), lines.end(), [&](const TextLine& l) { return l.width > size.width + kHeightSlack; });
    drawn.cut = drawn.shown.truncated || overhangs;
    const bool truncates = drawn.mode != LineBreakMode::byClipping && drawn.mode != LineBreakMode::byWordWrapping &&
                           drawn.mode != LineBreakMode::byCharWrapping;
    drawn.ellipsis = drawn.cut && truncates;
    return drawn;
}

/// The drawn lines, joined by " / ".
std::string linesText(const TextLayout& layout) {
    std::string out;
    for (const auto& line : layout.lines) out += (out.empty() ? "" : " / ") + line.text;
    return out;
}

/// What cuts a label's text where the label was sized to fit it (see the header), or nothing.
std::optional<std::string> labelTextCut(const Label& label, const DrawnText& drawn) {
    if (label.adjustsFontSizeToFitWidth()) return std::nullopt;
    const Size size = label.bounds().size;
    const bool cut = drawn.shown.lines.size() > drawn.whole.lines.size() || (drawn.cut && !drawn.whole.truncated);
    if (cut && drawn.whole.size.width <= size.width + kSizedToFit)
        return "cut in a frame " + numberText(size.width) + " wide, sized to fit its " +
               numberText(drawn.whole.size.width);
    if (drawn.linesInWidth > 1 && drawn.heightInWidth > size.height + kHeightSlack)
        return "wraps to " + std::to_string(drawn.linesInWidth) + " lines, " + numberText(drawn.heightInWidth) +
               " high, in a frame " + numberText(size.height) + " high";
    return std::nullopt;
}

/// A line break inside a word that would fit on a line of its own: in the label's width, or in the room its
/// container gives it (a label left narrower than one of its words by the layout). A word wider than both breaks
/// between its letters as the platform breaks it.
std::optional<std::string> labelWordBroken(const Label& label, const DrawnText& drawn) {
    const auto& lines = drawn.shown.lines;
    double room = label.bounds().width();
    if (const View* container = label.superviewRaw())
        room = std::max(room, container->bounds().width() - std::max(0.0, label.frame().minX()));
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].graphemes.empty() || lines[i + 1].graphemes.empty()) continue;
        const std::size_t at = lines[i + 1].range.location;
        if (at != lines[i].range.end()) continue;  // a space or a newline ended the line
        // The word: the graphemes around the break up to the spaces (or the text's ends) either side of it.
        for (const auto& paragraph : drawn.whole.lines) {
            if (at <= paragraph.range.location || at >= paragraph.range.end()) continue;
            const auto& g = paragraph.graphemes;
            std::size_t k = 0;
            while (k < g.size() && g[k].range.location < at) ++k;
            std::size_t begin = k, end = k;
            while (begin > 0 && g[begin - 1].text != " ") --begin;
            while (end < g.size() && g[end].text != " ") ++end;
            std::string word;
            double width = 0;
            for (std::size_t w = begin; w < end; ++w) {
                word += g[w].text;
                width += g[w].advance;
            }
            if (width <= room + kSizedToFit)
                return "breaks \"" + word + "\" (" + numberText(width) + " wide) inside the word, drawn as \"" +
                       linesText(drawn.shown) + "\" in a frame " + numberText(label.bounds().width()) + " wide";
            break;
        }
    }
    return std::nullopt;
}

/// How much a label's text is narrower than the label's own measure of it, or nothing when it is drawn whole. A
/// label draws a text too wide for it shorter (an ellipsis, more lines) or, when the label neither truncates nor
/// wraps to another line, at the width of its frame: narrower than the text is.
std::optional<std::string> labelTextSqueezed(const Label& label, const DrawnText& drawn) {
    const double width = label.bounds().width();
    const double natural = label.textSize(std::numeric_limits<double>::infinity()).width;
    if (label.adjustsFontSizeToFitWidth()) {
        // A label that shrinks its text may go down to its minimum scale (none set: as far as it must).
        const double scale = label.minimumScaleFactor();
        if (scale <= 0 || natural * scale <= width + kSizedToFit) return std::nullopt;
        return "needs a scale of " + numberText(width / natural) + " to fit a frame " + numberText(width) +
               " wide, below its minimum " + numberText(scale);
    }
    if (label.numberOfLines() != 1 || drawn.ellipsis) return std::nullopt;
    if (natural <= width + kSizedToFit) return std::nullopt;
    return "drawn in a frame " + numberText(width) + " wide, narrower than its text's " + numberText(natural);
}

/// Letters cut without an ellipsis: lines dropped (or a line wider than the label) under a line-break mode that
/// draws no ellipsis, so that a viewer cannot tell the text goes on.
std::optional<std::string> labelTextDropped(const Label& label, const DrawnText& drawn) {
    if (label.adjustsFontSizeToFitWidth() || !drawn.cut || drawn.ellipsis) return std::nullopt;
    return "drawn as \"" + linesText(drawn.shown) + "\", letters dropped without an ellipsis, in a frame " +
           numberText(label.bounds().width()) + "x" + numberText(label.bounds().height());
}

/// Where a label's drawn lines are in its own coordinates, as the platform places them: centred down its height,
/// each line along its width by the alignment, within its bounds.
std::vector<Rect> drawnLineRects(const Label& label, const DrawnText& drawn) {
    std::vector<Rect> rects;
    const Size size = label.bounds().size;
    double top = (size.height - drawn.shown.size.height) / 2;
    for (const auto& line : drawn.shown.lines) {
        const double width = std::min(line.width, size.width);
        double x = 0;
        if (drawn.alignment == TextAlignment::center)
            x = (size.width - width) / 2;
        else if (drawn.alignment == TextAlignment::right)
            x = size.width - width;
        const Rect r = intersection({{x, top}, {width, line.height}}, {{0, 0}, size});
        const bool blank = std::all_of(line.graphemes.begin(), line.graphemes.end(),
                                       [](const TextGrapheme& g) { return g.text == " "; });
        if (!r.isEmpty() && !blank) rects.push_back(r);
        top += line.height + drawn.lineSpacing;
    }
    return rects;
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

/// A label's drawn lines in the window (what clipping lets show), in the order the window draws them.
struct DrawnLabel {
    const View* view = nullptr;
    std::string path;
    std::string text;
    std::vector<Rect> lines;
    /// In the keyboard's header: drawn on the keyboard's opaque band, over whatever lies under it.
    bool onKeyboard = false;
};

struct Checker {
    const Window& window;
    std::vector<LayoutFinding> findings;
    const View* focused = nullptr;
    std::vector<DrawnLabel> drawnLabels;
    bool walkingKeyboard = false;

    /// Text drawn over text: a label's drawn lines crossing those of a label drawn before it. The screens under
    /// the top-most presentation that hides or blurs what is under it are not drawn, or drawn blurred: their texts
    /// are read by nobody.
    void checkOverlaps() {
        const auto& screens = window.subviews();
        const std::size_t firstClear = firstScreenLeft(window, ScreenCover::blurs);
        std::erase_if(drawnLabels, [&](const DrawnLabel& label) {
            if (label.onKeyboard) return false;
            for (std::size_t i = 0; i < firstClear; ++i)
                if (label.view->isDescendant(*screens[i])) return true;
            return false;
        });
        for (std::size_t later = 1; later < drawnLabels.size(); ++later)
            for (std::size_t earlier = 0; earlier < later; ++earlier)
                if (auto where = overlap(drawnLabels[earlier], drawnLabels[later])) {
                    const DrawnLabel& over = drawnLabels[later];
                    add(LayoutFinding::Kind::textOverText, over.path,
                        "text " + shortQuoted(over.text) + " drawn over the text " +
                            shortQuoted(drawnLabels[earlier].text) + " of " + drawnLabels[earlier].path + " at " +
                            rectText(*where));
                    break;
                }
    }

    /// Where `later` is drawn over `earlier`, unless `later` lies on a backdrop of its own that covers that part
    /// of `earlier` first (a screen presented over another, a platter, a panel): an opaque background or a blur of
    /// one of its ancestors that `earlier` is not inside.
    static std::optional<Rect> overlap(const DrawnLabel& earlier, const DrawnLabel& later) {
        if (later.onKeyboard && !earlier.onKeyboard) return std::nullopt;
        for (const Rect& ra : earlier.lines)
            for (const Rect& rb : later.lines) {
                const Rect both = intersection(ra, rb);
                if (both.width() <= kEdgeSlack || both.height() <= kEdgeSlack) continue;
                if (!onOwnBackdrop(*later.view, *earlier.view, both)) return both;
            }
        return std::nullopt;
    }

    static bool onOwnBackdrop(const View& view, const View& other, const Rect& area) {
        for (const View* v = view.superviewRaw(); v && !other.isDescendant(*v); v = v->superviewRaw()) {
            if (hidesWhatIsUnder(*v)) return true;
            const auto colour =
                v->backgroundColor() ? v->backgroundColor() : const_cast<View*>(v)->layer().backgroundColor();
            if (colour && colour->alpha() >= 1 && v->alpha() >= 1 && within(area, v->frameInWindow())) return true;
            // A blur (the platform's panel, a visual effect view) leaves nothing of what lies behind it to be read.
            if (const auto outset = blurOutset(*v);
                outset && v->alpha() >= 1 && within(area, v->frameInWindow().insetBy(-*outset, -*outset)))
                return true;
        }
        return false;
    }

    /// A presented screen that the platform draws over its presenter's screen hidden or blurred
    /// (ui/toolkit/ShownViews.h).
    static bool hidesWhatIsUnder(const View& view) { return coverOf(view) != ScreenCover::none; }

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
        checkOwn(view, frame, path, seen);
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

    void checkOwn(const View& view, std::optional<Rect> frame, const std::string& path,
                  std::optional<Rect> seen = std::nullopt) {
        checkConstraints(view, path);
        for (const auto& guide : view.layoutGuides()) checkConstraints(*guide, path + "/" + guide->layoutItemName());
        if (auto text = shownText(view)) {
            const Size size = view.bounds().size;
            if (size.width < kNoRoom || size.height < kNoRoom)
                add(LayoutFinding::Kind::emptyText, path,
                    "text " + shortQuoted(*text) + " laid out " + numberText(size.width) + "x" +
                        numberText(size.height) + (frame ? " at " + rectText(*frame) : std::string()));
        }
        const auto* label = dynamic_cast<const Label*>(&view);
        if (label && shownText(view) && view.bounds().width() >= kNoRoom && view.bounds().height() >= kNoRoom) {
            const DrawnText drawn = drawnText(*label);
            const std::string text = "text " + shortQuoted(*shownText(view)) + " ";
            const std::string at = frame ? " at " + rectText(*frame) : std::string();
            // One finding for what is cut: where it was sized to fit, else drawn too narrow, else cut unmarked.
            if (auto cut = labelTextCut(*label, drawn))
                add(LayoutFinding::Kind::textCut, path, text + *cut + at);
            else if (auto squeezed = labelTextSqueezed(*label, drawn))
                add(LayoutFinding::Kind::textSqueezed, path, text + *squeezed + at);
            else if (auto dropped = labelTextDropped(*label, drawn))
                add(LayoutFinding::Kind::textDropped, path, text + *dropped + at);
            if (auto broken = labelWordBroken(*label, drawn))
                add(LayoutFinding::Kind::wordBroken, path, text + *broken + at);
            if (frame && seen) {
                DrawnLabel placed{&view, path, *shownText(view), {}, walkingKeyboard};
                for (const Rect& r : drawnLineRects(*label, drawn)) {
                    const Rect inWindow = intersection(
                        intersection({{frame->minX() + r.minX(), frame->minY() + r.minY()}, r.size}, *seen),
                        window.bounds());
                    if (!inWindow.isEmpty()) placed.lines.push_back(inWindow);
                }
                if (!placed.lines.empty()) drawnLabels.push_back(std::move(placed));
            }
        }
        if (auto* image = dynamic_cast<const ImageView*>(&view))
            if (auto distortion = imageDistortion(*image))
                add(LayoutFinding::Kind::distortedImage, path,
                    *distortion + (frame ? " at " + rectText(*frame) : std::string()));
    }
};

}  // namespace

std::vector<LayoutFinding> layoutFindings(const Window& window) {
    Checker checker{window, {}, nullptr, {}, false};
    const auto focused = window.focusedView();
    checker.focused = focused.get();
    checker.walk(window, {{0, 0}, window.frame().size}, window.bounds(), kUnbounded, "", true, false);
    // The keyboard's header is hosted by the keyboard over the window, not in its tree: checked where it is drawn.
    if (const auto frame = keyboardHeaderFrame(window))
        if (const auto header = Keyboard::shared().inputAccessoryView()) {
            checker.walkingKeyboard = true;
            checker.walk(*header, *frame, window.bounds(), kUnbounded, window.typeName() + "/Keyboard", false, false);
        }
    checker.checkOverlaps();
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
