/*
 * Covers both subject kinds: the one that forgets values and the one that replays its current
 * value. Most checks follow a send directly, because delivery happens inside the call. Several
 * tests change the set of subscribers during a send or from other threads, where the order of
 * subscription and the moment of joining decide who gets a value.
 */
#include "rx/PassthroughSubject.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "rx/CurrentValueSubject.h"
#include "rx/TestSubscriber.h"

namespace {

enum class SubjectError { offline };

TEST(PassthroughSubject, DeliversSynchronouslyInSubscriptionOrderWithoutReplay) {
    rx::PassthroughSubject<int> subject;
    subject.send(0);  // nobody listens: lost
    std::vector<std::string> log;
    auto a = subject.publisher().sink([&](int v) { log.push_back("a" + std::to_string(v)); });
    auto b = subject.publisher().sink([&](int v) { log.push_back("b" + std::to_string(v)); });
    subject.send(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1"}));  // before send returned
    a.cancel();
    subject.send(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "b2"}));
}

TEST(PassthroughSubject, SubscriberCancelledDuringASendIsNotCalledAfterwards) {
    rx::PassthroughSubject<int> subject;
    std::vector<int> second;
    // Declared before `a` so that a's callback can refer to it; the real subscription is assigned
    // afterwards.
    rx::Cancellable b;
    auto a = subject.publisher().sink([&](int) { b.cancel(); });
    b = subject.publisher().sink([&](int v) { second.push_back(v); });
    // `a` subscribed first and runs first, so it cancels `b` after the send has begun but before
    // b's turn.
    subject.send(1);
    EXPECT_TRUE(second.empty());

    // Subscribed during a send: gets only later sends.
    rx::PassthroughSubject<int> other;
    rx::TestSubscriber<int> late;
    bool subscribed = false;
    auto c = other.publisher().sink([&](int) {
        // The exchange returns false on the first value and true from then on, so `late`
        // subscribes once, in the middle of send(1). That send passes it by, and 2 is the first
        // value it gets.
        if (!std::exchange(subscribed, true)) late.subscribe(other.publisher());
    });
    other.send(1);
    other.send(2);
    EXPECT_EQ(late.values(), std::vector<int>{2});
}

TEST(PassthroughSubject, CompletionEndsTheStreamForCurrentAndLaterSubscribers) {
    rx::PassthroughSubject<int, SubjectError> subject;
    rx::TestSubscriber<int, SubjectError> before(subject.publisher());
    subject.send(1);
    subject.send(rx::Completion<SubjectError>::failure(SubjectError::offline));
    subject.send(2);
    // Joins after the failure: the subject keeps its completion but not the value 1, so only the
    // failure arrives.
    rx::TestSubscriber<int, SubjectError> after(subject.publisher());
    EXPECT_EQ(before.values(), std::vector<int>{1});
    EXPECT_EQ(before.failure(), SubjectError::offline);
    EXPECT_TRUE(after.values().empty());
    EXPECT_EQ(after.failure(), SubjectError::offline);
    // `before` was let go at the completion, and `after` was answered without being registered.
    EXPECT_EQ(subject.subscriberCount(), 0u);
}

TEST(PassthroughSubject, VoidSubjectSendsWithoutArgument) {
    rx::PassthroughSubject<core::Void> tapped;
    rx::TestSubscriber<core::Void> sub(tapped.publisher());
    tapped.send();
    tapped.send();
    EXPECT_EQ(sub.valueCount(), 2u);
}

TEST(PassthroughSubject, ConcurrentSendersAndSubscribersLoseNothing) {
    rx::PassthroughSubject<int> subject;
    rx::TestSubscriber<int> sub(subject.publisher());
    constexpr int kThreads = 4;
    constexpr int kSends = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kSends; ++i) {
                subject.send(i);
                // The handle goes out of scope at the end of each iteration, so the subscriber
                // list keeps changing while the other threads walk it.
                auto transient = subject.publisher().sink([](int) {});  // subscribe and cancel while others send
            }
        });
    }
    for (auto& t : threads) t.join();
    // 4 threads times 500 sends gives 2000. Only the count is checked, since the interleaving of
    // the threads is not fixed.
    EXPECT_EQ(sub.valueCount(), static_cast<std::size_t>(kThreads * kSends));
    // Just `sub` is left; a higher count would mean that a transient subscription had leaked.
    EXPECT_EQ(subject.subscriberCount(), 1u);
}

TEST(CurrentValueSubject, ReplaysTheCurrentValueThenSendsEveryValue) {
    rx::CurrentValueSubject<int> subject(1);
    rx::TestSubscriber<int> first(subject.publisher());
    EXPECT_EQ(first.values(), std::vector<int>{1});
    subject.send(2);
    subject.send(2);
    EXPECT_EQ(subject.value(), 2);
    rx::TestSubscriber<int> second(subject.publisher());
    // `first` has the replayed 1 and both sends of 2, while `second` joined later and starts at
    // the current 2.
    EXPECT_EQ(first.values(), (std::vector<int>{1, 2, 2}));
    EXPECT_EQ(second.values(), std::vector<int>{2});

    subject.send(rx::Completion<rx::Never>::finished());
    rx::TestSubscriber<int> third(subject.publisher());
    EXPECT_TRUE(third.values().empty());  // a finished subject replays only its completion
    EXPECT_TRUE(third.isFinished());
}

TEST(PassthroughSubject, SubscriptionOutlivingTheSubjectIsHarmless) {
    rx::TestSubscriber<int> sub;
    rx::Publisher<int> publisher;
    {
        rx::PassthroughSubject<int> subject;
        // Kept outside the block to outlive the subject. The publisher refers to the subject's
        // core weakly, so it does not prolong its life.
        publisher = subject.publisher();
        sub.subscribe(publisher);
        subject.send(1);
    }
    // The core can no longer be locked, so this subscription gets an empty handle and neither a
    // value nor a completion.
    rx::TestSubscriber<int> afterwards(publisher);
    sub.cancel();
    EXPECT_EQ(sub.values(), std::vector<int>{1});
    EXPECT_FALSE(afterwards.isCompleted());
}

}  // namespace
