// The app's user-data layer's user follows the active profile that the environment's profiles model sets.
#include <gtest/gtest.h>

#include "shared/Subprofiles/SubprofilesTestSupport.h"
#include "tvOS/Application/JEXKolvoManager.h"
#include "tvOS/Testing/AppManagersTest.h"

namespace orvio {
namespace {

/// The environment's profile manager over a family account, with the app's managers.
class KolvoManagerActiveProfileTest : public testing::AppManagersTest {
protected:
    KolvoManagerActiveProfileTest() { account = std::make_shared<testing::FakeGigya>(); }
};

TEST_F(KolvoManagerActiveProfileTest, TheSharedUserBecomesEachActiveProfileOnTheMainQueue) {
    const auto uid = [] {
        auto user = JEXKolvoManager::shared()->user();
        return user ? std::optional<std::string>(user->uid) : std::nullopt;
    };
    EXPECT_EQ(uid(), std::nullopt) << "no profile is active at launch";

    subprofiles->setActiveSubprofile(testing::profile("p-kim", "Kim"));
    EXPECT_EQ(uid(), std::nullopt) << "reset in the later main-queue task";
    settle();
    EXPECT_EQ(uid(), "p-kim");

    subprofiles->setActiveSubprofile(testing::profile("p-robin", "Robin"));
    settle();
    EXPECT_EQ(uid(), "p-robin");
    EXPECT_EQ(JEXKolvoManager::shared()->user(), (KolvoUser{"p-robin", "", ""}));

    subprofiles->setActiveSubprofile(std::nullopt);
    settle();
    EXPECT_EQ(uid(), std::nullopt);
}

}  // namespace
}  // namespace orvio
