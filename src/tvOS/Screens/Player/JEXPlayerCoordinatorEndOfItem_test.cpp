// The player coordinator at the end of an item: the up-next countdown (its buttons, over black after the
// programme, stopped with the screen) and the playlist's end frame.
#include <gmock/gmock.h>

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Text.h"
#include "tvOS/Screens/Player/InPlayerRecommendation/JEXInPlayerRecommendationViewController.h"
#include "tvOS/Screens/Player/PlayerCoordinatorTestSupport.h"
#include "tvOS/Screens/Player/Playlist/JEXPlaylistEndFrameViewController.h"
#include "tvOS/Screens/Player/UpNextContent/JEXUpNextContentViewController.h"

namespace orvio {
namespace {

using testing::kCoordinatorTestNextPlaylistVideo;
using testing::kCoordinatorTestPlaylistVideo;

class JEXPlayerEndOfItemTest : public testing::PlayerCoordinatorFixture {
protected:
    std::shared_ptr<JEXConfig> makeConfiguration() override {
        return remoteConfiguration({{"playlistConfigs", testing::kCoordinatorTestPlaylistConfigs}});
    }
    void SetUp() override {
        PlayerCoordinatorFixture::SetUp();
        routePlaylists();
        scripts->set("https://cdn.example/vod/HN4/720.m3u8", media::StreamScript::onDemand(20));
        scripts->set("https://cdn.example/vod/HN3/720.m3u8", media::StreamScript::onDemand(20));
        homeObserver = notificationCenter->addObserver(JEXPlayerCoordinator::kSelectedHomeButtonPlaylistNotification,
                                                       [this](const foundation::Notification& n) {
                                                           const auto* channel = std::any_cast<std::string>(&n.object);
                                                           homeChannels.push_back(channel ? *channel : "-");
                                                       });
    }

