/*
 * Drives the timer publisher on a test clock that moves only through advance(), and compares tick
 * dates as milliseconds since the start of the test. Together the tests cover the first interval,
 * sharing, stopping, reconnecting and cancelling from within a tick.
 */
#include "rx/TimerPublisher.h"

#include <gtest/gtest.h>

#include <cmath>

#include "dispatch/RunLoop.h"
#include "rx/TestSubscriber.h"
#include "testing/MainLoopTest.h"

namespace {

class TimerPublisherTest : public testing_support::MainLoopTest {
protected:
    std::vector<long> elapsedMs(const std::vector<dispatch::Date>& dates) const {
        std::vector<long> out;
        // Rounding to whole milliseconds keeps floating-point error in the dates out of the exact
        // comparisons.
        for (auto d : dates) out.push_back(std::lround((d.timeIntervalSince1970() - kStartSeconds) * 1000));
        return out;
    }
};

TEST_F(TimerPublisherTest, TicksOneIntervalAfterSubscriptionCarryingTheClocksDate) {
    auto ticks = rx::TimerPublisher::every(1);
    advance(0.5);  // creating the publisher starts nothing
    rx::TestSubscriber<dispatch::Date> sub(ticks);
    advance(0.99);
    EXPECT_EQ(sub.valueCount(), 0u);
    advance(2.3);
    // Subscribed at 0.5 s, so ticks fall at 1.5, 2.5 and 3.5 s; the clock stands at 3.79 s.
    EXPECT_EQ(elapsedMs(sub.values()), (std::vector<long>{1500, 2500, 3500}));
}

TEST_F(TimerPublisherTest, SubscribersShareTheTimerWhichStopsWithTheLastOne) {
    auto ticks = rx::TimerPublisher::every(1);
    rx::TestSubscriber<dispatch::Date> first(ticks);
    advance(1.5);
    rx::TestSubscriber<dispatch::Date> second(ticks);
    advance(1);
    EXPECT_EQ(elapsedMs(first.values()), (std::vector<long>{1000, 2000}));
    EXPECT_EQ(elapsedMs(second.values()), (std::vector<long>{2000}));  // the shared tick, not its own schedule

    first.cancel();
    advance(1);
    // The second subscriber has the ticks at 2 s and 3 s, so the first one's cancel left the timer
    // running.
    EXPECT_EQ(second.valueCount(), 2u);
    second.cancel();
    EXPECT_EQ(dispatch::RunLoop::main().scheduledCount(), 0u);
    advance(5);
    EXPECT_EQ(first.valueCount(), 2u);
    EXPECT_EQ(second.valueCount(), 2u);

    rx::TestSubscriber<dispatch::Date> again(ticks);  // reconnects with a fresh interval
    advance(1);
    // The clock stood at 8.5 s when this subscription restarted the timer, hence 9.5 s.
    EXPECT_EQ(elapsedMs(again.values()), (std::vector<long>{9500}));
}

TEST_F(TimerPublisherTest, CancellingFromInsideATickStopsIt) {
    int ticks = 0;
    rx::Cancellable sub;
    sub = rx::TimerPublisher::every(1).sink([&](dispatch::Date) {
        // Five ticks would fit into the advance below; the cancel during the second must prevent
        // the other three.
        if (++ticks == 2) sub.cancel();
    });
    advance(5);
    EXPECT_EQ(ticks, 2);
}

}  // namespace
