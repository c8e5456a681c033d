#pragma once
// The countdown behind the classification overlay: a deadline fixed at creation (now + `totalSeconds`), a look at
// the clock once a second on the main run loop, and `isDone`, published true once less than one whole second is
// left. `pause()` stops the ticks; `resume()` starts fresh ones whose first comes a second later. The deadline never
// moves, so paused time counts. Releasing the scheduler ends its ticks. Main thread only.
//
// `isDone` replays its current value to a new subscriber and then sends every assignment (true again after a
// pause and resume that finds the deadline passed).
#include <memory>
#include <optional>

#include "dispatch/Date.h"
#include "dispatch/Timer.h"
#include "rx/Published.h"

namespace orvio {

class JEXClassificationScheduler : public std::enable_shared_from_this<JEXClassificationScheduler> {
public:
    /// Starts counting at once; the first tick comes a second later.
    static std::shared_ptr<JEXClassificationScheduler> make(int totalSeconds);

    void pause();
    void resume();
    /// Stops the ticks and changes nothing else (until `resume()`).
    void stopTimer();

    bool isPaused = false;
    /// Whole seconds from the last handled tick to the deadline (truncated; 0 or less once under a second).
    int remainingTime = 0;
    bool isDone() const { return isDone_.get(); }
    rx::Publisher<bool, rx::Never> isDonePublisher() const { return isDone_.publisher(); }
    bool isTicking() const { return timer_.has_value() && timer_->isValid(); }

private:
    explicit JEXClassificationScheduler(int totalSeconds);
    void startTimer();
    void tick();

    std::optional<dispatch::Timer> timer_;
    dispatch::Date endTime_;
    rx::Published<bool> isDone_{false};
};

}  // namespace orvio
