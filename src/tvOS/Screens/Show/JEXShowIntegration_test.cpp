// A show of the stand-in catalogue opened by its link, end to end against the stand-in services: the page renders
// its series with their episodes and extras and the related shows, the watchlist button saves the show at the
// user-data service, and the play button plays the highlight.
#include <gtest/gtest.h>

#include <mutex>

#include "device-link/LinkState.h"
#include "shared/Testing/CoordinatorTestSupport.h"
#include "tvOS/Application/JEXKolvoManager.h"
#include "tvOS/Application/JEXLinkAccountManager.h"
#include "tvOS/Screens/Show/JEXShowCoordinator.h"
#include "tvOS/Screens/Show/ShowScreens.h"
#include "tvOS/Testing/LinkedAppServicesTest.h"
#include "ui/toolkit/Harness.h"

namespace orvio {
namespace {

class ShowIntegrationTest : public testing::LinkedAppServicesTest {
protected:
    void SetUp() override {
        LinkedAppServicesTest::SetUp();
        harness.emplace();
        table.emplace();
        registerShowScreens(JEXScreenCoordinatorTable::shared());
        // The player stands in as a screen that records what it was asked to play.
        JEXScreenCoordinatorTable::shared().setRow(JEXScreenType::Tag::player, [this](const JEXScreenType& type) {
            auto c = testing::TestScreenCoordinator::make(type, "player", log);
            players.push_back(c);
            return std::static_pointer_cast<JEXCoordinator>(c);
        });
        rootScreen = ui::make<ui::ViewController>();
        harness->setRoot(rootScreen);
        root = std::make_shared<testing::TestRootCoordinator>(rootScreen);
    }
    void TearDown() override {
        players.clear();
        root.reset();
        settle();
        table.reset();
        harness.reset();
        LinkedAppServicesTest::TearDown();
    }
    std::vector<std::string> watchlist() {
        auto mutex = std::make_shared<std::mutex>();
        auto result = std::make_shared<std::optional<std::vector<std::string>>>();
        kolvo->listWatchlistShowIds([mutex, result](const auto& r) {
            std::lock_guard lock(*mutex);
            *result = r.has_value() ? *r : std::vector<std::string>{"failed"};
        });
        EXPECT_TRUE(runUntil([&] {
            std::lock_guard lock(*mutex);
            return result->has_value();
        }));
        std::lock_guard lock(*mutex);
        return result->value_or(std::vector<std::string>{});
    }

    std::optional<ui::testing::Harness> harness;
    std::optional<JEXScreenCoordinatorTable::Scope> table;
    std::shared_ptr<testing::EventLog> log = std::make_shared<testing::EventLog>();
    std::vector<std::shared_ptr<testing::TestScreenCoordinator>> players;
    std::shared_ptr<ui::ViewController> rootScreen;
    std::shared_ptr<testing::TestRootCoordinator> root;
};

TEST_F(ShowIntegrationTest, AShowWithSeriesRendersSavesToTheWatchlistAndPlaysItsHighlight) {
    root->performStandardNavigationRouting(JEXLink("/show/harbour-lights"));
    ASSERT_EQ(root->childCoordinators().size(), 1u);
    auto show = std::dynamic_pointer_cast<JEXShowCoordinator>(root->childCoordinators().back());
    ASSERT_TRUE(show);
    auto page = show->showViewController();
    ASSERT_TRUE(runUntil([&] { return !page->viewModel()->isEmpty(); })) << harness->describe();
    settle();
    const auto& vm = *page->viewModel();
    EXPECT_EQ(vm.summary().title, "Harbour Lights");
    EXPECT_EQ(vm.seriesRail(JEXShowSeriesType::episodes).count, 6);
    EXPECT_EQ(vm.seriesRail(JEXShowSeriesType::extras).count, 1);
    EXPECT_GT(vm.moreLikeThisRail().count, 0);
    const auto highlight = vm.showModel()->fields().highlightVideo;
    ASSERT_TRUE(highlight && highlight->fields().houseNumber);
    const auto describe = harness->describe();
    EXPECT_NE(describe.find("Harbour Lights"), std::string::npos) << describe;
    EXPECT_NE(describe.find("3 Series"), std::string::npos) << describe;

    // The watchlist button (the last of the row) saves the show for the profile.
    harness->press(ui::PressType::rightArrow);
    harness->press(ui::PressType::rightArrow);
    harness->press(ui::PressType::select);
    ASSERT_TRUE(runUntil([&] { return page->viewModel()->isOnWatchlist(); })) << harness->describe();
    EXPECT_EQ(watchlist(), std::vector<std::string>{"1001"});

    // Play: the highlight goes to the player.
    harness->press(ui::PressType::leftArrow);
    harness->press(ui::PressType::leftArrow);
    harness->press(ui::PressType::select);
    settle();
    ASSERT_EQ(players.size(), 1u) << harness->describe();
    const auto* player = players[0]->screenType().as<JEXScreenType::Player>();
    ASSERT_NE(player, nullptr);
    std::string expected = *highlight->fields().houseNumber;
    std::transform(expected.begin(), expected.end(), expected.begin(), ::tolower);
    EXPECT_EQ(player->info.houseNumber, expected);
}

}  // namespace
}  // namespace orvio
