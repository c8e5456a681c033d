/*
 * Checks the conversion of seconds to nanoseconds, both clocks, and how a virtual clock drives
 * delayed work. The ClockTest cases start at kStartSeconds, schedule items with asyncAfter, and
 * call advance or settle to let them run, so results depend on virtual time and not on real
 * sleeping. Plain TEST cases cover what needs no main loop.
 */
#include "dispatch/Clock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "dispatch/Queue.h"
#include "dispatch/RunLoop.h"
#include "testing/MainLoopTest.h"

namespace {

using dispatch::Date;
using dispatch::Queue;
using ::testing::ElementsAre;

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// Input in seconds against whole nanoseconds: 1.9e-9 s is 1.9 ns and is cut to 1, while 0.5e-9 s
// becomes 0.
TEST(SecondsToNanosTest, TruncatesAndClamps) {
    struct Case {
        double seconds;
        std::int64_t nanos;
    };
    const Case cases[] = {
        {1.5, 1'500'000'000},
        {0.3, 300'000'000},
        {1e-9, 1},
        {1.9e-9, 1},  // truncated, not rounded
        {0.5e-9, 0},
        {0, 0},
        {-2, 0},
        {std::nan(""), 0},
        {-std::numeric_limits<double>::infinity(), 0},
        {std::numeric_limits<double>::infinity(), kMax},
        {1e300, kMax},
        {9.3e9, kMax},  // 9.3e18 ns does not fit
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dispatch::secondsToNanosClamped(c.seconds), c.nanos) << "seconds " << c.seconds;
    }
}

TEST(RealClockTest, DatesFollowTheSystemClockAndMonotonicNeverGoesBack) {
    dispatch::RealClock clock;
    const double system = static_cast<double>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
    // The system value is cut to whole seconds and read a moment earlier, so the dates can only be
    // near each other.
    EXPECT_NEAR(clock.now().timeIntervalSince1970(), system, 5.0);
    const auto a = clock.monotonicNanos();
    EXPECT_LE(a, clock.monotonicNanos());
}

class ClockTest : public testing_support::MainLoopTest {};

TEST_F(ClockTest, InstalledVirtualClockDrivesNowAndDates) {
    EXPECT_DOUBLE_EQ(dispatch::now().timeIntervalSince1970(), kStartSeconds);
    EXPECT_DOUBLE_EQ(Date::now().timeIntervalSince1970(), kStartSeconds);
    const Date later = now().addingTimeInterval(30);
    advance(12.25);
    EXPECT_DOUBLE_EQ(Date::now().timeIntervalSince1970(), kStartSeconds + 12.25);
    // The date lies 30 s after the start and 12.25 s have passed, which leaves 17.75 s.
    EXPECT_DOUBLE_EQ(later.timeIntervalSinceNow(), 17.75);
    EXPECT_EQ(dispatch::currentClock()->monotonicNanos(), 12'250'000'000);
    EXPECT_EQ(dispatch::virtualClock().get(), &clock());
}

TEST_F(ClockTest, VirtualClockIsReadableFromOtherThreads) {
    std::vector<double> seen(4);
    std::vector<std::thread> readers;
    // Each thread writes its own element and the vector is not resized meanwhile, so no lock is
    // needed; join comes before the reads.
    for (auto& slot : seen) readers.emplace_back([&slot] { slot = dispatch::now().timeIntervalSince1970(); });
    for (auto& t : readers) t.join();
    for (double s : seen) EXPECT_DOUBLE_EQ(s, kStartSeconds);
}

TEST_F(ClockTest, AdvanceRunsDelaysAtTheirDeadlinesInOrderAndStopsAtTheTarget) {
    std::vector<std::pair<std::string, double>> log;
    // Logs a label with the virtual seconds since the start, so the entries show both order and
    // time.
    auto at = [&](std::string what) {
        log.emplace_back(std::move(what), now().timeIntervalSince(Date(kStartSeconds)));
    };
    Queue::main().asyncAfter(3, [&] { at("3s"); });
    Queue::main().asyncAfter(1, [&] {
        at("1s");
        // Work scheduled by a delay runs when its own deadline comes within the same advance.
        Queue::main().asyncAfter(0.5, [&] { at("1s+0.5s"); });
        // Runs in the settle that follows the 1 s item, before time moves to 1.5 s.
        Queue::main().async([&] { at("1s+hop"); });
    });
    Queue::main().asyncAfter(10, [&] { at("10s"); });

    advance(5);
    EXPECT_THAT(log,
                ElementsAre(std::pair<std::string, double>{"1s", 1.0}, std::pair<std::string, double>{"1s+hop", 1.0},
                            std::pair<std::string, double>{"1s+0.5s", 1.5}, std::pair<std::string, double>{"3s", 3.0}));
    EXPECT_DOUBLE_EQ(now().timeIntervalSince1970(), kStartSeconds + 5);
    EXPECT_EQ(dispatch::RunLoop::main().scheduledCount(), 1u);

    // Ends exactly at 10 s, which shows that a deadline equal to the target is included.
    advance(5);
    EXPECT_EQ(log.back().first, "10s");
    EXPECT_DOUBLE_EQ(log.back().second, 10.0);
}

TEST_F(ClockTest, DelayBoundaryRules) {
    struct Case {
        double seconds;
        bool runsAfterSettle;  // <= 0, NaN, -inf: next turn, never inline
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {{0, true}, {-1, true}, {std::nan(""), true}, {-inf, true}, {1e-9, false}, {inf, false}};
    // Shared ownership, because the item with an infinite delay is still scheduled when this body
    // ends.
    auto runs = std::make_shared<int>(0);
    for (const auto& c : cases) {
        const int before = *runs;
        Queue::main().asyncAfter(c.seconds, [runs] { ++*runs; });
        EXPECT_EQ(*runs, before) << c.seconds;  // never inline
        settle();
        EXPECT_EQ(*runs, before + (c.runsAfterSettle ? 1 : 0)) << c.seconds;
    }
    // +inf sits at the very end of time; 1 ns is due after one nanosecond.
    EXPECT_EQ(dispatch::RunLoop::main().earliestDeadline(), 1);
    advance(1e-9);
    // The 1 ns item has run, and the infinite one was clamped to the largest deadline.
    EXPECT_EQ(dispatch::RunLoop::main().earliestDeadline(), kMax);
}

TEST_F(ClockTest, DelaysTargetTheirQueueWhenDue) {
    auto serial = dispatch::SerialQueue::make("com.orvio.test.delayed");
    std::atomic<bool> onSerial{false};
    std::atomic<bool> ran{false};
    serial.asyncAfter(2, [&] {
        // The deadline is kept by the main loop, but the work itself must run on the serial queue,
        // off the main thread.
        onSerial = serial.isCurrent() && !dispatch::isMainThread();
        ran = true;
    });
    advance(1.999);
    EXPECT_FALSE(ran);
    advance(0.001);  // advance settles, so the serial item has finished
    EXPECT_TRUE(ran);
    EXPECT_TRUE(onSerial);
}

TEST_F(ClockTest, AdvanceByNothingOrNegativeOnlySettles) {
    bool ran = false;
    Queue::main().async([&] { ran = true; });
    // A negative step counts as 0, so the target is the current time and the queued item runs in a
    // settle.
    advance(-5);
    EXPECT_TRUE(ran);
    EXPECT_DOUBLE_EQ(now().timeIntervalSince1970(), kStartSeconds);
}

}  // namespace
