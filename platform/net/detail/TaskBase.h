#pragma once
// What every data task does the same way, whatever carries its request: the life cycle (suspended, running,
// cancelling, completed), the refusal of a task made on an invalidated session, the check of the request before
// any I/O, and the hand-over of exactly one outcome (the first one wins, so a cancel racing the end of the
// exchange delivers only one of the two). Subclasses carry the request and say on which queue the completion
// runs.
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

#include "foundation/Data.h"
#include "foundation/Error.h"
#include "foundation/URLRequest.h"
#include "net/Session.h"

namespace net::detail {

/// What a data task's completion receives.
struct TaskOutcome {
    std::optional<foundation::Data> data;
    ResponsePtr response;
    foundation::ErrorPtr error;
};

class TaskBase : public Task {
public:
    State state() const final;
    const foundation::URLRequest& originalRequest() const final { return request_; }
    std::uint64_t taskIdentifier() const final { return identifier_; }

protected:
    /// `refused`: the session was invalidated; the task fails with "cancelled" when resumed.
    TaskBase(foundation::URLRequest request, DataTaskCompletion completion, bool refused);

    /// Moves a suspended task to running and checks it: true when the exchange may start. False when the task had
    /// been started or ended before, or when it is refused or its request is invalid (that failure is delivered).
    bool startRunning();
    /// Moves the task to cancelling and runs `whileLocked` under the task's lock (to read what the exchange needs
    /// to be stopped); false, running nothing, when it has completed or is cancelling already. The caller then
    /// stops its exchange and calls `deliverCancelled()`.
    bool startCanceling(const std::function<void()>& whileLocked = {});
    void deliverCancelled();
    /// Hands the outcome over once, through `post`; later outcomes are dropped.
    void deliver(TaskOutcome outcome);
    /// Runs `delivery` (the completion call) on the session's callback queue.
    virtual void post(std::function<void()> delivery) = 0;

    /// Guards the task's state; subclasses may guard their own fields with it too.
    std::mutex& taskMutex() const { return mutex_; }
    /// With `taskMutex()` held: whether the task is cancelling or completed.
    bool endedLocked() const { return state_ == State::Canceling || state_ == State::Completed; }

private:
    const foundation::URLRequest request_;
    DataTaskCompletion completion_;
    const std::uint64_t identifier_;
    const bool refused_;

    mutable std::mutex mutex_;
    State state_ = State::Suspended;
    bool delivered_ = false;
};

}  // namespace net::detail
