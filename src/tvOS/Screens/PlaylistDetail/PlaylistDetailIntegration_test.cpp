// The playlist page against the stand-in services in this process.
#include <gtest/gtest.h>

#include "shared/Testing/AppServicesTest.h"
#include "shared/Testing/CoordinatorTestSupport.h"
#include "tvOS/Application/ReconsentCheckController.h"
#include "tvOS/Screens/PlaylistDetail/JEXPlaylistDetailCoordinator.h"
#include "tvOS/Screens/PlaylistDetail/PlaylistDetailScreens.h"
#include "tvOS/Testing/AppManagersTest.h"
#include "ui/toolkit/Harness.h"

namespace orvio {
namespace {

// Routes a link through the app managers, the screen table and the page's own coordinator, with no
// hand-built model, so a break anywhere on that path shows here.
class PlaylistDetailIntegrationTest : public testing::WithAppManagers<testing::AppServicesTest> {};

TEST_F(PlaylistDetailIntegrationTest, APlaylistLinkOpensItsPage) {
    // Set before the harness exists, so the reconsent check counts as just done; the last
    // assertion wants no alert on screen.
    ReconsentCheckController().setLastCheckTime(now());
    ui::testing::Harness harness;
    JEXScreenCoordinatorTable::Scope table;
    registerPlaylistDetailScreens(JEXScreenCoordinatorTable::shared());
    auto parent = std::make_shared<testing::TestRootCoordinator>(ui::make<ui::ViewController>());
    harness.setRoot(parent->rootViewController());
    parent->performStandardNavigationRouting(JEXLink("/playlist/201"));
    harness.settle();
    ASSERT_EQ(parent->childCoordinators().size(), 1u);
    auto c = std::dynamic_pointer_cast<JEXPlaylistDetailCoordinator>(parent->childCoordinators()[0]);
    ASSERT_TRUE(c);
    // The page is up before its data. The controller is asked for its view model on every turn
    // because loading replaces the const model object instead of filling it in.
    ASSERT_TRUE(runUntil([&] { return !c->playlistViewController()->viewModel()->isModelEmpty(); }));
    harness.settle();
    const auto& model = *c->playlistViewController()->viewModel();
    EXPECT_FALSE(model.playListTitle().empty());
    EXPECT_FALSE(model.episodes().empty());
    // A playlist without episodes gives no Play all link, so this also needs a usable first
    // episode.
    EXPECT_TRUE(model.playAllLink());
    EXPECT_NE(harness.describe().find(model.playListTitle()), std::string::npos) << harness.describe();
    EXPECT_FALSE(harness.presentedAlert());
}

}  // namespace
}  // namespace orvio
