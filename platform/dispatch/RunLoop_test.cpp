/*
 * Checks the order of work within a turn, what is put off to the next one, and when the blocking
 * loops return. Most tests queue closures that record their run, drive the loop on the test's own
 * thread and compare the record. Two use a producer thread to show that work from elsewhere
 * reaches a waiting loop, and the last checks which thread counts as the main one.
 */
#include "dispatch/RunLoop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dispatch/Queue.h"
#include "testing/MainLoopTest.h"

namespace {

using dispatch::Queue;
using dispatch::RunLoop;
using ::testing::ElementsAre;

class RunLoopTest : public testing_support::MainLoopTest {
protected:
    std::vector<std::string> log;
};

TEST_F(RunLoopTest, TurnRunsQueuedItemsFifoThenDueDelaysThenHooksAndDefersNewWork) {
    const int hook = RunLoop::main().addEndOfTurnHook([this] { log.push_back("hook"); });
    Queue::main().asyncAfter(0, [this] { log.push_back("delay-a"); });
    // A negative delay does not give an earlier deadline than zero, so this entry runs after
    // "delay-a", in registration order.
    Queue::main().asyncAfter(-1, [this] { log.push_back("delay-b"); });
    Queue::main().async([this] {
        log.push_back("item-1");
        Queue::main().async([this] { log.push_back("posted-during-turn"); });
        // Already due when the first turn reaches the timed entries, but registered after that
        // turn took its sequence limit, so it runs in the second.
        Queue::main().asyncAfter(0, [this] { log.push_back("delay-during-turn"); });
    });
    Queue::main().async([this] { log.push_back("item-2"); });

    EXPECT_TRUE(RunLoop::main().runOnce());
    EXPECT_THAT(log, ElementsAre("item-1", "item-2", "delay-a", "delay-b", "hook"));

    log.clear();
    EXPECT_TRUE(RunLoop::main().runOnce());
    EXPECT_THAT(log, ElementsAre("posted-during-turn", "delay-during-turn", "hook"));

    log.clear();
    // The result is false although the hook ran, because hooks do not count as work.
    EXPECT_FALSE(RunLoop::main().runOnce());
    EXPECT_THAT(log, ElementsAre("hook"));
    RunLoop::main().removeEndOfTurnHook(hook);
}

// Registration order differs from deadline order, so running entries first come, first served
// would fail here; only the two 1 s entries fall back on it.
TEST_F(RunLoopTest, DueDelaysRunInDeadlineOrderFifoOnTies) {
    Queue::main().asyncAfter(2, [this] { log.push_back("2s"); });
    Queue::main().asyncAfter(1, [this] { log.push_back("1s-first"); });
    Queue::main().asyncAfter(1, [this] { log.push_back("1s-second"); });
    Queue::main().asyncAfter(1.5, [this] { log.push_back("1.5s"); });
    clock().setNanos(3'000'000'000);  // everything due in one turn
    RunLoop::main().runOnce();
    EXPECT_THAT(log, ElementsAre("1s-first", "1s-second", "1.5s", "2s"));
}

TEST_F(RunLoopTest, MainQueueAsyncIsNeverInline) {
    bool ran = false;
    Queue::main().async([&] { ran = true; });
    EXPECT_FALSE(ran);
    // Shows that the closure is waiting in the queue and was not lost.
    EXPECT_EQ(RunLoop::main().pendingItemCount(), 1u);
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(ran);
}

TEST_F(RunLoopTest, RunUntilPicksUpWorkPostedFromAnotherThread) {
    // A plain bool is enough: the producer only posts the closure, which writes the flag during a
    // turn on the thread that also reads it.
    bool delivered = false;
    std::thread producer([&] { Queue::main().async([&] { delivered = true; }); });
    EXPECT_TRUE(runUntil([&] { return delivered; }));
    producer.join();
}

TEST_F(RunLoopTest, RunUntilGivesUpAfterItsRealLimit) {
    EXPECT_FALSE(runUntil([] { return false; }, std::chrono::milliseconds(20)));
}

TEST_F(RunLoopTest, RunUntilGivesUpAfterItsRealLimitWhileTheLoopKeepsGettingWork) {
    // Work that posts its next part each turn, as a burst of answers does: every turn runs something. It stops by
    // itself only after far more turns than 20 ms can hold, so that a limit read only after an idle turn shows as
    // the work having run out rather than as a hang.
    constexpr int kParts = 500'000;
    struct Row {
        const char* name;
        void (*post)(std::function<void()> part);
    };
    // The rows cover both sources of work in a turn, the item queue and the timed entries, as each
    // makes a turn report that it ran something.
    const Row rows[] = {
        {"queued items", [](std::function<void()> part) { Queue::main().async(std::move(part)); }},
        {"due delays", [](std::function<void()> part) { Queue::main().asyncAfter(0, std::move(part)); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto ran = std::make_shared<int>(0);
        auto post = row.post;
        // The closure refers to itself through a weak pointer; a strong one would form a cycle and
        // never be freed.
        auto part = std::make_shared<std::function<void()>>();
        *part = [ran, post, weak = std::weak_ptr<std::function<void()>>(part)] {
            if (++*ran >= kParts) return;
            if (auto next = weak.lock()) post(*next);
        };
        post(*part);
        EXPECT_FALSE(RunLoop::main().runUntil([] { return false; }, std::chrono::milliseconds(20)));
        EXPECT_LT(*ran, kParts) << "runUntil returned only once the work ran out";
        // The queued copy still runs and counts once, but its weak pointer no longer locks, so it
        // posts nothing and `runUntilIdle` can return.
        part.reset();  // the part still queued does nothing more
        RunLoop::main().runUntilIdle();
    }
}

TEST_F(RunLoopTest, RunReturnsAfterStopFromAnItem) {
    std::vector<int> order;
    Queue::main().async([&] { order.push_back(1); });
    Queue::main().async([&] {
        order.push_back(2);
        // `run()` looks at the request only after the turn, so items queued behind this one would
        // still run.
        RunLoop::main().stop();
    });
    RunLoop::main().run();
    EXPECT_THAT(order, ElementsAre(1, 2));
}

TEST_F(RunLoopTest, RunSleepsUntilWorkArrivesFromAnotherThread) {
    // The stop travels as an item, so it works even if posted before `run()` starts; a direct
    // `stop()` that early would be cleared.
    std::thread producer([] { Queue::main().async([] { RunLoop::main().stop(); }); });
    RunLoop::main().run();
    producer.join();
}

TEST(RunLoopThreadTest, MainThreadIsTheBoundOne) {
    RunLoop::main().bindToCurrentThread();
    EXPECT_TRUE(dispatch::isMainThread());
    // Starts as true so that the final check passes only if the other thread really wrote its
    // answer; the join makes the read safe from a race.
    bool elsewhere = true;
    std::thread([&] { elsewhere = dispatch::isMainThread(); }).join();
    EXPECT_FALSE(elsewhere);
}

}  // namespace
