#include "net/detail/TaskBase.h"

#include <utility>

#include "foundation/URLError.h"

namespace net::detail {

TaskBase::TaskBase(foundation::URLRequest request, DataTaskCompletion completion, bool refused)
    : request_(std::move(request)),
      completion_(std::move(completion)),
      identifier_(nextTaskIdentifier()),
      refused_(refused) {}

Task::State TaskBase::state() const {
    std::lock_guard lock(mutex_);
    return state_;
}

bool TaskBase::startRunning() {
    {
        std::lock_guard lock(mutex_);
        if (state_ != State::Suspended) return false;
        state_ = State::Running;
    }
    if (refused_) {
        deliverCancelled();
        return false;
    }
    if (auto valid = request_.validate(); !valid) {
        deliver({std::nullopt, nullptr, valid.error()});
        return false;
    }
    return true;
}

bool TaskBase::startCanceling(const std::function<void()>& whileLocked) {
    std::lock_guard lock(mutex_);
    if (endedLocked()) return false;
    state_ = State::Canceling;
    if (whileLocked) whileLocked();
    return true;
}

void TaskBase::deliverCancelled() {
    deliver({std::nullopt, nullptr, foundation::makeURLError(foundation::URLErrorCode::Cancelled, request_.url())});
}

void TaskBase::deliver(TaskOutcome outcome) {
    DataTaskCompletion completion;
    {
        std::lock_guard lock(mutex_);
        if (delivered_) return;
        delivered_ = true;
        state_ = State::Completed;
        completion = std::move(completion_);
    }
    if (!completion) return;
    post([completion = std::move(completion), outcome = std::move(outcome)] {
        completion(outcome.data, outcome.response, outcome.error);
    });
}

}  // namespace net::detail
