#include "ui/toolkit/ScrollView.h"

#include <algorithm>

#include "ui/toolkit/TabBarController.h"

namespace ui {

void ScrollView::setContentOffset(Point offset, bool animated) {
    detail::requireMainThread("ui::ScrollView::setContentOffset");
    (void)animated;  // applied at once, like every animation here
    if (offset == contentOffset()) return;
    View::setBounds({offset, bounds().size});
    offset_.set(offset);
    contentOffsetDidChange();
    if (auto d = delegate()) d->didScroll(*this);
}

void ScrollView::setBounds(Rect b) {
    const Point old = contentOffset();
    View::setBounds(b);
    if (b.origin != old) {
        offset_.set(b.origin);
        contentOffsetDidChange();
        if (auto d = delegate()) d->didScroll(*this);
    }
}

void ScrollView::setContentSize(Size size) {
    detail::requireMainThread("ui::ScrollView::setContentSize");
    contentSize_ = size;
}

void ScrollView::setContentInset(EdgeInsets inset) {
    detail::requireMainThread("ui::ScrollView::setContentInset");
    applyInsets(inset, insetAdjustment_);
}

EdgeInsets ScrollView::adjustedContentInset() const {
    return {contentInset_.top + insetAdjustment_.top, contentInset_.left + insetAdjustment_.left,
            contentInset_.bottom + insetAdjustment_.bottom, contentInset_.right + insetAdjustment_.right};
}

void ScrollView::setContentInsetAdjustmentBehavior(ContentInsetAdjustmentBehavior b) {
    detail::requireMainThread("ui::ScrollView::setContentInsetAdjustmentBehavior");
    adjustment_ = b;
    updateInsetAdjustment();
}

void ScrollView::applyInsets(EdgeInsets inset, EdgeInsets insetAdjustment) {
    // Content resting at its start stays at its start: an inset given to a list not yet scrolled shows as a margin
    // before its first items, on each axis.
    const Point before = minimumContentOffset();
    const Point offset = contentOffset();
    const bool adjustmentChanged = !(insetAdjustment == insetAdjustment_);
    contentInset_ = inset;
    insetAdjustment_ = insetAdjustment;
    const Point after = minimumContentOffset();
    const Point pinned{offset.x == before.x ? after.x : offset.x, offset.y == before.y ? after.y : offset.y};
    if (!(pinned == offset)) {
        // Quietly: nothing scrolled, and the content is shown anew at the next layout.
        View::setBounds({pinned, bounds().size});
        offset_.set(pinned);
    }
    if (adjustmentChanged) adjustedContentInsetDidChange();
    setNeedsLayout();
}

void ScrollView::updateInsetAdjustment() {
    EdgeInsets adjustment;
    const bool adjusts =
        adjustment_ == ContentInsetAdjustmentBehavior::automatic ||
        adjustment_ == ContentInsetAdjustmentBehavior::always ||
        (adjustment_ == ContentInsetAdjustmentBehavior::scrollableAxes && contentSize().height > bounds().height());
    if (adjusts) adjustment.top = tabBarOverlap(*this);
    if (!(adjustment == insetAdjustment_)) applyInsets(contentInset_, adjustment);
}

void ScrollView::setFrame(Rect frame) {
    View::setFrame(frame);
    updateInsetAdjustment();
}

void ScrollView::layoutSubviews() {
    View::layoutSubviews();
    updateInsetAdjustment();
}

void ScrollView::didMoveToWindow() {
    View::didMoveToWindow();
    setNeedsLayout();
}

Point ScrollView::minimumContentOffset() const {
    const EdgeInsets inset = adjustedContentInset();
    return {-inset.left, -inset.top};
}

Point ScrollView::maximumContentOffset() const {
    const Point lo = minimumContentOffset();
    const Size b = bounds().size;
    const Size content = contentSize();
    const EdgeInsets inset = adjustedContentInset();
    return {std::max(lo.x, content.width - b.width + inset.right),
            std::max(lo.y, content.height - b.height + inset.bottom)};
}

Point ScrollView::clampedOffset(Point offset) const {
    const Point lo = minimumContentOffset();
    const Point hi = maximumContentOffset();
    return {std::clamp(offset.x, lo.x, hi.x), std::clamp(offset.y, lo.y, hi.y)};
}

Point ScrollView::offsetShowing(Rect rect) const {
    const Rect visible = bounds();
    auto axis = [](double offset, double extent, double lo, double size) {
        if (size >= extent || lo < offset) return lo;  // too large, or before the start: its start shows
        if (lo + size > offset + extent) return lo + size - extent;
        return offset;
    };
    return {axis(visible.minX(), visible.width(), rect.minX(), rect.width()),
            axis(visible.minY(), visible.height(), rect.minY(), rect.height())};
}

void ScrollView::scrollRectToVisible(Rect rect, bool animated) {
    setContentOffset(clampedOffset(offsetShowing(rect)), animated);
}

bool ScrollView::scrollToShowFocused(Rect rect) {
    // The content inset is the room a focused view keeps from the edges: what grows about it when focused shows
    // whole, and a row ends with its last item where the inset puts it.
    const EdgeInsets inset = contentInset();
    Point target = offsetShowing({{rect.minX() - inset.left, rect.minY() - inset.top},
                                  {rect.width() + inset.left + inset.right, rect.height() + inset.top + inset.bottom}});
    if (target == contentOffset()) return false;  // already whole in view: no scroll, nothing to ask
    if (auto d = delegate()) d->willEndDragging(*this, {0, 0}, target);
    target = clampedOffset(target);
    if (target == contentOffset()) return false;
    setContentOffset(target, true);
    return true;
}

}  // namespace ui
