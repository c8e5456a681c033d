/*
 * Exercises notification delivery and observer lifetime. Most tests register blocks on a private
 * centre, post to it, and compare a shared log with the expected order. Queued delivery is checked
 * by holding work back and then letting it run, and removal is tried before, during and alongside
 * posts, from the same thread and from others. Tokens are kept in named variables throughout,
 * because dropping one unregisters its observer at once.
 */
#include "foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "dispatch/Queue.h"
#include "testing/MainLoopTest.h"

namespace foundation {
namespace {

class NotificationCenterTest : public testing_support::MainLoopTest {
protected:
    // A fresh centre for each test, so observers left by one cannot show up in the counts or logs
    // of another.
    std::shared_ptr<NotificationCenter> center = NotificationCenter::make();
    std::vector<std::string> log;

    // Appends "tag:name" for each delivery, so one log shows both who ran and in what order. The
    // block captures the fixture and writes the log without a lock, so it suits only posts made on
    // the test's own thread.
    NotificationObserver record(const std::string& name, const std::string& tag, NotificationSender filter = nullptr) {
        return center->addObserver(name, filter, std::nullopt,
                                   [this, tag](const Notification& n) { log.push_back(tag + ":" + n.name); });
    }
};

TEST_F(NotificationCenterTest, SynchronousObserversRunInRegistrationOrderWithThePayload) {
    auto a = record("play", "a");
    auto other = record("pause", "other");
    std::int64_t receivedId = 0;
    auto b = center->addObserver("play", [&](const Notification& n) {
        log.push_back("b:" + n.name);
        // The pointer form of any_cast yields null on a type mismatch instead of throwing. The
        // post below therefore has to pass std::int64_t{42}; a plain 42 would be stored as int and
        // leave receivedId at 0.
        if (auto id = std::any_cast<std::int64_t>(&n.object)) receivedId = *id;
    });
    auto c = record("play", "c");
    auto all = record("", "all");

    center->post("play", std::int64_t{42});
    EXPECT_EQ(log, (std::vector<std::string>{"a:play", "b:play", "c:play", "all:play"}));
    EXPECT_EQ(receivedId, 42);
}

TEST_F(NotificationCenterTest, SenderFilterKeepsOnlyThatSender) {
    // Only the addresses serve as sender identities; the values are never read.
    int player = 0, other = 0;
    auto any = record("n", "any");
    auto onlyPlayer = record("n", "player", &player);
    center->post("n", {}, {}, &player);
    center->post("n", {}, {}, &other);
    center->post("n");
    // The first post reaches both observers. The second has another address and the third a null
    // sender, so neither equals the filter and only "any" logs them.
    EXPECT_EQ(log, (std::vector<std::string>{"any:n", "player:n", "any:n", "any:n"}));
}

TEST_F(NotificationCenterTest, QueuedObserversRunLaterOnTheirQueue) {
    std::vector<std::string> mainLog;
    auto onMain = center->addObserver("n", nullptr, dispatch::Queue::main(), [&](const Notification& n) {
        EXPECT_TRUE(dispatch::isMainThread());
        mainLog.push_back(std::any_cast<std::string>(n.userInfo));
    });
    auto sync = record("n", "sync");

    auto serial = dispatch::SerialQueue::make("observer");
    std::mutex mutex;
    std::vector<int> serialOrder;
    // Starts true and can only be cleared, so a single block run on the main thread is enough to
    // fail the check after settle().
    std::atomic<bool> offMain{true};
    auto onSerial = center->addObserver("n", nullptr, serial, [&](const Notification& n) {
        if (dispatch::isMainThread()) offMain = false;
        std::lock_guard lock(mutex);
        serialOrder.push_back(std::any_cast<int>(n.object));
    });

    for (int i = 0; i < 50; ++i) center->post("n", i, std::string("info"));
    EXPECT_TRUE(mainLog.empty()) << "a main-queue observer never runs inside the post";
    // The observer without a queue has already run for all 50 posts, since its calls happen inside
    // post().
    EXPECT_EQ(log.size(), 50u);

    settle();
    EXPECT_EQ(mainLog.size(), 50u);
    EXPECT_TRUE(offMain);
    std::vector<int> expected(50);
    for (int i = 0; i < 50; ++i) expected[static_cast<std::size_t>(i)] = i;
    // The serial observer writes this vector from another thread under the same mutex, so the read
    // takes it too.
    std::lock_guard lock(mutex);
    EXPECT_EQ(serialOrder, expected);
}

TEST_F(NotificationCenterTest, ReleasedTokenStopsDeliveryEvenForQueuedNotifications) {
    dispatch::ManualQueue queue;
    int calls = 0;
    // The manual queue holds each delivery until runNext() or drain(), which lets the test remove
    // the observer between two queued notifications.
    auto token = center->addObserver("n", nullptr, queue.queue(), [&](const Notification&) { ++calls; });
    center->post("n");
    center->post("n");
    ASSERT_TRUE(queue.runNext());
    EXPECT_EQ(calls, 1);
    // One delivery is still queued here. Removal clears the block that the queued work shares
    // through its entry, so the drain below runs that work without calling anything and calls
    // stays at 1.
    token.remove();
    EXPECT_FALSE(token.isActive());
    queue.drain();
    center->post("n");
    queue.drain();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(center->observerCount(), 0u);

    // Moving keeps the registration; assigning over a token removes the old observer.
    auto first = record("n", "first");
    NotificationObserver moved = std::move(first);
    center->post("n");
    // The new observer is registered before the assignment removes the old one, so both exist for
    // a moment; by the next post only "second" is left.
    moved = record("n", "second");
    center->post("n");
    EXPECT_EQ(log, (std::vector<std::string>{"first:n", "second:n"}));
}

TEST_F(NotificationCenterTest, ChangesDuringAPostApplyFromTheNextPost) {
    // Declared ahead of the blocks that capture them by reference. They start empty, and calling
    // remove() or isActive() on an empty token is harmless.
    NotificationObserver later;
    NotificationObserver added;
    NotificationObserver self;
    auto first = center->addObserver("n", [&](const Notification&) {
        log.push_back("first");
        later.remove();                                       // registered after us: must not run in this post
        if (!added.isActive()) added = record("n", "added");  // misses this post
    });
    self = center->addObserver("n", [&](const Notification&) {
        log.push_back("self");
        self.remove();  // removing oneself from inside the block
    });
    later = record("n", "later");

    center->post("n");
    EXPECT_EQ(log, (std::vector<std::string>{"first", "self"}));
    log.clear();
    // Now "added" is registered and still active, so the first block does not register it again,
    // and its later.remove() finds an empty token and does nothing.
    center->post("n");
    EXPECT_EQ(log, (std::vector<std::string>{"first", "added:n"}));
}

TEST_F(NotificationCenterTest, PostingFromInsideAnObserverDoesNotDeadlock) {
    auto relay = center->addObserver("outer", [&](const Notification&) {
        log.push_back("outer");
        // Runs to completion before the outer block continues. This works because post() releases
        // the centre's mutex before calling blocks; that mutex is not recursive, so holding it
        // would block here.
        center->post("inner");
        log.push_back("outer done");
    });
    auto inner = center->addObserver("inner", [&](const Notification&) { log.push_back("inner"); });
    center->post("outer");
    EXPECT_EQ(log, (std::vector<std::string>{"outer", "inner", "outer done"}));
}

TEST_F(NotificationCenterTest, RemovalFromAnotherThreadSilencesTheObserver) {
    std::atomic<int> calls{0};
    std::atomic<int> posts{0};
    std::atomic<bool> stop{false};
    auto token = center->addObserver("tick", [&](const Notification&) { calls.fetch_add(1); });

    std::thread poster([&] {
        while (!stop.load()) {
            center->post("tick");
            posts.fetch_add(1);
        }
    });
    while (calls.load() < 100) std::this_thread::yield();  // the poster is running
    token.remove();
    const int atRemoval = calls.load();
    // Waiting for 200 further posts gives an observer that was still registered plenty of chances
    // to raise calls well past the allowed one.
    const int postsAtRemoval = posts.load();
    while (posts.load() < postsAtRemoval + 200) std::this_thread::yield();
    stop = true;
    poster.join();
    // At most the one call that may have been running while remove() returned.
    EXPECT_LE(calls.load(), atRemoval + 1);
}

TEST_F(NotificationCenterTest, ConcurrentPostsAddsAndRemovesAreSafe) {
    std::atomic<int> delivered{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 300; ++i) {
                auto token = center->addObserver("x", [&](const Notification&) { delivered.fetch_add(1); });
                center->post("x", t);
                // Every third round drops the token by assigning an empty one; the other rounds
                // leave it to the destructor at the end of the iteration. Both paths must
                // unregister, or the final count would not be 0.
                if (i % 3 == 0) token = NotificationObserver();
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_GE(delivered.load(), 4 * 300);  // each post reaches at least its own observer
    EXPECT_EQ(center->observerCount(), 0u);
}

TEST_F(NotificationCenterTest, TokensOutliveTheirCentreAndTheDefaultCanBeReplaced) {
    auto token = record("n", "a");
    // This was the only strong reference, so the centre is destroyed here and the token's weak
    // reference can no longer be locked.
    center.reset();
    token.remove();  // no centre any more: nothing to do, nothing to crash

    auto replacement = NotificationCenter::make();
    {
        auto scoped = NotificationCenter::overrideDefaultForTest(replacement);
        EXPECT_EQ(NotificationCenter::defaultCenter(), replacement);
    }
    EXPECT_NE(NotificationCenter::defaultCenter(), replacement);
    // Repeated calls must return the same instance, not a new centre each time.
    EXPECT_EQ(NotificationCenter::defaultCenter(), NotificationCenter::defaultCenter());
}

}  // namespace
}  // namespace foundation
