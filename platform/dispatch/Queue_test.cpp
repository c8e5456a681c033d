/*
 * These tests cover ordering, thread identity, owner lifetime, cancellation and misuse across the
 * queue kinds. Most post work, call settle() to let everything that is ready run, and then check
 * what the items recorded; delayed work moves only when advance() steps the virtual clock. The
 * test body runs on the main thread, so nothing posted to the main queue can run before one of
 * those calls, which is what the "never inline" checks rely on. Items capture locals by reference,
 * so each such test has to let its work finish, or cancel it, before it returns.
 */
#include "dispatch/Queue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "dispatch/RunLoop.h"
#include "dispatch/detail/Pool.h"
#include "testing/MainLoopTest.h"

namespace {

using dispatch::ManualQueue;
using dispatch::Queue;
using dispatch::SerialQueue;
using ::testing::ElementsAre;

class QueueTest : public testing_support::MainLoopTest {};

// Eight threads post 500 items each, 4000 in all. How the threads interleave is not defined, so
// the order is recorded and checked for each producer separately.
TEST_F(QueueTest, SerialQueueRunsItemsOneAtATimeInOrderUnderManyProducers) {
    auto queue = SerialQueue::make("com.orvio.test.serial");
    constexpr int kProducers = 8;
    constexpr int kPerProducer = 500;
    std::vector<std::vector<int>> seen(kProducers);  // touched only on the queue
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    // Starts true and is cleared by any item that finds itself on the main thread or outside its
    // queue, so one bad item among the 4000 is enough to fail.
    std::atomic<bool> offMain{true};
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        producers.emplace_back([&, p] {
            for (int i = 0; i < kPerProducer; ++i) {
                queue.async([&, p, i] {
                    if (inside.fetch_add(1) != 0) overlapped = true;
                    if (dispatch::isMainThread() || !queue.isCurrent()) offMain = false;
                    seen[p].push_back(i);
                    inside.fetch_sub(1);
                });
            }
        });
    }
    // Joining first makes sure every item has been posted. Otherwise settle() could find nothing
    // left to do while a producer is still adding.
    for (auto& t : producers) t.join();
    ASSERT_TRUE(settle());
    EXPECT_FALSE(overlapped);
    EXPECT_TRUE(offMain);
    for (const auto& s : seen) {
        ASSERT_EQ(s.size(), static_cast<std::size_t>(kPerProducer));
        for (int i = 0; i < kPerProducer; ++i) ASSERT_EQ(s[i], i);  // each producer's order is kept
    }
}

TEST_F(QueueTest, ThousandsOfSerialQueuesEachKeepTheirOrder) {
    constexpr int kQueues = 2000;
    std::vector<Queue> queues;
    // Sized up front and not resized later. Each inner vector is touched by one serial queue only,
    // so the 2000 queues can write in parallel without a lock.
    std::vector<std::vector<int>> seen(kQueues);
    for (int q = 0; q < kQueues; ++q) queues.push_back(SerialQueue::make("loader." + std::to_string(q)));
    // Goes round all queues three times instead of filling one at a time, so a queue's items
    // arrive spread out among those of the 1999 others.
    for (int i = 0; i < 3; ++i) {
        for (int q = 0; q < kQueues; ++q) queues[q].async([&seen, q, i] { seen[q].push_back(i); });
    }
    ASSERT_TRUE(settle());
    for (const auto& s : seen) ASSERT_THAT(s, ElementsAre(0, 1, 2));
}

TEST_F(QueueTest, EveryQueueSharesOnePoolOfAThreadACore) {
    // Serial queues, the global queue and their items, many at once: the threads under them are the pool's, one a
    // core at most (no queue brings a thread of its own).
    const auto cores = static_cast<std::size_t>(std::max(2u, std::thread::hardware_concurrency()));
    std::mutex mutex;
    std::set<std::thread::id> threads;
    // Called from many queues at once, hence the mutex around the set. The set keeps one entry per
    // thread however many items that thread runs.
    auto note = [&] {
        std::lock_guard lock(mutex);
        threads.insert(std::this_thread::get_id());
    };
    std::vector<Queue> queues;
    for (int q = 0; q < 64; ++q) queues.push_back(SerialQueue::make("shared." + std::to_string(q)));
    // Eight rounds over 64 serial queues and the global one make 520 items, far more than the
    // threads allowed to serve them.
    for (int i = 0; i < 8; ++i) {
        for (auto& queue : queues) queue.async(note);
        Queue::global().async(note);
    }
    ASSERT_TRUE(settle());
    // The first check counts threads that really ran an item, the second the threads the pool
    // reports. A queue with a thread of its own would show up in the first.
    EXPECT_LE(threads.size(), cores);
    EXPECT_LE(dispatch::detail::Pool::shared().threadCount(), static_cast<int>(cores));
}