    std::vector<std::string> homeChannels;
    foundation::NotificationObserver homeObserver;
};

TEST_F(JEXPlayerEndOfItemTest, TheUpNextCountdownPlaysTheNextEpisodeAtZeroOrOnPlayNextAndExitLeaves) {
    struct Case {
        const char* name;
        std::vector<ui::PressType> presses;
        bool nextPlays;
    };
    const std::vector<Case> cases{
        {"countdown reaches zero", {}, true},
        {"Play Next", {ui::PressType::select}, true},
        {"Exit Video", {ui::PressType::rightArrow, ui::PressType::select}, false},
        {"Menu", {ui::PressType::menu}, false},
    };
    for (const auto& c : cases) {
        auto player = open("/video/hn4?play=1");
        ASSERT_TRUE(player) << c.name;
        ASSERT_TRUE(advanceUntil([&] { return presented<JEXUpNextContentViewController>(*player) != nullptr; }, 30))
            << c.name;
        auto upNext = presented<JEXUpNextContentViewController>(*player);
        EXPECT_EQ(upNext->videoCountdownTime, 5) << c.name;  // 20-second programme, proposal at 15 s
        for (auto press : c.presses) h().press(press);
        std::weak_ptr<JEXPlayerCoordinator> weak = player;
        if (c.nextPlays) {
            ASSERT_TRUE(advanceUntil([&] { return player->houseNumber() == "hn3" && playing(*player); }, 20)) << c.name;
            player->vc()->removePlayerAndDismiss(false, {});
        }
        player.reset();
        ASSERT_TRUE(advanceUntil([&] { return weak.expired(); }, 10)) << c.name;
    }
}

TEST_F(JEXPlayerEndOfItemTest, TheCountdownRunsOnOverBlackOnceTheProgrammeHasEnded) {
    auto player = open("/video/hn4?play=1");
    ASSERT_TRUE(player);
    ASSERT_TRUE(advanceUntil([&] { return presented<JEXUpNextContentViewController>(*player) != nullptr; }, 30));
    auto upNext = presented<JEXUpNextContentViewController>(*player);
    EXPECT_NE(upNext->view()->backgroundColor(), ui::Color::black());
    // The 20-second programme ends with five seconds of the countdown still to run.
    ASSERT_TRUE(advanceUntil([&] { return upNext->timeRemaining() <= 4; }, 10));
    EXPECT_EQ(upNext->view()->backgroundColor(), ui::Color::black());
    EXPECT_TRUE(upNext->isCounting());
    EXPECT_EQ(presented<JEXUpNextContentViewController>(*player), upNext);
    player->vc()->removePlayerAndDismiss(false, {});
    std::weak_ptr<JEXPlayerCoordinator> weak = player;
    player.reset();
    ASSERT_TRUE(advanceUntil([&] { return weak.expired(); }, 10));
}

TEST_F(JEXPlayerEndOfItemTest, ASeekBackBeforeTheProposalTakesItDownAndTheProgrammePlaysOnUntilItComesAgain) {
    struct Case {
        const char* name;
        std::string link;
        bool endFrame;  // else the up-next countdown
    };
    const std::vector<Case> cases{
        {"the up-next countdown", "/video/hn4?play=1", false},
        {"the playlist's end frame", "/video/hn8?play=1&playlist=77&channelID=jex4wumbly", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto player = open(c.link);
        ASSERT_TRUE(player);
        const auto proposalShown = [&]() -> std::shared_ptr<media::ContentProposalViewController> {
            if (c.endFrame) return presented<JEXPlaylistEndFrameViewController>(*player);
            return presented<JEXUpNextContentViewController>(*player);
        };
        const auto& avPlayer = player->vc()->avPlayer();
        // Past the proposal and back in one turn: nothing offered.
        avPlayer->seek(media::Time::seconds(19));
        avPlayer->seek(media::Time::seconds(2));
        settle();
        EXPECT_FALSE(player->vc()->playerVC()->presentedContentProposal());
        ASSERT_TRUE(advanceUntil([&] { return proposalShown() != nullptr; }, 30));
        const auto first = proposalShown();
        const double offeredAt = avPlayer->currentTime().seconds();
        if (c.endFrame) EXPECT_TRUE(avPlayer->isMuted()) << "under the end frame's sound";

        // Back before it: it goes, unanswered; the programme plays on, heard, and nothing counts down.
        avPlayer->seek(media::Time::seconds(3));
        settle();
        EXPECT_FALSE(player->vc()->playerVC()->presentedContentProposal());
        EXPECT_TRUE(playing(*player));
        EXPECT_FALSE(avPlayer->isMuted());
        if (c.endFrame) {
            EXPECT_FALSE(player->vc()->proposals().playlistEndingSoundEffect()->isPlaying());
        } else {
            EXPECT_FALSE(std::static_pointer_cast<JEXUpNextContentViewController>(first)->isCounting());
        }
        ASSERT_TRUE(advanceUntil([&] { return avPlayer->currentTime().seconds() >= offeredAt - 1; }, 30));
        EXPECT_FALSE(player->vc()->playerVC()->presentedContentProposal());
        EXPECT_EQ(player->houseNumber(), c.endFrame ? "hn8" : "hn4");

        // Playback reaches it again: offered anew.
        ASSERT_TRUE(advanceUntil([&] { return proposalShown() != nullptr; }, 5));
        if (c.endFrame) {
            EXPECT_TRUE(avPlayer->isMuted());
            EXPECT_EQ(player->vc()->proposals().playlistEndingSoundEffect()->playCount(), 1);
        } else {
            auto again = std::static_pointer_cast<JEXUpNextContentViewController>(proposalShown());
            EXPECT_NE(again, first) << "a fresh countdown";
            EXPECT_EQ(again->videoCountdownTime, 5);
            // Its zero plays the next episode.
            ASSERT_TRUE(advanceUntil([&] { return player->houseNumber() == "hn3" && playing(*player); }, 20));
        }
        std::weak_ptr<JEXPlayerCoordinator> weak = player;
        player->vc()->removePlayerAndDismiss(false, {});
        player.reset();
        ASSERT_TRUE(advanceUntil([&] { return weak.expired(); }, 10));
    }
}

TEST_F(JEXPlayerEndOfItemTest, DismissingThePlayerDuringTheCountdownStopsItAndPlaysNothingNext) {
    struct Case {
        const char* name;
        double countdownLeftAtDismissal;  // seconds still to count when the screen is dismissed
        bool chooseWhileGoing;            // a button of the proposal is chosen as the screen goes
        bool exitVideo;                   // the button is "Exit Video" (else "Play Next")
    };
    const std::vector<Case> cases{
        {"dismissed early in the countdown", 8, false, false},
        {"dismissed a second before the countdown runs out", 1, false, false},
        {"Play Next chosen as the screen goes", 4, true, false},
        {"Exit Video chosen as the screen goes", 4, true, true},
    };
    for (const auto& c : cases) {
        auto player = open("/video/hn4?play=1");
        ASSERT_TRUE(player) << c.name;
        ASSERT_TRUE(advanceUntil([&] { return presented<JEXUpNextContentViewController>(*player) != nullptr; }, 30))
            << c.name;
        std::weak_ptr<JEXUpNextContentViewController> upNext = presented<JEXUpNextContentViewController>(*player);
        ASSERT_TRUE(advanceUntil([&] { return upNext.lock()->timeRemaining() <= c.countdownLeftAtDismissal; }, 10))
            << c.name;
        const auto nextAsked = fake->requests().size();
        if (c.exitVideo) {
            ASSERT_TRUE(h().focus(upNext.lock()->upNextInfo()->returnToButton)) << c.name;
        }
        player->vc()->removePlayerAndDismiss(true, {});
        if (c.chooseWhileGoing) h().press(ui::PressType::select);
        advance(15);
        settle();
        EXPECT_EQ(player->houseNumber(), "hn4") << c.name;
        EXPECT_TRUE(player->vc()->avPlayer()->items().empty()) << c.name;
        EXPECT_EQ(fake->requests().size(), nextAsked) << c.name << ": the next episode was fetched";
        if (auto shown = upNext.lock()) {
            EXPECT_FALSE(shown->isCounting()) << c.name;
        }
        std::weak_ptr<JEXPlayerCoordinator> weak = player;
        player.reset();
        ASSERT_TRUE(advanceUntil([&] { return weak.expired(); }, 10)) << c.name;
        EXPECT_TRUE(upNext.expired()) << c.name;
    }
}

TEST_F(JEXPlayerEndOfItemTest, MidPlaylistTheCountdownOffersTheNextVideoWithoutANextEpisodeLink) {
    // HN8 has no next-episode link of its own; the playlist goes on to HN9.
    routeVideo("/v3/collection/80", std::string(R"({"title":"Both","id":"80","items":[)") +
                                        kCoordinatorTestPlaylistVideo + "," + kCoordinatorTestNextPlaylistVideo + "]}");
    auto player = open("/video/hn8?play=1&playlist=80&channelID=jex4wumbly");
    ASSERT_TRUE(player);
    ASSERT_TRUE(advanceUntil([&] { return presented<JEXUpNextContentViewController>(*player) != nullptr; }, 30));
    EXPECT_FALSE(presented<JEXInPlayerRecommendationViewController>(*player));
    EXPECT_EQ(presented<JEXUpNextContentViewController>(*player)->videoCountdownTime, 2)
        << "20-second programme without cue points: offered 2 seconds before its end";
    ASSERT_TRUE(advanceUntil(
        [&] { return player->houseNumber() == "hn9" && currentURL(*player).find("/HN9/") != std::string::npos; }, 20))
        << player->houseNumber() << " " << currentURL(*player);
    std::weak_ptr<JEXPlayerCoordinator> weak = player;
    player->vc()->removePlayerAndDismiss(false, {});
    player.reset();
    ASSERT_TRUE(advanceUntil([&] { return weak.expired(); }, 10));
}

TEST_F(JEXPlayerEndOfItemTest, ThePlaylistEndFrameSoundsAndActsOnTheChosenButton) {
    struct Case {
        const char* name;
        std::vector<ui::PressType> presses;
        std::optional<std::string> plays;  // the house number queued afterwards
        bool home;
        bool closes;
    };
    const std::vector<Case> cases{
        {"Next Playlist", {ui::PressType::select}, "hn9", false, false},
        {"Play Again", {ui::PressType::leftArrow, ui::PressType::select}, "hn8", false, false},
        {"Home",
         {ui::PressType::leftArrow, ui::PressType::leftArrow, ui::PressType::select},
         std::nullopt,
         true,
         false},
        {"Menu", {ui::PressType::menu}, std::nullopt, false, true},
    };
    for (const auto& c : cases) {
        homeChannels.clear();
        auto player = open("/video/hn8?play=1&playlist=77&channelID=jex4wumbly");
        ASSERT_TRUE(player) << c.name;
        ASSERT_TRUE(advanceUntil([&] { return presented<JEXPlaylistEndFrameViewController>(*player) != nullptr; }, 30))
            << c.name;
        EXPECT_EQ(presented<JEXPlaylistEndFrameViewController>(*player),
                  player->vc()->proposals().endframeViewController());
        ASSERT_TRUE(player->vc()->proposals().playlistEndingSoundEffect()) << c.name;
        EXPECT_TRUE(player->vc()->proposals().playlistEndingSoundEffect()->isPlaying()) << c.name;
        EXPECT_TRUE(player->vc()->avPlayer()->isMuted()) << c.name;

        for (auto press : c.presses) h().press(press);
        std::weak_ptr<JEXPlayerCoordinator> weak = player;
        if (c.plays) {
            ASSERT_TRUE(advanceUntil(
                [&] {
                    return player->houseNumber() == *c.plays &&
                           currentURL(*player).find("/" + foundation::text::uppercased(*c.plays) + "/") !=
                               std::string::npos;
                },
                20))
                << c.name;
            EXPECT_FALSE(player->vc()->avPlayer()->isMuted()) << c.name;
        } else if (c.home) {
            settle();
            EXPECT_EQ(homeChannels, std::vector<std::string>{"jex4wumbly"}) << c.name;
        }
        if (!c.closes) player->vc()->removePlayerAndDismiss(false, {});
        player.reset();
        ASSERT_TRUE(advanceUntil([&] { return weak.expired(); }, 10)) << c.name;
    }
}

}  // namespace
}  // namespace orvio
