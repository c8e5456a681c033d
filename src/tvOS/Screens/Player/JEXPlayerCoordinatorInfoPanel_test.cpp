// The player coordinator's info panel: a playlist's episodes tab, a live stream's next programme as a tab or
// (before version 15) as the overlay, and moving through the panel with the remote.
#include <gmock/gmock.h>

#include <functional>
#include <memory>
#include <string>

#include "tvOS/Screens/Player/NowNextContent/JEXPlayerCustomViewController.h"
#include "tvOS/Screens/Player/NowNextContent/Playlist/JEXPlayerInfoPlaylistViewController.h"
#include "tvOS/Screens/Player/PlayerCoordinatorTestSupport.h"
#include "ui/toolkit/Button.h"
#include "ui/toolkit/TestSeams.h"

namespace orvio {
namespace {

using testing::kCoordinatorTestNextPlaylistVideo;
using testing::kCoordinatorTestPlaylistVideo;

class JEXPlayerInfoPanelTest : public testing::PlayerCoordinatorFixture {
protected:
    std::shared_ptr<JEXConfig> makeConfiguration() override {
        return remoteConfiguration(
            {{"nowNextEnabled", "true"}, {"playlistConfigs", testing::kCoordinatorTestPlaylistConfigs}});
    }
    void SetUp() override {
        PlayerCoordinatorFixture::SetUp();
        routePlaylists();
        scripts->set("https://cdn.example/live/LIVE1/720.m3u8", media::StreamScript::live(600));
        nowNextBody = R"({"now":{"houseNumber":"LIVE1","displayTitle":"News","displaySubtitle":"","start":1,"end":2,
            "duration":1,"playable":true,"captions":false,"eventType":"ONAIR","isLiveRewind":false,"_entity":"nownext"},
            "next":{"houseNumber":"LIVE1","displayTitle":"Weather","displaySubtitle":"","start":2,"end":3,
            "duration":1,"playable":true,"captions":false,"eventType":"ONAIR","isLiveRewind":false,
            "_entity":"nownext"}})";
    }
};

TEST_F(JEXPlayerInfoPanelTest, APlaylistVideoHasOneEpisodesTabWhosePickPlaysTheEpisode) {
    ui::testing::ScopedSystemVersion version("17.0");
    auto player = open("/video/hn8?play=1&playlist=79&channelID=jex4wumbly");
    ASSERT_TRUE(player);
    ASSERT_TRUE(advanceUntil([&] { return playing(*player); }));
    const auto tabs = player->vc()->playerVC()->customInfoViewControllers();
    ASSERT_EQ(tabs.size(), 1U);
    auto tab = std::dynamic_pointer_cast<JEXPlayerInfoPlaylistViewController>(tabs.front());
    ASSERT_TRUE(tab);
    EXPECT_FALSE(player->vc()->playerVC()->customOverlayViewController());

    ASSERT_TRUE(player->vc()->playerVC()->openInfoTab(0));
    settle();
    EXPECT_EQ(tab->title(), "Episodes In This Playlist");
    ASSERT_TRUE(h().focus(tab->upNextCollectionView()->cellForItem({0, 0})));
    h().press(ui::PressType::select);
    ASSERT_TRUE(advanceUntil(
        [&] { return player->houseNumber() == "hn9" && currentURL(*player).find("/HN9/") != std::string::npos; }, 20));
    player->vc()->removePlayerAndDismiss(false, {});
}