TEST_F(QueueTest, HopsSerialToMainToSerial) {
    auto serial = SerialQueue::make("com.orvio.test.hops");
    // Needs no lock, because each hop is posted by the item before it and that item has already
    // made its entry.
    std::vector<std::string> where;  // appended on the serial queue and on main, never at the same time
    serial.async([&] {
        where.push_back(serial.isCurrent() && !dispatch::isMainThread() ? "serial" : "wrong");
        Queue::main().async([&] {
            where.push_back(dispatch::isMainThread() && Queue::main().isCurrent() ? "main" : "wrong");
            serial.async([&] { where.push_back(serial.isCurrent() ? "serial" : "wrong"); });
        });
    });
    ASSERT_TRUE(settle());
    EXPECT_THAT(where, ElementsAre("serial", "main", "serial"));
}

// Covers the weak form posted from the main thread, from another thread and with a delay, each
// time with an owner that may go before the call runs.
TEST_F(QueueTest, AMainQueuePostWithAWeakOwnerRunsOnlyWhileTheOwnerLives) {
    struct Owner {
        std::vector<int> seen;
        bool onMain = true;
    };
    auto kept = std::make_shared<Owner>();
    auto gone = std::make_shared<Owner>();
    std::weak_ptr<Owner> goneWeak = gone;
    Queue::main().async(std::weak_ptr<Owner>(kept), [](Owner& o) { o.seen.push_back(1); });
    Queue::main().async(goneWeak, [](Owner& o) { o.seen.push_back(2); });
    EXPECT_TRUE(kept->seen.empty()) << "never inline";
    // Dropped after posting but before the loop runs. The pending call holds the owner weakly, so
    // this destroys it and the 2 is not recorded.
    gone.reset();
    ASSERT_TRUE(settle());
    EXPECT_EQ(kept->seen, std::vector<int>{1});
    EXPECT_TRUE(goneWeak.expired());

    // Posted from another thread, and after a delay on the clock.
    auto later = std::make_shared<Owner>();
    std::weak_ptr<Owner> laterWeak = later;
    // The thread is joined at once, so its post is already in the main queue before the delayed
    // ones are scheduled and before settle() runs.
    std::thread([laterWeak] {
        Queue::main().async(laterWeak, [](Owner& o) {
            o.seen.push_back(3);
            o.onMain = o.onMain && dispatch::isMainThread();
        });
    }).join();
    Queue::main().asyncAfter(0.5, laterWeak, [](Owner& o) { o.seen.push_back(4); });
    Queue::main().asyncAfter(1.0, laterWeak, [](Owner& o) { o.seen.push_back(5); });
    ASSERT_TRUE(settle());
    // Only the immediate post has run, since settle() does not move the clock. The entries due at
    // 0.5 and 1.0 are still scheduled.
    EXPECT_EQ(later->seen, std::vector<int>{3});
    EXPECT_TRUE(later->onMain);
    advance(0.5);
    EXPECT_EQ(later->seen, (std::vector<int>{3, 4}));
    // The clock stands at 0.5 and one entry is left, due at 1.0. That entry comes due in the next
    // advance and finds no owner.
    later.reset();
    advance(0.5);  // the owner is gone: the last one is dropped
    EXPECT_TRUE(laterWeak.expired());
}

TEST_F(QueueTest, TheMemberFunctionFormCopiesItsArgumentsNowAndRunsOnlyWhileTheOwnerLives) {
    struct Owner {
        std::vector<std::string> seen;
        void reload() { seen.push_back("reload"); }
        void show(const std::string& page, int index) { seen.push_back(page + std::to_string(index)); }
    };
    auto owner = std::make_shared<Owner>();
    std::weak_ptr<Owner> weak = owner;
    std::string page = "home";
    Queue::main().async(weak, &Owner::reload);
    Queue::main().async(weak, &Owner::show, page, 1);
    // The posted call holds its own copy of the argument, so it still records "home1" although the
    // variable changes before the call runs.
    page = "changed after posting";
    Queue::main().asyncAfter(1.0, weak, &Owner::show, std::string("later"), 2);
    Queue::main().asyncAfter(2.0, weak, &Owner::reload);
    EXPECT_TRUE(owner->seen.empty()) << "never inline";
    ASSERT_TRUE(settle());
    EXPECT_THAT(owner->seen, ElementsAre("reload", "home1"));
    advance(1.0);
    EXPECT_THAT(owner->seen, ElementsAre("reload", "home1", "later2"));
    owner.reset();
    advance(1.0);  // the owner is gone: the last one is dropped
    EXPECT_TRUE(weak.expired());
}

