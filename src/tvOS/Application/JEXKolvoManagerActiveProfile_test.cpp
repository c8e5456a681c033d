// The shared user-data layer's user follows the active profile that the profiles model sets.
#include <gtest/gtest.h>

#include "shared/Config/ActiveSubprofile.h"
#include "shared/Subprofiles/SubprofilesTestSupport.h"
#include "tvOS/Application/JEXKolvoManager.h"

namespace orvio {
namespace {

class KolvoManagerActiveProfileTest : public testing::AppTest {};

TEST_F(KolvoManagerActiveProfileTest, TheSharedUserBecomesEachActiveProfileOnTheMainQueue) {
    auto previousProvider = installActiveSubprofileUidProvider(nullptr);
    auto previousReset = installUserDataUserReset(nullptr);
    const auto uid = [] {
        auto user = JEXKolvoManager::shared()->user();
        return user ? std::optional<std::string>(user->uid) : std::nullopt;
    };

    auto profiles = SubprofilesManager::make(std::make_shared<testing::FakeGigya>(), JEXConfig::shared());
    profiles->installAsActiveSubprofileUidProvider();
    profiles->setActiveSubprofile(testing::profile("p-kim", "Kim"));
    settle();
    // Made after the profile became active: the shared layer starts with it.
    EXPECT_EQ(uid(), "p-kim");

    profiles->setActiveSubprofile(testing::profile("p-robin", "Robin"));
    EXPECT_EQ(uid(), "p-kim") << "reset in the later main-queue task";
    settle();
    EXPECT_EQ(uid(), "p-robin");
    EXPECT_EQ(JEXKolvoManager::shared()->user(), (KolvoUser{"p-robin", "", ""}));

    profiles->setActiveSubprofile(std::nullopt);
    settle();
    EXPECT_EQ(uid(), std::nullopt);

    installUserDataUserReset(std::move(previousReset));
    installActiveSubprofileUidProvider(std::move(previousProvider));
}

}  // namespace
}  // namespace orvio
