/*
 * Settles the race between cancelling a search and delivering its answer. Whichever of cancel and
 * beginDelivery takes the mutex first sets finished_, and the other then does nothing.
 */
#include "hostedsearch/Operation.h"

namespace hostedsearch {

bool Operation::isFinished() const {
    std::lock_guard lock(mutex_);
    return finished_;
}

bool Operation::isCancelled() const {
    std::lock_guard lock(mutex_);
    return cancelled_;
}

void Operation::cancel() {
    std::function<void()> action;
    {
        std::lock_guard lock(mutex_);
        if (finished_) return;
        cancelled_ = true;
        finished_ = true;
        action = std::move(cancelAction_);
    }
    if (action) action();  // outside the lock: the action may call back into the transport
}

void Operation::setCancelAction(std::function<void()> action) {
    bool runNow = false;
    {
        std::lock_guard lock(mutex_);
        // The cancel came before there was anything to stop, so the action runs at once instead of
        // being stored and missed.
        if (cancelled_) {
            runNow = true;
        } else {
            cancelAction_ = std::move(action);
        }
    }
    if (runNow && action) action();
}

bool Operation::beginDelivery() {
    std::lock_guard lock(mutex_);
    if (cancelled_ || finished_) return false;
    finished_ = true;
    // Releases whatever the action captured, since it can no longer be needed.
    cancelAction_ = nullptr;
    return true;
}

}  // namespace hostedsearch