// Unlike the plain weak form, this one runs its function in both cases and passes null for an
// owner that has gone. The labels tell which case each call saw.
TEST_F(QueueTest, TheAlwaysFormRunsAlsoAfterTheOwnerHasGoneWithoutIt) {
    struct Owner {
        int calls = 0;
    };
    auto kept = std::make_shared<Owner>();
    auto gone = std::make_shared<Owner>();
    std::weak_ptr<Owner> goneWeak = gone;
    std::vector<std::string> ran;
    Queue::main().asyncAlways(std::weak_ptr<Owner>(kept), [&](Owner* o) {
        ran.push_back(o ? "kept" : "kept: null");
        if (o) ++o->calls;
    });
    Queue::main().asyncAlways(goneWeak, [&](Owner* o) { ran.push_back(o ? "gone: not null" : "gone"); });
    // Due at 1.0, well after the owner is reset, so the delayed form must look the owner up when
    // it runs and not when it is scheduled.
    Queue::main().asyncAfterAlways(1.0, goneWeak, [&](Owner* o) { ran.push_back(o ? "after: not null" : "after"); });
    EXPECT_TRUE(ran.empty()) << "never inline";
    gone.reset();
    ASSERT_TRUE(settle());
    EXPECT_THAT(ran, ElementsAre("kept", "gone"));
    EXPECT_EQ(kept->calls, 1);
    advance(1.0);
    EXPECT_THAT(ran, ElementsAre("kept", "gone", "after"));
}

TEST_F(QueueTest, TheCancellableWeakFormRunsOnlyWhileTheOwnerLivesAndUntilCancelled) {
    struct Owner {
        std::vector<std::string> seen;
        void show(const std::string& what) { seen.push_back(what); }
    };
    auto owner = std::make_shared<Owner>();
    std::weak_ptr<Owner> weak = owner;
    // The handles are kept in locals because releasing one cancels its work. An ignored result
    // would drop the call before its deadline.
    auto shown = Queue::main().asyncAfterCancellable(1.0, weak, [](Owner& o) { o.seen.push_back("shown"); });
    auto member = Queue::main().asyncAfterCancellable(1.0, weak, &Owner::show, std::string("member"));
    auto cancelled = Queue::main().asyncAfterCancellable(1.0, weak, [](Owner& o) { o.seen.push_back("cancelled"); });
    // Due one second after the others, so the owner can be released in between. It shows that a
    // live handle does not keep the owner alive.
    auto dropped = Queue::main().asyncAfterCancellable(2.0, weak, [](Owner& o) { o.seen.push_back("dropped"); });
    cancelled.cancel();
    advance(1.0);
    EXPECT_THAT(owner->seen, ElementsAre("shown", "member"));
    owner.reset();
    advance(1.0);  // the owner is gone: the last one is dropped
    EXPECT_TRUE(weak.expired());
}

TEST_F(QueueTest, IsCurrentOnlyInsideThatQueuesItems) {
    auto a = SerialQueue::make("a");
    auto b = SerialQueue::make("b");
    // Each flag starts at the opposite of the value expected later, so an item that did not run
    // fails the test as well.
    std::atomic<bool> aInA{false}, bInA{true}, globalInGlobal{false};
    a.async([&] {
        aInA = a.isCurrent();
        bInA = b.isCurrent();
    });
    Queue::global().async([&] { globalInGlobal = Queue::global().isCurrent(); });
    ASSERT_TRUE(settle());
    EXPECT_TRUE(aInA);
    EXPECT_FALSE(bInA);
    EXPECT_TRUE(globalInGlobal);
    // The items have finished and the test body is not one of them, so `a` is no longer current.
    // The main queue is, because for it the thread alone decides.
    EXPECT_FALSE(a.isCurrent());
    EXPECT_TRUE(Queue::main().isCurrent());
}

TEST_F(QueueTest, GlobalQueueRunsItemsConcurrently) {
    // Two items that each wait for the other can only finish if they run at the same time.
    std::mutex mutex;
    std::condition_variable cv;
    int arrived = 0;
    std::atomic<int> done{0};
    for (int i = 0; i < 2; ++i) {
        Queue::global().async([&] {
            std::unique_lock lock(mutex);
            ++arrived;
            cv.notify_all();
            // The first item gives up the mutex while it waits, so the second can enter, raise
            // arrived to 2 and wake it. This takes two pool threads at once.
            cv.wait(lock, [&] { return arrived == 2; });
            ++done;
        });
    }
    ASSERT_TRUE(settle());
    EXPECT_EQ(done, 2);
}

TEST_F(QueueTest, SyncWaitsForTheItemAndSeesItsEffects) {
    auto serial = SerialQueue::make("com.orvio.test.sync");
    int value = 0;
    serial.async([&] { value = 1; });
    // Must run after the item posted before it: 1 times 10 gives 10. Had it overtaken that item,
    // the result would be 1. The plain int needs no lock, as sync returns only once its item is
    // done.
    serial.sync([&] { value *= 10; });
    EXPECT_EQ(value, 10);
}

