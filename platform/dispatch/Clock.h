#pragma once
// The one clock everything reads: dates, timers, delays, media time and time-outs. Real in the app, virtual in
// tests. Install it once, before any app object exists.
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>

#include "dispatch/Date.h"

namespace dispatch {

class Clock {
public:
    virtual ~Clock() = default;
    /// The current date. Safe from any thread.
    virtual Date now() const = 0;
    /// A monotonic reading in nanoseconds (arbitrary origin). Deadlines of timers and delays use it.
    virtual std::int64_t monotonicNanos() const = 0;
    virtual bool isVirtual() const { return false; }
};

/// The system clock.
class RealClock final : public Clock {
public:
    Date now() const override;
    std::int64_t monotonicNanos() const override;
};

/// A clock that moves only when told. `advance` runs the main loop's due work in deadline order while it
/// moves time forward, without sleeping; it must be called on the main thread.
class VirtualClock final : public Clock, public std::enable_shared_from_this<VirtualClock> {
public:
    explicit VirtualClock(Date start = Date(1'700'000'000.0));

    Date now() const override;
    std::int64_t monotonicNanos() const override;
    bool isVirtual() const override { return true; }

    /// Settles, then repeatedly takes the earliest due timer or delayed item up to now + seconds, moves now to
    /// its deadline, runs it and settles; finally sets now to the target and settles.
    void advance(double seconds);

    /// Moves time without running anything (used by `advance`; tests rarely need it).
    void setNanos(std::int64_t nanosSinceStart);
    std::int64_t nanosSinceStart() const;

private:
    Date start_;
    mutable std::mutex mutex_;
    std::int64_t nanos_ = 0;
};

/// Installs the process clock (the app: RealClock at start; tests: a VirtualClock per test).
void installClock(std::shared_ptr<Clock> clock);
/// The installed clock; a RealClock until one is installed.
std::shared_ptr<Clock> currentClock();
/// The installed clock as a VirtualClock, or null.
std::shared_ptr<VirtualClock> virtualClock();

/// Shorthand for currentClock()->now().
Date now();

/// Seconds (finite or not) to whole nanoseconds for a deadline: truncated; NaN and values ≤ 0 give 0;
/// +∞ and overflow clamp to the largest value.
std::int64_t secondsToNanosClamped(double seconds);

}  // namespace dispatch
