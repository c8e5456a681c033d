/*
 * Turns one repeating dispatch timer into a publisher that several subscribers share. Each call to
 * every() makes its own shared object, which schedules the timer when its subscriber count goes
 * from 0 to 1 and drops it when the count returns to 0. Ticks fan out through a common subject
 * core.
 */
#include "rx/TimerPublisher.h"

#include <memory>
#include <mutex>

#include "dispatch/Clock.h"
#include "dispatch/Timer.h"
#include "rx/detail/SubjectCore.h"

namespace rx {

namespace {

class SharedTimer final : public std::enable_shared_from_this<SharedTimer> {
public:
    explicit SharedTimer(double interval) : interval_(interval) {}

    Cancellable subscribe(detail::ObserverPtr<dispatch::Date, Never> observer) {
        auto subscription = ticks_->subscribe(std::move(observer), false);
        {
            std::lock_guard lock(mutex_);
            if (++subscribers_ == 1) {
                // Held weakly so that the timer's closure does not keep the core alive.
                std::weak_ptr<detail::SubjectCore<dispatch::Date, Never>> ticks = ticks_;
                timer_ = dispatch::Timer::scheduled(interval_, true, [ticks](dispatch::Timer&) {
                    if (auto core = ticks.lock()) core->send(dispatch::now(), false);
                });
            }
        }
        // The strong reference to self lets a subscription outlast the publisher it came from.
        return Cancellable::make([self = shared_from_this(), subscription = std::move(subscription)]() mutable {
            subscription.cancel();
            self->release();
        });
    }

private:
    void release() {
        dispatch::Timer stopped;  // released after the lock
        std::lock_guard lock(mutex_);
        // Moving the timer out also frees the member for the next first subscriber, which
        // schedules a new one.
        if (--subscribers_ == 0) stopped = std::move(timer_);
    }

    const double interval_;
    std::shared_ptr<detail::SubjectCore<dispatch::Date, Never>> ticks_ =
        std::make_shared<detail::SubjectCore<dispatch::Date, Never>>();
    std::mutex mutex_;
    std::size_t subscribers_ = 0;
    dispatch::Timer timer_;
};

}  // namespace

Publisher<dispatch::Date, Never> TimerPublisher::every(double interval) {
    auto shared = std::make_shared<SharedTimer>(interval);
    return Publisher<dispatch::Date, Never>(
        [shared](detail::ObserverPtr<dispatch::Date, Never> down) { return shared->subscribe(std::move(down)); });
}

}  // namespace rx
