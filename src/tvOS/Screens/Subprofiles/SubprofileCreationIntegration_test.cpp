// A child profile made through every step against the stand-in services: the catalogue's avatars, the user-data
// service's new profile with what the viewer chose, the profile active afterwards and in the family's list; then
// it is deleted again. And the same round trip as the viewer makes it from the who's-watching picker: the new
// profile listed in the picker, chosen there, and deleted from its edit screen.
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
#include "tvOS/Screens/Subprofiles/EditSubprofileCoordinator.h"
#include "tvOS/Screens/Subprofiles/SubprofileAvatarListViewController.h"
#include "tvOS/Screens/Subprofiles/SubprofileChannelFilterViewController.h"
#include "tvOS/Screens/Subprofiles/SubprofileNameInputCoordinator.h"
#include "tvOS/Screens/Subprofiles/SubprofileStepScreens.h"
#include "tvOS/Screens/Subprofiles/SubprofileTypeViewController.h"
#include "tvOS/Screens/Subprofiles/SubprofilesCoordinator.h"
#include "tvOS/Screens/Subprofiles/SubprofilesScreensTestSupport.h"
#include "tvOS/Testing/AppManagersTest.h"
#include "ui/toolkit/Harness.h"
#include "ui/toolkit/Keyboard.h"

namespace orvio {
namespace {

// Walks the creation flow with remote presses and keyboard input, then checks the outcome through
// the profile manager and, in the second fixture, through the picker's entries as well. The first
// fixture enters the flow from a test coordinator on the app's navigation controller; the second
// starts a SubprofilesCoordinator and presses its creation entry. Steps depend on asynchronous
// answers, so both fixtures poll until the expected screen is on top and wait for the keyboard
// before typing. Both tests finish by deleting the profile they made.
class SubprofileCreationIntegrationTest : public testing::WithAppManagers<testing::AppServicesTest> {
protected:
    void SetUp() override {
        // The account and the manager are put in place before the base set-up runs, so that it
        // works with this fixture's own.
        account = gigya;
        manager = subprofiles = makeSubprofilesManager();
        WithAppManagers::SetUp();
        ReconsentCheckController().setLastCheckTime(now());
        harness.emplace();
        // The scope opens before the step screens are registered in the shared table and is reset
        // in TearDown(), which ties the registrations to this test.
        tableScope.emplace();
        registerSubprofileStepScreens(JEXScreenCoordinatorTable::shared());
        picker = testing::TestScreenCoordinator::make(JEXScreenType::Subprofiles{}, "picker",
                                                      std::make_shared<testing::EventLog>());
        nav = ui::make<JEXNavigationController>(picker->screen());
        harness->setRoot(nav);
    }
    void TearDown() override {
        // The screens go first and settle() runs what their release leaves queued, while the table
        // scope, the harness and the managers still exist.
        picker.reset();
        nav.reset();
        settle();
        tableScope.reset();
        harness.reset();
        WithAppManagers::TearDown();
    }

    template <class VC>
    std::shared_ptr<VC> waitFor() {
        // Stays null while the top screen is of another type. On a timeout the failure is recorded
        // with a dump of the screen, but null is still returned, so callers must check before they
        // use the result.
        std::shared_ptr<VC> screen;
        EXPECT_TRUE(runUntil([&] {
            harness->settle();
            screen = std::dynamic_pointer_cast<VC>(nav->topViewController());
            return screen != nullptr;
        })) << harness->describe();
        return screen;
    }
    void typeAndReturn(const std::string& text) {
        // A failed ASSERT leaves this helper but not the test calling it, so a keyboard that does
        // not appear is reported here and the caller then fails at its next wait.
        ASSERT_TRUE(runUntil([] { return ui::Keyboard::shared().isVisible(); })) << harness->describe();
        ui::Keyboard::shared().typeText(text);
        ui::Keyboard::shared().pressReturn();
        harness->settle();
    }

