/*
 * Exercises rx::Future from both ends: the promise that settles it and the subscribers that read
 * it. The first two tests settle it on the test thread, so expectations can follow each step
 * directly. The last settles it from a worker queue and has to hold the worker back until the
 * subscriptions are arranged.
 */
#include "rx/Future.h"

#include <gtest/gtest.h>

#include "dispatch/Group.h"
#include "dispatch/Queue.h"
#include "rx/TestSubscriber.h"
#include "testing/MainLoopTest.h"

namespace {

enum class FutureError { offline };

using FutureTest = testing_support::MainLoopTest;

TEST_F(FutureTest, StartsAtCreationAndGivesItsOneResultToEarlyAndLateSubscribers) {
    int starts = 0;
    rx::Promise<int, FutureError> promise;
    auto future = rx::Future<int, FutureError>([&](rx::Promise<int, FutureError> p) {
        ++starts;
        // Moves the promise out to the test, which can then settle the future after `early` has
        // subscribed.
        promise = std::move(p);
    });
    EXPECT_EQ(starts, 1);  // eager, before anyone subscribes

    rx::TestSubscriber<int, FutureError> early(future);
    EXPECT_FALSE(early.isCompleted());
    promise(7);
    promise(8);  // ignored
    EXPECT_EQ(early.values(), std::vector<int>{7});
    EXPECT_TRUE(early.isFinished());

    rx::TestSubscriber<int, FutureError> late(future);  // at once
    EXPECT_EQ(late.values(), std::vector<int>{7});
    EXPECT_TRUE(late.isFinished());
    EXPECT_EQ(starts, 1);
}

TEST_F(FutureTest, FailureReachesEverySubscriber) {
    auto future =
        rx::Future<int, FutureError>([](rx::Promise<int, FutureError> p) { p(core::fail(FutureError::offline)); });
    // The starter failed the future inside its constructor, so both subscribers arrive after the
    // failure and depend on it being kept.
    rx::TestSubscriber<int, FutureError> a(future);
    rx::TestSubscriber<int, FutureError> b(future);
    EXPECT_EQ(a.failure(), FutureError::offline);
    EXPECT_EQ(b.failure(), FutureError::offline);
    EXPECT_TRUE(a.values().empty());
}

TEST_F(FutureTest, ResultFromAnotherQueueIsDeliveredThereAndNotToCancelledSubscribers) {
    auto worker = dispatch::SerialQueue::make("future-worker");
    dispatch::Semaphore subscribed;
    auto future = rx::Future<int>([&](rx::Promise<int> p) {
        worker.async([p, subscribed] {
            // Holds the worker until the cancel and the subscriptions are done; otherwise 5 could
            // arrive before the cancel.
            subscribed.wait();
            p(5);
        });
    });
    // Atomic because it is written on the worker and read on the test thread.
    std::atomic<bool> onWorker{false};
    rx::TestSubscriber<int> kept;
    auto cancelled = future.sink([&](int) { ADD_FAILURE() << "cancelled subscriber called"; });
    auto recordThread = future.sink([&](int) { onWorker = worker.isCurrent(); });
    cancelled.cancel();
    kept.subscribe(future);
    subscribed.signal();
    settle();
    EXPECT_EQ(kept.values(), std::vector<int>{5});
    EXPECT_TRUE(onWorker);
}

}  // namespace
