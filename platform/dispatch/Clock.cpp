/*
 * Holds the process clock in one mutex-guarded slot and turns seconds into deadlines. Readers take
 * a shared copy of the clock through currentClock and read it outside the slot's lock, while
 * installClock swaps in another and clears the main loop's scheduled work. VirtualClock keeps a
 * nanosecond offset from its start date, and advance moves that offset from deadline to deadline,
 * running due work at each.
 */
#include "dispatch/Clock.h"

#include <chrono>
#include <cmath>
#include <limits>

#include "dispatch/Activity.h"
#include "dispatch/Queue.h"
#include "dispatch/RunLoop.h"
#include "dispatch/detail/RunLoopImpl.h"

namespace dispatch {

namespace {

// Starts with a real clock, and installClock replaces null by one, so the slot never holds null.
struct ClockSlot {
    std::mutex mutex;
    std::shared_ptr<Clock> clock = std::make_shared<RealClock>();
};

ClockSlot& slot() {
    // Never destroyed: threads may read the clock while the process exits.
    static ClockSlot* s = new ClockSlot();
    return *s;
}

}  // namespace

Date RealClock::now() const {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return Date(static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(since).count()) / 1e9);
}

std::int64_t RealClock::monotonicNanos() const {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

VirtualClock::VirtualClock(Date start) : start_(start) {}

Date VirtualClock::now() const {
    std::lock_guard lock(mutex_);
    return Date(start_.timeIntervalSince1970() + static_cast<double>(nanos_) / 1e9);
}

std::int64_t VirtualClock::monotonicNanos() const {
    std::lock_guard lock(mutex_);
    return nanos_;
}

void VirtualClock::setNanos(std::int64_t nanosSinceStart) {
    std::lock_guard lock(mutex_);
    nanos_ = nanosSinceStart;
}

std::int64_t VirtualClock::nanosSinceStart() const {
    std::lock_guard lock(mutex_);
    return nanos_;
}

void VirtualClock::advance(double seconds) {
    assertMainThread("VirtualClock::advance");
    auto& impl = detail::mainLoop().impl();
    settle();
    // Fixed before the loop, so work that schedules more work can't push the end out.
    const std::int64_t target = detail::addClamped(nanosSinceStart(), secondsToNanosClamped(seconds));
    for (;;) {
        const std::int64_t earliest = impl.earliestLiveDeadline();
        // A negative value means nothing is scheduled; a deadline equal to the target still runs.
        if (earliest < 0 || earliest > target) break;
        // An entry already overdue runs at the present time, as the clock must not go back.
        if (earliest > nanosSinceStart()) setNanos(earliest);
        impl.runEarliestEntry();
        settle();
    }
    if (target > nanosSinceStart()) setNanos(target);
    settle();
}

void installClock(std::shared_ptr<Clock> clock) {
    if (!clock) clock = std::make_shared<RealClock>();
    std::shared_ptr<Clock> previous;
    {
        std::lock_guard lock(slot().mutex);
        previous = std::exchange(slot().clock, std::move(clock));
    }
    // Deadlines registered on the previous clock belong to another time base.
    if (previous) detail::mainLoop().impl().clearScheduled();
}

std::shared_ptr<Clock> currentClock() {
    std::lock_guard lock(slot().mutex);
    return slot().clock;
}

std::shared_ptr<VirtualClock> virtualClock() {
    auto clock = currentClock();
    return std::dynamic_pointer_cast<VirtualClock>(clock);
}

Date now() {
    return currentClock()->now();
}

std::int64_t secondsToNanosClamped(double seconds) {
    // NaN must be caught here: ordered comparisons with it are false, so it would pass the
    // overflow test and reach the cast, which is undefined for it.
    if (std::isnan(seconds) || seconds <= 0) return 0;
    const double nanos = seconds * 1e9;
    // 2^63 is exactly representable; anything at or above it does not fit.
    if (nanos >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(nanos);
}

}  // namespace dispatch
