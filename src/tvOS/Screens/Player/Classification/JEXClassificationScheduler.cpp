#include "tvOS/Screens/Player/Classification/JEXClassificationScheduler.h"

#include <cmath>

namespace orvio {

namespace {

// Ticks count from the moment the timer starts, which is just after the deadline was fixed: a tick lands a moment
// past the whole second it stands for, so exactly n seconds left reads as just under n (the ninth tick of ten
// seconds finds less than one second left).
constexpr double kClassificationTickLag = 1e-6;

}  // namespace

std::shared_ptr<JEXClassificationScheduler> JEXClassificationScheduler::make(int totalSeconds) {
    std::shared_ptr<JEXClassificationScheduler> scheduler(new JEXClassificationScheduler(totalSeconds));
    scheduler->startTimer();
    return scheduler;
}

JEXClassificationScheduler::JEXClassificationScheduler(int totalSeconds)
    : endTime_(dispatch::Date::now().addingTimeInterval(static_cast<double>(totalSeconds))) {}

void JEXClassificationScheduler::startTimer() {
    std::weak_ptr<JEXClassificationScheduler> weak = weak_from_this();
    timer_ = dispatch::Timer::scheduled(1.0, true, [weak](dispatch::Timer&) {
        if (auto scheduler = weak.lock()) scheduler->tick();
    });
}

void JEXClassificationScheduler::tick() {
    if (isPaused) return;
    const double left = endTime_.timeIntervalSince(dispatch::Date::now()) - kClassificationTickLag;
    remainingTime = static_cast<int>(std::trunc(left));
    if (remainingTime > 0) return;
    stopTimer();
    isDone_.set(true);
}

void JEXClassificationScheduler::pause() {
    stopTimer();
    isPaused = true;
}

void JEXClassificationScheduler::resume() {
    startTimer();
    isPaused = false;
}

void JEXClassificationScheduler::stopTimer() {
    if (timer_) timer_->invalidate();
}

}  // namespace orvio
