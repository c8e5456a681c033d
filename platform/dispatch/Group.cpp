/*
 * Implements a work counter with notifications and a counting semaphore. The state of each sits
 * behind a shared pointer with its own mutex and condition variable, so copies act on the same
 * object. Waits go through detail::blockingWait with a condition on the count, and changes made
 * under the mutex wake them.
 */
#include "dispatch/Group.h"

#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

#include "core/Misuse.h"
#include "dispatch/detail/Waiting.h"

namespace dispatch {

struct Group::State {
    std::mutex mutex;
    std::condition_variable cv;
    long count = 0;
    // Empty whenever count is 0: notify adds only above 0, and the last leave takes the whole
    // list.
    std::vector<std::pair<Queue, std::function<void()>>> notifications;
};

Group::Group() : state_(std::make_shared<State>()) {}

void Group::enter() const {
    std::lock_guard lock(state_->mutex);
    ++state_->count;
}

void Group::leave() const {
    std::vector<std::pair<Queue, std::function<void()>>> due;
    bool extra = false;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->count == 0) {
            extra = true;  // the count stays at 0 when release builds go on
        } else if (--state_->count == 0) {
            due.swap(state_->notifications);
            state_->cv.notify_all();
        }
    }
    if (extra) {
        core::misuse("Group::leave called more often than Group::enter");
        return;
    }
    // Posted after the lock is released, so async is not called while the group's mutex is held.
    for (auto& [queue, fn] : due) queue.async(std::move(fn));
}

void Group::wait() const {
    std::unique_lock lock(state_->mutex);
    detail::blockingWait(
        lock, state_->cv, std::nullopt, [&] { return state_->count == 0; }, "Group::wait");
}

WaitResult Group::wait(double seconds) const {
    std::unique_lock lock(state_->mutex);
    return detail::blockingWait(
        lock, state_->cv, seconds, [&] { return state_->count == 0; }, "Group::wait");
}

void Group::notify(const Queue& queue, std::function<void()> fn) const {
    {
        std::lock_guard lock(state_->mutex);
        // Test and append share one lock; otherwise the last leave could fall between them and the
        // callback would miss its turn.
        if (state_->count > 0) {
            state_->notifications.emplace_back(queue, std::move(fn));
            return;
        }
    }
    queue.async(std::move(fn));
}

struct Semaphore::State {
    std::mutex mutex;
    std::condition_variable cv;
    long value = 0;
};

Semaphore::Semaphore(long value) : state_(std::make_shared<State>()) {
    state_->value = value;
}

void Semaphore::signal() const {
    {
        std::lock_guard lock(state_->mutex);
        ++state_->value;
    }
    // One signal adds one unit, which only one waiter can take.
    state_->cv.notify_one();
}

void Semaphore::wait() const {
    std::unique_lock lock(state_->mutex);
    if (detail::blockingWait(
            lock, state_->cv, std::nullopt, [&] { return state_->value > 0; }, "Semaphore::wait") ==
        WaitResult::success) {
        --state_->value;
    }
}

WaitResult Semaphore::wait(double seconds) const {
    std::unique_lock lock(state_->mutex);
    const auto result = detail::blockingWait(
        lock, state_->cv, seconds, [&] { return state_->value > 0; }, "Semaphore::wait");
    // The unit is taken under the lock the condition was checked with, so two waiters can't both
    // take the last one; a time-out takes nothing.
    if (result == WaitResult::success) --state_->value;
    return result;
}

}  // namespace dispatch
