/*
 * Takes two activities through the registry: the second displaces the first as current, then both
 * are invalidated, and the list must show them in that order. Activities are compared by pointer,
 * so equal types do not make them equal.
 */
#include <gtest/gtest.h>

#include "activity/UserActivity.h"
#include "testing/MainLoopTest.h"

namespace activity {
namespace {

class UserActivityTest : public testing_support::MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        // The registry outlives each test, so anything left in it by an earlier one would upset
        // the count of invalidated activities.
        UserActivityRegistry::shared().reset();
    }
};

TEST_F(UserActivityTest, TheRegistryAnswersTheCurrentAndTheInvalidatedActivities) {
    auto& registry = UserActivityRegistry::shared();
    auto watching = UserActivity::make("org.example.watching");
    watching->setExternalMediaContentIdentifier("HRBL0103");
    watching->becomeCurrent();
    EXPECT_EQ(registry.current(), watching);
    auto next = UserActivity::make("org.example.watching");
    next->setExternalMediaContentIdentifier("HRBL0104");
    next->becomeCurrent();
    EXPECT_EQ(registry.current(), next);
    watching->invalidate();
    EXPECT_EQ(registry.current(), next);  // not current any more: nothing changes
    next->invalidate();
    next->invalidate();  // once only
    EXPECT_EQ(registry.current(), nullptr);
    ASSERT_EQ(registry.invalidated().size(), 2u);
    EXPECT_EQ(registry.invalidated()[0]->externalMediaContentIdentifier(), "HRBL0103");
    EXPECT_EQ(registry.invalidated()[1], next);
    EXPECT_TRUE(next->isInvalidated());
}

}  // namespace
}  // namespace activity
