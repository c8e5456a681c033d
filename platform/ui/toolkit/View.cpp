/*
 * Keeps the view tree consistent with what hangs on it: window pointers, layout flags, focus
 * validity and child controllers' appearance. Adding and moving views ends in `insertSubview`, and
 * removal in `detachFromSuperview`. A parent owns its children by shared pointer, while a child
 * points back through a weak and a raw pointer that are set and cleared together. Tree and size
 * changes end in `setNeedsLayout`, which marks the ancestors and tells the window;
 * `layoutIfNeeded` then starts a pass at the highest marked view it can reach. Layers and the two
 * built-in guides are made on first use.
 */
#include "ui/toolkit/View.h"

#include <algorithm>

#include "core/Misuse.h"
#include "dispatch/Queue.h"
#include "ui/toolkit/FocusEngine.h"
#include "ui/toolkit/GestureRecognizer.h"
#include "ui/toolkit/ViewController.h"
#include "ui/toolkit/Window.h"

namespace ui {

namespace {

/// The point `p` (in `v`'s bounds coordinates) in the bounds coordinates of `v`'s top-most ancestor: at each step
/// the view's own scroll offset comes off and its frame origin goes on.
Point toRoot(const View* v, Point p, const View** root) {
    // With a frame origin of (100, 50) and a scroll offset of (0, 30), the point (5, 5) becomes
    // (105, 25) in the superview. The loop ends at the root, whose own frame and offset are not
    // applied.
    while (v->superviewRaw()) {
        const Rect f = v->frame();
        const Point o = v->bounds().origin;
        p.x += f.origin.x - o.x;
        p.y += f.origin.y - o.y;
        v = v->superviewRaw();
    }
    if (root) *root = v;
    return p;
}

/// The inverse of `toRoot`: a point in the root's bounds coordinates in `v`'s bounds coordinates.
Point fromRoot(const View* v, Point p) {
    // Every step is a plain translation, so the steps can be undone in any order and the walk can
    // go upwards here too.
    while (v->superviewRaw()) {
        const Rect f = v->frame();
        const Point o = v->bounds().origin;
        p.x -= f.origin.x - o.x;
        p.y -= f.origin.y - o.y;
        v = v->superviewRaw();
    }
    return p;
}

}  // namespace

View::View(Rect frame) : frame_(frame) {}

// Children can outlive this view when someone else holds them, so their raw back pointers must not
// be left dangling. The weak `superview_` expires by itself.
View::~View() {
    for (auto& child : subviews_) {
        child->superviewRaw_ = nullptr;
        if (child->window_) child->clearWindowSilently();
    }
}

void View::clearWindowSilently() {
    window_ = nullptr;
    for (auto& child : subviews_)
        if (child->window_) child->clearWindowSilently();
}

std::shared_ptr<Window> View::window() const {
    return window_ ? std::static_pointer_cast<Window>(window_->shared_from_this()) : nullptr;
}

// A view counts as its own descendant; `insertSubview` relies on that to refuse adding a view to
// itself.
bool View::isDescendant(const View& ancestor) const {
    for (const View* v = this; v; v = v->superviewRaw_)
        if (v == &ancestor) return true;
    return false;
}

// Depth first, each view before its children. Untagged views have tag 0, so a search for 0 stops
// at the first untagged one.
std::shared_ptr<View> View::viewWithTag(int tag) {
    if (tag_ == tag) return self<View>();
    for (auto& child : subviews_)
        if (auto found = child->viewWithTag(tag)) return found;
    return nullptr;
}

// Tree ------------------------------------------------------------------------------------------------------------

void View::addSubview(const std::shared_ptr<View>& view) {
    insertSubview(view, subviews_.size());
}

// A sibling that is not a child here makes this a plain append. The index is taken before the view
// moves; `insertSubview` corrects it when the view already sits lower in the same list.
void View::insertSubviewBelow(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    if (it == subviews_.end()) return addSubview(view);
    insertSubview(view, static_cast<std::size_t>(it - subviews_.begin()));
}

void View::insertSubviewAbove(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    if (it == subviews_.end()) return addSubview(view);
    insertSubview(view, static_cast<std::size_t>(it - subviews_.begin()) + 1);
}

// Only reorders: a view with another superview is ignored, where `addSubview` would adopt it.
void View::bringSubviewToFront(const std::shared_ptr<View>& view) {
    if (view && view->superviewRaw_ == this) insertSubview(view, subviews_.size());
}

void View::sendSubviewToBack(const std::shared_ptr<View>& view) {
    if (view && view->superviewRaw_ == this) insertSubview(view, 0);
}

void View::insertSubview(const std::shared_ptr<View>& view, std::size_t index) {
    detail::requireMainThread("ui::View::addSubview");
    if (!view) return;
    // A cycle would leave the walks up the superview chain without an end.
    if (isDescendant(*view)) {
        core::misuse("ui::View::addSubview: a view cannot be added to itself or to one of its descendants");
        return;
    }
    // In the sibling move below, `view` may refer to the very element of `subviews_` that gets
    // erased. This copy keeps the view alive and is what goes back in.
    auto keep = view;
    if (view->superviewRaw_ == this) {  // a move among the siblings
        auto it = std::find(subviews_.begin(), subviews_.end(), view);
        const auto old = static_cast<std::size_t>(it - subviews_.begin());
        subviews_.erase(it);
        // Erasing shifts the later siblings down by one. Moving the first of three to the end asks
        // for index 3, which becomes 2, the end of the two that remain. Such a move runs no hooks
        // and leaves window and focus alone.
        if (index > old) --index;
        index = std::min(index, subviews_.size());
        subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), keep);
        setNeedsLayout();
        return;
    }
    // With false the focus system is not told that the view left, since it is only changing
    // parents. The detach still runs `didMoveToSuperview` with no superview, so the view hears
    // that hook twice in such a move.
    if (view->superviewRaw_) view->detachFromSuperview(false);
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), keep);
    view->superview_ = self<View>();
    view->superviewRaw_ = this;
    // A view detached just above has no window by now, so even a move within one window runs the
    // window hooks twice, first for null and then for this window.
    if (view->window_ != window_) {
        Window* previous = view->window_;
        view->setWindowRecursive(window_);
        if (previous) previous->focusSystem().viewLeft(*view);
    }
    // The hooks run once the links and the window are in place, the parent's before the child's.
    didAddSubview(*view);
    view->didMoveToSuperview();
    // A child controller's view added under a visible parent appears.
    if (auto controller = view->controller_.lock()) {
        auto parent = controller->parent();
        if (window_ && parent && parent->isVisible() && !controller->isVisible())
            controller->runAppearanceTransition(true, false);
    }
    // The first call marks the ancestors through the new superview link; the second marks this
    // view itself for layout.
    view->setNeedsLayout();
    setNeedsLayout();
}

