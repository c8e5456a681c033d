#pragma once
// Shared by the profile step tests: the profile manager's fixture (fake user-data and catalogue routes, a linked
// account, the environment's manager) with the app's managers, a key window, the step rows of the screen table, and a
// stand-in for the who's-watching picker: a screen coordinator whose screen is the root of the app's navigation
// controller, from which the create flow is routed as the picker routes it.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "foundation/Data.h"
#include "foundation/PercentEncoding.h"
#include "json/Parse.h"
#include "shared/Core/JEXNavigationController.h"
#include "shared/Core/JEXScreenCoordinatorTable.h"
#include "shared/Routing/JEXScreenTypeResolver.h"
#include "shared/Subprofiles/SubprofilesTestSupport.h"
#include "shared/Testing/CoordinatorTestSupport.h"
#include "tvOS/Application/JEXLinkAccountManager.h"
#include "tvOS/Application/ReconsentCheckController.h"
#include "tvOS/Screens/Subprofiles/SubprofileNameInputCoordinator.h"
#include "tvOS/Screens/Subprofiles/SubprofileStepScreens.h"
#include "tvOS/Testing/AppManagersTest.h"
#include "ui/toolkit/Accessibility.h"
#include "ui/toolkit/Harness.h"
#include "ui/toolkit/Keyboard.h"

namespace orvio::testing {

/// Two standard avatars, then two children's ones (one per children's channel).
inline const std::string kStepAvatars = R"([
  {"id":11,"url":"https://img.example/i/fox.png","altText":"Fox","tags":[]},
  {"id":12,"url":"https://img.example/i/owl.png","accessibilityText":"Owl","tags":["talvery"]},
  {"id":21,"url":"https://img.example/i/croc.png","altText":"Croc","tags":["jex4wumbly"]},
  {"id":22,"url":"https://img.example/i/bee.png","altText":"Bee","tags":["news","jex3"]}
])";

class SubprofileStepsFixture : public WithAppManagers<SubprofilesFixture> {
protected:
    void SetUp() override {
        // The screens' re-consent check asks the shared account-link manager: the fixture's (not linked), beside
        // the linked account of the profile fixture.
        WithAppManagers::SetUp();
        // Screen views run the periodic re-consent check: it is not due in these tests.
        ReconsentCheckController().setLastCheckTime(now());
        harness.emplace();
        tableScope.emplace();
        registerSubprofileStepScreens(JEXScreenCoordinatorTable::shared());
        ui::ViewController::refusedPresentations().clear();
    }
    void TearDown() override {
        picker.reset();
        nav.reset();
        settle();
        tableScope.reset();
        harness.reset();
        WithAppManagers::TearDown();
    }

    ui::testing::Harness& h() { return *harness; }

    /// The picker's screen at the root of a navigation controller in the window.
    void showPicker() {
        picker = TestScreenCoordinator::make(JEXScreenType::Subprofiles{}, "picker", log);
        nav = ui::make<JEXNavigationController>(picker->screen());
        h().setRoot(nav);
    }
    /// Routes to `screenType` from the picker, as the picker does, and lets the screen come up.
    void routeFromPicker(const JEXScreenType& screenType) {
        picker->performStandardNavigationRouting(toLink(screenType));
        h().settle();
    }
    /// Starts creating a profile from the picker and waits until the avatar list has answered.
    void startCreation() {
        routeFromPicker(subprofileCreationScreenType());
        ASSERT_TRUE(runUntil([&] { return !nameCoordinator()->vc()->spinner()->isAnimating(); }));
        h().settle();
    }

    /// The screen on top of the stack, as its class.
    template <class VC>
    std::shared_ptr<VC> top() const {
        return std::dynamic_pointer_cast<VC>(nav->topViewController());
    }
    /// The coordinator `depth` steps below the picker (1: the first step), or null.
    std::shared_ptr<JEXCoordinator> step(int depth) const {
        std::shared_ptr<JEXCoordinator> c = picker;
        for (int i = 0; i < depth && c; ++i)
            c = c->childCoordinators().empty() ? nullptr : c->childCoordinators().back();
        return c;
    }
    std::shared_ptr<SubprofileNameInputCoordinator> nameCoordinator() const {
        return std::dynamic_pointer_cast<SubprofileNameInputCoordinator>(step(1));
    }
    /// How many step coordinators hang below the picker.
    int chainLength() const {
        int n = 0;
        while (step(n + 1)) ++n;
        return n;
    }

    /// Types on the on-screen keyboard and presses its return key.
    void typeAndReturn(const std::string& text) {
        ASSERT_TRUE(ui::Keyboard::shared().isVisible()) << h().describe();
        ui::Keyboard::shared().typeText(text);
        ui::Keyboard::shared().pressReturn();
        h().settle();
    }
    /// Answers the alert in front with its button.
    void answerAlert(const std::string& title) {
        ASSERT_TRUE(h().tapAction(title)) << h().describe();
        h().settle();
    }

    /// The dataset of the last profile creation sent to the user-data service.
    json::Object sentDataset() const {
        const auto requests = fake->requests();
        for (auto it = requests.rbegin(); it != requests.rend(); ++it) {
            if (!isDataset(*it) || it->httpMethod() != "POST") continue;
            const auto body = foundation::textFromData(it->httpBody().value_or(foundation::Data{})).value_or("");
            const std::string prefix = "dataset=";
            EXPECT_EQ(body.rfind(prefix, 0), 0u) << body;
            const auto value = json::parse(foundation::percentDecode(body.substr(prefix.size())).value_or(""));
            if (value && value->isObject()) return value->asObject();
            ADD_FAILURE() << "not a dataset: " << body;
            return {};
        }
        ADD_FAILURE() << "no profile creation was sent";
        return {};
    }

    std::shared_ptr<EventLog> log = std::make_shared<EventLog>();
    std::shared_ptr<TestScreenCoordinator> picker;
    std::shared_ptr<JEXNavigationController> nav;
    std::optional<ui::testing::Harness> harness;
    std::optional<JEXScreenCoordinatorTable::Scope> tableScope;

private:
};

}  // namespace orvio::testing
