/*
 * Checks the table-backed factory and its wrapper against rows that the tests install themselves.
 * The first fixture covers building, refusal and spinner forwarding; the second puts real
 * coordinator trees under a window root to check which children leave when a presented screen is
 * cleared. Test coordinators record their events in a shared log, which shows that calls on the
 * wrapper reach them.
 */
#include "tvOS/Application/ScreenTableScreens.h"

#include <gtest/gtest.h>

#include "shared/Core/JEXNavigationController.h"
#include "shared/Core/JEXScreenCoordinatorTable.h"
#include "shared/Testing/CoordinatorTestSupport.h"
#include "tvOS/Components/Aggregation/JEXAggregationController.h"
#include "ui/toolkit/CollectionViewLayout.h"
#include "ui/toolkit/Object.h"

namespace orvio {
namespace {

class ScreenTableScreensTest : public testing::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The table is shared, and these tests depend on some rows being absent, so each test
        // works inside its own Scope. It opens after the base set-up and closes before the base
        // tear-down.
        scope.emplace();
    }
    void TearDown() override {
        scope.reset();
        AppTest::TearDown();
    }
    // Optional so that SetUp and TearDown, not the fixture's construction and destruction, decide
    // when the scope begins and ends.
    std::optional<JEXScreenCoordinatorTable::Scope> scope;
    std::shared_ptr<testing::EventLog> log = std::make_shared<testing::EventLog>();
};

TEST_F(ScreenTableScreensTest, AScreenWithARowIsItsCoordinatorAndOneWithoutOrRefusedIsNone) {
    auto& table = JEXScreenCoordinatorTable::shared();
    std::optional<JEXScreenType> channelAsked;
    table.setRow(JEXScreenType::Tag::home, [this](const JEXScreenType& type) -> std::shared_ptr<JEXCoordinator> {
        return testing::TestScreenCoordinator::make(type, "home", log);
    });
    // This builder captures locals by reference, so it may run only while the test body does. It
    // records the type it was asked for, so that the payload can be examined afterwards.
    table.setRow(JEXScreenType::Tag::channel, [&](const JEXScreenType& type) -> std::shared_ptr<JEXCoordinator> {
        channelAsked = type;
        return testing::TestScreenCoordinator::make(type, "channel", log);
    });
    table.setRow(JEXScreenType::Tag::settings, [](const JEXScreenType&) { return nullptr; });  // refuses

    ScreenTableScreens screens;
    auto home = screens.makeHome();
    // The cast shows that the factory returned its wrapper; the expectations after it show that
    // the wrapper reaches the row's coordinator.
    ASSERT_NE(std::dynamic_pointer_cast<CoordinatorScreen>(home), nullptr);
    EXPECT_EQ(home->rootViewController()->typeName(), "TestScreen(home)");
    home->start();
    EXPECT_EQ(log->back(), "home start");

    auto channel = screens.makeChannel({"jex4wumbly", "JEX Wumbly", nullptr});
    // The test coordinator was given no channel id, so this value comes from the wrapper.
    EXPECT_EQ(channel->channelId(), "jex4wumbly");
    ASSERT_TRUE(channelAsked);
    const auto* payload = std::get_if<JEXScreenType::Channel>(&channelAsked->value());
    ASSERT_NE(payload, nullptr);
    // The tab's display name must arrive as the default title, together with the tab bar mark.
    EXPECT_EQ(payload->defaultTitle, "JEX Wumbly");
    EXPECT_TRUE(payload->isTabbarItem);

    EXPECT_EQ(screens.makeSearch(), nullptr) << "no row";
    EXPECT_EQ(screens.makeLoginUplift(), nullptr) << "no row";
    EXPECT_EQ(screens.makeSettings(), nullptr) << "the row refuses";
}

// An aggregation screen as far as its spinner goes.
class SpinnerAggregationScreen final : public ui::ViewController, public JEXAggregationController {
public:
    // Only the spinner and its backdrop matter to these tests; the overrides that return null or
    // do nothing merely complete the interface.
    std::shared_ptr<ui::ActivityIndicatorView> spinner = ui::make<ui::ActivityIndicatorView>();
    std::shared_ptr<ui::View> backdrop = ui::make<ui::View>();
    CollectionViewEventIndexTracker shown;

    ui::ViewController& aggregationViewController() override { return *this; }
    std::shared_ptr<ui::CollectionView> mainCV() const override { return nullptr; }
    std::shared_ptr<ui::ActivityIndicatorView> spinnerView() const override { return spinner; }
    std::shared_ptr<ui::View> spinnerContainer() const override { return backdrop; }
    CollectionViewEventIndexTracker& collectionViewAnalyticsRegister() override { return shown; }
    std::shared_ptr<const JEXAggregationViewModelProvider> aggViewModel() const override { return nullptr; }
    void didSelectNavigationLink(const JEXLink&) override {}
    std::shared_ptr<JEXFeaturedRailView> featuredRailView() const override { return nullptr; }
};

