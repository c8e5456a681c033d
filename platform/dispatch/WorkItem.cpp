#include "dispatch/WorkItem.h"

namespace dispatch {

struct WorkItem::State {
    std::mutex mutex;
    // Shared so that a cancel while the work runs elsewhere drops the captures only after it finishes.
    std::shared_ptr<std::function<void()>> fn;
    std::atomic<bool> cancelled{false};
};

WorkItem::WorkItem(std::function<void()> fn) : state_(std::make_shared<State>()) {
    state_->fn = std::make_shared<std::function<void()>>(std::move(fn));
}

void WorkItem::perform() const {
    std::shared_ptr<std::function<void()>> fn;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->cancelled.load()) return;
        fn = state_->fn;
    }
    if (fn && *fn) (*fn)();
}

void WorkItem::cancel() const {
    std::shared_ptr<std::function<void()>> dropped;
    std::lock_guard lock(state_->mutex);
    state_->cancelled.store(true);
    dropped = std::move(state_->fn);
}

bool WorkItem::isCancelled() const {
    return state_->cancelled.load();
}

}  // namespace dispatch
