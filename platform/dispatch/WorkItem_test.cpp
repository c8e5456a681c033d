/*
 * Checks cancellation of work items, both directly and through a manually drained queue, where
 * nothing runs until the drain.
 */
#include "dispatch/WorkItem.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "dispatch/Queue.h"

namespace {

using dispatch::ManualQueue;

TEST(WorkItemTest, WorkItemCancelledBeforeStartNeverRunsAndDropsItsCaptures) {
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> watch = token;
    dispatch::WorkItem item([token] { ++*token; });
    // Leaves the item's closure as the only owner, so the weak pointer expires only if cancelling
    // frees the captures while the item is still queued.
    token.reset();
    ManualQueue manual;
    manual.queue().async(item);
    item.cancel();
    EXPECT_TRUE(item.isCancelled());
    EXPECT_TRUE(watch.expired());
    manual.drain();
    item.perform();  // no effect either
}

TEST(WorkItemTest, WorkItemStartedRunsToTheEndEvenIfCancelledMidway) {
    int steps = 0;
    std::optional<dispatch::WorkItem> item;
    item.emplace([&] {
        ++steps;
        // The running call holds its own reference to the function, so cancelling here cannot
        // destroy the closure under it.
        item->cancel();
        ++steps;
    });
    item->perform();
    EXPECT_EQ(steps, 2);
    item->perform();
    EXPECT_EQ(steps, 2);
}

TEST(WorkItemTest, QueuedItemRunsOnItsQueue) {
    int ran = 0;
    dispatch::WorkItem item([&] { ++ran; });
    ManualQueue manual;
    manual.queue().async(item);
    EXPECT_EQ(ran, 0);
    manual.drain();
    EXPECT_EQ(ran, 1);
}

}  // namespace