    std::shared_ptr<testing::FakeGigya> gigya = std::make_shared<testing::FakeGigya>();
    std::shared_ptr<SubprofilesManager> manager;
    // Optional so that SetUp() and TearDown() choose when the harness and the scope begin and end,
    // instead of the order of the members.
    std::optional<ui::testing::Harness> harness;
    std::optional<JEXScreenCoordinatorTable::Scope> tableScope;
    std::shared_ptr<testing::TestScreenCoordinator> picker;
    std::shared_ptr<JEXNavigationController> nav;
};

TEST_F(SubprofileCreationIntegrationTest, AChildProfileIsMadeThroughEveryStepAndBecomesActive) {
    // Routes to the creation link directly instead of pressing a picker entry; the first step is
    // the name.
    picker->performStandardNavigationRouting(toLink(subprofileCreationScreenType()));
    harness->settle();
    typeAndReturn("Kim");

    auto avatars = waitFor<SubprofileAvatarListViewController>();
    ASSERT_NE(avatars, nullptr) << "the catalogue's avatars have loaded";
    ASSERT_FALSE(avatars->standardAvatars().empty());
    // Kept for the end of the test, where the created profile's avatar must be this image's URL.
    // The select press takes the first avatar because focus starts there.
    const restkit::Image chosen = avatars->standardAvatars().front();
    harness->press(ui::PressType::select);

    ASSERT_NE(waitFor<SubprofileTypeViewController>(), nullptr);
    harness->press(ui::PressType::select);  // a child's profile
    // Eight is above the starting age for JEX Bexil (7), so both toggles begin on and switching
    // one off is a visible choice. With a clock in 2024 this types 2016.
    const std::int64_t year = foundation::Calendar::current().year(dispatch::now()) - 8;
    typeAndReturn(std::to_string(year));

    auto filter = waitFor<SubprofileChannelFilterViewController>();
    ASSERT_NE(filter, nullptr);
    harness->press(ui::PressType::downArrow);
    harness->press(ui::PressType::select);  // an eight-year-old starts with both channels: JEX Bexil off
    harness->press(ui::PressType::downArrow);
    harness->press(ui::PressType::select);  // done
    // Success shows as the stack shrinking to the picker alone. A failed request would leave the
    // steps in place behind an alert until "Ok" is pressed, and this wait would run out.
    ASSERT_TRUE(runUntil([&] {
        harness->settle();
        return nav->viewControllers().size() == 1;
    })) << harness->describe();

    const auto active = manager->activeSubprofile();
    ASSERT_TRUE(active);
    EXPECT_EQ(active->displayName(), "Kim");

    // Loads the family's list separately, so the checks below cover what the service stored and
    // not just the manager's active profile.
    rx::TestSubscriber<SubprofilesManager::Profiles, SubprofilesError> listed(manager->loadSubprofiles(std::nullopt));
    ASSERT_TRUE(runUntil([&] { return listed.isCompleted(); }));
    settle();
    ASSERT_EQ(listed.valueCount(), 1u);
    // The collection is held in a local because `profiles` refers into it and the `kim` iterator
    // points into it until the end of the test.
    const auto lists = listed.values();
    const auto& profiles = lists.front();
    // Matches by uid, so another profile that happens to be called Kim cannot satisfy the test.
    const auto kim = std::find_if(profiles.begin(), profiles.end(),
                                  [&](const restkit::Subprofile& p) { return p.uid() == active->uid(); });
    // Must stop the test on failure, because the end iterator may not be dereferenced below.
    ASSERT_NE(kim, profiles.end()) << "the new profile is in the family's list";
    EXPECT_TRUE(kim->isChild());
    EXPECT_EQ(kim->birthYear(), year);
    EXPECT_EQ(kim->channelFilter(), "jex4wumbly");
    EXPECT_EQ(kim->avatar(), chosen.url);

    // Empty means the callback has not run yet; once set, the value tells whether the deletion
    // succeeded. The wait looks at the first and the expectation at the second.
    std::optional<bool> deleted;
    manager->deleteSubprofile(*kim,
                              [&](const core::Result<core::Void, SubprofilesError>& r) { deleted = r.has_value(); });
    ASSERT_TRUE(runUntil([&] { return deleted.has_value(); }));
    EXPECT_TRUE(*deleted);
    EXPECT_FALSE(manager->activeSubprofile()) << "the deleted profile is no longer active";
}

// MARK: From the picker and back

class SubprofilePickerRoundTripTest : public testing::SubprofilesScreensTest {
protected:
    template <class VC>
    std::shared_ptr<VC> top() {
        std::shared_ptr<VC> screen;
        EXPECT_TRUE(waitFor([&] {
            h().settle();
            screen = std::dynamic_pointer_cast<VC>(navigation->topViewController());
            return screen != nullptr;
        })) << h().describe();
        return screen;
    }
    void typeAndReturn(const std::string& text) {
        ASSERT_TRUE(waitFor([] { return ui::Keyboard::shared().isVisible(); })) << h().describe();
        ui::Keyboard::shared().typeText(text);
        ui::Keyboard::shared().pressReturn();
        h().settle();
    }
    /// The picker's profile entries, in list order.
    std::vector<std::shared_ptr<SubprofileButtonsView>> entries() const {
        std::vector<std::shared_ptr<SubprofileButtonsView>> out;
        // The stack also holds the creation entry, which is a different view type; the cast drops
        // it.
        for (const auto& v : picker->vc()->subprofilesStackView()->arrangedSubviews()) {
            if (auto e = std::dynamic_pointer_cast<SubprofileButtonsView>(v)) out.push_back(e);
        }
        return out;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : entries()) out.push_back(e->selectButton()->title().value_or("?"));
        return out;
    }
    /// Waits until the picker is the top screen again and lists `expected`.
    bool pickerLists(const std::vector<std::string>& expected) {
        // Both conditions are read afresh on each poll, because the list may be refreshed after
        // the picker is back on top. A timeout returns false, and the callers assert on it.
        return waitFor([&] {
            h().settle();
            return navigation->topViewController() == picker->vc() && names() == expected;
        });
    }