void View::removeFromSuperview() {
    detail::requireMainThread("ui::View::removeFromSuperview");
    detachFromSuperview(true);
}

void View::detachFromSuperview(bool notifyFocus) {
    View* sv = superviewRaw_;
    if (!sv) return;
    // The superview's list may hold the last reference, and members are still used after the
    // erase.
    auto keep = self<View>();
    // The disappearance runs while the view is still in its tree and window, and so does
    // `willRemoveSubview`.
    if (auto controller = controller_.lock()) {
        if (window_ && controller->parent() && controller->isVisible())
            controller->runAppearanceTransition(false, false);
    }
    sv->willRemoveSubview(*this);
    auto& list = sv->subviews_;
    list.erase(std::find(list.begin(), list.end(), keep));
    superview_.reset();
    superviewRaw_ = nullptr;
    // The pointer is copied because `setWindowRecursive` clears `window_`; the focus system hears
    // of the departure when the subtree is already out.
    if (Window* w = window_) {
        setWindowRecursive(nullptr);
        if (notifyFocus) w->focusSystem().viewLeft(*this);
    }
    sv->setNeedsLayout();
    didMoveToSuperview();
}

// `willMoveToWindow` goes down the tree and `didMoveToWindow` comes back up, so a view's second
// hook runs after its children have the new window. In the first hook `window_` is still the old
// one.
void View::setWindowRecursive(Window* window) {
    willMoveToWindow(window);
    window_ = window;
    if (window) window->markLayoutPending();
    needsLayout_ = true;
    for (auto& child : subviews_) child->setWindowRecursive(window);
    didMoveToWindow();
}

// Geometry --------------------------------------------------------------------------------------------------------

