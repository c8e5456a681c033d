#pragma once
// Internals of the main run loop shared by the queues, timers, clocks and settle(). Not part of the public API.
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "dispatch/RunLoop.h"

namespace dispatch {

struct RunLoop::Impl {
    /// A timer firing or delayed item. `cancelled` (may be empty) is asked under the loop's lock, so it must
    /// only read an atomic flag.
    struct Entry {
        std::function<void()> fn;
        std::function<bool()> cancelled;
    };
    using Key = std::pair<std::int64_t, std::uint64_t>;  // deadline, sequence (FIFO on ties)

    /// Queues an item for the next turn. Any thread.
    void post(std::function<void()> fn);
    /// Registers a timer firing or delayed item at `deadline` (clock monotonic nanos). Any thread.
    void schedule(std::int64_t deadline, std::function<void()> fn, std::function<bool()> cancelled = {});
    /// Drops every timer and delayed item (a new clock has another time base).
    void clearScheduled();

    bool runTurn();
    /// Runs the earliest live timer or delayed item whatever its deadline; false when none.
    bool runEarliestEntry();
    /// True when an item is queued or a timer or delayed item is due.
    bool hasWork();
    std::size_t queuedCount() const;
    std::int64_t earliestLiveDeadline();

    std::thread::id mainThread() const { return mainThread_.load(); }
    void bind(std::thread::id id) { mainThread_.store(id); }
    bool isBound() const { return mainThread_.load() != std::thread::id(); }

    /// Removes cancelled entries; returns them so they are destroyed outside the lock.
    std::vector<Entry> pruneLocked();

    mutable std::mutex mutex;
    std::deque<std::function<void()>> items;
    std::map<Key, Entry> scheduled;
    std::uint64_t nextSeq = 0;
    std::map<int, std::function<void()>> hooks;
    int nextHookId = 1;
    std::atomic<bool> stopRequested{false};
    std::atomic<std::thread::id> mainThread_{};
};

namespace detail {
/// The main loop without binding the calling thread as the main thread.
RunLoop& mainLoop();
/// Deadline for `seconds` from now on the installed clock (truncated, ≤ 0/NaN → now, overflow clamps).
std::int64_t deadlineAfter(double seconds);
/// Saturating addition of non-negative nanos to a deadline.
std::int64_t addClamped(std::int64_t base, std::int64_t nanos);
}  // namespace detail

}  // namespace dispatch
