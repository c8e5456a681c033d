// The login prompt and its coordinator through the UI harness: the texts and button, the background picture, the
// module interaction and the screen view, and the push of the link-your-TV screen.
#include <gtest/gtest.h>

#include "analytics/Core/Context/ContextReaders.h"
#include "shared/Core/JEXNavigationController.h"
#include "shared/Extensions/UIColorExtensions.h"
#include "shared/Testing/CoordinatorTestSupport.h"
#include "tvOS/Screens/LoginUplift/JEXLoginUpliftCoordinator.h"
#include "tvOS/Testing/AppManagersTest.h"

namespace orvio {
namespace {

class LoginUpliftTest : public testing::WithAppManagers<testing::CoordinatorFixture> {
protected:
    void SetUp() override {
        WithAppManagers::SetUp();
        // The bus emitter posts events on the environment's centre. The re-consent check of each appearance asks for
        // the link status.
        fake->route([](const foundation::URLRequest& r) { return r.url().path().ends_with("/ctv/status"); },
                    Answer::json(404, R"({"message":"device not linked"})"));
        addRow(JEXScreenType::Tag::linkAccount, "link");
        for (const char* name : {"Screen.Viewed", "Module.Interact"}) {
            observers.push_back(notificationCenter->addObserver(name, [this](const foundation::Notification& n) {
                const auto* context = std::any_cast<analytics::ContextDict>(&n.userInfo);
                events.emplace_back(n.name, context ? analytics::readers::text(*context, "URI").value_or("") : "");
            }));
        }
    }
    void TearDown() override {
        observers.clear();
        WithAppManagers::TearDown();
    }
    std::shared_ptr<JEXLoginUpliftCoordinator> makeShown(std::vector<ui::Image> backgrounds) {
        auto c = JEXLoginUpliftCoordinator::make(
            JEXScreenType::LoginUplift{},
            [backgrounds](std::function<void(std::vector<ui::Image>)> done) { done(backgrounds); });
        nav = ui::make<JEXNavigationController>(c->rootViewController());
        h().setRoot(nav);
        c->start();
        h().settle();
        return c;
    }

    std::shared_ptr<JEXNavigationController> nav;
    std::vector<std::pair<std::string, std::string>> events;
    std::vector<foundation::NotificationObserver> observers;
};

TEST_F(LoginUpliftTest, OnlyTheLoginPromptScreenTypeMakesACoordinator) {
    EXPECT_EQ(JEXLoginUpliftCoordinator::make(JEXScreenType::LinkAccount{}), nullptr);
    EXPECT_EQ(JEXLoginUpliftCoordinator::make(JEXScreenType::Settings{}), nullptr);
    EXPECT_NE(JEXLoginUpliftCoordinator::make(JEXScreenType::LoginUplift{}), nullptr);
}

TEST_F(LoginUpliftTest, ThePromptShowsItsTextsTheFirstPictureAndAFocusedButton) {
    auto c = makeShown({ui::Image::withSize({1920, 1080}), ui::Image::withSize({10, 10})});
    auto screen = c->upliftViewController();
    ASSERT_TRUE(screen->backgroundImage().has_value());
    EXPECT_EQ(screen->backgroundImage()->size().width, 1920);
    EXPECT_TRUE(nav->isNavigationBarHidden());
    const auto text = h().describe();
    EXPECT_NE(text.find("* Button \"EASY, GET STARTED\""), std::string::npos) << text;
    EXPECT_NE(text.find("Anytime, anywhere."), std::string::npos) << text;
    EXPECT_NE(text.find("\"www.orvio.example/orviologin\""), std::string::npos) << text;
    EXPECT_EQ(screen->headerLabel()->accessibilityTraits(), ui::AccessibilityTraits::header);
    // The info icon is drawn in its tint, 70 % white: a template image, as the catalogue declares it.
    ASSERT_TRUE(screen->infoIconView()->image());
    EXPECT_EQ(screen->infoIconView()->image()->renderingMode(), ui::ImageRenderingMode::alwaysTemplate);
    EXPECT_EQ(screen->infoIconView()->tintColor(), orvioWhite70());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], (std::pair<std::string, std::string>{"Screen.Viewed", "app://screen/login-prompt"}));

    auto none = makeShown({});
    EXPECT_FALSE(none->upliftViewController()->backgroundImage().has_value());
}

TEST_F(LoginUpliftTest, TheButtonRecordsTheInteractionAndPushesTheLinkScreen) {
    auto c = makeShown({});
    events.clear();
    h().press(ui::PressType::select);
    ASSERT_GE(events.size(), 1u);
    EXPECT_EQ(events[0].first, "Module.Interact");
    ASSERT_EQ(c->childCoordinators().size(), 1u);
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    ASSERT_EQ(log->size(), 1u);
    EXPECT_EQ(log->back(), "link#1 start (kept) (delegate)");

    // Back from the link screen: the child is dropped and the prompt reports a new screen view.
    events.clear();
    h().press(ui::PressType::menu);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_TRUE(c->childCoordinators().empty());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].first, "Screen.Viewed");
}

}  // namespace
}  // namespace orvio