void View::setFrame(Rect frame) {
    detail::requireMainThread("ui::View::setFrame");
    // Setting the same frame again marks nothing, so a layout pass that reaches the same result
    // does not ask for another.
    if (frame == frame_) return;
    const Size old = frame_.size;
    frame_ = frame;
    // A layer not made yet is not created for this; `layerPointer` copies the frame when it makes
    // one.
    if (layer_) layer_->setFrame(frame);
    // A pure move leaves the subviews as they are, because their frames are relative to this view.
    // `frame_` must already hold the new size here, as `applyAutoresizing` compares it with the
    // old one.
    if (old != frame.size) {
        applyAutoresizing(old);
        setNeedsLayout();
    }
}

void View::setBounds(Rect bounds) {
    detail::requireMainThread("ui::View::setBounds");
    const bool sizeChanged = bounds.size != frame_.size;
    boundsOrigin_ = bounds.origin;
    if (sizeChanged) {
        // The size changes around a fixed centre: a frame at (10, 10) of 100 × 50 has its centre
        // at (60, 35), and widening it to 200 moves the origin to (-40, 10).
        const Point c = center();
        setFrame({{c.x - bounds.size.width / 2, c.y - bounds.size.height / 2}, bounds.size});
    }
    // Needed for a change of origin alone, which does not go through `setFrame`.
    setNeedsLayout();
}

void View::setCenter(Point center) {
    setFrame({{center.x - frame_.size.width / 2, center.y - frame_.size.height / 2}, frame_.size});
}

void View::applyAutoresizing(Size oldSize) {
    // Splits a change in size among the flexible parts in proportion to their old lengths. If the
    // parent grows from 200 to 300 and a child at 20, 100 wide, has both side margins flexible,
    // the margins 20 and 80 gain 20 and 80, which puts the child at 40.
    auto share = [](double delta, bool flexA, double a, bool flexB, double b, bool flexC, double c, double out[3]) {
        const double total = (flexA ? a : 0) + (flexB ? b : 0) + (flexC ? c : 0);
        const int count = int(flexA) + int(flexB) + int(flexC);
        out[0] = out[1] = out[2] = 0;
        if (count == 0) return;
        const double parts[3] = {a, b, c};
        const bool flex[3] = {flexA, flexB, flexC};
        // When the flexible parts add up to nothing there is no proportion to follow, so they
        // share the change equally.
        for (int i = 0; i < 3; ++i)
            if (flex[i]) out[i] = total > 0 ? delta * parts[i] / total : delta / count;
    };
    for (auto& child : subviews_) {
        const unsigned m = child->autoresizingMask_;
        // Constraints that only name the child (its own subviews pinned to it) leave its mask in charge.
        if (m == Autoresizing::none || !child->constraints().empty()) continue;
        Rect f = child->frame_;
        double dx[3], dy[3];
        // The far margin is measured against the old size, because the child's frame still belongs
        // to it.
        share(frame_.size.width - oldSize.width, m & Autoresizing::flexibleLeftMargin, f.minX(),
              m & Autoresizing::flexibleWidth, f.width(), m & Autoresizing::flexibleRightMargin,
              oldSize.width - f.maxX(), dx);
        share(frame_.size.height - oldSize.height, m & Autoresizing::flexibleTopMargin, f.minY(),
              m & Autoresizing::flexibleHeight, f.height(), m & Autoresizing::flexibleBottomMargin,
              oldSize.height - f.maxY(), dy);
        // The third share is not applied: the far margin follows from origin and size. `setFrame`
        // then carries a change of size on to the child's own subviews.
        f.origin.x += dx[0];
        f.size.width += dx[1];
        f.origin.y += dy[0];
        f.size.height += dy[1];
        child->setFrame(f);
    }
}

void View::setLayoutMargins(EdgeInsets margins) {
    detail::requireMainThread("ui::View::setLayoutMargins");
    layoutMargins_ = margins;
    setNeedsLayout();
}

EdgeInsets View::safeAreaInsets() const {
    if (!window_) return {};
    const EdgeInsets w = window_->safeAreaInsets();
    const Rect wb = window_->bounds();
    const Rect f = frameInWindow();
    // With a top inset of 60, a view starting at y = 20 overlaps 40 of it, and one starting at 100
    // gives -40, raised to 0. The inner `max` keeps the upper bound from falling below the lower
    // one, which `std::clamp` does not allow.
    auto clamp = [](double v, double limit) { return std::clamp(v, 0.0, std::max(0.0, limit)); };
    return {clamp(w.top - f.minY(), f.height()), clamp(w.left - f.minX(), f.width()),
            clamp(f.maxY() - (wb.height() - w.bottom), f.height()),
            clamp(f.maxX() - (wb.width() - w.right), f.width())};
}

