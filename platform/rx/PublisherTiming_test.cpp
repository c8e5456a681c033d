// receiveOn, delay and debounce on the virtual clock.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>

#include "dispatch/Queue.h"
#include "rx/PassthroughSubject.h"
#include "rx/Publisher.h"
#include "rx/Sources.h"
#include "rx/TestSubscriber.h"
#include "testing/MainLoopTest.h"

namespace {

enum class TimingError { offline };

// Runs each test against the base fixture's clock, which moves by advance(), so delays are checked
// to the millisecond without real waiting.
class PublisherTiming : public testing_support::MainLoopTest {
protected:
    // Rounds to the nearest millisecond because steps such as 0.3 + 0.3 + 0.49 + 0.01 are not
    // exact in binary floating point. Truncating could turn 1100 into 1099.
    long elapsedMs() const { return std::lround((now().timeIntervalSince1970() - kStartSeconds) * 1000); }

    rx::PassthroughSubject<int, TimingError> subject;
};

TEST_F(PublisherTiming, ReceiveOnMainAlwaysHopsEvenFromTheMainThread) {
    // Just sends its value during subscription, so an inline delivery would already show on the
    // next line. settle() then lets the queued work run.
    rx::TestSubscriber<int, TimingError> sub(rx::Just<TimingError>(1).receiveOn(dispatch::Queue::main()));
    EXPECT_TRUE(sub.values().empty());  // not inline, although we are on the main thread
    EXPECT_FALSE(sub.isCompleted());
    settle();
    EXPECT_EQ(sub.values(), std::vector<int>{1});
    EXPECT_TRUE(sub.isFinished());
}

TEST_F(PublisherTiming, ReceiveOnDropsAValueAlreadyQueuedWhenCancelled) {
    rx::TestSubscriber<int, TimingError> sub(subject.publisher().receiveOn(dispatch::Queue::main()));
    subject.send(1);
    subject.send(rx::Completion<TimingError>::failure(TimingError::offline));
    // The value and the failure are both queued by now. Neither may arrive, so cancellation has to
    // count when the queued work runs, not just when it is enqueued.
    sub.cancel();
    settle();
    EXPECT_TRUE(sub.values().empty());
    EXPECT_FALSE(sub.isCompleted());
}

TEST_F(PublisherTiming, ReceiveOnManualQueueWaitsForTheQueueAndKeepsOrder) {
    dispatch::ManualQueue manual;
    rx::TestSubscriber<int, TimingError> sub(subject.publisher().receiveOn(manual));
    subject.send(1);
    subject.send(2);
    subject.send(rx::Completion<TimingError>::finished());
    // Two values and the completion take one queue entry each. Because the completion queues
    // behind the values it cannot overtake them: runNext() delivers just the 1, and drain() the
    // rest.
    EXPECT_EQ(manual.pendingCount(), 3u);
    EXPECT_TRUE(sub.values().empty());
    manual.runNext();
    EXPECT_EQ(sub.values(), std::vector<int>{1});
    manual.drain();
    EXPECT_EQ(sub.values(), (std::vector<int>{1, 2}));
    EXPECT_TRUE(sub.isFinished());
}

TEST_F(PublisherTiming, ReceiveOnSerialQueueDeliversOnItsThreadAndHopsBackToMain) {
    auto worker = dispatch::SerialQueue::make("rx-worker");
    // Atomic because the worker thread increments it and the test thread reads it. onMain needs no
    // such care, as the sink that fills it runs on main.
    std::atomic<int> onWorker{0};
    std::vector<std::string> onMain;
    // A receiveOn governs what is downstream of it up to the next one, so map runs on the worker
    // and the sink on main. The "m" suffix records the thread for each value.
    auto sub = subject.publisher()
                   .receiveOn(worker)
                   .map([&](int v) {
                       if (worker.isCurrent()) ++onWorker;
                       return v;
                   })
                   .receiveOn(dispatch::Queue::main())
                   .sink([&](int v) { onMain.push_back(std::to_string(v) + (dispatch::isMainThread() ? "m" : "?")); },
                         [](const auto&) {});
    for (int i = 1; i <= 3; ++i) subject.send(i);
    settle();
    EXPECT_EQ(onWorker, 3);
    EXPECT_EQ(onMain, (std::vector<std::string>{"1m", "2m", "3m"}));
}

TEST_F(PublisherTiming, ImmediateSchedulerDeliversInline) {
    rx::TestSubscriber<int, TimingError> sub(subject.publisher().receiveOn(rx::Scheduler::immediate()));
    // No settle() follows: the value must be there as soon as send returns.
    subject.send(1);
    EXPECT_EQ(sub.values(), std::vector<int>{1});
}

TEST_F(PublisherTiming, DelayShiftsValuesAndCompletionOnTheClock) {
    std::vector<long> at;
    bool finished = false;
    auto sub = subject.publisher()
                   .delay(2, dispatch::Queue::main())
                   .sink([&](int) { at.push_back(elapsedMs()); },
                         [&](const rx::Completion<TimingError>& c) { finished = c.isFinished(); });
    // 1 is sent at 0 ms and due at 2000; 2 and the completion are sent at 500 and due at 2500. The
    // steps stop at 1990, 2000 and 2500, so the completion must be held back as long as the value
    // before it.
    subject.send(1);
    advance(0.5);
    subject.send(2);
    subject.send(rx::Completion<TimingError>::finished());
    advance(1.49);
    EXPECT_TRUE(at.empty());
    advance(0.01);
    EXPECT_EQ(at, std::vector<long>{2000});
    EXPECT_FALSE(finished);
    advance(0.5);
    EXPECT_EQ(at, (std::vector<long>{2000, 2500}));
    EXPECT_TRUE(finished);
}

TEST_F(PublisherTiming, CancellingDelayDropsThePendingValue) {
    rx::TestSubscriber<int, TimingError> sub(subject.publisher().delay(1, dispatch::Queue::main()));
    subject.send(1);
    advance(0.5);
    sub.cancel();
    // Goes well past the moment the value was due, so a timer left running would show up.
    advance(5);
    EXPECT_TRUE(sub.values().empty());
    EXPECT_EQ(subject.subscriberCount(), 0u);
}

TEST_F(PublisherTiming, DebounceSendsOnlyTheLastValueOfABurstOnceTheWindowIsQuiet) {
    std::vector<std::pair<int, long>> got;
    auto sub = subject.publisher()
                   .debounce(0.5, dispatch::Queue::main())
                   .sink([&](int v) { got.emplace_back(v, elapsedMs()); }, [](const auto&) {});
    // Values go in at 0, 300 and 600 ms, each restarting the 500 ms window, so 3 comes out at 600
    // + 500 = 1100. The clock then moves to 2100, where 4 is sent and is due at 2600. The last
    // advance ends at 2700, yet the sink must read 2600: callbacks see the time they were due.
    subject.send(1);
    advance(0.3);
    subject.send(2);
    advance(0.3);
    subject.send(3);  // the window restarts at each value
    advance(0.49);
    EXPECT_TRUE(got.empty());
    advance(0.01);
    EXPECT_EQ(got, (std::vector<std::pair<int, long>>{{3, 1100}}));
    advance(1);
    subject.send(4);
    advance(0.6);
    EXPECT_EQ(got, (std::vector<std::pair<int, long>>{{3, 1100}, {4, 2600}}));
}

TEST_F(PublisherTiming, DebounceFlushesOnFinishDropsOnFailureAndCancel) {
    rx::TestSubscriber<int, TimingError> flushed(subject.publisher().debounce(1, dispatch::Queue::main()));
    subject.send(1);
    subject.send(2);
    // Finishing sends the pending 2 ahead of the completion instead of waiting out the 1 s window.
    // The 1 was already replaced and is not sent.
    subject.send(rx::Completion<TimingError>::finished());
    settle();
    EXPECT_EQ(flushed.values(), std::vector<int>{2});
    EXPECT_TRUE(flushed.isFinished());

    // Uses a new subject because the fixture's one has finished. The pending 1 is discarded on
    // failure, and advancing past the window checks that it does not turn up late.
    rx::PassthroughSubject<int, TimingError> failing;
    rx::TestSubscriber<int, TimingError> failed(failing.publisher().debounce(1, dispatch::Queue::main()));
    failing.send(1);
    failing.send(rx::Completion<TimingError>::failure(TimingError::offline));
    advance(2);
    EXPECT_TRUE(failed.values().empty());
    EXPECT_EQ(failed.failure(), TimingError::offline);

    rx::PassthroughSubject<int, TimingError> cancelled;
    rx::TestSubscriber<int, TimingError> gone(cancelled.publisher().debounce(1, dispatch::Queue::main()));
    cancelled.send(1);
    gone.cancel();
    advance(2);
    EXPECT_TRUE(gone.values().empty());
}

}  // namespace
