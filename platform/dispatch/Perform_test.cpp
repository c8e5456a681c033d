#include "dispatch/Perform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "testing/MainLoopTest.h"

namespace {

using dispatch::cancelAllPerforms;
using dispatch::cancelPerforms;
using dispatch::pendingPerformCount;
using dispatch::performAfter;

class PerformTest : public testing_support::MainLoopTest {
protected:
    std::vector<std::string> ran;
    int ownerA = 0;
    int ownerB = 0;
};

TEST_F(PerformTest, RunsAfterTheDelayOnTheVirtualClockAndIsThenForgotten) {
    performAfter(&ownerA, "hide", 2.0, [&] { ran.push_back("hide"); });
    performAfter(&ownerA, "show", 0, [&] { ran.push_back("show"); });
    EXPECT_TRUE(ran.empty()) << "never inline";
    advance(1.999);
    EXPECT_EQ(ran, (std::vector<std::string>{"show"}));
    advance(0.001);
    EXPECT_EQ(ran, (std::vector<std::string>{"show", "hide"}));
    EXPECT_EQ(pendingPerformCount(&ownerA), 0u);
}

TEST_F(PerformTest, CancellingTouchesOnlyThatOwnersItemsWithThatKey) {
    performAfter(&ownerA, "update", 1, [&] { ran.push_back("A update 1"); });
    performAfter(&ownerA, "update", 2, [&] { ran.push_back("A update 2"); });
    performAfter(&ownerA, "other", 1, [&] { ran.push_back("A other"); });
    performAfter(&ownerB, "update", 1, [&] { ran.push_back("B update"); });
    EXPECT_EQ(pendingPerformCount(&ownerA, "update"), 2u);

    cancelPerforms(&ownerA, "update");
    EXPECT_EQ(pendingPerformCount(&ownerA, "update"), 0u);
    EXPECT_EQ(pendingPerformCount(&ownerA), 1u);
    advance(5);
    EXPECT_EQ(ran, (std::vector<std::string>{"A other", "B update"}));

    ran.clear();
    performAfter(&ownerA, "x", 1, [&] { ran.push_back("A x"); });
    performAfter(&ownerA, "y", 1, [&] { ran.push_back("A y"); });
    performAfter(&ownerB, "x", 1, [&] { ran.push_back("B x"); });
    cancelAllPerforms(&ownerA);
    cancelPerforms(&ownerA, "nothing pending");  // harmless
    advance(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"B x"}));
}

TEST_F(PerformTest, ThePerformAndCancelPreviousPatternDebounces) {
    // Each keystroke cancels the pending search and files a new one: only the last runs, a delay after it.
    auto keystroke = [&](std::string text) {
        cancelPerforms(&ownerA, "search");
        performAfter(&ownerA, "search", 0.5, [&, text] { ran.push_back(text); });
    };
    keystroke("h");
    advance(0.3);
    keystroke("ha");
    advance(0.3);
    keystroke("har");
    advance(0.49);
    EXPECT_TRUE(ran.empty());
    advance(0.01);
    EXPECT_EQ(ran, (std::vector<std::string>{"har"}));
}

TEST_F(PerformTest, APerformMayFileAnotherUnderItsOwnKeyAndCancellingReleasesCaptures) {
    int count = 0;
    std::function<void()> tick = [&] {
        if (++count < 3) performAfter(&ownerA, "tick", 1, tick);
    };
    performAfter(&ownerA, "tick", 1, tick);
    advance(10);
    EXPECT_EQ(count, 3);

    auto held = std::make_shared<int>(1);
    std::weak_ptr<int> watch = held;
    performAfter(&ownerA, "hold", 60, [held] {});
    held.reset();
    EXPECT_FALSE(watch.expired());
    cancelPerforms(&ownerA, "hold");
    settle();
    EXPECT_TRUE(watch.expired()) << "a cancelled perform lets go of what it captured";
}

/// An owner that lives until the process ends (a coordinator the application object holds) cancels its performs from
/// its destructor at exit: made before the table of performs, it is destroyed after it. In a process of its own, so
/// that the table is made in the test.
TEST(PerformAtExitTest, AnOwnerDestroyedAtExitMayStillCancel) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            struct Owner {
                ~Owner() { cancelAllPerforms(this); }
            };
            static Owner owner;
            performAfter(&owner, "later", 60, [] {});
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