// A null `to` gives coordinates in the top-most ancestor, which is the window for an attached
// view.
Point View::convert(Point point, const View* to) const {
    const View* root = nullptr;
    Point p = toRoot(this, point, &root);
    if (!to) return p;
    return fromRoot(to, p);
}

Point View::convertFrom(Point point, const View* from) const {
    if (!from) return fromRoot(this, point);
    return from->convert(point, this);
}

Rect View::convert(Rect rect, const View* to) const {
    // Only the origin needs converting, since translations leave the size alone.
    return {convert(rect.origin, to), rect.size};
}
Rect View::convertFrom(Rect rect, const View* from) const {
    return {convertFrom(rect.origin, from), rect.size};
}

Rect View::frameInWindow() const {
    // The view's top-left corner in its own coordinates is its scroll offset, not (0, 0); `toRoot`
    // takes that offset off again, so scrolling the content does not move the result.
    return {convert(boundsOrigin_, nullptr), frame_.size};
}

// Visual state ----------------------------------------------------------------------------------------------------

void View::setHidden(bool hidden) {
    detail::requireMainThread("ui::View::setHidden");
    if (hidden_ == hidden) return;
    hidden_ = hidden;
    // The focus may be on this view or inside it, so its place has to be checked again.
    if (window_) window_->focusSystem().setNeedsValidation();
    if (superviewRaw_) superviewRaw_->subviewSizeChanged(*this);
}

// The superview is not told, unlike in `setHidden`, so a transparent view keeps its place in the
// layout.
void View::setAlpha(double alpha) {
    detail::requireMainThread("ui::View::setAlpha");
    alpha_ = alpha;
    if (layer_) layer_->setOpacity(alpha);
    if (window_) window_->focusSystem().setNeedsValidation();
}

void View::setTransform(AffineTransform t) {
    detail::requireMainThread("ui::View::setTransform");
    transform_ = t;
}

void View::setBackgroundColor(std::optional<Color> color) {
    detail::requireMainThread("ui::View::setBackgroundColor");
    backgroundColor_ = color;
    // Goes through `layer()`, which makes the layer if need be, because `layerPointer` copies only
    // frame and opacity into a new one and a colour set earlier would be missing.
    layer().setBackgroundColor(color);
}

// Looked up on each call and not cached, so a change on an ancestor shows in every view that
// inherits it.
Color View::tintColor() const {
    for (const View* v = this; v; v = v->superviewRaw_)
        if (v->tintColor_) return *v->tintColor_;
    return Color::rgb(0, 122.0 / 255.0, 1);
}

void View::setTintColor(std::optional<Color> color) {
    detail::requireMainThread("ui::View::setTintColor");
    tintColor_ = color;
    tintColorDidChange();
}

void View::setClipsToBounds(bool c) {
    detail::requireMainThread("ui::View::setClipsToBounds");
    clipsToBounds_ = c;
    layer().setMasksToBounds(c);
}

void View::setUserInteractionEnabled(bool enabled) {
    detail::requireMainThread("ui::View::setUserInteractionEnabled");
    interactionEnabled_ = enabled;
    if (window_) window_->focusSystem().setNeedsValidation();
}

std::shared_ptr<Layer> View::makeLayer() const {
    return make<Layer>();
}

Layer& View::layer() {
    return *layerPointer();
}

// Made on first use and not in the constructor, where the virtual `makeLayer` would not reach a
// subclass's override.
std::shared_ptr<Layer> View::layerPointer() {
    if (!layer_) {
        layer_ = makeLayer();
        layer_->setFrame(frame_);
        layer_->setOpacity(alpha_);
    }
    return layer_;
}

// Layout ----------------------------------------------------------------------------------------------------------

Size View::sizeThatFits(Size size) const {
    // Each axis is decided alone: an intrinsic size of (-1, 40) asked to fit 300 × 100 gives 300 ×
    // 40.
    const Size intrinsic = intrinsicContentSize();
    return {intrinsic.width >= 0 ? intrinsic.width : size.width,
            intrinsic.height >= 0 ? intrinsic.height : size.height};
}

void View::sizeToFit() {
    const Size s = sizeThatFits(frame_.size);
    setFrame({frame_.origin, s});
}

