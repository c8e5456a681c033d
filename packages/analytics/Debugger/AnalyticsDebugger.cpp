/*
 * Toggles one analytics overlay between host views. A weak reference to the current host is the
 * whole shown-or-hidden state, while the text is fetched once and reused. Showing sets the
 * reference and hiding clears it.
 */
#include "analytics/Debugger/AnalyticsDebugger.h"

#include "analytics/Core/Context/AnalyticsLastContextHolder.h"
#include "dispatch/Queue.h"

namespace analytics {

namespace {

core::SingletonSlot<AnalyticsDebugger>& analyticsDebuggerSlot() {
    static core::SingletonSlot<AnalyticsDebugger> instance([] { return std::make_shared<AnalyticsDebugger>(); });
    return instance;
}

}  // namespace

std::shared_ptr<AnalyticsDebugger> AnalyticsDebugger::sharedInstance() {
    return analyticsDebuggerSlot().get();
}

core::ScopedOverride<AnalyticsDebugger> AnalyticsDebugger::overrideForTest(
    std::shared_ptr<AnalyticsDebugger> replacement) {
    return core::ScopedOverride<AnalyticsDebugger>(analyticsDebuggerSlot(), std::move(replacement));
}

void AnalyticsDebugger::showOrHideAnalyticsView(const std::shared_ptr<AnalyticsDebugOverlayHost>& fromView) {
    dispatch::assertMainThread("AnalyticsDebugger::showOrHideAnalyticsView");
    if (!fromView) return;
    // Fixes the text before the branch, so it exists after the first toggle with a view.
    overlay();
    // A host that has been destroyed counts as not shown, so the next toggle shows the overlay
    // instead of hiding it.
    if (!superview_.lock()) {
        showAnalyticsInfo(fromView);
    } else {
        hideAnalyticsInfo();
    }
}

const std::string& AnalyticsDebugger::overlay() {
    // Tests for presence, not content: an empty text is kept too and not fetched again.
    if (!overlayText_) overlayText_ = AnalyticsLastContextHolder::sharedInstance()->lastSentAnalyticsData();
    return *overlayText_;
}

void AnalyticsDebugger::showAnalyticsInfo(const std::shared_ptr<AnalyticsDebugOverlayHost>& view) {
    view->attachOverlay(overlay());
    superview_ = view;
}

void AnalyticsDebugger::hideAnalyticsInfo() {
    if (auto view = superview_.lock()) view->detachOverlay();
    superview_.reset();
}

}  // namespace analytics