    std::shared_ptr<SubprofilesCoordinator> picker;
    std::shared_ptr<JEXNavigationController> navigation;
};

TEST_F(SubprofilePickerRoundTripTest, AChildProfileMadeFromThePickerIsListedChosenThereAndDeleted) {
    // The picker as settings opens it: every profile listed, the creation entry last.
    picker = SubprofilesCoordinator::make(JEXScreenType::Subprofiles{false});
    ASSERT_NE(picker, nullptr);
    navigation = ui::make<JEXNavigationController>(picker->rootViewController());
    picker->start();
    h().setRoot(navigation);
    ASSERT_TRUE(pickerLists({"Robin", "Alex", "Sky"})) << h().describe();

    const auto& arranged = picker->vc()->subprofilesStackView()->arrangedSubviews();
    auto creation = std::dynamic_pointer_cast<NewSubprofileButtonView>(arranged.back());
    ASSERT_NE(creation, nullptr);
    ASSERT_TRUE(h().focus(creation->createButton()));
    h().press(ui::PressType::select);

    // Name, picture, child, year of birth, channels.
    typeAndReturn("Kim");
    ASSERT_NE(top<SubprofileAvatarListViewController>(), nullptr);
    h().press(ui::PressType::select);
    ASSERT_NE(top<SubprofileTypeViewController>(), nullptr);
    h().press(ui::PressType::select);
    // Five is below the starting age for JEX Bexil, so the filter is right without touching a
    // toggle. With a clock in 2024 this types 2019.
    const std::int64_t year = foundation::Calendar::current().year(dispatch::now()) - 5;
    typeAndReturn(std::to_string(year));
    ASSERT_NE(top<SubprofileChannelFilterViewController>(), nullptr);
    // Two moves take focus from the Wumbly toggle past Bexil to done, with nothing switched on the
    // way.
    h().press(ui::PressType::downArrow);
    h().press(ui::PressType::downArrow);
    h().press(ui::PressType::select);  // done: a five-year-old starts with JEX Wumbly only

    // Back on the picker, which lists the new profile (oldest first: the services date it by the test's clock,
    // which is earlier than the fixtures' dates); it is the active one.
    ASSERT_TRUE(pickerLists({"Kim", "Robin", "Alex", "Sky"})) << h().describe();
    ASSERT_TRUE(manager->activeSubprofile());
    // Copied now because the active profile changes below; the copy is what the later checks
    // compare with.
    const std::string kimUid = manager->activeSubprofile()->uid();
    EXPECT_EQ(manager->activeSubprofile()->displayName(), "Kim");
    EXPECT_EQ(manager->activeSubprofile()->channelFilter(), "jex4wumbly");

    // Another profile (Sky) is chosen, then Kim again from the picker.
    auto kim = entries().front();
    // By the order just asserted the last entry is Sky. Kim is already active after creation, so
    // another profile has to be chosen first for the second choice to show a change.
    ASSERT_TRUE(h().focus(entries().back()->selectButton()));
    h().press(ui::PressType::select);
    h().settle();
    ASSERT_TRUE(h().focus(kim->selectButton()));
    h().press(ui::PressType::select);
    h().settle();
    ASSERT_TRUE(manager->activeSubprofile());
    EXPECT_EQ(manager->activeSubprofile()->uid(), kimUid);
    // Two choices were made, hence at least two notifications, and the newest must name Kim.
    ASSERT_GE(profileNotifications.size(), 2u);
    EXPECT_EQ(profileNotifications.back(), "ActiveSubprofileChanged:" + kimUid);

    // Its edit screen deletes it: the picker lists the family again and no profile is active.
    ASSERT_TRUE(h().focus(kim->selectButton()));
    // Reaches the edit button the way a viewer does, by moving right from the profile's select
    // button.
    h().press(ui::PressType::rightArrow);
    ASSERT_EQ(h().focusedItem(), kim->editButton()) << h().describe();
    h().press(ui::PressType::select);
    auto edit = top<EditSubprofileViewController>();
    ASSERT_NE(edit, nullptr);
    // The edit screen has no view model until the reload answers, so its label and delete button
    // are used after this wait.
    ASSERT_TRUE(waitFor([&] { return edit->viewModel() != nullptr; }));  // a child's private data reloaded
    EXPECT_EQ(edit->editLabel()->text(), "Edit child\u2019s profile");
    ASSERT_TRUE(h().focus(edit->deleteButton()));
    h().press(ui::PressType::select);
    ASSERT_NE(h().presentedAlert(), nullptr);
    EXPECT_EQ(h().presentedAlert()->message(), "Are you sure you want to delete Kim's profile from your account?");
    ASSERT_TRUE(h().tapAction("Delete profile"));
    ASSERT_TRUE(pickerLists({"Robin", "Alex", "Sky"})) << h().describe();
    // Deleting the active profile leaves none active; the manager does not fall back to another
    // one in the list.
    EXPECT_FALSE(manager->activeSubprofile());
    // The creation and edit flows have both ended, so the picker must hold no coordinator for
    // either.
    EXPECT_TRUE(picker->childCoordinators().empty());
}

}  // namespace
}  // namespace orvio