// A tab's coordinator whose root is the navigation controller holding its aggregation screen.
class SpinnerTabCoordinator final : public JEXScreenCoordinator {
public:
    explicit SpinnerTabCoordinator(const JEXScreenType& type)
        : JEXScreenCoordinator(type), nav(ui::make<JEXNavigationController>(screen)) {}
    // Root and screen differ on purpose. The root is a navigation controller and no spinner
    // screen, so showSpinner works only if the wrapper asks for viewController().
    std::shared_ptr<ui::ViewController> rootViewController() const override { return nav; }
    std::shared_ptr<ui::ViewController> viewController() const override { return screen; }
    void start() override {}

    // Must stay declared before `nav`: members are initialised in declaration order, and the
    // constructor passes `screen` to the navigation controller.
    std::shared_ptr<SpinnerAggregationScreen> screen = ui::make<SpinnerAggregationScreen>();
    std::shared_ptr<JEXNavigationController> nav;
};

TEST_F(ScreenTableScreensTest, TheSpinnerReachesAnAggregationScreenBehindItsTabsNavigationController) {
    auto& table = JEXScreenCoordinatorTable::shared();
    // Keeps the coordinator that the row builds, so the test can look at the screen behind the
    // wrapper.
    std::shared_ptr<SpinnerTabCoordinator> made;
    table.setRow(JEXScreenType::Tag::channel, [&](const JEXScreenType& type) -> std::shared_ptr<JEXCoordinator> {
        made = std::make_shared<SpinnerTabCoordinator>(type);
        return made;
    });
    table.setRow(JEXScreenType::Tag::home, [this](const JEXScreenType& type) -> std::shared_ptr<JEXCoordinator> {
        return testing::TestScreenCoordinator::make(type, "home", log);
    });

    ScreenTableScreens screens;
    auto channel = screens.makeChannel({"jex4wumbly", "JEX Wumbly", nullptr});
    ASSERT_TRUE(made);
    made->screen->spinner->setHidesWhenStopped(true);
    // Starts hidden, so finding it visible later shows that the full-screen request revealed it.
    made->screen->backdrop->setHidden(true);
    channel->showSpinner({.show = true, .fullscreen = true});
    settle();
    EXPECT_TRUE(made->screen->spinner->isAnimating());
    EXPECT_FALSE(made->screen->backdrop->isHidden()) << "full screen";
    channel->showSpinner({.show = false, .fullscreen = false});
    // Half a second passes before the hidden state is checked, so the hiding need not be complete
    // at once.
    advance(0.5);
    EXPECT_FALSE(made->screen->spinner->isAnimating());
    EXPECT_TRUE(made->screen->backdrop->isHidden());

    screens.makeHome()->showSpinner(
        {.show = true, .fullscreen = false});  // a screen without a spinner of this kind: nothing happens
    settle();
}

class PresentedCoordinatorsTest : public testing::CoordinatorFixture {};

// One tab holds the presented coordinator, with a child of its own, and a second one that is not
// presented; another tab holds an unrelated child. Clearing must take only the first and its
// subtree.
TEST_F(PresentedCoordinatorsTest, OnlyTheCoordinatorOfTheScreenPresentedOverTheRootGoesWithItsChildren) {
    using testing::TestScreenCoordinator;
    auto root = ui::make<ui::ViewController>();
    h().setRoot(root);
    auto tab = std::make_shared<testing::TestRootCoordinator>(ui::make<JEXNavigationController>());
    auto presented = TestScreenCoordinator::make(JEXScreenType::show({"s"}), "show", log);
    auto grandchild = TestScreenCoordinator::make(JEXScreenType::show({"t"}), "player", log);
    auto pushed = TestScreenCoordinator::make(JEXScreenType::show({"u"}), "pushed", log);
    presented->add(grandchild);
    tab->add(presented);
    tab->add(pushed);
    auto otherTab = std::make_shared<testing::TestRootCoordinator>(ui::make<JEXNavigationController>());
    auto otherChild = TestScreenCoordinator::make(JEXScreenType::show({"v"}), "other", log);
    otherTab->add(otherChild);
    CoordinatorScreen screen(tab, std::nullopt);
    CoordinatorScreen other(otherTab, std::nullopt);

    // With nothing presented, the call returns early and both children stay.
    screen.removePresentedCoordinators();  // nothing presented yet
    EXPECT_EQ(tab->childCoordinators().size(), 2u);

    root->present(presented->rootViewController(), false);
    h().settle();
    screen.removePresentedCoordinators();
    // Same call on the tab that does not own the presented screen: its search finds nothing, so
    // its child must survive.
    other.removePresentedCoordinators();
    ASSERT_EQ(tab->childCoordinators().size(), 1u);
    EXPECT_EQ(tab->childCoordinators().front(), pushed);
    // `presented` is still held by the test, so its own child list can be checked after it has
    // left the tab.
    EXPECT_TRUE(presented->childCoordinators().empty()) << "its children go with it";
    EXPECT_EQ(otherTab->childCoordinators().size(), 1u) << "a tab without that screen keeps its children";
}

}  // namespace
}  // namespace orvio
