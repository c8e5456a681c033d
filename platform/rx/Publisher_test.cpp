/*
 * Checks the operators that work on a single upstream: shaping, error handling, event hooks, weak
 * ownership and cancellation. Finite sources such as Just, Empty and Fail deliver during
 * subscription, so their results are checked as soon as a TestSubscriber is built. Where timing
 * matters, a PassthroughSubject is driven by hand, and its subscriberCount() shows whether the
 * chain has let go of the source. Many tests go on sending after the stream has ended, to show
 * that nothing more gets through.
 */
#include "rx/Publisher.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "rx/PassthroughSubject.h"
#include "rx/Sources.h"
#include "rx/TestSubscriber.h"

namespace {

// LoadError and UiError are separate types so that operators which change the failure type are
// checked by the compiler as well: the subscriber has to name the new type.
enum class LoadError { offline, badData };
enum class UiError { retry };

// Prepending to an empty source gives a publisher that sends the values synchronously and then
// finishes.
rx::Publisher<int> sequence(std::vector<int> values) {
    return rx::Empty<int>().prepend(std::move(values));
}

// One row of the operator table. apply maps Publisher<int> to Publisher<int>, so an operator that
// changes the value or failure type needs a test of its own.
struct ShapeCase {
    const char* name;
    std::function<rx::Publisher<int>(rx::Publisher<int>)> apply;
    std::vector<int> expected;
};

TEST(Publisher, ShapingOperatorsOnAFiniteSequence) {
    // Every row gets 1, 2, 2, 3, 4. In removeDuplicates(by) the halves are 0, 1, 1, 1, 2, so 1, 2
    // and 4 survive. Dropping 9 of 5 values, or finding no match in first, gives an empty result
    // that still finishes, not an error.
    const std::vector<ShapeCase> cases = {
        {"map", [](auto p) { return p.map([](int v) { return v * 10; }); }, {10, 20, 20, 30, 40}},
        {"filter", [](auto p) { return p.filter([](int v) { return v % 2 == 0; }); }, {2, 2, 4}},
        {"compactMap",
         [](auto p) { return p.compactMap([](int v) { return v % 2 ? std::optional<int>(-v) : std::nullopt; }); },
         {-1, -3}},
        {"dropFirst", [](auto p) { return p.dropFirst(); }, {2, 2, 3, 4}},
        {"dropFirst(3)", [](auto p) { return p.dropFirst(3); }, {3, 4}},
        {"dropFirst(9)", [](auto p) { return p.dropFirst(9); }, {}},
        {"removeDuplicates", [](auto p) { return p.removeDuplicates(); }, {1, 2, 3, 4}},
        {"removeDuplicates(by)",
         [](auto p) { return p.removeDuplicates([](int a, int b) { return a / 2 == b / 2; }); },
         {1, 2, 4}},
        {"prepend", [](auto p) { return p.prepend(0); }, {0, 1, 2, 2, 3, 4}},
        {"first", [](auto p) { return p.first(); }, {1}},
        {"first(where)", [](auto p) { return p.first([](int v) { return v > 2; }); }, {3}},
        {"first(none)", [](auto p) { return p.first([](int v) { return v > 9; }); }, {}},
        {"eraseToAnyPublisher", [](auto p) { return p.eraseToAnyPublisher(); }, {1, 2, 2, 3, 4}},
    };
    // The row name is streamed into each check because a failure would otherwise not tell which
    // operator broke.
    for (const auto& c : cases) {
        rx::TestSubscriber<int> sub(c.apply(sequence({1, 2, 2, 3, 4})));
        EXPECT_EQ(sub.values(), c.expected) << c.name;
        EXPECT_TRUE(sub.isFinished()) << c.name;
    }
}

TEST(Publisher, EachSubscriptionRunsTheChainAfresh) {
    // Operator state must belong to the subscription, not to the publisher. With a shared drop
    // counter, already used up by a, b would receive the 1 as well.
    auto dropped = sequence({1, 2, 3}).dropFirst().removeDuplicates();
    rx::TestSubscriber<int> a(dropped);
    rx::TestSubscriber<int> b(dropped);  // its own counter and its own "previous value"
    EXPECT_EQ(a.values(), (std::vector<int>{2, 3}));
    EXPECT_EQ(b.values(), (std::vector<int>{2, 3}));
}

TEST(Publisher, PrependIsSynchronousAndComesBeforeTheUpstream) {
    rx::PassthroughSubject<int> subject;
    rx::TestSubscriber<int> sub(subject.publisher().prepend({7, 8}));
    EXPECT_EQ(sub.values(), (std::vector<int>{7, 8}));
    subject.send(9);
    EXPECT_EQ(sub.values(), (std::vector<int>{7, 8, 9}));
}

TEST(Publisher, FirstCancelsItsUpstreamAndFinishesWithoutValueWhenUpstreamDoes) {
    rx::PassthroughSubject<int> subject;
    rx::TestSubscriber<int> sub(subject.publisher().first());
    EXPECT_EQ(subject.subscriberCount(), 1u);
    // The 5 completes first(), which also detaches from a subject that is still open. The 6 then
    // has nobody to reach.
    subject.send(5);
    subject.send(6);
    EXPECT_EQ(sub.values(), std::vector<int>{5});
    EXPECT_TRUE(sub.isFinished());
    EXPECT_EQ(subject.subscriberCount(), 0u);

    // A failure before any value passes through first() as a failure; it is not turned into an
    // empty finish.
    rx::PassthroughSubject<int, LoadError> failing;
    rx::TestSubscriber<int, LoadError> failed(failing.publisher().first());
    failing.send(rx::Completion<LoadError>::failure(LoadError::offline));
    EXPECT_EQ(failed.failure(), LoadError::offline);
}

TEST(Publisher, TryMapFailureEndsTheStreamAndCancelsTheUpstream) {
    rx::PassthroughSubject<std::string> subject;  // cannot fail: tryMap introduces the error type
    // The closure returns a Result: a value goes on downstream, an error becomes the stream's
    // failure. "abc" gives 3, "" ends the stream with badData, and "ab" comes too late to be
    // parsed.
    auto parsed = subject.publisher().tryMap([](const std::string& s) -> core::Result<int, LoadError> {
        if (s.empty()) return core::fail(LoadError::badData);
        return static_cast<int>(s.size());
    });
    rx::TestSubscriber<int, LoadError> sub(parsed);
    subject.send("abc");
    subject.send("");
    subject.send("ab");
    EXPECT_EQ(sub.values(), std::vector<int>{3});
    EXPECT_EQ(sub.failure(), LoadError::badData);
    EXPECT_EQ(subject.subscriberCount(), 0u);

    // The upstream may itself fail with the same error type. Its failure passes straight through,
    // and the closure is not run because Fail sends no value.
    rx::TestSubscriber<int, LoadError> upstreamFailure(
        rx::Fail<std::string>(LoadError::offline).tryMap([](const std::string&) -> core::Result<int, LoadError> {
            return 1;
        }));
    EXPECT_EQ(upstreamFailure.failure(), LoadError::offline);
}

TEST(Publisher, ErrorOperators) {
    rx::TestSubscriber<int, UiError> mapped(
        rx::Fail<int>(LoadError::offline).mapError([](LoadError) { return UiError::retry; }));
    EXPECT_EQ(mapped.failure(), UiError::retry);

    // A successful stream keeps its own value and the replacement goes unused. On failure the
    // replacement is sent as an ordinary value, followed by a normal finish.
    rx::TestSubscriber<int> replaced(rx::Just<LoadError>(1).replaceError(0));
    rx::TestSubscriber<int> replacedFailure(rx::Fail<int>(LoadError::offline).replaceError(0));
    EXPECT_EQ(replaced.values(), std::vector<int>{1});
    EXPECT_EQ(replacedFailure.values(), std::vector<int>{0});
    EXPECT_TRUE(replacedFailure.isFinished());

    rx::PassthroughSubject<int, LoadError> primary;
    rx::PassthroughSubject<int, UiError> fallback;
    // Starts out as offline, the zero enumerator. Failing with badData below therefore proves that
    // the closure ran and was given the actual error.
    LoadError caught{};
    // The 1 sent before the failure is kept and the fallback continues the same stream. The result
    // takes the fallback's failure type, and a failure of the fallback goes to the subscriber
    // without being caught again.
    rx::TestSubscriber<int, UiError> recovered(primary.publisher().catchError([&](LoadError e) {
        caught = e;
        return fallback.publisher();
    }));
    primary.send(1);
    primary.send(rx::Completion<LoadError>::failure(LoadError::badData));
    EXPECT_EQ(caught, LoadError::badData);
    EXPECT_EQ(primary.subscriberCount(), 0u);
    fallback.send(2);
    fallback.send(rx::Completion<UiError>::failure(UiError::retry));
    EXPECT_EQ(recovered.values(), (std::vector<int>{1, 2}));
    EXPECT_EQ(recovered.failure(), UiError::retry);

    // Just(1) has no error to convert; this changes the type alone, so the publisher fits where
    // LoadError is expected.
    rx::TestSubscriber<int, LoadError> typed(rx::Just(1).setFailureType<LoadError>());
    EXPECT_EQ(typed.values(), std::vector<int>{1});
    EXPECT_TRUE(typed.isFinished());
}

TEST(Publisher, CancellingCatchErrorAlsoCancelsTheReplacement) {
    rx::PassthroughSubject<int, LoadError> primary;
    rx::PassthroughSubject<int, LoadError> fallback;
    rx::TestSubscriber<int, LoadError> sub(
        primary.publisher().catchError([&](LoadError) { return fallback.publisher(); }));
    // After this the live subscription is the one to the fallback, so cancel() has to follow the
    // switch and not stop at the primary.
    primary.send(rx::Completion<LoadError>::failure(LoadError::offline));
    EXPECT_EQ(fallback.subscriberCount(), 1u);
    sub.cancel();
    EXPECT_EQ(fallback.subscriberCount(), 0u);
}

TEST(Publisher, HandleEventsSeesEveryEventAndCancelOnlyBeforeCompletion) {
    std::vector<std::string> log;
    // The hooks write to log by reference, so log has to outlive the chains. Designated
    // initializers must keep the order in which the members are declared.
    auto logged = [&](rx::Publisher<int, LoadError> p) {
        return p.handleEvents(
            {.receiveSubscription = [&] { log.push_back("subscribe"); },
             .receiveOutput = [&](int v) { log.push_back(std::to_string(v)); },
             .receiveCompletion =
                 [&](const rx::Completion<LoadError>& c) { log.push_back(c.isFinished() ? "finished" : "failed"); },
             .receiveCancel = [&] { log.push_back("cancel"); }});
    };
    rx::PassthroughSubject<int, LoadError> subject;
    rx::TestSubscriber<int, LoadError> sub(logged(subject.publisher()));
    subject.send(1);
    sub.cancel();
    subject.send(2);
    EXPECT_EQ(log, (std::vector<std::string>{"subscribe", "1", "cancel"}));

    log.clear();
    // Just has finished before the constructor returns, so the cancel() that follows has nothing
    // to stop and must not add a "cancel" entry.
    rx::TestSubscriber<int, LoadError> done(logged(rx::Just<LoadError>(3)));
    done.cancel();
    EXPECT_EQ(log, (std::vector<std::string>{"subscribe", "3", "finished"}));
}

struct Owner {
    std::vector<int> seen;
};

TEST(Publisher, WithUnretainedDropsValuesOnceTheOwnerIsGoneButPassesCompletion) {
    rx::PassthroughSubject<int> subject;
    auto owner = std::make_shared<Owner>();
    // Each value arrives paired with the owner: first gives access to it, second is the value. The
    // owner is handed over as a shared_ptr but must not be kept alive by the chain.
    rx::TestSubscriber<int> sub(subject.publisher().withUnretained(owner).map([](const auto& pair) {
        pair.first->seen.push_back(pair.second);
        return pair.second;
    }));
    subject.send(1);
    std::weak_ptr<Owner> weak = owner;
    // Copied before the reset, since the vector is destroyed along with the owner.
    auto seen = owner->seen;
    owner.reset();
    EXPECT_TRUE(weak.expired());  // the chain does not keep it alive
    // The 2 has to be dropped ahead of map, which would otherwise write through an owner that no
    // longer exists. The completion carries no owner, so it still passes.
    subject.send(2);
    subject.send(rx::Completion<rx::Never>::finished());
    EXPECT_EQ(seen, std::vector<int>{1});
    EXPECT_EQ(sub.values(), std::vector<int>{1});
    EXPECT_TRUE(sub.isFinished());
}

TEST(Publisher, CancelledChainIsSilentAndReleasesItsSubscription) {
    rx::PassthroughSubject<int, LoadError> subject;
    int calls = 0;
    // No value sent here exceeds 100, so first() keeps the chain open until it is cancelled. The
    // counter sits in the operator nearest the source: staying at 1 shows that the 2 did not even
    // enter the chain, not merely that it was filtered out later.
    auto chain = subject.publisher()
                     .map([&](int v) {
                         ++calls;
                         return v;
                     })
                     .filter([](int) { return true; })
                     .removeDuplicates()
                     .first([](int v) { return v > 100; });
    rx::TestSubscriber<int, LoadError> sub(chain);
    subject.send(1);
    sub.cancel();
    subject.send(2);
    subject.send(rx::Completion<LoadError>::failure(LoadError::offline));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(sub.values().empty());
    EXPECT_FALSE(sub.isCompleted());
    EXPECT_EQ(subject.subscriberCount(), 0u);
}

}  // namespace
