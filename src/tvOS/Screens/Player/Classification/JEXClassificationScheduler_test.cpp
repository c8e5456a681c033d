// The classification countdown on the virtual clock: when `isDone` turns true with and without pauses, that the
// deadline never moves, and that a released scheduler publishes nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "testing/MainLoopTest.h"
#include "tvOS/Screens/Player/Classification/JEXClassificationScheduler.h"

namespace orvio {
namespace {

class ClassificationSchedulerTest : public testing_support::MainLoopTest {};

struct SchedulerStep {
    double at;  // seconds after creation
    enum class Do { pause, resume } action;
};

// An empty `trueAt` means the countdown never finishes; `remainingAtEnd` is then not compared.
struct SchedulerCase {
    const char* what;
    int totalSeconds;
    std::vector<SchedulerStep> steps;
    std::vector<double> trueAt;  // seconds after creation at which true was published
    int remainingAtEnd;
};

TEST_F(ClassificationSchedulerTest, DoneTurnsTrueOnceLessThanASecondIsLeft) {
    using Do = SchedulerStep::Do;
    // A tick truncates the time left, less a microsecond. Ten seconds leave 0.999999 at the ninth
    // tick, which gives 0. A resume at 15 ticks at 16, where -6.000001 gives -6. A resume at 2.5
    // without a pause replaces the running timer, so 8.5 still leaves one whole second and 9.5 is
    // the first tick to finish.
    const SchedulerCase cases[] = {
        {"ten seconds, no pause: the ninth tick", 10, {}, {9}, 0},
        {"paused before the first tick for good", 10, {{0.5, Do::pause}}, {}, 0},
        {"paused at 3.5, resumed at 5.2", 10, {{3.5, Do::pause}, {5.2, Do::resume}}, {9.2}, 0},
        {"paused past the deadline: one second after the resume", 10, {{4, Do::pause}, {15, Do::resume}}, {16}, -6},
        {"done, then paused and resumed: done again", 10, {{12, Do::pause}, {13, Do::resume}}, {9, 14}, -4},
        {"resumed without a pause: ticks restart, deadline kept", 10, {{2.5, Do::resume}}, {9.5}, 0},
        {"two seconds: the first tick", 2, {}, {1}, 0},
        {"zero seconds: the first tick", 0, {}, {1}, -1},
        {"negative seconds: the first tick", -3, {}, {1}, -4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const double start = now().timeIntervalSince1970();
        auto scheduler = JEXClassificationScheduler::make(c.totalSeconds);
        std::vector<bool> values;
        std::vector<double> trueAt;
        auto subscription = scheduler->isDonePublisher().sink([&](const bool& done) {
            values.push_back(done);
            // Rounding to tenths absorbs the tiny delay of a tick, so the times compare exactly
            // with the table.
            if (done) trueAt.push_back(std::round((now().timeIntervalSince1970() - start) * 10) / 10);
        });
        ASSERT_EQ(values, (std::vector<bool>{false})) << "the current value at subscription";
        double t = 0;
        for (const auto& step : c.steps) {
            // Step times count from creation while `advance` takes a difference, so the steps must
            // be listed in ascending order.
            advance(step.at - t);
            t = step.at;
            if (step.action == Do::pause) {
                scheduler->pause();
            } else {
                scheduler->resume();
            }
        }
        // Runs on to 30 seconds, well past the latest expected time of 16, so that a surplus true
        // would show up in `trueAt`.
        advance(30 - t);
        EXPECT_EQ(trueAt, c.trueAt);
        if (!c.trueAt.empty()) {
            EXPECT_EQ(scheduler->remainingTime, c.remainingAtEnd);
        }
        EXPECT_FALSE(scheduler->isTicking()) << "a finished or paused countdown holds no timer";
    }
}

TEST_F(ClassificationSchedulerTest, AReleasedSchedulerPublishesNothing) {
    auto scheduler = JEXClassificationScheduler::make(10);
    int trues = 0;
    auto subscription = scheduler->isDonePublisher().sink([&](const bool& done) { trues += done ? 1 : 0; });
    advance(4);
    // The subscription outlives the scheduler on purpose. The timer block holds the scheduler only
    // weakly, so the tick at 9 seconds that would have finished the countdown never publishes.
    scheduler.reset();
    advance(20);
    EXPECT_EQ(trues, 0);
}

}  // namespace
}  // namespace orvio
