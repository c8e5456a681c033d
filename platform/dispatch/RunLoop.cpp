/*
 * Runs posted closures, timed entries and end-of-turn hooks in turns on the calling thread, while
 * other threads may add work. `post` and `schedule` fill containers under one mutex and then
 * notify the shared wake object; `runTurn` takes work out again, and the public loops differ in
 * when they take another turn, sleep or give up. Closures run with the mutex released, so they can
 * post, schedule or stop the loop themselves. Cancelled entries stay in the map until a scan meets
 * them, and are destroyed only after unlocking.
 */
#include "dispatch/RunLoop.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <limits>

#include "dispatch/Clock.h"
#include "dispatch/detail/RunLoopImpl.h"
#include "dispatch/detail/Wake.h"

namespace dispatch {

namespace detail {

// Hands out the loop without binding a thread, unlike `RunLoop::main()`, so code on another thread
// can schedule work without becoming the main thread.
RunLoop& mainLoop() {
    // Never destroyed: other threads may still post to it while the process exits.
    static RunLoop* loop = new RunLoop();
    return *loop;
}

// Adds without overflowing: with a base of max - 5, adding 10 gives max, while adding 4 gives max
// - 1. A zero or negative wait returns the base, so it means "due now"; testing that first also
// keeps `max - nanos` from overflowing.
std::int64_t addClamped(std::int64_t base, std::int64_t nanos) {
    if (nanos <= 0) return base;
    if (base > std::numeric_limits<std::int64_t>::max() - nanos) return std::numeric_limits<std::int64_t>::max();
    return base + nanos;
}

std::int64_t deadlineAfter(double seconds) {
    return addClamped(currentClock()->monotonicNanos(), secondsToNanosClamped(seconds));
}

}  // namespace detail

// --- Impl ---

void RunLoop::Impl::post(std::function<void()> fn) {
    {
        std::lock_guard lock(mutex);
        items.push_back(std::move(fn));
    }
    detail::Wake::shared().notify();
}

void RunLoop::Impl::schedule(std::int64_t deadline, std::function<void()> fn, std::function<bool()> cancelled) {
    {
        std::lock_guard lock(mutex);
        // The sequence number breaks ties between equal deadlines in registration order, and lets
        // `runTurn` tell entries added during a turn from older ones.
        scheduled.emplace(Key{deadline, nextSeq++}, Entry{std::move(fn), std::move(cancelled)});
    }
    detail::Wake::shared().notify();
}

void RunLoop::Impl::clearScheduled() {
    // Declared outside the locked block so the closures are destroyed after unlocking, since
    // destructors of captured objects may call back into the loop.
    std::map<Key, Entry> dropped;
    {
        std::lock_guard lock(mutex);
        dropped.swap(scheduled);
    }
}

// The caller must hold the mutex and keep the returned entries alive until it has released it. The
// predicates run under that lock, so they must not call into the loop. An entry with an empty
// predicate is never pruned.
std::vector<RunLoop::Impl::Entry> RunLoop::Impl::pruneLocked() {
    std::vector<Entry> dropped;
    for (auto it = scheduled.begin(); it != scheduled.end();) {
        if (it->second.cancelled && it->second.cancelled()) {
            dropped.push_back(std::move(it->second));
            it = scheduled.erase(it);
        } else {
            ++it;
        }
    }
    return dropped;
}

bool RunLoop::Impl::runTurn() {
    std::deque<std::function<void()>> batch;
    std::uint64_t seqLimit = 0;
    {
        std::lock_guard lock(mutex);
        // Swapping the whole queue out fixes this turn's batch; a closure that posts again fills
        // the now empty `items`, which waits for the next turn.
        batch.swap(items);
        seqLimit = nextSeq;  // timers and delays registered from here on wait for the next turn
    }
    bool ran = !batch.empty();
    for (auto& fn : batch) {
        // Moved to a local so that each closure and its captures are gone before the next one
        // runs.
        auto local = std::move(fn);
        local();
    }
    batch.clear();

    // Read once, after the batch: an entry that falls due while later closures run waits for
    // another turn.
    const std::int64_t now = currentClock()->monotonicNanos();
    for (;;) {
        Entry entry;
        std::vector<Entry> dropped;
        {
            std::lock_guard lock(mutex);
            // The scan restarts from the front each time because the closure just run may have
            // changed the map while it was unlocked.
            auto it = scheduled.begin();
            while (it != scheduled.end() && it->first.first <= now) {
                if (it->second.cancelled && it->second.cancelled()) {
                    dropped.push_back(std::move(it->second));
                    it = scheduled.erase(it);
                    continue;
                }
                // Older entries run; newer ones are stepped over but stay in the map. With a limit
                // of 7, a due entry numbered 7 is skipped even if its deadline is earlier than
                // that of entry 3.
                if (it->first.second < seqLimit) break;
                ++it;
            }
            if (it == scheduled.end() || it->first.first > now) break;
            entry = std::move(it->second);
            scheduled.erase(it);
        }
        dropped.clear();
        ran = true;
        entry.fn();
    }

    // Copied so hooks can add or remove hooks while they run. A hook removed by another one in
    // this pass still runs once more. Hooks do not affect the return value.
    std::vector<std::function<void()>> hookFns;
    {
        std::lock_guard lock(mutex);
        hookFns.reserve(hooks.size());
        for (const auto& [id, hook] : hooks) hookFns.push_back(hook);
    }
    for (auto& hook : hookFns) hook();
    return ran;
}

// Takes the first live entry without comparing its deadline with the clock, so it may run early.
// Queued items and hooks are left alone.
bool RunLoop::Impl::runEarliestEntry() {
    Entry entry;
    {
        std::unique_lock lock(mutex);
        auto dropped = pruneLocked();
        if (scheduled.empty()) {
            // `dropped` was declared after the lock and would be destroyed before it, so the mutex
            // is released by hand first.
            lock.unlock();
            return false;
        }
        entry = std::move(scheduled.begin()->second);
        scheduled.erase(scheduled.begin());
        lock.unlock();
    }
    entry.fn();
    return true;
}

bool RunLoop::Impl::hasWork() {
    const std::int64_t now = currentClock()->monotonicNanos();
    std::vector<Entry> dropped;
    std::lock_guard lock(mutex);
    if (!items.empty()) return true;
    dropped = pruneLocked();
    return !scheduled.empty() && scheduled.begin()->first.first <= now;
}

std::size_t RunLoop::Impl::queuedCount() const {
    std::lock_guard lock(mutex);
    return items.size();
}

std::int64_t RunLoop::Impl::earliestLiveDeadline() {
    std::vector<Entry> dropped;
    std::lock_guard lock(mutex);
    dropped = pruneLocked();
    return scheduled.empty() ? -1 : scheduled.begin()->first.first;
}

// --- RunLoop ---

RunLoop::RunLoop() : impl_(std::make_unique<Impl>()) {}

RunLoop& RunLoop::main() {
    RunLoop& loop = detail::mainLoop();
    if (!loop.impl_->isBound()) {
        std::thread::id expected{};
        // The exchange succeeds only while the id is still the default one, so if two threads race
        // here just one is bound.
        loop.impl_->mainThread_.compare_exchange_strong(expected, std::this_thread::get_id());
    }
    return loop;
}

void RunLoop::bindToCurrentThread() {
    impl_->bind(std::this_thread::get_id());
}

bool RunLoop::runOnce() {
    return impl_->runTurn();
}

// Work that keeps reposting itself, including from a hook, keeps this from returning. Entries with
// a later deadline do not.
void RunLoop::runUntilIdle() {
    do {
        impl_->runTurn();
    } while (impl_->hasWork());
}

void RunLoop::run() {
    using std::chrono::steady_clock;
    // Clears any earlier request, so a `stop()` made before this point has no effect on this run.
    impl_->stopRequested.store(false);
    auto& wake = detail::Wake::shared();
    while (!impl_->stopRequested.load()) {
        // Read before the turn, so that a post landing during the turn or just before the wait
        // counts as newer than `seen` and is not slept through.
        const auto seen = wake.generation();
        impl_->runTurn();
        if (impl_->stopRequested.load()) break;
        if (impl_->hasWork()) continue;
        // Sleep until work arrives or the next deadline. A virtual clock only moves when told, so its deadlines
        // never arrive by waiting; a bounded slice keeps a clock swap from stranding the loop.
        auto slice = std::chrono::nanoseconds(std::chrono::milliseconds(500));
        const auto clock = currentClock();
        const std::int64_t earliest = impl_->earliestLiveDeadline();
        if (earliest >= 0 && !clock->isVirtual()) {
            const std::int64_t delta = earliest - clock->monotonicNanos();
            // The deadline passed since `hasWork` looked, so take a turn instead of sleeping.
            // Otherwise a deadline 200 ms away shortens the slice to 200 ms, and one 2 s away
            // leaves it at 500 ms.
            if (delta <= 0) continue;
            slice = std::min(slice, std::chrono::nanoseconds(delta));
        }
        wake.waitFor(seen, steady_clock::now() + slice);
    }
}

bool RunLoop::runUntil(const std::function<bool()>& condition, std::chrono::milliseconds realLimit) {
    using std::chrono::steady_clock;
    const auto limit = steady_clock::now() + realLimit;
    auto& wake = detail::Wake::shared();
    for (;;) {
        // A condition that already holds returns without running a turn. The second check comes
        // before the limit test, so a condition met by the last turn counts even when that turn
        // overran; a limit of zero still allows one turn.
        if (condition()) return true;
        const auto seen = wake.generation();
        const bool ran = impl_->runTurn();
        if (condition()) return true;
        // The limit holds whatever the loop does: a loop that keeps getting work is no reason to go on.
        const auto now = steady_clock::now();
        if (now >= limit) return false;
        if (ran || impl_->hasWork()) continue;
        // Woken by posts and pool completions; the short slice covers conditions set without a post.
        auto until = std::min(limit, now + std::chrono::milliseconds(10));
        const auto clock = currentClock();
        const std::int64_t earliest = impl_->earliestLiveDeadline();
        if (earliest >= 0 && !clock->isVirtual()) {
            until = std::min(
                until, now + std::chrono::nanoseconds(std::max<std::int64_t>(0, earliest - clock->monotonicNanos())));
        }
        wake.waitFor(seen, until);
    }
}

void RunLoop::stop() {
    // Set before notifying, so a woken loop sees the request. The turn in progress is finished
    // first.
    impl_->stopRequested.store(true);
    detail::Wake::shared().notify();
}

int RunLoop::addEndOfTurnHook(std::function<void()> hook) {
    std::lock_guard lock(impl_->mutex);
    const int id = impl_->nextHookId++;
    impl_->hooks.emplace(id, std::move(hook));
    return id;
}

void RunLoop::removeEndOfTurnHook(int id) {
    // Declared before the lock, so the hook is destroyed after the mutex is released.
    std::function<void()> dropped;
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->hooks.find(id);
    if (it == impl_->hooks.end()) return;
    dropped = std::move(it->second);
    impl_->hooks.erase(it);
}

std::size_t RunLoop::pendingItemCount() const {
    return impl_->queuedCount();
}

std::size_t RunLoop::scheduledCount() const {
    // Cancelled entries are removed first, so they are not counted, even though this method is
    // const.
    std::vector<Impl::Entry> dropped;
    std::lock_guard lock(impl_->mutex);
    dropped = impl_->pruneLocked();
    return impl_->scheduled.size();
}

std::int64_t RunLoop::earliestDeadline() const {
    return impl_->earliestLiveDeadline();
}

// --- threads ---

bool isMainThread() {
    // Uses `mainLoop()` because `RunLoop::main()` would bind the calling thread, and the question
    // would then change its own answer.
    const auto& impl = detail::mainLoop().impl();
    if (impl.isBound()) return impl.mainThread() == std::this_thread::get_id();
    // Until a thread binds itself, the process's initial thread is the main thread.
    return static_cast<pid_t>(::syscall(SYS_gettid)) == ::getpid();
}

}  // namespace dispatch