void View::setNeedsLayout() {
    needsLayout_ = true;
    // Stops at the first ancestor already marked, on the rule that everything above a marked one
    // is marked too. Clearing a flag while leaving a marked view below it would break this.
    for (View* v = superviewRaw_; v && !v->descendantNeedsLayout_; v = v->superviewRaw_)
        v->descendantNeedsLayout_ = true;
    if (window_) window_->markLayoutPending();
}

void View::layoutIfNeeded() {
    detail::requireMainThread("ui::View::layoutIfNeeded");
    // The pass starts at the top so that constraints against ancestors see their final frames.
    View* top = this;
    // The climb ends at the first superview with neither flag set; `setNeedsLayout` marks the
    // whole chain so that it can get to the top.
    while (top->superviewRaw_ && (top->superviewRaw_->needsLayout_ || top->superviewRaw_->descendantNeedsLayout_))
        top = top->superviewRaw_;
    layoutView(*top);
}

void View::setNeedsUpdateConstraints() {
    needsUpdateConstraints_ = true;
    setNeedsLayout();
}

void View::updateConstraintsIfNeeded() {
    if (!needsUpdateConstraints_) return;
    // Cleared before the call, so that an `updateConstraints` that asks for another update is not
    // overwritten.
    needsUpdateConstraints_ = false;
    updateConstraints();
}

void View::invalidateIntrinsicContentSize() {
    setNeedsLayout();
    if (superviewRaw_) superviewRaw_->subviewSizeChanged(*this);
}

// Made once and kept outside `guides_`, so `layoutGuides()` does not list it. The guide refers
// back weakly and does not keep its view alive.
std::shared_ptr<LayoutGuide> View::safeAreaLayoutGuide() {
    if (!safeAreaGuide_) {
        safeAreaGuide_ = make<LayoutGuide>(LayoutGuide::Kind::safeArea);
        safeAreaGuide_->owner_ = self<View>();
    }
    return safeAreaGuide_;
}

std::shared_ptr<LayoutGuide> View::layoutMarginsGuide() {
    if (!marginsGuide_) {
        marginsGuide_ = make<LayoutGuide>(LayoutGuide::Kind::margins);
        marginsGuide_->owner_ = self<View>();
    }
    return marginsGuide_;
}

void View::addLayoutGuide(const std::shared_ptr<LayoutGuide>& guide) {
    detail::requireMainThread("ui::View::addLayoutGuide");
    if (!guide) return;
    // A guide has one owner at a time. Adding it again to the same view moves it to the end of the
    // list and leaves no duplicate.
    if (auto old = guide->owner_.lock()) old->removeLayoutGuide(guide);
    guide->owner_ = self<View>();
    guides_.push_back(guide);
    setNeedsLayout();
}

void View::removeLayoutGuide(const std::shared_ptr<LayoutGuide>& guide) {
    detail::requireMainThread("ui::View::removeLayoutGuide");
    guides_.erase(std::remove(guides_.begin(), guides_.end(), guide), guides_.end());
    if (guide) guide->owner_.reset();
}

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    detail::requireMainThread("ui::View::addGestureRecognizer");
    if (!recognizer) return;
    // Must come before `view_` is set, because the removal clears it.
    if (auto old = recognizer->view()) old->removeGestureRecognizer(recognizer);
    recognizer->view_ = self<View>();
    gestures_.push_back(recognizer);
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    detail::requireMainThread("ui::View::removeGestureRecognizer");
    gestures_.erase(std::remove(gestures_.begin(), gestures_.end(), recognizer), gestures_.end());
    if (recognizer) recognizer->view_.reset();
}

// Focus and responders --------------------------------------------------------------------------------------------

bool View::isFocused() const {
    return window_ && window_->focusSystem().focusedRaw() == this;
}

std::vector<std::shared_ptr<FocusEnvironment>> View::preferredFocusEnvironments() const {
    std::vector<std::shared_ptr<FocusEnvironment>> out;
    out.reserve(subviews_.size());
    for (const auto& child : subviews_) out.push_back(child);
    return out;
}

std::shared_ptr<FocusEnvironment> View::parentFocusEnvironment() const {
    // A controller sits between its root view and that view's superview, so the walk up goes to
    // the controller first. `nextResponder` takes the same step.
    if (auto controller = controller_.lock()) return controller;
    return superview();
}

std::shared_ptr<Responder> View::nextResponder() const {
    if (auto controller = controller_.lock()) return controller;
    return superview();
}

}  // namespace ui
