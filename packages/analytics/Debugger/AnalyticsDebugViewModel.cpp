/*
 * Keeps the debug screen's text in step with the last-context holder. The constructor takes the
 * current text, and make installs the hook that queues each later refresh.
 */
#include "analytics/Debugger/AnalyticsDebugViewModel.h"

#include "analytics/Core/Context/AnalyticsLastContextHolder.h"
#include "dispatch/Queue.h"

namespace analytics {

std::shared_ptr<AnalyticsDebugViewModel> AnalyticsDebugViewModel::make(bool withCloseButtonShown, double viewAlpha) {
    std::shared_ptr<AnalyticsDebugViewModel> model(new AnalyticsDebugViewModel(withCloseButtonShown, viewAlpha));
    AnalyticsLastContextHolder::sharedInstance()->setEventHistoryModified(
        [model](const AnalyticsLastContextHolder::EventHistoryChange&) {
            // The hook runs on whichever thread reported, so the refresh moves to the main queue.
            // The queued task has its own reference to the model and stays valid if the hook is
            // replaced meanwhile.
            dispatch::Queue::main().async([model] { model->refresh(); });
        });
    return model;
}

AnalyticsDebugViewModel::AnalyticsDebugViewModel(bool showCloseButton, double viewAlpha)
    : showCloseButton_(showCloseButton),
      viewAlpha_(viewAlpha),
      text_(AnalyticsLastContextHolder::sharedInstance()->lastSentAnalyticsData()) {}

void AnalyticsDebugViewModel::refresh() {
    text_ = AnalyticsLastContextHolder::sharedInstance()->lastSentAnalyticsData();
    // The text is stored first, so a callback that reads text() sees the new value.
    if (textChanged_) textChanged_(text_);
}

void AnalyticsDebugViewModel::closeTapped() const {
    if (closeButtonHandler_) closeButtonHandler_();
}

}  // namespace analytics
