/*
 * Tests timers on the main run loop, mostly under a virtual clock that the fixture moves by hand,
 * so firing times can be compared exactly. Callbacks append either the elapsed seconds or a label
 * to a vector, and advancing the clock is what makes due timers run. Handles are kept in named
 * locals because dropping one stops its timer. The last test swaps in a stepped clock that is not
 * virtual, to check how missed intervals are merged, and puts a real clock back at the end.
 */
#include "dispatch/Timer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <optional>
#include <vector>

#include "dispatch/Clock.h"
#include "dispatch/Queue.h"
#include "dispatch/RunLoop.h"
#include "testing/MainLoopTest.h"

namespace {

using dispatch::Date;
using dispatch::Timer;
using ::testing::ElementsAre;

class TimerTest : public testing_support::MainLoopTest {
protected:
    double elapsed() const { return now().timeIntervalSince(Date(kStartSeconds)); }
    std::vector<double> fired;
    // The callback captures the fixture, not a copy of the vector, so several timers can record
    // into the same list in the order they fire.
    Timer::Callback record() {
        return [this](Timer&) { fired.push_back(elapsed()); };
    }
};

TEST_F(TimerTest, RepeatingTimerFiresOnceAnIntervalFromScheduling) {
    auto timer = Timer::scheduled(1, true, record());
    EXPECT_DOUBLE_EQ(timer.fireDate().timeIntervalSince1970(), kStartSeconds + 1);
    advance(10);
    EXPECT_THAT(fired, ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 9, 10));
    // After the firing at 10 the next one is already planned, so the fire date reads start + 11.
    EXPECT_DOUBLE_EQ(timer.fireDate().timeIntervalSince1970(), kStartSeconds + 11);
    EXPECT_TRUE(timer.isValid());
    EXPECT_DOUBLE_EQ(timer.timeInterval(), 1);
}

