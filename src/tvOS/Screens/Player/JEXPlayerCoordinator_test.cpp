// The player coordinator: its route, playback from the resume time or behind the resume prompt, the
// classification band, the inaction alert, the queue from one item to the next, and the skips announced.
#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "activity/UserActivity.h"
#include "shared/Core/JEXScreenCoordinatorTable.h"
#include "tvOS/Screens/Player/PlayerCoordinatorTestSupport.h"
#include "ui/terminal/ViewerLines.h"
#include "ui/toolkit/TestSeams.h"

namespace orvio {
namespace {

using JEXPlayerCoordinatorTest = testing::PlayerCoordinatorFixture;

TEST_F(JEXPlayerCoordinatorTest, OnlyAPlayerRouteMakesACoordinator) {
    EXPECT_FALSE(JEXPlayerCoordinator::make(JEXScreenType(JEXScreenType::LiveTV{})));
    EXPECT_FALSE(JEXScreenCoordinatorTable::shared().instantiate(JEXScreenType(JEXScreenType::LiveTV{})));
    EXPECT_FALSE(JEXPlayerCoordinator::make(JEXScreenType(JEXScreenType::Show{{"a-show"}, std::nullopt})));
    auto made = JEXScreenCoordinatorTable::shared().instantiate(
        JEXScreenType::player({"hn1", "play=0&resumetime=42", std::nullopt, std::nullopt, std::nullopt}));
    auto player = std::dynamic_pointer_cast<JEXPlayerCoordinator>(made);
    ASSERT_TRUE(player);
    EXPECT_EQ(player->houseNumber(), "hn1");
    EXPECT_EQ(player->startTime(), 42);
    EXPECT_FALSE(player->shouldStartPlaying());
}

TEST_F(JEXPlayerCoordinatorTest, PlaysFromTheResumeTimeAndMenuEndsTheSession) {
    scripts->set("https://cdn.example/vod/HN1/1080.m3u8", media::StreamScript::onDemand(300));
    auto player = open("/video/hn1?play=1&resumetime=30");
    ASSERT_TRUE(player);
    ASSERT_TRUE(runUntil([&] { return playing(*player); }));
    EXPECT_THAT(currentURL(*player), ::testing::HasSubstr("hdnea=tok1"));
    EXPECT_NEAR(player->vc()->avPlayer()->currentTime().seconds(), 30, 0.01);
    advance(10);
    EXPECT_NEAR(player->vc()->avPlayer()->currentTime().seconds(), 40, 0.01);
    EXPECT_THAT(h().describe(), ::testing::HasSubstr("PlayerViewController"));
    auto activity = activity::UserActivityRegistry::shared().current();
    ASSERT_TRUE(activity);
    EXPECT_EQ(activity->externalMediaContentIdentifier(), "HN1");
    EXPECT_THAT(activity->activityType(), ::testing::EndsWith(".episodeDetail"));

    std::weak_ptr<JEXPlayerCoordinator> weak = player;
    auto screen = player->vc();
    player.reset();
    h().press(ui::PressType::menu);
    ASSERT_TRUE(runUntil([&] { return weak.expired(); }));
    EXPECT_TRUE(root->childCoordinators().empty());
    EXPECT_TRUE(screen->avPlayer()->items().empty());
    EXPECT_FALSE(screen->timeObservers().isActive());
    EXPECT_TRUE(activity->isInvalidated());
    EXPECT_THAT(h().describe(), ::testing::Not(::testing::HasSubstr("PlayerViewController")));
}

TEST_F(JEXPlayerCoordinatorTest, WithoutPlayAnOnDemandVideoOffersTheResumePromptOverAPausedQueue) {
    // The queue waits paused at the resume point, which the player's status line gives while the prompt shows;
    // "Resume Playing" goes on from there and "Start from Beginning" starts over.
    struct Case {
        const char* path;
        int downPresses;
        const char* statusWhilePrompted;
        double startsAt;
    };
    const auto status = [&] {
        for (const auto& line : ui::describeForViewer(*h().window()))
            if (!line.status.empty()) return line.status;
        return std::string("(none)");
    };
    for (const auto& c : {Case{"/video/hn1?resumetime=100", 0, "Paused 1:40 / 5:00", 100},
                          Case{"/video/hn1?resumetime=100", 1, "Paused 1:40 / 5:00", 0},
                          Case{"/video/hn1?play=0", 0, "Paused 0:00 / 5:00", 0}}) {
        SCOPED_TRACE(std::string(c.path) + " down " + std::to_string(c.downPresses));
        scripts->set("https://cdn.example/vod/HN1/1080.m3u8", media::StreamScript::onDemand(300));
        auto player = open(c.path);
        ASSERT_TRUE(player);
        auto prompt = player->vc()->resumeVC();
        ASSERT_TRUE(runUntil([&] { return prompt->isDisplayed(); }));
        settle();
        EXPECT_EQ(h().presentedAlert(), nullptr);
        EXPECT_EQ(player->vc()->avPlayer()->rate(), 0.0F);
        EXPECT_EQ(player->vc()->avPlayer()->items().size(), 1u) << "the queue is filled behind the prompt";
        EXPECT_EQ(prompt->titleLabel->text(), "Low Tide");
        ASSERT_EQ(h().focusedItem(), prompt->resumeButton);
        EXPECT_THAT(h().describe(), ::testing::HasSubstr("Resume Playing"));
        EXPECT_TRUE(runUntil([&] { return status() == c.statusWhilePrompted; })) << status();
        for (int i = 0; i < c.downPresses; ++i) h().press(ui::PressType::downArrow);
        h().press(ui::PressType::select);
        ASSERT_TRUE(runUntil([&] { return playing(*player); }));
        EXPECT_FALSE(prompt->isDisplayed());
        EXPECT_NEAR(player->vc()->avPlayer()->currentTime().seconds(), c.startsAt, 0.01);
        player.reset();
        h().press(ui::PressType::menu);
        ASSERT_TRUE(runUntil([&] { return root->childCoordinators().empty(); }));
    }
}

TEST_F(JEXPlayerCoordinatorTest, TheClassificationBandComesAfterTheResumeAnswerAndHoldsWhilePaused) {
    scripts->set("https://cdn.example/vod/HN5/720.m3u8", media::StreamScript::onDemand(300));
    auto player = open("/video/hn5?resumetime=60");
    ASSERT_TRUE(player);
    auto screen = player->vc();
    auto band = screen->classificationView();
    ASSERT_TRUE(runUntil([&] { return screen->resumeVC()->isDisplayed(); }));
    EXPECT_EQ(band->superview(), screen->playerVC()->contentOverlayView());
    EXPECT_EQ(band->frame().size.height, 255);
    advance(5);
    EXPECT_TRUE(band->isHidden()) << "nothing is scheduled while the prompt is displayed";
    EXPECT_FALSE(band->viewModel());

    h().press(ui::PressType::select);
    ASSERT_TRUE(runUntil([&] { return playing(*player); }));
    advance(2.5);
    EXPECT_TRUE(band->isHidden());
    advance(0.1);
    ASSERT_FALSE(band->isHidden()) << "2.6 seconds after the answer";
    ASSERT_TRUE(band->viewModel());
    EXPECT_EQ(band->viewModel()->classification, "M");
    EXPECT_EQ(band->classificationAdvice()->text(), "COARSE LANGUAGE");

    screen->avPlayer()->pause();
    settle();
    EXPECT_TRUE(band->shouldPauseTimer());
    advance(20);
    EXPECT_EQ(band->classificationIcon()->alpha(), 1.0) << "held while paused";
    screen->avPlayer()->play();
    settle();
    EXPECT_FALSE(band->shouldPauseTimer());
    advance(1);
    settle();
    EXPECT_EQ(band->classificationIcon()->alpha(), 0.0) << "the first tick after the resume ends it";
}

TEST_F(JEXPlayerCoordinatorTest, TheInactionAlertIsCancelledByMenuWhichStopsWatching) {
    scripts->set("https://cdn.example/vod/HN1/1080.m3u8", media::StreamScript::onDemand(300));
    configFixture.storage->setPlayerInactionDuration("60");
    auto player = open("/video/hn1?play=1");
    ASSERT_TRUE(player);
    ASSERT_TRUE(advanceUntil([&] { return playing(*player); }));
    ASSERT_TRUE(advanceUntil([&] { return h().presentedAlert() != nullptr; }, 61));
    const auto alert = h().presentedAlert();
    ASSERT_TRUE(alert->action("Continue watching"));
    ASSERT_TRUE(alert->action("Stop watching"));
    EXPECT_EQ(alert->action("Continue watching")->style(), ui::AlertAction::Style::defaultStyle);
    EXPECT_EQ(alert->action("Stop watching")->style(), ui::AlertAction::Style::cancel);

    // Menu on the alert answers it as "Stop watching": the player closes.
    std::weak_ptr<JEXPlayerCoordinator> weak = player;
    player.reset();
    h().press(ui::PressType::menu);
    ASSERT_TRUE(advanceUntil([&] { return weak.expired(); }, 5));
    EXPECT_TRUE(root->childCoordinators().empty());
}

TEST_F(JEXPlayerCoordinatorTest, AtTheEndTheNextEpisodePlaysFromItsStartAndTheLastItemClosesThePlayer) {
    scripts->set("https://cdn.example/vod/HN4/720.m3u8", media::StreamScript::onDemand(20));
    scripts->set("https://cdn.example/vod/HN3/720.m3u8", media::StreamScript::onDemand(20));
    auto player = open("/video/hn4?play=1&resumetime=5");
    ASSERT_TRUE(player);
    ASSERT_TRUE(advanceUntil([&] { return playing(*player); }));
    ASSERT_TRUE(advanceUntil([&] { return player->houseNumber() == "hn3" && playing(*player); }, 40));
    EXPECT_EQ(player->startTime(), 0);
    EXPECT_THAT(currentURL(*player), ::testing::HasSubstr("/vod/HN3/"));
    EXPECT_LT(player->vc()->avPlayer()->currentTime().seconds(), 5);

    // HN3 has nothing after it: its end closes the player and ends the session.
    std::weak_ptr<JEXPlayerCoordinator> weak = player;
    player.reset();
    ASSERT_TRUE(advanceUntil([&] { return weak.expired(); }, 40));
    EXPECT_TRUE(root->childCoordinators().empty());
}

TEST_F(JEXPlayerCoordinatorTest, WhenAPrerollEndsTheQualitySessionFollowsTheProgramme) {
    scripts->set("https://cdn.example/ads/HN6/720.m3u8", media::StreamScript::onDemand(15));
    scripts->set("https://cdn.example/vod/HN6/720.m3u8", media::StreamScript::onDemand(300));
    auto player = open("/video/hn6?play=1");
    ASSERT_TRUE(player);
    ASSERT_TRUE(advanceUntil([&] { return playing(*player); }));
    const auto contentType = [&] {
        auto* youbora = player->vc()->analytics()->youboraController();
        return youbora ? youbora->plugin()->options()->contentType() : std::nullopt;
    };
    // The classification card between them is never queued: the programme follows the preroll.
    EXPECT_EQ(player->vc()->proposals().nextPlaylistType(), restkit::PlaylistItem::ItemType::Program);
    EXPECT_EQ(player->vc()->avPlayer()->items().size(), 2u);
    EXPECT_EQ(contentType(), "preroll");
    ASSERT_TRUE(advanceUntil([&] { return currentURL(*player).find("/vod/HN6/") != std::string::npos; }, 30));
    EXPECT_EQ(contentType(), "program");
    EXPECT_FALSE(player->vc()->proposals().nextPlaylistType());  // nothing after the programme
    EXPECT_FALSE(root->childCoordinators().empty());
}

TEST_F(JEXPlayerCoordinatorTest, ASkipIsAnnouncedASecondLaterInWholeMinutes) {
    scripts->set("https://cdn.example/vod/HN1/1080.m3u8", media::StreamScript::onDemand(4000));
    auto player = open("/video/hn1?play=1");
    ASSERT_TRUE(player);
    ASSERT_TRUE(advanceUntil([&] { return playing(*player); }));
    struct Case {
        double from;
        double to;
        std::string expected;
    };
    const std::vector<Case> cases{
        {10, 70, "Skipped forward to 1 minutes"},
        {70, 10, "Skipped backward to 0 minutes"},
        {3725, 3659, "Skipped backward to 1 hours, 0 minutes"},
        {10, 3720, "Skipped forward to 1 hours, 2 minutes"},
    };
    for (const auto& c : cases) {
        ui::testing::clearAccessibilityLog();
        ASSERT_TRUE(
            player->vc()->playerVC()->simulateUserSeek(media::Time::seconds(c.from, 1), media::Time::seconds(c.to, 1)))
            << c.expected;
        settle();
        EXPECT_TRUE(ui::testing::accessibilityLog().empty()) << c.expected;
        advance(1);
        settle();
        std::vector<std::string> spoken;
        for (const auto& post : ui::testing::accessibilityLog()) {
            if (post.kind == ui::AccessibilityNotification::announcement) spoken.push_back(post.text());
        }
        EXPECT_EQ(spoken, std::vector<std::string>{c.expected});
    }
}

}  // namespace
}  // namespace orvio
