// Which view controllers a JEXNavigationController tells that they left its stack, and in which order.
#include "shared/Core/JEXNavigationController.h"

#include <gtest/gtest.h>

#include <functional>

#include "shared/Testing/CoordinatorTestSupport.h"

namespace orvio {
namespace {

using testing::EventLog;
using testing::TestScreenViewController;

class JEXNavigationControllerTest : public testing::CoordinatorFixture {
protected:
    /// A navigation controller on screen whose stack is `names` (each a logging screen; "-" a plain controller).
    std::shared_ptr<JEXNavigationController> stack(const std::vector<std::string>& names) {
        // `names` must not be empty, since the first entry becomes the navigation controller's
        // root.
        std::vector<std::shared_ptr<ui::ViewController>> vcs;
        for (const auto& n : names) {
            if (n == "-") {
                vcs.push_back(ui::make<ui::ViewController>());
            } else {
                vcs.push_back(ui::make<TestScreenViewController>(n, log));
            }
        }
        auto nav = ui::make<JEXNavigationController>(vcs.front());
        h().setRoot(nav);
        for (std::size_t i = 1; i < vcs.size(); ++i) nav->pushViewController(vcs[i], false);
        settle();
        // Setting the new root can end the navigation controller of an earlier case, which tells
        // its remaining stack into this same log. Clearing afterwards keeps those events out of
        // the next comparison.
        log->clear();
        return nav;
    }
};

TEST_F(JEXNavigationControllerTest, TellsTheControllersThatLeaveTheStack) {
    struct Case {
        const char* name;
        std::vector<std::string> stack;
        // Returns nothing, so the popped controllers that an action's call may answer are
        // discarded.
        std::function<void(JEXNavigationController&)> act;
        EventLog told;
    };
    // With two controllers the direct telling is skipped, as it needs at least three, so B's
    // single event comes from the delegate. With one there is nothing to pop and nobody to tell.
    const Case cases[] = {
        {"pop of the top", {"A", "B", "C"}, [](auto& n) { n.popViewController(true); }, {"C dismissed"}},
        {"pop to the root of 4: the middle first, then the top through the delegate",
         {"A", "B", "C", "D"},
         [](auto& n) { n.popToRootViewController(true); },
         {"B dismissed", "C dismissed", "D dismissed"}},
        {"pop to the root of 2", {"A", "B"}, [](auto& n) { n.popToRootViewController(false); }, {"B dismissed"}},
        {"pop to the root of 1", {"A"}, [](auto& n) { n.popToRootViewController(false); }, {}},
        {"a push", {"A"}, [](auto& n) { n.pushViewController(ui::make<ui::ViewController>(), false); }, {}},
        {"a plain controller in the middle is passed over",
         {"A", "-", "C"},
         [](auto& n) { n.popToRootViewController(false); },
         {"C dismissed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto nav = stack(c.stack);
        c.act(*nav);
        settle();
        EXPECT_EQ(*log, c.told);
    }
}

TEST_F(JEXNavigationControllerTest, EndTellsTheStackRootFirst) {
    {
        auto nav = stack({"A", "B"});
        // The window has to let go of the navigation controller first; otherwise the reset below
        // would not drop the last reference and the destructor would not run.
        h().setRoot(ui::make<ui::ViewController>());
        settle();
        log->clear();
        nav.reset();
    }
    // No settling is needed before this check, because the destructor tells the controllers
    // synchronously.
    EXPECT_EQ(*log, (EventLog{"A dismissed", "B dismissed"}));

    log->clear();
    {
        auto nav = stack({"A", "B", "C"});
        nav->popToRootViewController(false);
        h().setRoot(ui::make<ui::ViewController>());
        settle();
        // B and C were told during the pop. Dropping those events leaves only what the destructor
        // tells, and its stack now holds just A.
        log->clear();
        nav.reset();
    }
    EXPECT_EQ(*log, (EventLog{"A dismissed"})) << "after a pop to the root only the root is left to tell";
}

TEST_F(JEXNavigationControllerTest, OwnDelegateIsInstalledAndAnswersNoAnimator) {
    // Covers both constructors, since each one installs the delegate itself.
    for (auto nav :
         {ui::make<JEXNavigationController>(), ui::make<JEXNavigationController>(ui::make<ui::ViewController>())}) {
        ASSERT_NE(nav->jexNavDelegate(), nullptr);
        EXPECT_EQ(nav->delegate(), nav->jexNavDelegate());
        auto from = ui::make<ui::ViewController>();
        auto to = ui::make<ui::ViewController>();
        // A pop also runs the telling code, which has no effect here because `from` is a plain
        // controller. The answer must be null for every operation, so that the standard transition
        // is used.
        for (auto op : {ui::NavigationOperation::none, ui::NavigationOperation::push, ui::NavigationOperation::pop}) {
            EXPECT_EQ(nav->jexNavDelegate()->animationControllerFor(*nav, op, *from, *to), nullptr);
        }
    }
}

}  // namespace
}  // namespace orvio
