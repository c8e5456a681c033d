/*
 * These tests pin down how an operation queue treats its concurrency limit: one at a time, a cap
 * of two, unlimited, and zero. Operations record what they see in locals captured by reference,
 * and each test waits for the queue to finish before it checks them and lets them go out of scope.
 * Where a test needs operations to be running at the same moment, it makes them meet at a
 * condition variable instead of relying on timing.
 */
#include "dispatch/OperationQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "testing/MainLoopTest.h"

namespace {

using dispatch::OperationQueue;

class OperationQueueTest : public testing_support::MainLoopTest {};

TEST_F(OperationQueueTest, WithOneOperationAtATimeRunsThemInOrderWithoutOverlap) {
    auto queue = OperationQueue::make("Analytics.EventListener.Queue", 1);
    EXPECT_EQ(queue->name(), "Analytics.EventListener.Queue");
    EXPECT_EQ(queue->maxConcurrentOperationCount(), 1);
    std::vector<int> order;  // touched only by operations, which never overlap
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    for (int i = 0; i < 300; ++i) {
        queue->addOperation([&, i] {
            // fetch_add returns the value before the addition, so anything but 0 means another
            // operation is still between this line and the fetch_sub.
            if (inside.fetch_add(1) != 0) overlapped = true;
            order.push_back(i);
            inside.fetch_sub(1);
        });
    }
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(queue->operationCount(), 0u);
    EXPECT_FALSE(overlapped);
    ASSERT_EQ(order.size(), 300u);
    for (int i = 0; i < 300; ++i) ASSERT_EQ(order[i], i);
}

TEST_F(OperationQueueTest, LimitCapsHowManyRunAtOnce) {
    auto queue = OperationQueue::make("limited", 2);
    std::mutex mutex;
    std::condition_variable cv;
    int running = 0;
    int peak = 0;
    bool open = false;
    for (int i = 0; i < 6; ++i) {
        queue->addOperation([&] {
            std::unique_lock lock(mutex);
            peak = std::max(peak, ++running);
            cv.notify_all();
            // Waiting releases the mutex, which lets a second operation come in and raise running
            // while this one is held.
            cv.wait(lock, [&] { return open; });
            --running;
        });
    }
    {
        std::unique_lock lock(mutex);
        cv.wait(lock, [&] { return running == 2; });  // two start, the rest wait their turn
        // The count covers running operations as well as waiting ones: 2 held at the condition
        // variable plus 4 not yet started.
        EXPECT_EQ(queue->operationCount(), 6u);
        open = true;
    }
    // The four later operations find open already true and pass straight through, so peak can
    // exceed 2 only if the queue breaks its limit.
    cv.notify_all();
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(peak, 2);
}

TEST_F(OperationQueueTest, DefaultIsUnlimited) {
    auto queue = OperationQueue::make("unlimited");
    EXPECT_EQ(queue->maxConcurrentOperationCount(), -1);
    // Two operations that each wait for the other finish only when they run at the same time.
    std::mutex mutex;
    std::condition_variable cv;
    int arrived = 0;
    for (int i = 0; i < 2; ++i) {
        queue->addOperation([&] {
            std::unique_lock lock(mutex);
            ++arrived;
            cv.notify_all();
            // With a limit of one, the first operation would wait here for good, since the second
            // could not start to raise arrived to 2.
            cv.wait(lock, [&] { return arrived == 2; });
        });
    }
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(arrived, 2);
}

TEST_F(OperationQueueTest, ZeroHoldsOperationsUntilTheLimitIsRaised) {
    auto queue = OperationQueue::make("held", 0);
    std::atomic<int> ran{0};
    queue->addOperation([&] { ++ran; });
    queue->addOperation([&] { ++ran; });
    EXPECT_TRUE(settle());  // held operations are not work in flight
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(queue->operationCount(), 2u);
    // Raising the limit must itself start the held operations, because nothing is added afterwards
    // that could set them going.
    queue->setMaxConcurrentOperationCount(1);
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(ran, 2);
}

}  // namespace
