/*
 * Checks that ready-made sources deliver and complete inside the subscribe call, that a deferred
 * factory waits for a subscriber, and that a cancelled chain stays silent whatever its source
 * still sends. No clock or run loop is involved, so results are read straight after subscribing.
 */
#include "rx/Sources.h"

#include <gtest/gtest.h>

#include <string>

#include "rx/TestSubscriber.h"

namespace {

enum class SourceError { offline, notFound };

TEST(Sources, JustDeliversDuringSubscriptionThenFinishes) {
    std::vector<std::string> events;
    auto sub = rx::Just(std::string("a"))
                   .sink([&](const std::string& v) { events.push_back(v); },
                         [&](const rx::Completion<rx::Never>& c) {
                             events.push_back(c.isFinished() ? "finished" : "failed");
                         });
    EXPECT_EQ(events, (std::vector<std::string>{"a", "finished"}));

    rx::TestSubscriber<int, SourceError> fallible(rx::Just<SourceError>(7));
    EXPECT_EQ(fallible.values(), std::vector<int>{7});
    EXPECT_TRUE(fallible.isFinished());
}

TEST(Sources, FailAndEmptyCompleteDuringSubscription) {
    rx::TestSubscriber<int, SourceError> failed(rx::Fail<int>(SourceError::notFound));
    EXPECT_TRUE(failed.values().empty());
    EXPECT_EQ(failed.failure(), SourceError::notFound);

    rx::TestSubscriber<int> empty(rx::Empty<int>());
    EXPECT_TRUE(empty.values().empty());
    EXPECT_TRUE(empty.isFinished());
}

TEST(Sources, DeferredCallsItsFactoryOncePerSubscription) {
    int calls = 0;
    // The counter goes up before Just is built, so the value received is the number of the factory
    // run: 1 for the first subscriber, 2 for the second.
    auto deferred = rx::Deferred([&] { return rx::Just(++calls); });
    EXPECT_EQ(calls, 0);
    rx::TestSubscriber<int> first(deferred);
    rx::TestSubscriber<int> second(deferred);
    EXPECT_EQ(first.values(), std::vector<int>{1});
    EXPECT_EQ(second.values(), std::vector<int>{2});
}

// A source whose own cancellation comes too late (a transfer that already finished on its thread) still
// reaches nobody once the subscription is cancelled.
TEST(Sources, CustomSourceDeliveringAfterCancelIsSilenced) {
    rx::Subscriber<int, SourceError> captured;
    bool sourceCancelled = false;
    rx::Publisher<int, SourceError> source([&](rx::Subscriber<int, SourceError> s) {
        // Keeping the subscriber lets the test deliver by hand, even after the chain has been
        // cancelled.
        captured = s;
        return rx::Cancellable::make([&] { sourceCancelled = true; });
    });
    rx::TestSubscriber<int, SourceError> sub(source.map([](int v) { return v + 1; }));
    // Recorded as 2, because map adds 1. The 2 sent after the cancel would show up as 3 if it got
    // through.
    captured->receive(1);
    sub.cancel();
    EXPECT_TRUE(sourceCancelled);
    captured->receive(2);
    captured->complete(rx::Completion<SourceError>::failure(SourceError::offline));
    EXPECT_EQ(sub.values(), std::vector<int>{2});
    EXPECT_FALSE(sub.isCompleted());
}

TEST(Sources, SubscribingToAnUnsetPublisherIsAMisuse) {
    rx::Publisher<int> unset;
    // The statement runs in a child process, which must die with this text in its error output.
    EXPECT_DEATH({ auto c = unset.sink([](int) {}); }, "unset publisher");
}

}  // namespace
