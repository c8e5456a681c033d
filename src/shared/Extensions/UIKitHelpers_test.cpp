// The front view controller and the add-then-configure helper.
#include <gtest/gtest.h>

#include "shared/Extensions/UIKitHelpers.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/UiTestSupport.h"

namespace orvio {
namespace {

class FrontControllerTest : public ui::test::UiTest {};

TEST_F(FrontControllerTest, FollowsNavigationTabsAndPresentations) {
    EXPECT_EQ(getFrontViewController(nullptr), nullptr);

    auto tabs = ui::make<ui::TabBarController>();
    h().setRoot(tabs);
    EXPECT_EQ(getFrontViewController(), tabs) << "no selection, nothing presented: the tab bar controller";
    auto presented = ui::make<ui::ViewController>();
    tabs->present(presented, false);
    h().settle();
    EXPECT_EQ(getFrontViewController(), presented);
    presented->dismiss(false);
    h().settle();

    auto first = ui::make<ui::ViewController>();
    auto navigation = ui::make<ui::NavigationController>(first);
    h().setRoot(navigation);
    auto modal = ui::make<ui::ViewController>();
    first->present(modal, false);
    h().settle();
    EXPECT_EQ(getFrontViewController(), modal) << "the visible controller presents another";

    auto empty = ui::make<ui::NavigationController>();
    EXPECT_EQ(getFrontViewController(empty), nullptr) << "a navigation controller without a visible controller";
}

TEST_F(FrontControllerTest, AddThenConfigureSeesTheSuperview) {
    auto parent = ui::make<ui::View>();
    auto child = ui::make<ui::View>();
    bool hadSuperview = false;
    auto returned = add(*parent, child, [&](ui::View& v) { hadSuperview = v.superview() == parent; });
    EXPECT_EQ(returned, child);
    EXPECT_TRUE(hadSuperview);
}

}  // namespace
}  // namespace orvio
