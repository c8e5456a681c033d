/*
 * Runs operations on the shared pool with a limit on how many run at once. addOperation appends to
 * a queue and pumpLocked moves entries from the front into the pool while there is room; each
 * finished operation calls pumpLocked again, so the queue drains itself. One mutex guards the
 * limit, the running count and the pending list, and waiters are woken after every completion.
 */
#include "dispatch/OperationQueue.h"

#include <condition_variable>
#include <deque>
#include <mutex>

#include "dispatch/detail/Pool.h"
#include "dispatch/detail/Waiting.h"

namespace dispatch {

struct OperationQueue::Impl : std::enable_shared_from_this<OperationQueue::Impl> {
    std::string name;
    mutable std::mutex mutex;
    std::condition_variable finished;
    // -1 means no limit; 0 starts nothing, so operations stay pending until the limit changes.
    int maxConcurrent = -1;
    int running = 0;
    std::deque<std::function<void()>> pending;

    // Starts as many pending operations as the limit allows. Called with `lock` held.
    void pumpLocked() {
        while (!pending.empty() && (maxConcurrent < 0 || running < maxConcurrent)) {
            auto fn = std::move(pending.front());
            pending.pop_front();
            ++running;
            // Called with the mutex held, so the work must not run inside submit: it locks the
            // same mutex when it ends. The captured pointer keeps Impl alive until then, even if
            // the OperationQueue is gone.
            detail::Pool::shared().submit(name.empty() ? "OperationQueue" : name,
                                          [self = shared_from_this(), fn = std::move(fn)]() mutable {
                                              fn();
                                              // Destroys the callable and its captures before the
                                              // operation counts as finished, and outside the
                                              // lock, so a destructor may use this queue.
                                              fn = nullptr;
                                              std::lock_guard lock(self->mutex);
                                              --self->running;
                                              self->pumpLocked();
                                              self->finished.notify_all();
                                          });
        }
    }
};

OperationQueue::OperationQueue(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::shared_ptr<OperationQueue> OperationQueue::make(std::string name, int maxConcurrentOperationCount) {
    auto impl = std::make_shared<Impl>();
    impl->name = std::move(name);
    impl->maxConcurrent = maxConcurrentOperationCount < 0 ? -1 : maxConcurrentOperationCount;
    return std::shared_ptr<OperationQueue>(new OperationQueue(std::move(impl)));
}

const std::string& OperationQueue::name() const {
    return impl_->name;
}

int OperationQueue::maxConcurrentOperationCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->maxConcurrent;
}

void OperationQueue::setMaxConcurrentOperationCount(int count) {
    std::lock_guard lock(impl_->mutex);
    // Lowering the limit stops nothing already running: going from 4 to 2 with 4 running, the next
    // one starts once 1 is left.
    impl_->maxConcurrent = count < 0 ? -1 : count;
    impl_->pumpLocked();
}

void OperationQueue::addOperation(std::function<void()> fn) {
    std::lock_guard lock(impl_->mutex);
    impl_->pending.push_back(std::move(fn));
    impl_->pumpLocked();
}

void OperationQueue::waitUntilAllOperationsAreFinished() {
    std::unique_lock lock(impl_->mutex);
    detail::blockingWait(
        lock, impl_->finished, std::nullopt, [&] { return impl_->pending.empty() && impl_->running == 0; },
        "OperationQueue::waitUntilAllOperationsAreFinished");
}

std::size_t OperationQueue::operationCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->pending.size() + static_cast<std::size_t>(impl_->running);
}

}  // namespace dispatch
