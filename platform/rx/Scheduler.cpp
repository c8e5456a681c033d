/*
 * Work goes to a dispatch queue when one is held and otherwise runs on the calling thread before
 * the call returns. An empty queue_ is all that marks the immediate case.
 */
#include "rx/Scheduler.h"

#include <utility>

namespace rx {

Scheduler Scheduler::immediate() {
    return Scheduler();
}

Scheduler::Scheduler(dispatch::Queue queue) : queue_(std::move(queue)) {}

Scheduler::Scheduler(const dispatch::ManualQueue& queue) : queue_(queue.queue()) {}

void Scheduler::schedule(std::function<void()> fn) const {
    if (queue_) {
        queue_->async(std::move(fn));
    } else {
        fn();
    }
}

dispatch::ScheduledWork Scheduler::scheduleAfter(double seconds, std::function<void()> fn) const {
    // The delay counts only on this path; without a queue, fn has already run when the empty
    // handle is returned.
    if (queue_) return queue_->asyncAfterCancellable(seconds, std::move(fn));
    fn();
    return {};
}

}  // namespace rx
