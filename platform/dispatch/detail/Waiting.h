#pragma once
// Blocking waits shared by groups, semaphores and operation queues: real timed waits on the real clock, a
// real-time guard under a virtual clock, and a deadlock check for waits on the main thread.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

#include "core/Misuse.h"
#include "dispatch/Clock.h"
#include "dispatch/Group.h"
#include "dispatch/Queue.h"
#include "dispatch/detail/Pool.h"

namespace dispatch::detail {

std::chrono::milliseconds timedWaitRealGuard();
bool timedWaitsExpireAtOnce();
/// A wait on the main thread cannot end when the main queue holds work while nothing runs elsewhere (no pool work,
/// no request in flight): the producer it waits for is stuck behind it.
bool mainThreadWaitLooksDeadlocked();

/// Waits on `cv` (with `lock` held) until `ready()`, for at most `seconds` on the installed clock when given.
template <class Ready>
WaitResult blockingWait(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, std::optional<double> seconds,
                        Ready ready, const char* what) {
    using std::chrono::steady_clock;
    if (ready()) return WaitResult::success;
    auto until = steady_clock::time_point::max();
    if (seconds) {
        if (!(*seconds > 0)) return WaitResult::timedOut;
        if (currentClock()->isVirtual()) {
            if (timedWaitsExpireAtOnce()) return WaitResult::timedOut;
            until = steady_clock::now() + timedWaitRealGuard();
        } else {
            const auto nanos = std::chrono::nanoseconds(secondsToNanosClamped(*seconds));
            const auto now = steady_clock::now();
            if (nanos < until - now) until = now + nanos;
        }
    }
    const bool onMain = isMainThread();
    BlockingScope blocking;
    // The deadlock check runs after each quiet slice, so a producer that is merely slow is not flagged.
    constexpr auto kSlice = std::chrono::milliseconds(100);
    while (!ready()) {
        const auto now = steady_clock::now();
        if (now >= until) return WaitResult::timedOut;
        const auto sliceEnd = (until - now > kSlice) ? now + kSlice : until;
        if (cv.wait_until(lock, sliceEnd, ready)) break;
        if (onMain && steady_clock::now() < until) {
            lock.unlock();
            const bool stuck = mainThreadWaitLooksDeadlocked();
            lock.lock();
            if (stuck && !ready()) {
                lock.unlock();
                core::misuse(std::string(what) +
                             " on the main thread waits for work queued on the main queue: deadlock");
                lock.lock();
                if (!ready()) return WaitResult::timedOut;  // release builds: give up rather than hang
            }
        }
    }
    return WaitResult::success;
}

}  // namespace dispatch::detail