TEST_F(JEXPlayerInfoPanelTest, DownFromTheEpisodesTabLandsOnTheFirstEpisode) {
    ui::testing::ScopedSystemVersion version("17.0");
    // Five videos: the rail of the four after the playing one runs on past the end of the row of tabs.
    std::string items = kCoordinatorTestPlaylistVideo;
    for (int i = 0; i < 4; ++i) items += std::string(",") + kCoordinatorTestNextPlaylistVideo;
    routeVideo("/v3/collection/80", R"({"title":"Five","id":"80","items":[)" + items + "]}");
    auto player = open("/video/hn8?play=1&playlist=80&channelID=jex4wumbly");
    ASSERT_TRUE(player);
    ASSERT_TRUE(advanceUntil([&] { return playing(*player); }));
    auto tab = std::dynamic_pointer_cast<JEXPlayerInfoPlaylistViewController>(
        player->vc()->playerVC()->customInfoViewControllers().front());
    ASSERT_TRUE(tab);
    ASSERT_TRUE(player->vc()->playerVC()->openInfoTab(0));
    settle();
    auto rail = tab->upNextCollectionView();
    ASSERT_GE(rail->numberOfItems(0), 2);
    const auto first = rail->cellForItem({0, 0});
    ASSERT_TRUE(first);
    // The panel's row of tabs: the system Info tab, then this one, which sits over the second card.
    std::shared_ptr<ui::View> episodesTab;
    std::function<void(const ui::View&)> find = [&](const ui::View& v) {
        for (const auto& child : v.subviews()) {
            auto button = std::dynamic_pointer_cast<ui::Button>(child);
            if (button && button->typeName() == "InfoTab" &&
                button->title(ui::ControlState::normal) == "Episodes In This Playlist")
                episodesTab = button;
            find(*child);
        }
    };
    find(*player->vc()->playerVC()->view());
    ASSERT_TRUE(episodesTab);
    ASSERT_TRUE(h().focus(episodesTab));
    settle();
    // Right at the end of the row of tabs stays there, on the tab: not on the card beyond the row's end.
    h().press(ui::PressType::rightArrow);
    settle();
    EXPECT_EQ(h().focusedItem().get(), episodesTab.get()) << h().focusedItem()->typeName();
    h().press(ui::PressType::downArrow);
    settle();
    EXPECT_EQ(h().focusedItem().get(), first.get()) << h().focusedItem()->typeName();
    // Along the rail, back up to the tab and down again: the first card once more.
    h().press(ui::PressType::rightArrow);
    settle();
    EXPECT_EQ(h().focusedItem().get(), rail->cellForItem({0, 1}).get());
    h().press(ui::PressType::upArrow);
    settle();
    EXPECT_EQ(h().focusedItem().get(), episodesTab.get());
    h().press(ui::PressType::downArrow);
    settle();
    EXPECT_EQ(h().focusedItem().get(), first.get()) << h().focusedItem()->typeName();
    player->vc()->removePlayerAndDismiss(false, {});
}

TEST_F(JEXPlayerInfoPanelTest, ALiveStreamShowsItsNextProgrammeAsATabOrAsTheOverlayKeptAcrossUpdates) {
    {
        ui::testing::ScopedSystemVersion version("17.0");
        auto player = open("/video/live1?play=1");
        ASSERT_TRUE(player);
        ASSERT_TRUE(advanceUntil([&] { return !player->vc()->playerVC()->customInfoViewControllers().empty(); }));
        const auto tabs = player->vc()->playerVC()->customInfoViewControllers();
        ASSERT_EQ(tabs.size(), 1U);
        auto tab = std::dynamic_pointer_cast<JEXPlayerCustomViewController>(tabs.front());
        ASSERT_TRUE(tab);
        EXPECT_EQ(tab->title(), "Up Next");
        EXPECT_EQ(tab->viewModel().type, JEXPlayerCustomViewController::Type::displayNextDataOnly);
        player->vc()->removePlayerAndDismiss(false, {});
        std::weak_ptr<JEXPlayerCoordinator> weak = player;
        player.reset();
        ASSERT_TRUE(advanceUntil([&] { return weak.expired(); }, 5));
    }
    ui::testing::ScopedSystemVersion version("14.0");
    auto player = open("/video/live1?play=1");
    ASSERT_TRUE(player);
    ASSERT_TRUE(advanceUntil([&] { return player->vc()->playerVC()->customOverlayViewController() != nullptr; }));
    EXPECT_TRUE(player->vc()->playerVC()->customInfoViewControllers().empty());
    auto overlay = std::dynamic_pointer_cast<JEXPlayerCustomViewController>(
        player->vc()->playerVC()->customOverlayViewController());
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->viewModel().type, JEXPlayerCustomViewController::Type::displayNowNextData);
    const auto polls = nowNextRequests.size();
    ASSERT_TRUE(advanceUntil([&] { return nowNextRequests.size() > polls; }, 90));
    settle();
    EXPECT_EQ(player->vc()->playerVC()->customOverlayViewController(), overlay);  // refilled, not replaced
    player->vc()->removePlayerAndDismiss(false, {});
}

}  // namespace
}  // namespace orvio
