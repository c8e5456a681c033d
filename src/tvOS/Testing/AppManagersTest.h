#pragma once
// The app test fixtures with the app's managers (tvOS/Application/AppManagers.h) installed over the test's
// environment, for tests of code that reaches `JEXLinkAccountManager::shared()`, `JEXKolvoManager::shared()` or
// `NowNextUpdater::shared()`. By default: an account-link manager over the link service of the configuration's
// environment, its state in the environment's standard store (a new device: not linked) and its notifications on the
// environment's centre; a user-data manager without a user, whose `resetUser` is the environment's user-data user
// reset; a now/next updater that fetches nothing until configured. A fixture changes a manager by setting its field
// before `SetUp()`.
//
//     class SettingsTest : public orvio::testing::WithAppManagers<orvio::testing::CoordinatorFixture> {};
//
// `LinkedAppServicesTest` (tvOS/Testing/LinkedAppServicesTest.h) is the integration fixture of a linked device
// whose viewer is signed in.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "shared/Testing/AppTest.h"
#include "shared/Testing/ConfigTestSupport.h"
#include "tvOS/Application/AppManagers.h"
#include "tvOS/Application/JEXKolvoManager.h"
#include "tvOS/Application/JEXLinkAccountManager.h"
#include "tvOS/Components/NowNext/NowNextUpdater.h"

namespace orvio::testing {

/// `Base` (AppTest or a fixture built on it) with the app's managers installed after its environment and
/// uninstalled before it.
template <class Base>
class WithAppManagers : public Base {
protected:
    void SetUp() override {
        // As in the app, the environment's user-data user reset is the user-data manager's.
        if (!this->userDataUserReset) {
            this->userDataUserReset = [this] {
                if (kolvo) kolvo->resetUser();
            };
        }
        Base::SetUp();
        if (!linkAccount) {
            linkAccount = JEXLinkAccountManager::make(
                JEXLinkAccountManager::makeService(*this->config, this->configFixture.standard),
                this->notificationCenter);
        }
        if (!kolvo) kolvo = JEXKolvoManager::make(this->config);
        if (!nowNext) nowNext = NowNextUpdater::make();
        managers_.emplace(AppManagers::install({linkAccount, kolvo, nowNext}));
    }
    void TearDown() override {
        this->settle();  // the test's work ends with its managers
        managers_.reset();
        Base::TearDown();
    }

    /// Null: the default above. Made before `SetUp()`, a link manager is given the fixture's centre explicitly.
    std::shared_ptr<JEXLinkAccountManager> linkAccount;
    std::shared_ptr<JEXKolvoManager> kolvo;
    std::shared_ptr<NowNextUpdater> nowNext;

private:
    std::optional<AppManagers::Installation> managers_;
};

using AppManagersTest = WithAppManagers<AppTest>;

}  // namespace orvio::testing
