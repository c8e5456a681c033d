// The Home tab against the stand-in services in this process: the home page from the catalogue fixtures becomes
// the screen's sections, with the live rail's channels handed to the now/next poller.
#include <gtest/gtest.h>

#include "shared/Testing/AppServicesTest.h"
#include "tvOS/Components/Testing/ScriptedKolvo.h"
#include "tvOS/Components/Testing/ScriptedRecommendations.h"
#include "tvOS/Screens/Home/JEXHomeCoordinator.h"
#include "tvOS/Testing/AppManagersTest.h"
#include "ui/toolkit/Harness.h"

namespace orvio {
namespace {

class HomeIntegrationTest : public testing::WithAppManagers<testing::AppServicesTest> {};

TEST_F(HomeIntegrationTest, TheHomePageFromTheServicesBecomesTheScreensRails) {
    ui::testing::Harness harness;
    auto updater = NowNextUpdater::make();
    JEXHomeCoordinator::Dependencies d;
    d.kolvo = std::make_shared<testing::ScriptedKolvo>();
    d.recommendations = std::make_shared<testing::ScriptedRecommendations>();  // fails: no rail
    d.nowNextUpdater = updater;
    d.notificationCenter = notificationCenter;
    auto coordinator = JEXHomeCoordinator::make(JEXScreenType(JEXScreenType::Home{}), std::move(d));
    harness.setRoot(coordinator->rootViewController());
    coordinator->start();
    ASSERT_TRUE(
        runUntil([&] { return coordinator->homeViewController()->homeViewModel() != JEXHomeViewModel::empty(); }));
    settle();

    const auto model = coordinator->homeViewController()->homeViewModel();
    std::vector<std::string> titles;
    for (const auto& s : model->sections()) {
        if (const auto* c = s.asMixedCollection()) titles.push_back(c->title);
    }
    ASSERT_TRUE(model->sections().front().isHeader());
    EXPECT_FALSE(model->sections().front().as<aggsection::Header>()->model.items().empty());
    ASSERT_GE(titles.size(), 3u);
    EXPECT_EQ(titles[0], "Watch Live");
    EXPECT_EQ(titles[1], "New Episodes");
    // All live streams were asked for: the live rail holds them, and the poller follows their channels.
    EXPECT_FALSE(updater->houseNumbers().empty());
    ASSERT_TRUE(runUntil([&] { return updater->nowNextData(updater->houseNumbers().front()).has_value(); }));
    settle();
}

}  // namespace
}  // namespace orvio
