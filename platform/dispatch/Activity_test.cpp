/*
 * Exercises dispatch::settle, which returns true once queued work and registered sources are idle,
 * and false when its time limit passes first. The tests register sources that list what is
 * pending, change that list or post queue work, and then call settle. A failed settle hands one
 * description to the failure handler, which captureFailures replaces with a recorder so that the
 * text can be checked.
 */
#include "dispatch/Activity.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "dispatch/Group.h"
#include "dispatch/Queue.h"
#include "dispatch/RunLoop.h"
#include "testing/MainLoopTest.h"

namespace {

using dispatch::Queue;
using dispatch::SerialQueue;
using ::testing::HasSubstr;
using ::testing::Not;

class SettleTest : public testing_support::MainLoopTest {
protected:
    // Records settle failures instead of failing the test.
    void captureFailures() {
        dispatch::setSettleFailureHandler([this](const std::string& d) { failures.push_back(d); });
    }
    // Holds one entry per failed settle, in order, so its size also proves that a successful
    // settle reported nothing.
    std::vector<std::string> failures;
};

// The hops go a, main, b, main, and each is posted only from inside the previous one, so settle
// must look again after finished items to reach step 4.
TEST_F(SettleTest, WaitsForChainsAcrossSerialQueuesAndMain) {
    auto a = SerialQueue::make("com.orvio.test.a");
    auto b = SerialQueue::make("com.orvio.test.b");
    std::atomic<int> step{0};
    a.async([&] {
        ++step;
        Queue::main().async([&] {
            ++step;
            b.async([&] {
                ++step;
                Queue::main().async([&] { ++step; });
            });
        });
    });
    EXPECT_TRUE(settle());
    EXPECT_EQ(step, 4);
}

TEST_F(SettleTest, WaitsForASourceUntilItReportsIdle) {
    std::mutex mutex;
    std::vector<std::string> pending{"transfer GET /catalogue"};
    auto registration = dispatch::registerActivitySource([&] {
        std::lock_guard lock(mutex);
        return pending;
    });
    bool delivered = false;
    std::thread worker([&] {
        // Posted before the list is cleared: once the source reports idle, the main item is
        // already queued, so settle can't return true without running it.
        Queue::main().async([&] { delivered = true; });
        {
            std::lock_guard lock(mutex);
            pending.clear();
        }
        // Called after the lock is released, since the source callback takes the same mutex.
        dispatch::notifyActivityChanged();
    });
    EXPECT_TRUE(settle());
    EXPECT_TRUE(delivered);
    worker.join();
}

TEST_F(SettleTest, ReportsAStuckSourceAndSerialQueueByLabel) {
    captureFailures();
    auto registration = dispatch::registerActivitySource([] { return std::vector<std::string>{"held transfer"}; });
    dispatch::Semaphore release;
    auto stuck = SerialQueue::make("com.orvio.test.stuck");
    // The copy shares its count with release, so the later signal ends this wait.
    stuck.async([release] { release.wait(); });

    EXPECT_FALSE(dispatch::settle(std::chrono::milliseconds(30)));
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_THAT(failures[0], HasSubstr("held transfer"));
    EXPECT_THAT(failures[0], HasSubstr("com.orvio.test.stuck"));

    // Once the source is gone and the queue is released, settle succeeds.
    registration = dispatch::ActivityRegistration();
    release.signal();
    EXPECT_TRUE(settle());
    EXPECT_EQ(failures.size(), 1u);
}

TEST_F(SettleTest, ReleasedRegistrationNoLongerCounts) {
    captureFailures();
    {
        auto registration = dispatch::registerActivitySource([] { return std::vector<std::string>{"gone"}; });
    }
    EXPECT_TRUE(dispatch::settle(std::chrono::milliseconds(30)));
    EXPECT_TRUE(failures.empty());
}

// A quiet request (silent for a while: held by its server, or only slow) keeps settle waiting unless the test
// declared that many held requests; a second quiet one beyond the declared number is waited for too, and named.
TEST_F(SettleTest, QuietRequestsCountAsHeldOnlyWhenTheTestExpectsThem) {
    captureFailures();
    std::mutex mutex;
    std::vector<dispatch::PendingRequest> requests{{"net GET /held", true}};
    auto registration = dispatch::registerRequestSource([&] {
        std::lock_guard lock(mutex);
        return requests;
    });
    // Replaces the whole list under the mutex that the source callback also takes.
    const auto set = [&](std::vector<dispatch::PendingRequest> now) {
        std::lock_guard lock(mutex);
        requests = std::move(now);
    };

    EXPECT_FALSE(dispatch::settle(std::chrono::milliseconds(30)));
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_THAT(failures[0], HasSubstr("net GET /held (silent)"));
    {
        // Allows one quiet request until the end of this block: one quiet entry passes, two leave
        // one over and settle fails.
        const dispatch::ExpectHeldRequests held(1);
        EXPECT_TRUE(dispatch::settle(std::chrono::milliseconds(30)));
        set({{"net GET /held", true}, {"net GET /slow", true}});
        EXPECT_FALSE(dispatch::settle(std::chrono::milliseconds(30)));
        ASSERT_EQ(failures.size(), 2u);
        EXPECT_THAT(failures[1], HasSubstr("net GET /slow (silent)"));
        set({{"net GET /held", true}, {"net GET /answering", false}});
        // The quiet request uses up the one allowance, but the other is not quiet, so settle waits
        // for it and names it alone.
        EXPECT_FALSE(dispatch::settle(std::chrono::milliseconds(30)));
        ASSERT_EQ(failures.size(), 3u);
        EXPECT_THAT(failures[2], HasSubstr("net GET /answering"));
        EXPECT_THAT(failures[2], Not(HasSubstr("/held")));
        set({});
        EXPECT_TRUE(dispatch::settle(std::chrono::milliseconds(30)));  // fewer than expected is fine
        set({{"net GET /held", true}});
    }
    EXPECT_FALSE(dispatch::settle(std::chrono::milliseconds(30)));  // the scope has ended
    EXPECT_EQ(failures.size(), 4u);
}

TEST_F(SettleTest, DoesNotWaitForFutureDelays) {
    bool ran = false;
    // Due 60 seconds ahead on the installed clock, which settle doesn't move, so the item stays
    // scheduled.
    Queue::main().asyncAfter(60, [&] { ran = true; });
    EXPECT_TRUE(settle());
    EXPECT_FALSE(ran);
}

using SettleDeathTest = SettleTest;

TEST_F(SettleDeathTest, DefaultFailureHandlerIsAMisuse) {
    // The threadsafe style runs the statement in a freshly started process instead of a bare fork,
    // which matters once worker threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            dispatch::setSettleFailureHandler(nullptr);
            auto registration = dispatch::registerActivitySource([] { return std::vector<std::string>{"stuck"}; });
            dispatch::settle(std::chrono::milliseconds(10));
        },
        "misuse: settle: still pending after 10 ms: stuck");
}

}  // namespace
