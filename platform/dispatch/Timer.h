#pragma once
#include <functional>
#include <memory>

#include "dispatch/Date.h"

namespace dispatch {

/// A timer on the main run loop. The handle owns it: releasing the handle or `invalidate()` stops it, also from
/// inside the callback. A repeating timer first fires one interval after scheduling, then every interval; with
/// the real clock, intervals missed while the main thread was blocked collapse into one firing. A fire date in
/// the past fires in the next turn. Tolerance is accepted and ignored.
class Timer {
public:
    using Callback = std::function<void(Timer&)>;

    Timer() = default;
    [[nodiscard]] static Timer scheduled(double interval, bool repeats, Callback fn);
    [[nodiscard]] static Timer at(Date fireDate, Callback fn);
    [[nodiscard]] static Timer at(Date fireDate, double interval, bool repeats, Callback fn);

    Timer(Timer&&) noexcept;
    Timer& operator=(Timer&&) noexcept;
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    ~Timer();

    void invalidate();
    bool isValid() const;
    /// Fires now (the callback runs inline); a non-repeating timer is then invalid.
    void fire();
    double timeInterval() const;
    void setTolerance(double seconds);
    double tolerance() const;
    Date fireDate() const;

    struct State;

private:
    explicit Timer(std::shared_ptr<State> state);
    std::shared_ptr<State> state_;
    bool owner_ = true;  // false for the view of the timer passed to its callback
};

}  // namespace dispatch
