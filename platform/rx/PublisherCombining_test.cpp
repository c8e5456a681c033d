// zip, combineLatest, merge, flatMap and flatMapLatest.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "rx/PassthroughSubject.h"
#include "rx/Publisher.h"
#include "rx/Sources.h"
#include "rx/TestSubscriber.h"

namespace {

enum class CombineError { offline, notFound };
using Failure = rx::Completion<CombineError>;

// The two sides differ in value type, so a tuple built in the wrong order would not compile
// against std::tuple<int, std::string>. Each test declares its Sources before the subscriber, so
// the subjects are destroyed after it.
struct Sources {
    rx::PassthroughSubject<int, CombineError> a;
    rx::PassthroughSubject<std::string, CombineError> b;
};

TEST(Zip, SubscribesInOrderAndPairsTheNthValueOfEach) {
    std::vector<std::string> order;
    // Wraps a publisher in Deferred, whose closure runs on subscription. The log therefore records
    // when zip subscribes to each side, not when the chain is built.
    auto logged = [&](const char* name, auto publisher) {
        return rx::Deferred([&order, name, publisher] {
            order.push_back(name);
            return publisher;
        });
    };
    Sources s;
    rx::TestSubscriber<std::tuple<int, std::string>, CombineError> sub(
        logged("a", s.a.publisher()).zip(logged("b", s.b.publisher())));
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
    s.a.send(1);
    s.a.send(2);
    EXPECT_EQ(sub.valueCount(), 0u);  // one tuple only when all have delivered
    // 1 and 2 are queued by now. "x" takes the 1 and "y" takes the 2, while "z" finds no partner
    // and stays queued, so there are two tuples and the zip remains open.
    s.b.send("x");
    s.b.send("y");
    s.b.send("z");
    EXPECT_EQ(sub.values(), (std::vector<std::tuple<int, std::string>>{{1, "x"}, {2, "y"}}));
    EXPECT_FALSE(sub.isCompleted());
}

TEST(Zip, FailsOnTheFirstFailureAndCancelsTheOthers) {
    Sources s;
    rx::TestSubscriber<std::tuple<int, std::string>, CombineError> sub(rx::zip(s.a.publisher(), s.b.publisher()));
    s.a.send(1);
    // The 1 already queued from a is discarded with the failure. The count of 0 on a shows that
    // zip gave up the healthy side too, although a itself never completed.
    s.b.send(Failure::failure(CombineError::notFound));
    EXPECT_EQ(sub.failure(), CombineError::notFound);
    EXPECT_EQ(s.a.subscriberCount(), 0u);

    // A synchronous failure of the first stops the zip before the second is even subscribed.
    int secondSubscribed = 0;
    // Building the Deferred does not run its closure, so the counter moves only if zip subscribes
    // to it. Fail completes during its own subscription, before zip reaches the second argument.
    rx::TestSubscriber<std::tuple<int, int>, CombineError> early(
        rx::zip(rx::Fail<int>(CombineError::offline), rx::Deferred([&] {
                    ++secondSubscribed;
                    return rx::Just<CombineError>(1);
                })));
    EXPECT_EQ(early.failure(), CombineError::offline);
    EXPECT_EQ(secondSubscribed, 0);
}

TEST(Zip, FinishesWhenOneFinishesWithNothingLeftToPair) {
    Sources s;
    rx::TestSubscriber<std::tuple<int, std::string>, CombineError> sub(rx::zip(s.a.publisher(), s.b.publisher()));
    s.a.send(1);
    s.a.send(Failure::finished());  // its 1 still waits for a partner
    EXPECT_FALSE(sub.isCompleted());
    // This takes the last queued value of a. As a has finished, no further tuple can form, so the
    // zip finishes right behind {1, "x"} and releases b, which is still open.
    s.b.send("x");
    EXPECT_EQ(sub.values(), (std::vector<std::tuple<int, std::string>>{{1, "x"}}));
    EXPECT_TRUE(sub.isFinished());
    EXPECT_EQ(s.b.subscriberCount(), 0u);

    // Empty finishes without a value, so the 1 from Just can never be paired and is dropped
    // without a tuple.
    rx::TestSubscriber<std::tuple<int, int>, CombineError> empty(
        rx::zip(rx::Empty<int, CombineError>(), rx::Just<CombineError>(1)));
    EXPECT_TRUE(empty.values().empty());
    EXPECT_TRUE(empty.isFinished());
}

TEST(Zip, OfFourDeliversOneTupleWhenAllHaveDelivered) {
    rx::PassthroughSubject<double, CombineError> late;
    using Out = std::tuple<int, std::string, bool, double>;
    // The three Just sources deliver and finish during subscription, so their values wait on late
    // alone. The std::string is spelled out to match Out; a bare literal would make the element a
    // const char*. late sends no completion of its own, yet one value from it is enough to finish
    // the zip.
    rx::TestSubscriber<Out, CombineError> sub(rx::zip(rx::Just<CombineError>(1),
                                                      rx::Just<CombineError>(std::string("two")),
                                                      rx::Just<CombineError>(true), late.publisher()));
    EXPECT_EQ(sub.valueCount(), 0u);
    late.send(4.5);
    EXPECT_EQ(sub.values(), (std::vector<Out>{{1, "two", true, 4.5}}));
    EXPECT_TRUE(sub.isFinished());  // the others finished and nothing is left to pair
}

TEST(CombineLatest, SendsTheLatestOfEachOnceAllHaveSentThenOnEveryValue) {
    Sources s;
    // Nothing goes out until b has sent, and by then 2 has replaced 1, so the first tuple is {2,
    // "x"}. After that each value makes a tuple with the other side's latest: 3 gives {3, "x"} and
    // "y" gives {3, "y"}. Unlike zip, a value can be used more than once.
    rx::TestSubscriber<std::tuple<int, std::string>, CombineError> sub(s.a.publisher().combineLatest(s.b.publisher()));
    s.a.send(1);
    s.a.send(2);
    s.b.send("x");
    s.a.send(3);
    s.b.send("y");
    EXPECT_EQ(sub.values(), (std::vector<std::tuple<int, std::string>>{{2, "x"}, {3, "x"}, {3, "y"}}));
    s.a.send(Failure::finished());
    EXPECT_FALSE(sub.isCompleted());  // until all have finished
    // The last value of a outlives its completion: "z" still combines with 3 and makes the fourth
    // tuple.
    s.b.send("z");
    s.b.send(Failure::finished());
    EXPECT_EQ(sub.valueCount(), 4u);
    EXPECT_TRUE(sub.isFinished());
}

TEST(Merge, InterleavesAndFinishesWhenAllHaveFinished) {
    rx::PassthroughSubject<int, CombineError> a;
    rx::PassthroughSubject<int, CombineError> b;
    rx::TestSubscriber<int, CombineError> sub(a.publisher().merge(b.publisher()));
    a.send(1);
    b.send(2);
    // One source finishing does not end the merge, so the 3 sent by b afterwards must still pass.
    a.send(Failure::finished());
    b.send(3);
    EXPECT_FALSE(sub.isCompleted());
    b.send(Failure::finished());
    EXPECT_EQ(sub.values(), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(sub.isFinished());

    rx::PassthroughSubject<int, CombineError> c;
    // Here the failure arrives while merge is still subscribing. c must not stay attached, even
    // though nothing was ever sent through it.
    rx::TestSubscriber<int, CombineError> failed(rx::merge(c.publisher(), rx::Fail<int>(CombineError::offline)));
    EXPECT_EQ(failed.failure(), CombineError::offline);
    EXPECT_EQ(c.subscriberCount(), 0u);
}

// Lets a test drive each inner publisher by hand. The flatMap closure and the test body both go
// through inner(), so for a given key they reach the same subject. The closures capture this,
// which holds because the subscribers are locals of the test body and are gone before the
// fixture's members.
class FlatMap : public ::testing::Test {
protected:
    // One inner subject per upstream value, created on demand.
    rx::PassthroughSubject<int, CombineError>& inner(int key) { return inners[key]; }
    // operator[] creates the subject on first use. Inserting into a std::map leaves existing
    // elements in place, so references handed out by inner() stay valid as keys are added.
    std::map<int, rx::PassthroughSubject<int, CombineError>> inners;
    rx::PassthroughSubject<int, CombineError> upstream;
};

TEST_F(FlatMap, RunsEveryInnerAndFinishesWhenUpstreamAndAllInnersHave) {
    rx::TestSubscriber<int, CombineError> sub(
        upstream.publisher().flatMap([this](int key) { return inner(key).publisher(); }));
    upstream.send(1);
    upstream.send(2);
    // Output follows the order of sending, not of the keys: 20 from inner 2 comes before 10 from
    // inner 1. After upstream and inner 1 finish, inner 2 alone keeps the stream open, so 22 still
    // arrives.
    inner(2).send(20);
    inner(1).send(10);
    inner(2).send(21);
    upstream.send(Failure::finished());
    inner(1).send(Failure::finished());
    EXPECT_FALSE(sub.isCompleted());
    inner(2).send(22);
    inner(2).send(Failure::finished());
    EXPECT_EQ(sub.values(), (std::vector<int>{20, 10, 21, 22}));
    EXPECT_TRUE(sub.isFinished());
}

TEST_F(FlatMap, AnInnerFailureFailsEverythingAndCancelsTheRest) {
    rx::TestSubscriber<int, CombineError> sub(
        upstream.publisher().flatMap([this](int key) { return inner(key).publisher(); }));
    upstream.send(1);
    upstream.send(2);
    // Both inners are running here. The failure of one has to detach its sibling and the upstream,
    // neither of which has completed.
    inner(1).send(Failure::failure(CombineError::notFound));
    EXPECT_EQ(sub.failure(), CombineError::notFound);
    EXPECT_EQ(inner(2).subscriberCount(), 0u);
    EXPECT_EQ(upstream.subscriberCount(), 0u);
}

TEST_F(FlatMap, SynchronousInnersAreMergedInOrder) {
    // Each inner sends v * 10, then v, and finishes within its own subscription. The inner for 1
    // is therefore done before 2 arrives, which gives 10, 1, 20, 2 and not 10, 20, 1, 2.
    rx::TestSubscriber<int> sub(
        rx::Empty<int>().prepend({1, 2, 3}).flatMap([](int v) { return rx::Just(v).prepend(v * 10); }));
    EXPECT_EQ(sub.values(), (std::vector<int>{10, 1, 20, 2, 30, 3}));
    EXPECT_TRUE(sub.isFinished());
}

TEST_F(FlatMap, LatestSwitchesToTheNewestInnerAndDropsTheOldOne) {
    rx::TestSubscriber<int, CombineError> sub(
        upstream.publisher().flatMapLatest([this](int key) { return inner(key).publisher(); }));
    upstream.send(1);
    inner(1).send(10);
    // The switch happens inside this send: inner 1 is dropped and inner 2 subscribed. The 11 sent
    // to inner 1 later finds no subscriber and is lost.
    upstream.send(2);
    EXPECT_EQ(inner(1).subscriberCount(), 0u);  // cancelled by the switch
    inner(1).send(11);
    inner(2).send(20);
    upstream.send(Failure::finished());
    EXPECT_FALSE(sub.isCompleted());  // the current inner is still running
    inner(2).send(Failure::finished());
    EXPECT_EQ(sub.values(), (std::vector<int>{10, 20}));
    EXPECT_TRUE(sub.isFinished());
}

TEST_F(FlatMap, CancellingReleasesUpstreamAndInners) {
    rx::TestSubscriber<int, CombineError> sub(
        upstream.publisher().flatMap([this](int key) { return inner(key).publisher(); }));
    upstream.send(1);
    // Cancelling has to reach two levels, the upstream and the inner already started for key 1.
    // Releasing upstream alone would still let the 10 through.
    sub.cancel();
    inner(1).send(10);
    EXPECT_TRUE(sub.values().empty());
    EXPECT_EQ(upstream.subscriberCount(), 0u);
    EXPECT_EQ(inner(1).subscriberCount(), 0u);
}

}  // namespace
