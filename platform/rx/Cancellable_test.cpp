#include "rx/Cancellable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "dispatch/Group.h"
#include "dispatch/Queue.h"

#include "rx/PassthroughSubject.h"

namespace {

struct CancelCounter {
    int count = 0;
    rx::Cancellable make() {
        return rx::Cancellable::make([this] { ++count; });
    }
};

TEST(Cancellable, CancelsOnceWhetherCancelledReleasedOrAssignedOver) {
    CancelCounter counter;
    {
        auto c = counter.make();
        EXPECT_TRUE(c.isActive());
        c.cancel();
        c.cancel();
        EXPECT_FALSE(c.isActive());
    }
    EXPECT_EQ(counter.count, 1);

    { auto c = counter.make(); }
    EXPECT_EQ(counter.count, 2);

    CancelCounter other;
    auto c = counter.make();
    c = other.make();  // assigning over cancels the previous subscription only
    EXPECT_EQ(counter.count, 3);
    EXPECT_EQ(other.count, 0);
    auto moved = std::move(c);
    EXPECT_EQ(other.count, 0);
    moved = rx::Cancellable();
    EXPECT_EQ(other.count, 1);
}

TEST(Cancellable, SetCancelsAllOnDestructionAndOnCancelAll) {
    CancelCounter counter;
    {
        rx::CancellableSet set;
        counter.make().store(set);
        set.insert(counter.make());
        EXPECT_EQ(set.size(), 2u);
        EXPECT_EQ(counter.count, 0);
    }
    EXPECT_EQ(counter.count, 2);

    rx::CancellableSet set;
    counter.make().store(set);
    set.cancelAll();
    EXPECT_EQ(counter.count, 3);
    EXPECT_TRUE(set.empty());
}

TEST(Cancellable, SinkCancelledFromInsideItsOwnCallbackGetsNothingMore) {
    rx::PassthroughSubject<int> subject;
    std::vector<int> got;
    rx::Cancellable sub;
    sub = subject.publisher().sink([&](int v) {
        got.push_back(v);
        sub = rx::Cancellable();  // releases the running subscription
    });
    subject.send(1);
    subject.send(2);
    EXPECT_EQ(got, std::vector<int>{1});
    EXPECT_EQ(subject.subscriberCount(), 0u);
}

// A sender thread delivers continuously (directly, or through a hop to a serial queue) while the test thread
// cancels: once cancel() has returned, no callback may start on the delivering thread.
TEST(Cancellable, NoCallbackStartsOnAnotherThreadAfterCancelReturns) {
    auto worker = dispatch::SerialQueue::make("rx-race");
    const std::vector<std::pair<const char*, std::function<rx::Publisher<int>(rx::Publisher<int>)>>> paths = {
        {"direct", [](rx::Publisher<int> p) { return p; }},
        {"receiveOn", [worker](rx::Publisher<int> p) { return p.receiveOn(worker); }},
    };
    for (const auto& [name, path] : paths) {
        for (int round = 0; round < 20; ++round) {
            rx::PassthroughSubject<int> subject;
            std::atomic<bool> cancelReturned{false};
            std::atomic<bool> lateCallback{false};
            std::atomic<int> received{0};
            auto sub = path(subject.publisher()).sink([&](int) {
                if (cancelReturned) lateCallback = true;
                ++received;
            });
            std::atomic<bool> stop{false};
            // The sender keeps a bounded number of values in flight: enough that hops are still queued when
            // cancel runs, never so many that an unhindered sender floods the queue's memory.
            constexpr int kInFlight = 64;
            std::thread sender([&] {
                int sent = 0;
                while (!stop) {
                    if (sent - received.load() >= kInFlight) {
                        std::this_thread::yield();
                        continue;
                    }
                    subject.send(1);
                    ++sent;
                }
            });
            while (received < 50) std::this_thread::yield();
            sub.cancel();
            cancelReturned = true;
            stop = true;
            sender.join();
            EXPECT_FALSE(lateCallback) << name << " round " << round;
        }
    }
    // Hops still queued hold no reference to this test's locals (the sink dropped its callbacks on cancel).
    dispatch::Semaphore drained;
    worker.async([drained] { drained.signal(); });
    drained.wait();
}

}  // namespace
