// The generic error alert of a screen coordinator and its confirming action.
#include "shared/Protocols/JEXGenericErrorHandler.h"

#include <gtest/gtest.h>

#include "shared/Testing/CoordinatorTestSupport.h"

namespace orvio {
namespace {

using testing::TestRootCoordinator;
using testing::TestScreenCoordinator;

class GenericErrorHandlerTest : public testing::CoordinatorFixture {};

TEST_F(GenericErrorHandlerTest, ConfirmingClosesThePageAndAsksTheDelegateWhenThereIsOne) {
    // Each pass builds its own window root, parent and page, so nothing from the pass with a
    // delegate reaches the one without.
    for (bool withDelegate : {true, false}) {
        SCOPED_TRACE(withDelegate);
        auto windowRoot = ui::make<ui::ViewController>();
        h().setRoot(windowRoot);
        auto parent = std::make_shared<TestRootCoordinator>(windowRoot);
        auto page = TestScreenCoordinator::make(JEXScreenType::collection("c1"), "collection", log);
        windowRoot->present(page->rootViewController(), false);
        settle();
        parent->add(page);
        // The parent holds the page as a child in both passes; only the delegate link differs.
        if (withDelegate) parent->setAsDismissalDelegate(*page);

        auto alert = handleGenericError(page);
        settle();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(h().presentedAlert(), alert);
        EXPECT_EQ(alert->describeLine(), "Alert \"Something went wrong\" \"Please try again later\" [OK]");

        // The test gives up its own references here, so that afterwards the weak pointer shows
        // whether anything else still holds the page.
        std::weak_ptr<TestScreenCoordinator> weakPage = page;
        page.reset();
        alert.reset();
        ASSERT_TRUE(h().tapAction("OK"));
        settle();
        EXPECT_EQ(windowRoot->presentedViewController(), nullptr) << "the page is closed";
        // With a delegate, confirming empties the parent's children and the page is freed. Without
        // one the page is closed on screen, but the parent's child list keeps the coordinator
        // alive.
        EXPECT_EQ(parent->childCoordinators().empty(), withDelegate);
        EXPECT_EQ(weakPage.expired(), withDelegate);
    }
}

// The page is never presented: creating the action touches neither the screen nor the delegate.
TEST_F(GenericErrorHandlerTest, EachReadGivesANewOkAction) {
    auto page = TestScreenCoordinator::make(JEXScreenType::collection("c1"), "collection", log);
    auto a = okDismissAction(page);
    auto b = okDismissAction(page);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->title(), "OK");
    EXPECT_EQ(a->style(), ui::AlertAction::Style::defaultStyle);
}

}  // namespace
}  // namespace orvio
