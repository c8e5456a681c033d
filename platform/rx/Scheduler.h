#pragma once
// Where time-based and hopping operators run their work: a dispatch queue (main, serial, manual) or the
// immediate scheduler, which runs work inline on the calling thread.
#include <functional>
#include <optional>

#include "dispatch/Queue.h"

namespace rx {

class Scheduler {
public:
    /// Runs work inline, at once; delays are ignored.
    static Scheduler immediate();

    Scheduler(dispatch::Queue queue);               // NOLINT(google-explicit-constructor)
    Scheduler(const dispatch::ManualQueue& queue);  // NOLINT(google-explicit-constructor)

    /// Queues: always asynchronous (also the main queue from the main thread). Immediate: inline.
    void schedule(std::function<void()> fn) const;
    /// Runs fn after `seconds` on the installed clock (the queue's asyncAfter rules). Releasing the handle
    /// drops work that has not started. Immediate: runs inline and returns an empty handle.
    [[nodiscard]] dispatch::ScheduledWork scheduleAfter(double seconds, std::function<void()> fn) const;

    bool isImmediate() const { return !queue_.has_value(); }
    /// The queue, or nothing for the immediate scheduler.
    const std::optional<dispatch::Queue>& queue() const { return queue_; }

private:
    Scheduler() = default;
    std::optional<dispatch::Queue> queue_;
};

}  // namespace rx