TEST_F(QueueTest, ManualQueueRunsNothingUntilAsked) {
    ManualQueue manual("manual.test");
    // The converted handle shares its list with `manual`, so what is posted through `queue` is run
    // and counted through `manual`.
    Queue queue = manual;
    std::vector<int> ran;
    queue.async([&] { ran.push_back(1); });
    queue.async([&] {
        ran.push_back(2);
        manual.queue().async([&] { ran.push_back(3); });  // enqueued during drain: also runs
    });
    // Gives the loop and the pool their chance to run things, to show that neither of them picks
    // up items of a manual queue.
    settle();
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(manual.pendingCount(), 2u);
    EXPECT_TRUE(manual.runNext());
    EXPECT_THAT(ran, ElementsAre(1));
    // runNext has taken the first item. drain then runs the second and the third, which the second
    // adds while it runs, so the count is 2.
    EXPECT_EQ(manual.drain(), 2u);
    EXPECT_THAT(ran, ElementsAre(1, 2, 3));
    EXPECT_FALSE(manual.runNext());
    EXPECT_EQ(queue.label(), "manual.test");
}

TEST_F(QueueTest, ScheduledWorkCancelsOnCancelOrRelease) {
    std::vector<std::string> ran;
    auto kept = Queue::main().asyncAfterCancellable(1, [&] { ran.push_back("kept"); });
    auto cancelled = Queue::main().asyncAfterCancellable(1, [&] { ran.push_back("cancelled"); });
    {
        // The handle dies at the end of this block, long before the deadline, and takes its work
        // with it.
        auto released = Queue::main().asyncAfterCancellable(1, [&] { ran.push_back("released"); });
    }
    auto reassigned = Queue::main().asyncAfterCancellable(1, [&] { ran.push_back("reassigned"); });
    // Move assignment cancels the work held so far before it takes over the new one, so
    // "reassigned" must not appear.
    reassigned = Queue::main().asyncAfterCancellable(1, [&] { ran.push_back("replacement"); });
    cancelled.cancel();
    EXPECT_TRUE(cancelled.isCancelled());
    EXPECT_FALSE(kept.isCancelled());
    // Five entries were scheduled and three are out: one cancelled, one released and one replaced.
    EXPECT_EQ(dispatch::RunLoop::main().scheduledCount(), 2u);  // cancelled entries are dropped at once
    advance(1);
    EXPECT_THAT(ran, ElementsAre("kept", "replacement"));
}

TEST_F(QueueTest, ScheduledWorkOnASerialQueueCancelledBeforeItsDeadline) {
    auto serial = SerialQueue::make("com.orvio.test.cancel");
    std::atomic<int> ran{0};
    auto work = serial.asyncAfterCancellable(5, [&] { ++ran; });
    // Adds 10 where the other adds 1, so the total tells which of them ran: 10 for this one alone,
    // 1 for the cancelled one, 11 for both.
    auto other = serial.asyncAfterCancellable(5, [&] { ran += 10; });
    // Stops one second short of the deadline, so the cancel below reaches an entry that is still
    // waiting in the main loop.
    advance(4);
    work.cancel();
    advance(1);
    EXPECT_EQ(ran, 10);
}

using QueueDeathTest = QueueTest;

TEST_F(QueueDeathTest, SyncOntoTheQueueAlreadyRunningIsAMisuse) {
    // The threadsafe style runs the statement in a freshly started process instead of a bare fork,
    // which matters when pool threads may already exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The test body is on the main thread, so this counts as the main queue's own thread although
    // no item is running.
    EXPECT_DEATH(Queue::main().sync([] {}), "misuse: Queue::sync onto 'main' from its own thread would deadlock");
    // The outer sync is allowed, since it waits on the main thread for a pool thread. The inner
    // one is called from the item that occupies the strand and would wait for itself.
    EXPECT_DEATH(
        {
            auto serial = SerialQueue::make("com.orvio.test.self");
            serial.sync([serial] { serial.sync([] {}); });
        },
        "misuse: Queue::sync onto 'com.orvio.test.self' from its own thread would deadlock");
}

TEST_F(QueueDeathTest, AssertMainThreadOffTheMainThreadIsAMisuse) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    dispatch::assertMainThread("on main");  // fine here
    // The misuse ends the child process from the second thread, so the join is there only to keep
    // the main thread waiting until that happens.
    EXPECT_DEATH(std::thread([] { dispatch::assertMainThread("Widget::layout"); }).join(),
                 "misuse: Widget::layout must be called on the main thread");
}

}  // namespace
