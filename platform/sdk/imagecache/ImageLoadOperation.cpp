#include "imagecache/ImageLoadOperation.h"

#include <utility>

namespace imagecache {

void ImageLoadOperation::cancel() {
    std::function<void()> action;
    {
        std::lock_guard lock(mutex_);
        if (finished_) return;
        cancelled_ = true;
        finished_ = true;
        action = std::move(cancelAction_);
    }
    if (action) action();  // outside the lock: the action calls back into the manager
}

bool ImageLoadOperation::isCancelled() const {
    std::lock_guard lock(mutex_);
    return cancelled_;
}

bool ImageLoadOperation::isFinished() const {
    std::lock_guard lock(mutex_);
    return finished_;
}

void ImageLoadOperation::setCancelAction(std::function<void()> action) {
    {
        std::lock_guard lock(mutex_);
        if (!cancelled_) {
            if (!finished_) cancelAction_ = std::move(action);
            return;
        }
    }
    if (action) action();  // cancelled before the manager got here
}

bool ImageLoadOperation::beginDelivery() {
    std::function<void()> action;
    {
        std::lock_guard lock(mutex_);
        if (finished_) return false;
        finished_ = true;
        action = std::move(cancelAction_);
    }
    return true;  // `action` (the manager's cancel hook) is released here, outside the lock
}

}  // namespace imagecache
