// A child profile made through every step against the stand-in services: the catalogue's avatars, the user-data
// service's new profile with what the viewer chose, the profile active afterwards and in the family's list; then
// it is deleted again.
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/Calendar.h"
#include "rx/TestSubscriber.h"
#include "shared/Core/JEXNavigationController.h"
#include "shared/Core/JEXScreenCoordinatorTable.h"
#include "shared/Routing/JEXScreenTypeResolver.h"
#include "shared/Subprofiles/SubprofilesTestSupport.h"
#include "shared/Testing/AppServicesTest.h"
#include "shared/Testing/CoordinatorTestSupport.h"
#include "tvOS/Application/JEXLinkAccountManager.h"
#include "tvOS/Application/ReconsentCheckController.h"
#include "tvOS/Screens/Subprofiles/SubprofileAvatarListViewController.h"
#include "tvOS/Screens/Subprofiles/SubprofileChannelFilterViewController.h"
#include "tvOS/Screens/Subprofiles/SubprofileNameInputCoordinator.h"
#include "tvOS/Screens/Subprofiles/SubprofileStepScreens.h"
#include "tvOS/Screens/Subprofiles/SubprofileTypeViewController.h"
#include "ui/Harness.h"
#include "ui/Keyboard.h"

namespace orvio {
namespace {

class SubprofileCreationIntegrationTest : public testing::AppServicesTest {
protected:
    void SetUp() override {
        account = gigya;
        AppServicesTest::SetUp();
        manager = SubprofilesManager::make(gigya, config);
        managerOverride.emplace(SubprofilesManager::overrideForTest(manager));
        linkOverride.emplace(JEXLinkAccountManager::overrideForTest(
            JEXLinkAccountManager::make(JEXLinkAccountManager::makeService(*config))));
        ReconsentCheckController().setLastCheckTime(now());
        harness.emplace();
        tableScope.emplace();
        registerSubprofileStepScreens(JEXScreenCoordinatorTable::shared());
        picker = testing::TestScreenCoordinator::make(JEXScreenType::Subprofiles{}, "picker",
                                                      std::make_shared<testing::EventLog>());
        nav = ui::make<JEXNavigationController>(picker->screen());
        harness->setRoot(nav);
    }
    void TearDown() override {
        picker.reset();
        nav.reset();
        settle();
        tableScope.reset();
        harness.reset();
        linkOverride.reset();
        managerOverride.reset();
        manager.reset();
        AppTest::TearDown();
    }

    template <class VC>
    std::shared_ptr<VC> waitFor() {
        std::shared_ptr<VC> screen;
        EXPECT_TRUE(runUntil([&] {
            harness->settle();
            screen = std::dynamic_pointer_cast<VC>(nav->topViewController());
            return screen != nullptr;
        })) << harness->describe();
        return screen;
    }
    void typeAndReturn(const std::string& text) {
        ASSERT_TRUE(runUntil([] { return ui::Keyboard::shared().isVisible(); })) << harness->describe();
        ui::Keyboard::shared().typeText(text);
        ui::Keyboard::shared().pressReturn();
        harness->settle();
    }

    std::shared_ptr<testing::FakeGigya> gigya = std::make_shared<testing::FakeGigya>();
    std::shared_ptr<SubprofilesManager> manager;
    std::optional<core::ScopedOverride<SubprofilesManager>> managerOverride;
    std::optional<core::ScopedOverride<JEXLinkAccountManager>> linkOverride;
    std::optional<ui::testing::Harness> harness;
    std::optional<JEXScreenCoordinatorTable::Scope> tableScope;
    std::shared_ptr<testing::TestScreenCoordinator> picker;
    std::shared_ptr<JEXNavigationController> nav;
};

TEST_F(SubprofileCreationIntegrationTest, AChildProfileIsMadeThroughEveryStepAndBecomesActive) {
    picker->performStandardNavigationRouting(toLink(subprofileCreationScreenType()));
    harness->settle();
    typeAndReturn("Kim");

    auto avatars = waitFor<SubprofileAvatarListViewController>();
    ASSERT_NE(avatars, nullptr) << "the catalogue's avatars have loaded";
    ASSERT_FALSE(avatars->standardAvatars().empty());
    const restkit::Image chosen = avatars->standardAvatars().front();
    harness->press(ui::PressType::select);

    ASSERT_NE(waitFor<SubprofileTypeViewController>(), nullptr);
    harness->press(ui::PressType::select);  // a child's profile
    const std::int64_t year = foundation::Calendar::current().year(dispatch::now()) - 8;
    typeAndReturn(std::to_string(year));

    auto filter = waitFor<SubprofileChannelFilterViewController>();
    ASSERT_NE(filter, nullptr);
    harness->press(ui::PressType::downArrow);
    harness->press(ui::PressType::select);  // an eight-year-old starts with both channels: JEX Bexil off
    harness->press(ui::PressType::downArrow);
    harness->press(ui::PressType::select);  // done
    ASSERT_TRUE(runUntil([&] {
        harness->settle();
        return nav->viewControllers().size() == 1;
    })) << harness->describe();

    const auto active = manager->activeSubprofile();
    ASSERT_TRUE(active);
    EXPECT_EQ(active->displayName(), "Kim");

    rx::TestSubscriber<SubprofilesManager::Profiles, SubprofilesError> listed(manager->loadSubprofiles(std::nullopt));
    ASSERT_TRUE(runUntil([&] { return listed.isCompleted(); }));
    settle();
    ASSERT_EQ(listed.valueCount(), 1u);
    const auto lists = listed.values();
    const auto& profiles = lists.front();
    const auto kim = std::find_if(profiles.begin(), profiles.end(),
                                  [&](const restkit::Subprofile& p) { return p.uid() == active->uid(); });
    ASSERT_NE(kim, profiles.end()) << "the new profile is in the family's list";
    EXPECT_TRUE(kim->isChild());
    EXPECT_EQ(kim->birthYear(), year);
    EXPECT_EQ(kim->channelFilter(), "jex4wumbly");
    EXPECT_EQ(kim->avatar(), chosen.url);

    std::optional<bool> deleted;
    manager->deleteSubprofile(*kim,
                              [&](const core::Result<core::Void, SubprofilesError>& r) { deleted = r.has_value(); });
    ASSERT_TRUE(runUntil([&] { return deleted.has_value(); }));
    EXPECT_TRUE(*deleted);
    EXPECT_FALSE(manager->activeSubprofile()) << "the deleted profile is no longer active";
}

}  // namespace
}  // namespace orvio
