/*
 * Tests groups and semaphores with work on the main queue, serial queues and bare threads. Inside
 * the fixture the clock is virtual, so timed waits end through a signal, the real-time guard or
 * the switch that expires them at once. The guard and the switch are not tied to one test and must
 * be put back after use. The death tests check a misuse and a main-thread deadlock.
 */
#include "dispatch/Group.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "dispatch/Activity.h"
#include "dispatch/Clock.h"
#include "dispatch/RunLoop.h"
#include "testing/MainLoopTest.h"

namespace {

using dispatch::Group;
using dispatch::Queue;
using dispatch::Semaphore;
using dispatch::SerialQueue;
using dispatch::WaitResult;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

class GroupTest : public testing_support::MainLoopTest {
protected:
    // Puts the guard back, since a short value set by one test would carry over to later ones.
    void TearDown() override {
        dispatch::setTimedWaitRealGuard(std::chrono::milliseconds(2000));
        MainLoopTest::TearDown();
    }
};

TEST_F(GroupTest, EveryNotifyRunsOnceOnItsQueueWhenTheCountReachesZero) {
    Group group;
    auto serial = SerialQueue::make("com.orvio.test.notify");
    std::vector<std::string> log;  // main-thread only
    std::atomic<int> onSerial{0};
    group.enter();
    group.enter();
    group.notify(Queue::main(), [&] { log.push_back("main-1"); });
    group.notify(Queue::main(), [&] { log.push_back("main-2"); });
    // Adds 100 on a wrong queue, so a final 1 proves a single run on the right one; two runs would
    // give 2.
    group.notify(serial, [&] { onSerial += serial.isCurrent() ? 1 : 100; });
    group.leave();
    settle();
    EXPECT_TRUE(log.empty());
    std::thread([&] { group.leave(); }).join();  // leave from any thread
    EXPECT_TRUE(log.empty());                    // never inline
    settle();
    EXPECT_THAT(log, ElementsAre("main-1", "main-2"));
    EXPECT_EQ(onSerial, 1);

    // Reaching zero again later does not repeat notifications already delivered.
    group.enter();
    // The earlier zero emptied the list, so this one finds nothing to post and the log stays at 2.
    group.leave();
    settle();
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(GroupTest, NotifyWhenAlreadyZeroRunsInALaterTurn) {
    Group group;
    bool ran = false;
    group.notify(Queue::main(), [&] { ran = true; });
    EXPECT_FALSE(ran);
    dispatch::RunLoop::main().runOnce();
    EXPECT_TRUE(ran);
}

TEST_F(GroupTest, AWeakNotifyRunsOnlyWhileItsOwnerLives) {
    struct Owner {
        std::vector<std::string> seen;
        void finished(const std::string& what) { seen.push_back(what); }
    };
    Group group;
    auto kept = std::make_shared<Owner>();
    auto gone = std::make_shared<Owner>();
    std::weak_ptr<Owner> goneWeak = gone;
    group.enter();
    group.notify(Queue::main(), std::weak_ptr<Owner>(kept), [](Owner& o) { o.seen.push_back("fn"); });
    group.notify(Queue::main(), std::weak_ptr<Owner>(kept), &Owner::finished, std::string("member"));
    group.notify(Queue::main(), goneWeak, [](Owner& o) { o.seen.push_back("gone"); });
    // The pending notification holds only a weak pointer, so this destroys the owner and the later
    // call is skipped.
    gone.reset();
    group.leave();
    EXPECT_TRUE(kept->seen.empty()) << "never inline";
    settle();
    EXPECT_THAT(kept->seen, ElementsAre("fn", "member"));
    EXPECT_TRUE(goneWeak.expired());
}

TEST_F(GroupTest, WaitReturnsOnceWorkOnOtherThreadsHasLeft) {
    Group group;
    std::atomic<int> done{0};
    for (int i = 0; i < 16; ++i) {
        // Entered before the work is posted; a worker that left first would find the count at 0.
        group.enter();
        SerialQueue::make("worker." + std::to_string(i)).async([&] {
            ++done;
            group.leave();
        });
    }
    group.wait();
    EXPECT_EQ(done, 16);
}

TEST_F(GroupTest, TimedWaitUnderTheVirtualClockWaitsForARealSignal) {
    Group group;
    group.enter();
    auto producer = SerialQueue::make("com.orvio.test.producer");
    producer.async([&] { group.leave(); });
    // The 10 s are virtual and nothing advances them, so success has to come from the producer's
    // leave.
    EXPECT_EQ(group.wait(10), WaitResult::success);
    EXPECT_DOUBLE_EQ(now().timeIntervalSince1970(), kStartSeconds);  // the virtual clock did not move
}

TEST_F(GroupTest, TimedWaitTimeOuts) {
    Group group;
    group.enter();
    // Nothing leaves: under the virtual clock the real-time guard ends the wait.
    dispatch::setTimedWaitRealGuard(std::chrono::milliseconds(10));
    EXPECT_EQ(group.wait(10), WaitResult::timedOut);
    // expireTimedWaitsAtOnce: no real waiting at all, even with a long guard.
    dispatch::setTimedWaitRealGuard(std::chrono::hours(1));
    dispatch::expireTimedWaitsAtOnce(true);
    EXPECT_EQ(group.wait(10), WaitResult::timedOut);
    dispatch::expireTimedWaitsAtOnce(false);
    // Zero, negative and NaN time-outs never block.
    for (double s : {0.0, -1.0, std::nan("")}) EXPECT_EQ(group.wait(s), WaitResult::timedOut) << s;
    group.leave();
    // The condition counts before the time-out does, so a count of 0 succeeds even with no time to
    // wait.
    EXPECT_EQ(group.wait(0), WaitResult::success);
}

TEST(GroupRealClockTest, TimedWaitTimesOutOnTheRealClock) {
    // A plain TEST has no fixture to install a virtual clock, and the real one makes 0.02 s mean
    // 20 ms of real time.
    dispatch::installClock(std::make_shared<dispatch::RealClock>());
    Group group;
    group.enter();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(group.wait(0.02), WaitResult::timedOut);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
    group.leave();
}

TEST_F(GroupTest, SemaphoreCountsSignalsAndTimesOut) {
    Semaphore semaphore(1);
    semaphore.signal();
    // With the switch on, an available unit is still taken: the value starts at 1, rises to 2,
    // serves two waits and lets the third expire.
    dispatch::expireTimedWaitsAtOnce(true);
    EXPECT_EQ(semaphore.wait(1), WaitResult::success);
    EXPECT_EQ(semaphore.wait(1), WaitResult::success);
    EXPECT_EQ(semaphore.wait(1), WaitResult::timedOut);
    dispatch::expireTimedWaitsAtOnce(false);

    // The switch is off again, because this wait may start before the signal arrives.
    SerialQueue::make("com.orvio.test.signaller").async([semaphore] { semaphore.signal(); });
    EXPECT_EQ(semaphore.wait(10), WaitResult::success);
    SerialQueue::make("com.orvio.test.signaller").async([semaphore] { semaphore.signal(); });
    semaphore.wait();
}

// With 8 hardware threads this makes 10 waiters. hardware_concurrency may return 0, and the lower
// bound of 2 then still gives 4.
TEST_F(GroupTest, BlockingWaitsOnPoolThreadsDoNotStarveTheirProducers) {
    // More waiting items than pool threads: each waits for a producer queued behind all of them.
    const int waiters = static_cast<int>(std::max(2u, std::thread::hardware_concurrency())) + 2;
    Semaphore semaphore;
    std::atomic<int> released{0};
    for (int i = 0; i < waiters; ++i) {
        SerialQueue::make("waiter." + std::to_string(i)).async([&, semaphore] {
            semaphore.wait();
            ++released;
        });
    }
    // Queued behind the waiters, so they can run only if the pool makes room while those threads
    // block.
    for (int i = 0; i < waiters; ++i) {
        SerialQueue::make("producer." + std::to_string(i)).async([semaphore] { semaphore.signal(); });
    }
    EXPECT_TRUE(settle());
    EXPECT_EQ(released, waiters);
}

TEST_F(GroupTest, AWaitOnMainForASlowRequestIsNoDeadlockWhileTheMainQueueHoldsWork) {
    // The main queue holds work (a player's tick, say) while the main thread waits for an answer a request in
    // flight brings: the request has been silent for a while, its server slow. The answer comes after the deadlock
    // check has looked at the requests in flight.
    std::mutex mutex;
    std::condition_variable asked;
    bool checked = false;
    bool inFlight = true;
    const auto requests = dispatch::registerRequestSource([&] {
        std::lock_guard lock(mutex);
        // Tells the server thread that the requests in flight have been looked at, so the answer
        // can't come too early.
        checked = true;
        asked.notify_all();
        if (!inFlight) return std::vector<dispatch::PendingRequest>{};
        return std::vector<dispatch::PendingRequest>{{"GET /show (slow)", true}};
    });
    bool ticked = false;
    Queue::main().async([&] { ticked = true; });
    Semaphore answer;
    std::thread server([&, answer] {
        std::unique_lock lock(mutex);
        // Testing the flag as well as the signal covers the case where the check ran before this
        // thread got here.
        asked.wait(lock, [&] { return checked; });
        inFlight = false;
        answer.signal();
    });
    answer.wait();
    server.join();
    // The wait must not have run main-queue items meanwhile; the tick comes with the next settle.
    EXPECT_FALSE(ticked);
    settle();
    EXPECT_TRUE(ticked);
}

using GroupDeathTest = GroupTest;

TEST_F(GroupDeathTest, ExtraLeaveIsAMisuse) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The count goes from 1 to 0, and the second leave finds 0, which is reported without a
    // further decrement.
    EXPECT_DEATH(
        {
            Group group;
            group.enter();
            group.leave();
            group.leave();
        },
        "misuse: Group::leave called more often than Group::enter");
}

TEST_F(GroupDeathTest, WaitOnMainForAMainQueueProducerIsFlaggedAsDeadlock) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The only signal sits on the main queue, and the thread that would run it is the one blocked
    // in wait.
    EXPECT_DEATH(
        {
            Semaphore semaphore;
            Queue::main().async([semaphore] { semaphore.signal(); });
            semaphore.wait();
        },
        "Semaphore::wait on the main thread waits for work queued on the main queue: deadlock");
}

}  // namespace