TEST_F(TimerTest, FiresExactlyOneIntervalAfterScheduling) {
    // Dates near 1.7e9 s carry only ~0.2 µs of precision; the deadline must not go through them.
    const std::pair<double, std::int64_t> cases[] = {{0.3, 300'000'000}, {1.7, 1'700'000'000}, {1e-9, 1}};
    for (const auto& [interval, nanos] : cases) {
        std::int64_t firedAt = -1;
        // The clock is not reset between cases, so each firing is measured from its own scheduling
        // moment. The smallest case, 1e-9 s, must come out as exactly 1 ns.
        const std::int64_t scheduledAt = clock().nanosSinceStart();
        auto timer = Timer::scheduled(interval, false, [&](Timer&) { firedAt = clock().nanosSinceStart(); });
        advance(interval + 1);
        EXPECT_EQ(firedAt - scheduledAt, nanos) << interval;
    }
}

TEST_F(TimerTest, OneShotTimerFiresOnceThenIsInvalid) {
    auto timer = Timer::scheduled(2.5, false, record());
    advance(2.4);
    EXPECT_TRUE(fired.empty());
    advance(10);
    EXPECT_THAT(fired, ElementsAre(2.5));
    EXPECT_FALSE(timer.isValid());
    // A one-shot timer must leave nothing behind in the loop once it has fired, even though its
    // handle is still alive here.
    EXPECT_EQ(dispatch::RunLoop::main().scheduledCount(), 0u);
}

TEST_F(TimerTest, InvalidateOrReleaseStopsIt) {
    std::vector<std::string> log;
    auto invalidated = Timer::scheduled(1, true, [&](Timer&) { log.push_back("invalidated"); });
    std::optional<Timer> released(Timer::scheduled(1, true, [&](Timer&) { log.push_back("released"); }));
    auto reassigned = Timer::scheduled(1, true, [&](Timer&) { log.push_back("reassigned"); });
    invalidated.invalidate();
    released.reset();
    // Move assignment has to stop the timer the handle held before. Otherwise "reassigned" would
    // be logged at 1, 2 and 3 s, next to the single "replacement" at 1.5 s.
    reassigned = Timer::scheduled(1.5, false, [&](Timer&) { log.push_back("replacement"); });
    EXPECT_FALSE(invalidated.isValid());
    advance(3);
    EXPECT_THAT(log, ElementsAre("replacement"));
}

TEST_F(TimerTest, StopsFromInsideItsOwnCallback) {
    int viaView = 0;
    auto byView = Timer::scheduled(1, true, [&](Timer& t) {
        // The view passed to the callback controls the same timer as the handle, so invalidating
        // through it on the third firing also makes byView invalid.
        if (++viaView == 3) t.invalidate();
    });
    int viaHandle = 0;
    std::optional<Timer> handle;
    auto token = std::make_shared<int>();
    std::weak_ptr<int> watch = token;
    handle.emplace(Timer::scheduled(1, true, [&, token](Timer&) {
        ++viaHandle;
        handle.reset();  // releases the timer and its captures while the callback runs
    }));
    // Now only the callback's own capture keeps the int alive. The weak pointer therefore shows
    // whether the closure was really destroyed after the handle was reset from inside it.
    token.reset();
    advance(10);
    EXPECT_EQ(viaView, 3);
    EXPECT_FALSE(byView.isValid());
    EXPECT_EQ(viaHandle, 1);
    EXPECT_TRUE(watch.expired());
}

TEST_F(TimerTest, OneTimerInvalidatingAnotherDueInTheSameTurn) {
    std::vector<std::string> log;
    // Declared before the first timer so that its callback can refer to it; the real timer is
    // moved in below.
    Timer second;
    auto first = Timer::scheduled(1, false, [&](Timer&) {
        log.push_back("first");
        second.invalidate();
    });
    second = Timer::scheduled(1, false, [&](Timer&) { log.push_back("second"); });
    // Both deadlines are at 1 s. Jumping straight there and running one turn makes both due
    // together, and ties run in scheduling order, so the first callback gets to cancel the second
    // while it is already due.
    clock().setNanos(1'000'000'000);
    dispatch::RunLoop::main().runOnce();
    EXPECT_THAT(log, ElementsAre("first"));
}

TEST_F(TimerTest, FireDateInThePastFiresInTheNextTurn) {
    bool ran = false;
    auto timer = Timer::at(now().addingTimeInterval(-30), [&](Timer&) { ran = true; });
    EXPECT_FALSE(ran);
    dispatch::RunLoop::main().runOnce();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(timer.isValid());
}

TEST_F(TimerTest, AtWithIntervalFiresAtTheDateThenEveryInterval) {
    auto timer = Timer::at(now().addingTimeInterval(5), 2, true, record());
    advance(10);
    // The given date sets the first firing at 5 and the interval applies from there: 7, then 9.
    // The next would be 11, past the 10 s advanced.
    EXPECT_THAT(fired, ElementsAre(5, 7, 9));
}

TEST_F(TimerTest, FireRunsInlineAndKeepsARepeatingSchedule) {
    auto repeating = Timer::scheduled(1, true, record());
    repeating.fire();
    EXPECT_THAT(fired, ElementsAre(0));
    advance(1);
    EXPECT_THAT(fired, ElementsAre(0, 1));

    fired.clear();
    auto once = Timer::scheduled(1, false, record());
    // The clock already stands at 1, so this timer was due at 2. Had the inline firing not
    // invalidated it, 2 would show up twice in the list below.
    once.fire();
    EXPECT_FALSE(once.isValid());
    advance(5);
    EXPECT_THAT(fired, ElementsAre(1, 2, 3, 4, 5, 6));  // the inline firing at 1, then only the repeating one
}

TEST_F(TimerTest, AtTheEndOfTimeFiresOnceWhenTheClockGetsThere) {
    const double inf = std::numeric_limits<double>::infinity();
    int timerFirings = 0;
    int delayRuns = 0;
    auto timer = Timer::scheduled(inf, true, [&](Timer&) { ++timerFirings; });
    dispatch::Queue::main().asyncAfter(inf, [&] { ++delayRuns; });
    advance(1e9);
    EXPECT_EQ(timerFirings + delayRuns, 0);
    // An infinite interval has a deadline clamped to the largest value the clock can reach. Once
    // there, a repeating timer has no later moment left, so it must fire once and not loop.
    advance(inf);
    EXPECT_EQ(timerFirings, 1);
    EXPECT_EQ(delayRuns, 1);
}

TEST_F(TimerTest, ToleranceIsKeptButDoesNotMoveFirings) {
    auto timer = Timer::scheduled(1, true, record());
    timer.setTolerance(0.5);
    EXPECT_DOUBLE_EQ(timer.tolerance(), 0.5);
    advance(2);
    EXPECT_THAT(fired, ElementsAre(1, 2));
}

// A non-virtual clock whose reading the test sets: behaves like the real clock for the timer's collapse rule.
class SteppedClock final : public dispatch::Clock {
public:
    dispatch::Date now() const override { return dispatch::Date(1'700'000'000.0 + static_cast<double>(nanos) / 1e9); }
    std::int64_t monotonicNanos() const override { return nanos; }
    std::atomic<std::int64_t> nanos{0};
};

TEST(RealClockTimerTest, IntervalsMissedWhileBlockedCollapseIntoOneFiring) {
    dispatch::RunLoop::main().bindToCurrentThread();
    auto clock = std::make_shared<SteppedClock>();
    // Installed before the timer is scheduled, because deadlines are computed from the clock in
    // place at that moment.
    dispatch::installClock(clock);
    std::vector<std::int64_t> firedAt;
    auto timer = Timer::scheduled(1, true, [&](Timer&) { firedAt.push_back(clock->nanos.load()); });

    clock->nanos = 4'500'000'000;  // the loop was blocked through four intervals
    dispatch::RunLoop::main().runUntilIdle();
    // The deadlines at 1, 2, 3 and 4 s have all passed at 4.5 s, yet only one firing is recorded,
    // stamped with the current reading.
    EXPECT_THAT(firedAt, ElementsAre(4'500'000'000));
    EXPECT_EQ(dispatch::RunLoop::main().earliestDeadline(), 5'000'000'000);  // back on the original grid
    EXPECT_DOUBLE_EQ(timer.fireDate().timeIntervalSince1970(), 1'700'000'005.0);

    clock->nanos = 5'000'000'000;
    dispatch::RunLoop::main().runUntilIdle();
    EXPECT_EQ(firedAt.size(), 2u);
    timer.invalidate();
    dispatch::installClock(std::make_shared<dispatch::RealClock>());
}

}  // namespace
