#include "dispatch/Timer.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>

#include "dispatch/Clock.h"
#include "dispatch/detail/RunLoopImpl.h"

namespace dispatch {

namespace {
constexpr std::int64_t kEndOfTime = std::numeric_limits<std::int64_t>::max();
}  // namespace

struct Timer::State : std::enable_shared_from_this<Timer::State> {
    std::mutex mutex;
    // Read by the run loop under its own lock, so it is a separate atomic rather than guarded by `mutex`.
    std::shared_ptr<std::atomic<bool>> valid = std::make_shared<std::atomic<bool>>(true);
    // Shared so that invalidating from inside the callback does not destroy the function while it runs.
    std::shared_ptr<Callback> callback;
    double interval = 0;
    bool repeats = false;
    double tolerance = 0;
    Date fireDate;
    std::int64_t deadline = 0;
    std::int64_t intervalNanos = 0;

    void arm(std::int64_t at) {
        std::weak_ptr<State> weak = weak_from_this();
        detail::mainLoop().impl().schedule(
            at,
            [weak] {
                if (auto self = weak.lock()) self->fireScheduled();
            },
            [flag = valid] { return !flag->load(); });
    }

    void invalidate() {
        std::shared_ptr<Callback> dropped;
        std::lock_guard lock(mutex);
        valid->store(false);
        dropped = std::move(callback);
    }

    void runCallback() {
        std::shared_ptr<Callback> cb;
        {
            std::lock_guard lock(mutex);
            cb = callback;
        }
        if (!cb || !*cb) return;
        Timer view(shared_from_this());
        view.owner_ = false;
        (*cb)(view);
    }

    void fireScheduled() {
        if (!valid->load()) return;
        runCallback();
        if (!repeats) {
            invalidate();
            return;
        }
        if (!valid->load()) return;
        // Next firing one interval on; with the real clock, intervals missed while the loop was blocked
        // collapse into that one firing.
        const auto clock = currentClock();
        const std::int64_t now = clock->monotonicNanos();
        std::int64_t next = 0;
        {
            std::lock_guard lock(mutex);
            // A timer clamped to the end of time has nowhere further to go.
            if (deadline == kEndOfTime) return;
            std::int64_t steps = 1;
            if (!clock->isVirtual() && now - deadline >= intervalNanos) steps = (now - deadline) / intervalNanos + 1;
            const std::int64_t span = steps > kEndOfTime / intervalNanos ? kEndOfTime : steps * intervalNanos;
            deadline = detail::addClamped(deadline, span);
            fireDate = fireDate.addingTimeInterval(static_cast<double>(steps) * interval);
            next = deadline;
        }
        arm(next);
    }
};

namespace {

// A repeating timer needs a positive period; like the original, tiny or invalid ones get 0.1 ms.
double effectiveInterval(double interval, bool repeats) {
    if (!repeats) return std::isnan(interval) || interval < 0 ? 0 : interval;
    return std::isnan(interval) || interval < 0.0001 ? 0.0001 : interval;
}

}  // namespace

Timer::Timer(std::shared_ptr<State> state) : state_(std::move(state)) {}

namespace {

std::shared_ptr<Timer::State> makeState(Date fireDate, std::int64_t deadline, double interval, bool repeats,
                                        Timer::Callback fn) {
    auto state = std::make_shared<Timer::State>();
    state->callback = std::make_shared<Timer::Callback>(std::move(fn));
    state->repeats = repeats;
    state->interval = effectiveInterval(interval, repeats);
    state->intervalNanos = std::max<std::int64_t>(1, secondsToNanosClamped(state->interval));
    state->fireDate = fireDate;
    state->deadline = deadline;
    state->arm(deadline);
    return state;
}

}  // namespace

Timer Timer::scheduled(double interval, bool repeats, Callback fn) {
    const auto clock = currentClock();
    const double first = effectiveInterval(interval, repeats);
    // The deadline comes from the interval itself, not from date arithmetic, so it is exact to the nanosecond.
    const std::int64_t deadline = detail::addClamped(clock->monotonicNanos(), secondsToNanosClamped(first));
    return Timer(makeState(clock->now().addingTimeInterval(first), deadline, interval, repeats, std::move(fn)));
}

Timer Timer::at(Date fireDate, Callback fn) {
    return at(fireDate, 0, false, std::move(fn));
}

Timer Timer::at(Date fireDate, double interval, bool repeats, Callback fn) {
    const auto clock = currentClock();
    const std::int64_t deadline =
        detail::addClamped(clock->monotonicNanos(), secondsToNanosClamped(fireDate.timeIntervalSince(clock->now())));
    return Timer(makeState(fireDate, deadline, interval, repeats, std::move(fn)));
}

Timer::Timer(Timer&& other) noexcept : state_(std::move(other.state_)), owner_(other.owner_) {}

Timer& Timer::operator=(Timer&& other) noexcept {
    if (this != &other) {
        if (owner_) invalidate();
        state_ = std::move(other.state_);
        owner_ = other.owner_;
    }
    return *this;
}

Timer::~Timer() {
    // The view handed to a callback does not own the timer; releasing it changes nothing.
    if (owner_) invalidate();
}

void Timer::invalidate() {
    if (state_) state_->invalidate();
}

bool Timer::isValid() const {
    return state_ && state_->valid->load();
}

void Timer::fire() {
    if (!isValid()) return;
    auto state = state_;
    state->runCallback();
    if (!state->repeats) state->invalidate();
}

double Timer::timeInterval() const {
    if (!state_ || !state_->repeats) return 0;
    return state_->interval;
}

void Timer::setTolerance(double seconds) {
    if (!state_) return;
    std::lock_guard lock(state_->mutex);
    state_->tolerance = std::isnan(seconds) || seconds < 0 ? 0 : seconds;
}

double Timer::tolerance() const {
    if (!state_) return 0;
    std::lock_guard lock(state_->mutex);
    return state_->tolerance;
}

Date Timer::fireDate() const {
    if (!state_) return Date();
    std::lock_guard lock(state_->mutex);
    return state_->fireDate;
}

}  // namespace dispatch
