// The re-consent request reaches the viewer on whichever tab is in front: the app's screens, built as the app
// builds them, in the platform's tab bar.
#include <gtest/gtest.h>

#include "ScreenFamilies.h"
#include "device-link/LinkedAccountConsent.h"
#include "shared/Core/JEXScreenCoordinatorTable.h"
#include "shared/Extensions/UIKitHelpers.h"
#include "shared/Testing/CoordinatorTestSupport.h"
#include "tvOS/Application/JEXLinkAccountManager.h"
#include "tvOS/Application/ScreenTableScreens.h"
#include "tvOS/Testing/AppManagersTest.h"
#include "ui/toolkit/AlertController.h"
#include "ui/toolkit/TabBarController.h"

namespace orvio {
namespace {

class TabsReconsentTest : public testing::WithAppManagers<testing::CoordinatorFixture> {
protected:
    void SetUp() override {
        WithAppManagers::SetUp();
        // What the screens ask for when they appear stays unanswered: no load ends in an alert over the tabs.
        fake->setUnroutedHandler([](const foundation::URLRequest&) {});
        fake->setHoldMode(true);
        registerScreenFamilies(JEXScreenCoordinatorTable::shared());
        addRow(JEXScreenType::Tag::reconsent, "reconsent");
    }
    void TearDown() override {
        // The loads still held end (cancelled), so nothing they hold outlives the test.
        for (int round = 0; round < 5 && !fake->pending().empty(); ++round) {
            for (const auto& request : fake->pending()) fake->fail(request.id, foundation::URLErrorCode::Cancelled);
            h().settle();
        }
        WithAppManagers::TearDown();
    }
    void postConsentRequired() {
        JEXLinkAccountManager::UserInfo info;
        info[std::string(devicelink::LinkedAccountConsent::UserInfoKey)] =
            devicelink::LinkedAccountConsent{false, "Terms changed.", std::nullopt};
        notificationCenter->post(JEXLinkAccountManager::kConsentRequiredNotification, {}, info);
        h().settle();
    }
};

TEST_F(TabsReconsentTest, EveryTabThatObservesReconsentPresentsItWhenInFront) {
    ScreenTableScreens screens;
    struct Tab {
        const char* name;
        std::shared_ptr<AppScreenCoordinator> screen;
        bool presents;
    };
    const Tab tabs[] = {
        {"Home", screens.makeHome(), true},
        {"Search", screens.makeSearch(), true},
        {"Watch Live", screens.makeWatchLive(), false},
        {"Channels & Categories", screens.makeChannelsCategories(), true},
        {"JEX Wumbly", screens.makeChannel({"jex4wumbly", "JEX Wumbly", nullptr}), true},
    };
    std::vector<std::shared_ptr<ui::ViewController>> roots;
    for (const auto& tab : tabs) {
        ASSERT_NE(tab.screen, nullptr) << tab.name;
        ASSERT_EQ(std::dynamic_pointer_cast<CoordinatorScreen>(tab.screen) != nullptr, true)
            << tab.name << " is the app's own screen, not a placeholder";
        roots.push_back(tab.screen->rootViewController());
    }
    auto tabBar = ui::make<ui::TabBarController>();
    tabBar->setViewControllers(roots, false);
    h().setRoot(tabBar);
    for (std::size_t i = 0; i < std::size(tabs); ++i) {
        SCOPED_TRACE(tabs[i].name);
        tabBar->setSelectedIndex(static_cast<int>(i));
        h().settle();
        // A screen that cannot load without its services (watch live) says so over the tabs: closed first.
        if (std::dynamic_pointer_cast<ui::AlertController>(getFrontViewController())) {
            tabBar->dismiss(false);
            h().settle();
        }
        const auto before = built.size();
        postConsentRequired();
        EXPECT_EQ(built.size() - before, tabs[i].presents ? 1u : 0u);
        if (tabs[i].presents) {
            const auto front = getFrontViewController();
            ASSERT_NE(front, nullptr);
            EXPECT_EQ(front->typeName(), "TestScreen(reconsent#" + std::to_string(built.size()) + ")");
            // Back to the tab for the next one.
            if (tabBar->presentedViewController()) {
                tabBar->dismiss(false);
            } else if (auto nav = front->navigationController()) {
                nav->popToRootViewController(false);
            }
            h().settle();
        }
    }
}

}  // namespace
}  // namespace orvio
