#pragma once
// The scroll view: a view whose bounds origin is the content offset. The offset is an observable property (every
// change, no initial call); `setContentOffset` applies it at once and then tells the delegate `didScroll`. The
// scrollable range per axis is [-inset.min, contentSize - bounds + inset.max] (never below its start). Focus
// moving onto a view inside scrolls by the smallest change that shows the view whole with the content inset's room
// on each side (the room its focus growth takes); the delegate's `willEndDragging(velocity, target)` may replace
// the proposed offset, which is then held within the range.
//
// Inset adjustment: a scroll view that lies under a tab bar (at the top of a tab's content, not inside another
// scroll view) adds the part of the bar's height it lies under to its top inset, unless its behaviour is `never`
// (`scrollableAxes`: only while its content is taller than it). The range uses the adjusted inset; the adjustment is
// worked out when the view's frame is set and at each layout, and content resting at its start stays at its start
// when it changes.
#include <memory>
#include <string>

#include "rx/Observable.h"
#include "ui/toolkit/View.h"

namespace ui {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void didScroll(ScrollView&) {}
    /// A scroll is about to settle on `target` (focus-driven scrolls included, with a zero velocity); the delegate
    /// may replace it.
    virtual void willEndDragging(ScrollView&, Point velocity, Point& target) {
        (void)velocity;
        (void)target;
    }
};

enum class ContentInsetAdjustmentBehavior { automatic, scrollableAxes, never, always };

class ScrollView : public View {
public:
    explicit ScrollView(Rect frame = {}) : View(frame) {}
    std::string typeName() const override { return "ScrollView"; }

    // Offset -------------------------------------------------------------------------------------------------
    Point contentOffset() const { return bounds().origin; }
    /// Applies `offset` at once (any offset: code may scroll beyond the range), then `didScroll`.
    void setContentOffset(Point offset, bool animated = false);
    /// The offset as an observable: every change, no initial call unless asked.
    const rx::Observable<Point>& contentOffsetObservable() const { return offset_; }
    void setBounds(Rect bounds) override;

    // Content ------------------------------------------------------------------------------------------------
    virtual Size contentSize() const { return contentSize_; }
    virtual void setContentSize(Size size);
    EdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(EdgeInsets inset);
    /// The inset the range uses: the content inset plus the adjustment for a tab bar it lies under.
    EdgeInsets adjustedContentInset() const;
    ContentInsetAdjustmentBehavior contentInsetAdjustmentBehavior() const { return adjustment_; }
    void setContentInsetAdjustmentBehavior(ContentInsetAdjustmentBehavior b);
    /// The smallest and largest offsets of the scrollable range.
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;
    /// `offset` held within the scrollable range.
    Point clampedOffset(Point offset) const;

    // Recorded flags -----------------------------------------------------------------------------------------
    bool isScrollEnabled() const { return scrollEnabled_; }
    virtual void setScrollEnabled(bool e) {
        detail::requireMainThread("ui::ScrollView::setScrollEnabled");
        scrollEnabled_ = e;
    }
    double decelerationRate() const { return decelerationRate_; }
    void setDecelerationRate(double r) {
        detail::requireMainThread("ui::ScrollView::setDecelerationRate");
        decelerationRate_ = r;
    }
    bool showsHorizontalScrollIndicator = true;
    bool showsVerticalScrollIndicator = true;
    bool bounces = true;
    bool alwaysBounceVertical = false;
    bool alwaysBounceHorizontal = false;

    std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::weak_ptr<ScrollViewDelegate>& d) { delegate_ = d; }

    // Scrolling to show things -------------------------------------------------------------------------------
    /// The smallest offset change that shows `rect` (content coordinates) whole, from the current offset (when the
    /// rect is larger than the bounds, its start is shown).
    Point offsetShowing(Rect rect) const;
    /// Scrolls so that `rect` is visible whole (no delegate round).
    void scrollRectToVisible(Rect rect, bool animated);
    /// The focus-driven scroll: proposes `offsetShowing` of `rect` widened by the content inset on each side, lets
    /// the delegate's `willEndDragging` replace it, holds it within the range and applies it when it differs.
    /// Returns whether the offset changed.
    bool scrollToShowFocused(Rect rect);

    void setFrame(Rect frame) override;
    void layoutSubviews() override;
    void didMoveToWindow() override;

protected:
    /// Runs after every offset change, before the delegate hears `didScroll` (lists run their display pass).
    virtual void contentOffsetDidChange() {}
    /// Runs when the adjusted content inset changed (lists lay their items out anew).
    virtual void adjustedContentInsetDidChange() {}

private:
    /// Applies `inset` and `insetAdjustment` (content resting at its start stays at its start).
    void applyInsets(EdgeInsets inset, EdgeInsets insetAdjustment);
    /// Works the adjustment out anew from where the view lies.
    void updateInsetAdjustment();

    rx::Observable<Point> offset_;
    Size contentSize_;
    EdgeInsets contentInset_;
    EdgeInsets insetAdjustment_;
    ContentInsetAdjustmentBehavior adjustment_ = ContentInsetAdjustmentBehavior::automatic;
    bool scrollEnabled_ = true;
    double decelerationRate_ = 0.998;
    std::weak_ptr<ScrollViewDelegate> delegate_;
};

}  // namespace ui
