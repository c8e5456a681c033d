/*
 * Tests a published property as a source of values and as the target of assign. As a source it
 * replays its current value and then sends each assignment from inside set(). As a target it is
 * fed either through a subscription the property itself stores, or through a setter on an object
 * that the caller's handle refers to weakly.
 */
#include "rx/Published.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "rx/PassthroughSubject.h"
#include "rx/TestSubscriber.h"

namespace {

struct Screen {
    rx::Published<std::string> title{"loading"};
};

TEST(Published, ReplaysCurrentValueAtSubscriptionThenEveryAssignmentIncludingEqualOnes) {
    Screen screen;
    // Set before anyone subscribes, so "loading" is not part of what `sub` sees.
    screen.title.set("home");
    rx::TestSubscriber<std::string> sub(screen.title.publisher());
    EXPECT_EQ(sub.values(), std::vector<std::string>{"home"});  // synchronously, at subscription
    screen.title.set("home");
    screen.title.set("show");
    EXPECT_EQ(sub.values(), (std::vector<std::string>{"home", "home", "show"}));
    EXPECT_FALSE(sub.isCompleted());
}

TEST(Published, SubscriberReadingThePropertySeesTheNewValue) {
    Screen screen;
    std::vector<std::string> seen;
    auto sub =
        screen.title.publisher().sink([&](const std::string& v) { seen.push_back(v + "/" + screen.title.get()); });
    screen.title.set("home");
    // The left half is the value delivered, the right half the one read back. If set() emitted
    // before storing, the second entry would be "home/loading".
    EXPECT_EQ(seen, (std::vector<std::string>{"loading/loading", "home/home"}));
}

TEST(Published, NeverCompletesEvenWhenReleased) {
    rx::TestSubscriber<int> sub;
    {
        rx::Published<int> value(1);
        sub.subscribe(value.publisher());
    }
    EXPECT_EQ(sub.values(), std::vector<int>{1});
    EXPECT_FALSE(sub.isCompleted());
}

TEST(Published, AssignFeedsAnotherPropertyForAsLongAsItLives) {
    rx::PassthroughSubject<int> source;
    auto target = std::make_unique<rx::Published<int>>(0);
    // This overload returns no handle: the subscription is stored in `target`. The map turns the 1
    // sent below into 10.
    source.publisher().map([](int v) { return v * 10; }).assign(*target);
    source.send(1);
    EXPECT_EQ(target->get(), 10);
    target.reset();
    EXPECT_EQ(source.subscriberCount(), 0u);  // the subscription went with the property
}

class Model : public std::enable_shared_from_this<Model> {
public:
    void setCount(int c) { count_ = c; }
    int count() const { return count_; }

private:
    int count_ = 0;
};

TEST(Published, AssignToAnObjectHoldsItWeakly) {
    rx::PassthroughSubject<int> source;
    auto model = std::make_shared<Model>();
    // Unlike assigning to a property, this returns a handle that the caller must keep for as long
    // as updates are wanted.
    auto sub = source.publisher().assign(model, &Model::setCount);
    source.send(3);
    EXPECT_EQ(model->count(), 3);
    std::weak_ptr<Model> weak = model;
    model.reset();
    // Expires at once because `model` was the only owner; a strong reference inside the
    // subscription would keep it alive.
    EXPECT_TRUE(weak.expired());
    // The subscription is still active here, but locking the weak pointer fails and the setter is
    // skipped.
    source.send(4);  // nothing to set, nothing breaks
}

}  // namespace
