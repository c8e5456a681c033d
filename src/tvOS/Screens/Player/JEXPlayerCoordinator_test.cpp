#include "tvOS/Screens/Player/JEXPlayerCoordinator.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>

#include "analytics/Core/TestSupport/RecordingEmitter.h"
#include "design-system/JEXFontLoader/JEXFontLoader.h"
#include "device-link/LinkState.h"
#include "foundation/Text.h"
#include "media/MediaSelection.h"
#include "media/StreamScripts.h"
#include "oztam/FakeService.h"
#include "rest-kit/kolvo/Kolvo.h"
#include "shared/Config/GenericError.h"
#include "shared/Testing/CoordinatorTestSupport.h"
#include "tvOS/Application/JEXKolvoManager.h"
#include "tvOS/Application/JEXLinkAccountManager.h"
#include "tvOS/Screens/Player/InPlayerRecommendation/JEXInPlayerRecommendationViewController.h"
#include "tvOS/Screens/Player/NowNextContent/JEXPlayerCustomViewController.h"
#include "tvOS/Screens/Player/NowNextContent/Playlist/JEXPlayerInfoPlaylistViewController.h"
#include "tvOS/Screens/Player/PlayerScreens.h"
#include "tvOS/Screens/Player/UpNextContent/JEXUpNextContentViewController.h"
#include "tvOS/Testing/AppManagersTest.h"
#include "ui/Button.h"
#include "ui/TestSeams.h"
#include "youbora/FakePlugin.h"

namespace orvio {
namespace {

constexpr const char* kCoordinatorTestVideo = R"({"_entity":"video","_links":{},"houseNumber":"HN1","duration":300,
  "showId":7,"title":"Low Tide","_embedded":{"playlist":[
  {"type":"program","streams":{"hls":{"1080":"https://cdn.example/vod/HN1/1080.m3u8",
   "720":"https://cdn.example/vod/HN1/720.m3u8","sd":"https://cdn.example/vod/HN1/sd.m3u8"}}}]}})";

constexpr const char* kCoordinatorTestLive = R"({"_entity":"video","_links":{},"houseNumber":"LIVE1",
  "_embedded":{"playlist":[{"type":"livestream","streams":{"hls":{"720":"https://cdn.example/live/LIVE1/720.m3u8"}}}]}})";

constexpr const char* kCoordinatorTestCaptioned = R"({"_entity":"video","_links":{},"houseNumber":"HN2","duration":300,
  "captionsAvailable":true,"_embedded":{"playlist":[{"type":"program","captions":{"src-vtt":"https://cdn.example/c/HN2.vtt"},
  "streams":{"hls":{"720":"https://cdn.example/vod/HN2/720.m3u8"}}}]}})";

constexpr const char* kCoordinatorTestEpisode = R"({"_entity":"video","_links":{"nextEpisode":{"href":"/video/HN3",
  "title":"Next one"}},"houseNumber":"HN4","duration":20,"nextVideoCuepoint":15,"_embedded":{"playlist":[
  {"type":"program","streams":{"hls":{"720":"https://cdn.example/vod/HN4/720.m3u8"}}}]}})";
constexpr const char* kCoordinatorTestRated = R"({"_entity":"video","_links":{},"houseNumber":"HN5","duration":300,
  "seriesTitle":"Harbour","title":"Storm","classification":"M","classificationAdvice":"Coarse language",
  "_embedded":{"playlist":[{"type":"program","streams":{"hls":{"720":"https://cdn.example/vod/HN5/720.m3u8"}}}]}})";
constexpr const char* kCoordinatorTestNext = R"({"_entity":"video","_links":{},"houseNumber":"HN3","duration":20,
  "_embedded":{"playlist":[{"type":"program","streams":{"hls":{"720":"https://cdn.example/vod/HN3/720.m3u8"}}}]}})";

constexpr const char* kCoordinatorTestFinale = R"({"_entity":"video","_links":{
  "deeplink":{"href":"/show/harbour-lights/video/HN7"},"show":{"id":7,"href":"/show/harbour-lights"}},
  "houseNumber":"HN7","duration":20,"doneCuePoint":15,"channel":"ch1","_embedded":{"playlist":[
  {"type":"program","streams":{"hls":{"720":"https://cdn.example/vod/HN7/720.m3u8"}}}]}})";
constexpr const char* kCoordinatorTestRelated = R"({"items":[{"_entity":"show","id":9,"_links":{}}]})";
constexpr const char* kCoordinatorTestRecommended = R"({"_entity":"show","id":9,"title":"Tide Pools",
  "displayTitle":"Tide Pools","description":"Rock pools at low tide.","episodeCount":6,
  "_links":{"deeplink":{"href":"/show/tide-pools"}}})";

constexpr const char* kCoordinatorTestPrerolled = R"({"_entity":"video","_links":{},"houseNumber":"HN6","duration":300,
  "_embedded":{"playlist":[{"type":"preroll","streams":{"hls":{"720":"https://cdn.example/ads/HN6/720.m3u8"}}},
  {"type":"rating","warning":"Coarse language","streams":{"hls":{"720":"https://cdn.example/rating/M.m3u8"}}},
  {"type":"program","streams":{"hls":{"720":"https://cdn.example/vod/HN6/720.m3u8"}}}]}})";

class JEXPlayerCoordinatorTest : public testing::WithAppManagers<testing::CoordinatorFixture> {
protected:
    void SetUp() override {
        WithAppManagers::SetUp();
        registerPlayerScreens(JEXScreenCoordinatorTable::shared());
        rootScreen = ui::make<ui::ViewController>();
        h().setRoot(rootScreen);
        root = std::make_shared<testing::TestRootCoordinator>(rootScreen);
        fake->route(
            [](const foundation::URLRequest& r) {
                return r.url().absoluteString().find("/auth/hls/sign") != std::string::npos;
            },
            [this](const foundation::URLRequest&) {
                const int n = ++tokenRequests;
                if (tokenStatus != 200) return Answer::status(tokenStatus);
                return Answer::status(200, "tok" + std::to_string(n));
            });
        routeVideo("/v2/video/hn1", kCoordinatorTestVideo);
        routeVideo("/v2/video/live1", kCoordinatorTestLive);
        routeVideo("/v2/video/hn2", kCoordinatorTestCaptioned);
        routeVideo("/v2/video/hn4", kCoordinatorTestEpisode);
        routeVideo("/v2/video/hn6", kCoordinatorTestPrerolled);
        routeVideo("/v2/video/hn5", kCoordinatorTestRated);
        routeVideo("/v2/video/HN3", kCoordinatorTestNext);
        routeVideo("/v2/video/hn3", kCoordinatorTestNext);
        fake->route(
            [](const foundation::URLRequest& r) {
                return r.url().absoluteString().find("/v2/nownext/") != std::string::npos;
            },
            [this](const foundation::URLRequest& r) {
                nowNextRequests.push_back(r.url().absoluteString());
                return Answer::json(200, nowNextBody);
            });
    }
    void TearDown() override {
        root.reset();
        WithAppManagers::TearDown();
    }
    void routeVideo(const std::string& path, const std::string& body) {
        fake->route(
            [path](const foundation::URLRequest& r) {
                return r.url().absoluteString().find(path) != std::string::npos;
            },
            Answer::json(200, body));
    }

    /// Opens a player link as the show page does (the query is kept) and waits for playback or an alert.
    std::shared_ptr<JEXPlayerCoordinator> open(const std::string& path) {
        root->performStandardNavigationRouting(JEXLink(path), false);
        EXPECT_FALSE(root->childCoordinators().empty());
        if (root->childCoordinators().empty()) return nullptr;
        auto player = std::dynamic_pointer_cast<JEXPlayerCoordinator>(root->childCoordinators().back());
        EXPECT_NE(player, nullptr);
        return player;
    }
    /// Moves the virtual clock in small steps until `condition` holds (network answers arrive between steps).
    bool advanceUntil(const std::function<bool()>& condition, double limit = 30) {
        for (double waited = 0; waited <= limit; waited += 0.1) {
            settle();
            if (condition()) return true;
            advance(0.1);
        }
        return false;
    }
    /// A 300-second stream with two soundtracks: "English" (the default) and "English (described)".
    void scriptStreamWithDescribedSoundtrack(const std::string& address) {
        auto script = media::StreamScript::onDemand(300);
        media::hls::Rendition main{"AUDIO", "aud", "English", "en",     std::nullopt, true,
                                   true,    false, {},        "a.m3u8", std::nullopt};
        media::hls::Rendition described = main;
        described.name = "English (described)";
        described.isDefault = false;
        described.characteristics = {"public.accessibility.describes-video"};
        described.uri = "ad.m3u8";
        script.renditions = {main, described};
        scripts->set(address, script);
    }
    bool playing(const JEXPlayerCoordinator& c) {
        auto item = c.vc()->avPlayer()->currentItem();
        return item && item->status() == media::PlayerItemStatus::ReadyToPlay && c.vc()->avPlayer()->rate() == 1.0F;
    }
    std::string currentURL(const JEXPlayerCoordinator& c) {
        auto item = c.vc()->avPlayer()->currentItem();
        return item ? item->asset()->url().absoluteString() : std::string();
    }

    media::ScopedStreamScripts scripts{{"hdnea"}};
    std::shared_ptr<ui::ViewController> rootScreen;
    std::shared_ptr<testing::TestRootCoordinator> root;
    std::atomic<int> tokenRequests{0};
    std::atomic<int> tokenStatus{200};
    std::vector<std::string> nowNextRequests;
    std::string nowNextBody = R"({"now":{"houseNumber":"LIVE1","displayTitle":"News","displaySubtitle":"",
        "start":1,"end":2,"duration":1,"playable":true,"captions":false,"eventType":"ONAIR","isLiveRewind":false,
        "_entity":"nownext"}})";
};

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
    struct Case {
        int downPresses;
        double startsAt;
    };
    for (const auto& c : {Case{0, 100}, Case{1, 0}}) {
        SCOPED_TRACE(c.startsAt);
        scripts->set("https://cdn.example/vod/HN1/1080.m3u8", media::StreamScript::onDemand(300));
        auto player = open("/video/hn1?resumetime=100");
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

TEST_F(JEXPlayerCoordinatorTest, AStartFailureShowsTheGenericAlertWhoseOKClosesThePlayer) {
    tokenStatus = 403;
    auto player = open("/video/hn1?play=1");
    ASSERT_TRUE(player);
    ASSERT_TRUE(runUntil([&] { return h().presentedAlert() != nullptr; }));
    auto alert = h().presentedAlert();
    EXPECT_EQ(alert->title(), GenericError::title);
    EXPECT_EQ(alert->message(), GenericError::message);
    std::weak_ptr<JEXPlayerCoordinator> weak = player;
    player.reset();
    ASSERT_TRUE(h().tapAction("OK"));
    ASSERT_TRUE(runUntil([&] { return weak.expired(); }));
}

TEST_F(JEXPlayerCoordinatorTest, ARefusedStreamIsRetriedOnceWithANewTokenThenFallsBackInQuality) {
    auto refused = media::StreamScript::onDemand(300);
    refused.outcomeByToken["tok1"] = media::StreamScript::Outcome::failed(-1102, 0.5);
    refused.outcomeByToken["tok2"] = media::StreamScript::Outcome::failed(-1102, 0.5);
    scripts->set("https://cdn.example/vod/HN1/1080.m3u8", refused);
    scripts->set("https://cdn.example/vod/HN1/720.m3u8", media::StreamScript::onDemand(300));
    auto player = open("/video/hn1?play=1");
    ASSERT_TRUE(player);
    ASSERT_TRUE(advanceUntil([&] { return playing(*player); }));
    // tok1 refused → one refresh (tok2, same stream) refused again → the next quality, with no third token.
    EXPECT_EQ(tokenRequests.load(), 2);
    EXPECT_THAT(currentURL(*player), ::testing::HasSubstr("/720.m3u8"));
    EXPECT_THAT(currentURL(*player), ::testing::HasSubstr("hdnea=tok2"));
}

TEST_F(JEXPlayerCoordinatorTest, WhenNoQualityIsLeftTheErrorAlertClosesThePlayer) {
    for (const char* rung : {"1080", "720", "sd"})
        scripts->set(std::string("https://cdn.example/vod/HN1/") + rung + ".m3u8",
                     media::StreamScript::failing(-1008, 0.2));
    auto player = open("/video/hn1?play=1");
    ASSERT_TRUE(player);
    ASSERT_TRUE(advanceUntil([&] { return h().presentedAlert() != nullptr; }));
    EXPECT_EQ(h().presentedAlert()->title(), "Error");
    EXPECT_EQ(h().presentedAlert()->message(), "There was an error loading the video");
    EXPECT_EQ(tokenRequests.load(), 1);
    std::weak_ptr<JEXPlayerCoordinator> weak = player;
    player.reset();
    ASSERT_TRUE(h().tapAction("OK"));
    ASSERT_TRUE(runUntil([&] { return weak.expired(); }));
}

TEST_F(JEXPlayerCoordinatorTest, TheQualitySettingSetsTheDirectionOfTheFallback) {
    // Items start at their highest quality: with the high-quality setting a failure steps one rung down; without it
    // the step goes up, where nothing is left, and the error alert closes the player.
    for (const bool high : {true, false}) {
        SCOPED_TRACE(high);
        configFixture.storage->setPlayVideoHighQuality(high);
        scripts->set("https://cdn.example/vod/HN1/1080.m3u8", media::StreamScript::failing(-1008, 0.2));
        scripts->set("https://cdn.example/vod/HN1/720.m3u8", media::StreamScript::onDemand(300));
        auto player = open("/video/hn1?play=1");
        ASSERT_TRUE(player);
        std::weak_ptr<JEXPlayerCoordinator> weak = player;
        if (high) {
            ASSERT_TRUE(advanceUntil([&] { return playing(*player); }));
            EXPECT_THAT(currentURL(*player), ::testing::HasSubstr("/vod/HN1/720.m3u8?hdnea=tok"));
            player->vc()->removePlayerAndDismiss(false, {});
        } else {
            ASSERT_TRUE(advanceUntil([&] { return h().presentedAlert() != nullptr; }));
            EXPECT_EQ(h().presentedAlert()->title(), "Error");
            ASSERT_TRUE(h().tapAction("OK"));
        }
        player.reset();
        ASSERT_TRUE(advanceUntil([&] { return weak.expired(); }, 5));
    }
}

TEST_F(JEXPlayerCoordinatorTest, ALiveStreamPollsNowNextAndBlocksWatchingBehindLiveWithoutRights) {
    scripts->set("https://cdn.example/live/LIVE1/720.m3u8", media::StreamScript::live(600));
    auto player = open("/video/live1");
    ASSERT_TRUE(player);
    ASSERT_TRUE(runUntil([&] { return playing(*player) && !nowNextRequests.empty(); }));
    // Ready: polled at once, without a seek time, and no rights check at the live edge.
    EXPECT_THAT(nowNextRequests[0], ::testing::HasSubstr("/v2/nownext/LIVE1"));
    EXPECT_THAT(nowNextRequests[0], ::testing::Not(::testing::HasSubstr("seekTime")));
    EXPECT_EQ(h().presentedAlert(), nullptr);
    const auto& screen = player->vc();
    EXPECT_TRUE(screen->isLive());
    const auto range = screen->seekableTimeRange();
    ASSERT_TRUE(range);
    // A programme that began two minutes ago starts 120 seconds before the live edge.
    const auto started = static_cast<std::int64_t>(now().timeIntervalSince1970()) - 120;
    ASSERT_TRUE(screen->seekTimeFrom(started));
    EXPECT_NEAR(*screen->seekTimeFrom(started), range->second - 120, 1.0);
    EXPECT_FALSE(screen->shouldShowWatchFromStart(started - 100000));  // before the window
    screen->avPlayer()->seek(media::Time::seconds(range->second - 100));
    EXPECT_FALSE(screen->isLive());
    EXPECT_NEAR(screen->seekedTimeInSeekableRange(), 100, 1.0);
    EXPECT_NEAR(*screen->currentSeekedTime(), now().timeIntervalSince1970() - 100, 1.0);
    screen->didTapWatchLiveButton(true);
    EXPECT_TRUE(screen->isLive());
    advance(60);
    ASSERT_TRUE(runUntil([&] { return nowNextRequests.size() >= 2; }));

    // Behind live on a programme without live rewind: paused, polling stopped, "Back to Live" returns.
    player->refreshNowNextInfo(120);
    ASSERT_TRUE(runUntil([&] { return h().presentedAlert() != nullptr; }));
    EXPECT_THAT(nowNextRequests.back(), ::testing::HasSubstr("seekTime="));
    EXPECT_EQ(h().presentedAlert()->title(), "Uh Oh!");
    EXPECT_EQ(player->vc()->avPlayer()->rate(), 0.0F);
    EXPECT_FALSE(player->isPollingNowNext());
    ASSERT_TRUE(h().tapAction("Back to Live"));
    ASSERT_TRUE(runUntil([&] { return playing(*player) && player->isPollingNowNext(); }));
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

TEST_F(JEXPlayerCoordinatorTest, StoredSettingsPickTheDescribedAudioAndShowSidecarCaptions) {
    scriptStreamWithDescribedSoundtrack("https://cdn.example/vod/HN2/720.m3u8");
    route("GET", "https://cdn.example/c/HN2.vtt",
          Answer::status(200, "WEBVTT\n\n00:00:02.000 --> 00:00:04.000\nHello there\n"));
    configFixture.storage->setAudioDescriptionTrack(true);
    configFixture.storage->setClosedCaptions(true);

    auto player = open("/video/hn2?play=1");
    ASSERT_TRUE(player);
    ASSERT_TRUE(advanceUntil([&] { return playing(*player) && player->vc()->captions().legacyCaptionService(); }));
    auto item = player->vc()->avPlayer()->currentItem();
    auto group = item->asset()->mediaSelectionGroup(media::kMediaCharacteristicAudible);
    ASSERT_TRUE(group);
    settle();
    ASSERT_TRUE(item->currentMediaSelection().selectedOption(group));
    EXPECT_EQ(item->currentMediaSelection().selectedOption(group)->displayName(), "English (described)");

    const auto caption = [&] { return player->vc()->captions().legacyClosedCaption()->text().value_or(""); };
    ASSERT_TRUE(advanceUntil([&] { return caption() == "Hello there"; }, 5));
    ASSERT_TRUE(advanceUntil([&] { return caption().empty(); }, 5));

    // The viewer turns audio description off in the player's audio menu: the setting follows. The item has no
    // legible group, so nothing about captions was picked: that setting stays as it was.
    item->select(group->options().front(), group);
    settle();
    EXPECT_FALSE(configFixture.storage->audioDescriptionTrack());
    EXPECT_TRUE(configFixture.storage->closedCaptions());

    // A change on an item that is not playing (a preloaded one, say) says nothing about the viewer's choice.
    configFixture.storage->setAudioDescriptionTrack(true);
    auto other = media::PlayerItem::make(item->asset()->url());
    other->select(group->options().front(), group);
    settle();
    EXPECT_TRUE(configFixture.storage->audioDescriptionTrack());
    EXPECT_TRUE(configFixture.storage->closedCaptions());
}

TEST_F(JEXPlayerCoordinatorTest, TheViewerPicksTheDescribedSoundtrackInThePlayersAudioMenu) {
    scriptStreamWithDescribedSoundtrack("https://cdn.example/vod/HN2/720.m3u8");
    configFixture.storage->setAudioDescriptionTrack(false);

    auto player = open("/video/hn2?play=1");
    ASSERT_TRUE(player);
    ASSERT_TRUE(advanceUntil([&] { return playing(*player); }));
    settle();
    auto item = player->vc()->avPlayer()->currentItem();
    auto group = item->asset()->mediaSelectionGroup(media::kMediaCharacteristicAudible);
    ASSERT_TRUE(group);
    const auto selected = [&] { return item->currentMediaSelection().selectedOption(group)->displayName(); };
    EXPECT_EQ(selected(), "English");

    // The viewer picks the described soundtrack in the system player's audio menu: the setting follows and the
    // app's own re-application of it keeps the pick.
    auto& systemPlayer = *player->vc()->playerVC();
    ASSERT_TRUE(systemPlayer.performMenuAction({"Audio", "English (described)"}));
    settle();
    EXPECT_TRUE(configFixture.storage->audioDescriptionTrack());
    EXPECT_EQ(selected(), "English (described)");

    ASSERT_TRUE(systemPlayer.performMenuAction({"Audio", "English"}));
    settle();
    EXPECT_FALSE(configFixture.storage->audioDescriptionTrack());
    EXPECT_EQ(selected(), "English");
}

TEST_F(JEXPlayerCoordinatorTest, SidecarCaptionsFollowTheViewersSeeksAndPauses) {
    scripts->set("https://cdn.example/vod/HN2/720.m3u8", media::StreamScript::onDemand(300));
    route("GET", "https://cdn.example/c/HN2.vtt",
          Answer::status(200,
                         "WEBVTT\n\n00:00:02.000 --> 00:00:04.000\nHello there\n\n"
                         "00:00:20.000 --> 00:00:22.000\nLater\n"));
    configFixture.storage->setClosedCaptions(true);
    auto player = open("/video/hn2?play=1");
    ASSERT_TRUE(player);
    ASSERT_TRUE(advanceUntil([&] { return playing(*player) && player->vc()->captions().legacyCaptionService(); }));
    const auto caption = [&] { return player->vc()->captions().legacyClosedCaption()->text().value_or(""); };
    ASSERT_TRUE(advanceUntil([&] { return caption() == "Hello there"; }, 5));
    ASSERT_TRUE(advanceUntil([&] { return caption().empty(); }, 5));
    auto avPlayer = player->vc()->avPlayer();
    const auto seek = [&](double seconds) {
        avPlayer->seek(media::Time::seconds(seconds));
        settle();
    };

    // Back before the first cue: it shows again when the playhead reaches it.
    seek(1);
    EXPECT_EQ(caption(), "");
    advance(1.5);
    EXPECT_EQ(caption(), "Hello there");
    // Into the middle of a cue: it shows at once, until its end.
    seek(21);
    EXPECT_EQ(caption(), "Later");
    advance(1.5);
    EXPECT_EQ(caption(), "");
    // Back into the first cue while paused: the still picture shows it; nothing else comes while paused, and
    // the resume goes on from the playhead.
    avPlayer->pause();
    seek(3);
    EXPECT_EQ(caption(), "Hello there");
    advance(30);
    EXPECT_EQ(caption(), "Hello there");
    avPlayer->play();
    settle();
    advance(1.5);
    EXPECT_EQ(caption(), "");
    advance(15);  // at 19.5 s
    EXPECT_EQ(caption(), "");
    advance(1);
    EXPECT_EQ(caption(), "Later");
}

TEST_F(JEXPlayerCoordinatorTest, EachQueuedPartTakesItsOwnSidecarCaptionFile) {
    // A rating card (never queued) and two programme parts, each with its own caption file.
    routeVideo("/v2/video/hn10", R"({"_entity":"video","_links":{},"houseNumber":"HN10","duration":300,
      "captionsAvailable":true,"_embedded":{"playlist":[
      {"type":"rating","warning":"Mild themes","streams":{"hls":{"720":"https://cdn.example/rating/PG.m3u8"}}},
      {"type":"program","captions":{"src-vtt":"https://cdn.example/c/HN10-1.vtt"},
       "streams":{"hls":{"720":"https://cdn.example/vod/HN10-1/720.m3u8"}}},
      {"type":"program","captions":{"src-vtt":"https://cdn.example/c/HN10-2.vtt"},
       "streams":{"hls":{"720":"https://cdn.example/vod/HN10-2/720.m3u8"}}}]}})");
    scripts->set("https://cdn.example/vod/HN10-1/720.m3u8", media::StreamScript::onDemand(10));
    scripts->set("https://cdn.example/vod/HN10-2/720.m3u8", media::StreamScript::onDemand(300));
    route("GET", "https://cdn.example/c/HN10-1.vtt",
          Answer::status(200, "WEBVTT\n\n00:00:01.000 --> 00:00:02.000\nOne\n"));
    route("GET", "https://cdn.example/c/HN10-2.vtt",
          Answer::status(200, "WEBVTT\n\n00:00:01.000 --> 00:00:02.000\nTwo\n"));
    configFixture.storage->setClosedCaptions(true);
    const auto loaded = [&](const std::string& address) {
        for (const auto& r : fake->requests())
            if (r.url().absoluteString() == address) return true;
        return false;
    };

    auto player = open("/video/hn10?play=1");
    ASSERT_TRUE(player);
    ASSERT_TRUE(advanceUntil([&] { return playing(*player); }));
    EXPECT_EQ(player->vc()->captions().currentPlaylistVttCaptionUrlString(), "https://cdn.example/c/HN10-1.vtt");
    ASSERT_TRUE(advanceUntil([&] { return loaded("https://cdn.example/c/HN10-1.vtt"); }, 5));
    ASSERT_TRUE(advanceUntil([&] { return currentURL(*player).find("/HN10-2/") != std::string::npos; }, 20));
    EXPECT_EQ(player->vc()->captions().currentPlaylistVttCaptionUrlString(), "https://cdn.example/c/HN10-2.vtt");
    ASSERT_TRUE(advanceUntil([&] { return loaded("https://cdn.example/c/HN10-2.vtt"); }, 5));
    const auto caption = [&] { return player->vc()->captions().legacyClosedCaption()->text().value_or(""); };
    ASSERT_TRUE(advanceUntil([&] { return caption() == "Two"; }, 5));
}

}  // namespace
}  // namespace orvio

namespace orvio {
namespace {

// ---- The recommendation offered at a programme's end ----

class JEXPlayerRecommendationTest : public JEXPlayerCoordinatorTest {
protected:
    std::shared_ptr<JEXConfig> makeConfiguration() override {
        configFixture.remote->set("emitUnstructuredEventEnabled", "true");
        return configFixture.make({.unitTestHost = false, .withRemote = true});
    }
    void SetUp() override {
        JEXPlayerCoordinatorTest::SetUp();
        addRow(JEXScreenType::Tag::show, "show");
        routeVideo("/v2/video/hn7", kCoordinatorTestFinale);
        fake->route(
            [](const foundation::URLRequest& r) {
                return r.url().absoluteString().find("/v2/related/show/harbour-lights") != std::string::npos;
            },
            [this](const foundation::URLRequest&) { return Answer::json(200, relatedBody); });
        routeVideo("/v2/show/9", kCoordinatorTestRecommended);
        scripts->set("https://cdn.example/vod/HN7/720.m3u8", media::StreamScript::onDemand(20));
        eventObserver = notificationCenter->addObserver("App.unstructured", [this](const foundation::Notification& n) {
            const auto* context = std::any_cast<analytics::ContextDict>(&n.userInfo);
            std::string entry = "App.unstructured";
            for (const auto& [key, value] : context ? *context : analytics::ContextDict{}) {
                if ((key == "label" || key.rfind("ue_", 0) == 0) && value.asText())
                    entry += " " + key + "=" + *value.asText();
            }
            events.push_back(entry);
        });
    }
    std::shared_ptr<JEXInPlayerRecommendationViewController> offered(const JEXPlayerCoordinator& c) {
        auto controller = c.vc()->playerVC()->contentProposalViewController();
        if (!controller || !c.vc()->playerVC()->presentedContentProposal()) return nullptr;
        return std::dynamic_pointer_cast<JEXInPlayerRecommendationViewController>(controller);
    }

    std::string relatedBody = kCoordinatorTestRelated;
    std::vector<std::string> events;
    foundation::NotificationObserver eventObserver;
};

TEST_F(JEXPlayerRecommendationTest, AcceptingOpensTheShowOverTheStoppedPlayerAndRecordsTheChoice) {
    auto player = open("/video/hn7?play=1");
    ASSERT_TRUE(player);
    ASSERT_TRUE(advanceUntil([&] { return offered(*player) != nullptr; }, 30));
    EXPECT_GE(player->vc()->avPlayer()->currentTime().seconds(), 15);
    auto screen = offered(*player);
    EXPECT_NE(h().describe().find("Tide Pools"), std::string::npos) << h().describe();
    EXPECT_EQ(h().focusedItem(), screen->acceptButton());

    h().press(ui::PressType::select);
    ASSERT_TRUE(advanceUntil([&] { return built.size() == 1; }, 5));
    auto show = built.front().lock();
    ASSERT_TRUE(show);
    EXPECT_EQ(show->screenType().tag(), JEXScreenType::Tag::show);
    EXPECT_TRUE(player->vc()->avPlayer()->items().empty());  // stopped and cleared under the show page
    EXPECT_EQ(events,
              std::vector<std::string>{"App.unstructured label=ue_in_pl_rec_button ue_watch_button_tapped=true"});
    EXPECT_FALSE(root->childCoordinators().empty());  // the player stays until the show page closes

    // Back from the show page: the stopped player goes with it, not left behind as a screen of its own.
    std::weak_ptr<JEXPlayerCoordinator> weak = player;
    player.reset();
    show->rootViewController()->dismiss(true);
    show.reset();
    ASSERT_TRUE(advanceUntil([&] { return weak.expired(); }, 5)) << h().describe();
    EXPECT_EQ(rootScreen->presentedViewController(), nullptr) << h().describe();
    EXPECT_TRUE(root->childCoordinators().empty());
}

TEST_F(JEXPlayerRecommendationTest, ClosingOrMenuLeavesThePlayer) {
    struct Case {
        const char* name;
        std::vector<ui::PressType> presses;
        std::vector<std::string> events;
    };
    const std::vector<Case> cases{
        {"close",
         {ui::PressType::downArrow, ui::PressType::select},
         {"App.unstructured label=ue_in_pl_rec_button ue_dismiss_button_tapped=true"}},
        {"menu", {ui::PressType::menu}, {}},
    };
    for (const auto& c : cases) {
        events.clear();
        auto player = open("/video/hn7?play=1");
        ASSERT_TRUE(player) << c.name;
        ASSERT_TRUE(advanceUntil([&] { return offered(*player) != nullptr; }, 30)) << c.name;
        for (auto press : c.presses) h().press(press);
        std::weak_ptr<JEXPlayerCoordinator> weak = player;
        player.reset();
        ASSERT_TRUE(advanceUntil([&] { return weak.expired(); }, 5)) << c.name;
        EXPECT_TRUE(root->childCoordinators().empty()) << c.name;
        EXPECT_TRUE(built.empty()) << c.name;
        EXPECT_EQ(events, c.events) << c.name;
    }
}

TEST_F(JEXPlayerRecommendationTest, WithoutARecommendedShowNothingIsOfferedAndTheEndClosesThePlayer) {
    relatedBody = R"({"items":[]})";
    auto player = open("/video/hn7?play=1");
    ASSERT_TRUE(player);
    std::weak_ptr<JEXPlayerCoordinator> weak = player;
    ASSERT_TRUE(advanceUntil([&] { return player->vc()->avPlayer()->currentTime().seconds() >= 16; }, 30));
    EXPECT_FALSE(player->vc()->playerVC()->presentedContentProposal());
    player.reset();
    ASSERT_TRUE(advanceUntil([&] { return weak.expired(); }, 10));
    EXPECT_TRUE(events.empty());
}

TEST_F(JEXPlayerRecommendationTest, ARefusedProposalLeavesThePlayerOnTheEndedItemWhichMenuLeaves) {
    // The related show is named but cannot be loaded: playback reaches the proposal with nothing to offer and
    // refuses it. The end of the programme then leaves the viewer on it; Menu leaves the player.
    fake->route(
        [](const foundation::URLRequest& r) {
            return r.url().absoluteString().find("/v2/show/9") != std::string::npos;
        },
        Answer::json(500, R"({"message":"down"})"));
    auto player = open("/video/hn7?play=1");
    ASSERT_TRUE(player);
    std::weak_ptr<JEXPlayerCoordinator> weak = player;
    ASSERT_TRUE(advanceUntil([&] { return player->vc()->avPlayer()->currentTime().seconds() >= 16; }, 30));
    auto item = player->vc()->avPlayer()->currentItem();
    ASSERT_TRUE(item && item->nextContentProposal());
    EXPECT_FALSE(player->vc()->playerVC()->presentedContentProposal());
    item.reset();
    advance(10);  // past the programme's end
    settle();
    EXPECT_EQ(rootScreen->presentedViewController(), player->vc()) << h().describe();
    EXPECT_FALSE(root->childCoordinators().empty());

    h().press(ui::PressType::menu);
    player.reset();
    ASSERT_TRUE(advanceUntil([&] { return weak.expired(); }, 5)) << h().describe();
    EXPECT_TRUE(built.empty());
    EXPECT_TRUE(events.empty());
}

TEST_F(JEXPlayerRecommendationTest, AnItemEndingWithAProposalNeverOfferedClosesThePlayer) {
    // The programme's end comes while its proposal was never offered (playback resumed past its moment, say): the
    // end closes the player as the end of an item without a proposal does (it stayed on a black screen).
    auto player = open("/video/hn7?play=1");
    ASSERT_TRUE(player);
    std::weak_ptr<JEXPlayerCoordinator> weak = player;
    ASSERT_TRUE(advanceUntil([&] { return playing(*player); }, 10));
    auto item = player->vc()->avPlayer()->currentItem();
    ASSERT_TRUE(item->nextContentProposal());
    ASSERT_FALSE(player->vc()->playerVC()->presentedContentProposal());
    player->vc()->proposals().playlistItemDidEnd(item);
    player.reset();
    item.reset();
    ASSERT_TRUE(advanceUntil([&] { return weak.expired(); }, 5)) << h().describe();
    EXPECT_TRUE(built.empty());
}

}  // namespace
}  // namespace orvio

namespace orvio {
namespace {

// ---- The up-next countdown and the playlist end frame ----

constexpr const char* kCoordinatorTestPlaylistVideo = R"({"_entity":"video","_links":{"deeplink":{"href":"/video/HN8"}},
  "houseNumber":"HN8","title":"Only one","duration":20,"_embedded":{"playlist":[
  {"type":"program","streams":{"hls":{"720":"https://cdn.example/vod/HN8/720.m3u8"}}}]}})";
constexpr const char* kCoordinatorTestNextPlaylistVideo =
    R"({"_entity":"video","_links":{"deeplink":{"href":"/video/HN9"}},
  "houseNumber":"HN9","title":"Next list","duration":20,"_embedded":{"playlist":[
  {"type":"program","streams":{"hls":{"720":"https://cdn.example/vod/HN9/720.m3u8"}}}]}})";

class JEXPlayerEndOfItemTest : public JEXPlayerCoordinatorTest {
protected:
    std::shared_ptr<JEXConfig> makeConfiguration() override {
        configFixture.remote->set("playlistConfigs", R"([{"channelID":"jex4wumbly","playlistID":"kp","position":2}])");
        return configFixture.make({.unitTestHost = false, .withRemote = true});
    }
    void SetUp() override {
        JEXPlayerCoordinatorTest::SetUp();
        routeVideo("/v2/video/hn8", kCoordinatorTestPlaylistVideo);
        routeVideo("/v2/video/HN8", kCoordinatorTestPlaylistVideo);
        routeVideo("/v2/video/hn9", kCoordinatorTestNextPlaylistVideo);
        routeVideo("/v2/video/HN9", kCoordinatorTestNextPlaylistVideo);
        const std::string first =
            std::string(R"({"title":"First","id":"77","items":[)") + kCoordinatorTestPlaylistVideo + "]}";
        const std::string second =
            std::string(R"({"title":"Second","id":"78","items":[)") + kCoordinatorTestNextPlaylistVideo + "]}";
        routeVideo("/v3/collection/77", first);
        routeVideo("/v3/collection/78", second);
        routeVideo("/v3/category/kp", R"({"title":"Playlists","_links":{"self":{"href":"/category/kp"}},
            "_embedded":{"featuredCollection":{"title":"F","items":[]},"collections":[)" +
                                          first + "," + second + "]}}");
        scripts->set("https://cdn.example/vod/HN8/720.m3u8", media::StreamScript::onDemand(20));
        scripts->set("https://cdn.example/vod/HN9/720.m3u8", media::StreamScript::onDemand(20));
        scripts->set("https://cdn.example/vod/HN4/720.m3u8", media::StreamScript::onDemand(20));
        scripts->set("https://cdn.example/vod/HN3/720.m3u8", media::StreamScript::onDemand(20));
        homeObserver = notificationCenter->addObserver(JEXPlayerCoordinator::kSelectedHomeButtonPlaylistNotification,
                                                       [this](const foundation::Notification& n) {
                                                           const auto* channel = std::any_cast<std::string>(&n.object);
                                                           homeChannels.push_back(channel ? *channel : "-");
                                                       });
    }
    template <class Proposal>
    std::shared_ptr<Proposal> presented(const JEXPlayerCoordinator& c) {
        if (!c.vc()->playerVC()->presentedContentProposal()) return nullptr;
        return std::dynamic_pointer_cast<Proposal>(c.vc()->playerVC()->contentProposalViewController());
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

namespace orvio {
namespace {

// ---- Info panels ----

class JEXPlayerInfoPanelTest : public JEXPlayerEndOfItemTest {
protected:
    std::shared_ptr<JEXConfig> makeConfiguration() override {
        configFixture.remote->set("nowNextEnabled", "true");
        return JEXPlayerEndOfItemTest::makeConfiguration();
    }
    void SetUp() override {
        JEXPlayerEndOfItemTest::SetUp();
        routeVideo("/v3/collection/79", std::string(R"({"title":"Both","id":"79","items":[)") +
                                            kCoordinatorTestPlaylistVideo + "," + kCoordinatorTestNextPlaylistVideo +
                                            "]}");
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
    routeVideo("/v3/collection/80", std::string(R"({"title":"Three","id":"80","items":[)") +
                                        kCoordinatorTestPlaylistVideo + "," + kCoordinatorTestNextPlaylistVideo + "," +
                                        kCoordinatorTestNextPlaylistVideo + "]}");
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

class JEXPlayerLiveMenuTest : public JEXPlayerInfoPanelTest {
protected:
    std::shared_ptr<JEXConfig> makeConfiguration() override {
        configFixture.remote->set("liveRewindEnabled", "true");
        return JEXPlayerInfoPanelTest::makeConfiguration();
    }
    void SetUp() override {
        JEXPlayerInfoPanelTest::SetUp();
        // A programme that began two minutes ago and allows watching from its start.
        const auto start = programmeStart = static_cast<std::int64_t>(now().timeIntervalSince1970()) - 120;
        nowNextBody = R"({"now":{"houseNumber":"LIVE1","displayTitle":"News","displaySubtitle":"","start":)" +
                      std::to_string(start) + R"(,"end":)" + std::to_string(start + 3600) +
                      R"(,"duration":3600,"playable":true,"captions":false,"eventType":"ONAIR","isLiveRewind":true,
            "_entity":"nownext"}})";
    }
    std::int64_t programmeStart = 0;
    static std::vector<std::string> titlesAndIcons(const std::vector<std::shared_ptr<ui::MenuElement>>& elements) {
        std::vector<std::string> list;
        for (const auto& e : elements) {
            list.push_back(e->title() + " " + (e->image() ? e->image()->name().value_or("unnamed") : "no image"));
        }
        return list;
    }
};

TEST_F(JEXPlayerLiveMenuTest, WatchFromStartAsksTheNowNextForTheProgrammeItStarts) {
    // The live window's end runs further into its second than the clock: measured from the seek target, the moment
    // asked for fell a second before the programme's start, and the previous programme was named until the next
    // poll.
    ui::testing::ScopedSystemVersion version("17.0");
    advance(0.05);  // the stream becomes ready off a whole second
    auto player = open("/video/live1?play=1");
    ASSERT_TRUE(player);
    ASSERT_TRUE(advanceUntil([&] { return playing(*player) && player->vc()->viewModel()->watchFromStartTime(); }));
    const auto fraction = [](double t) { return t - std::floor(t); };
    const auto windowAhead = [&] {
        const auto range = player->vc()->seekableTimeRange();
        return range && fraction(range->second) > fraction(now().timeIntervalSince1970()) + 0.005;
    };
    for (int i = 0; i < 100 && !windowAhead(); ++i) advance(0.01);
    ASSERT_TRUE(windowAhead());
    settle();
    nowNextRequests.clear();
    player->vc()->didTapWatchFromStartButton();
    settle();
    ASSERT_EQ(nowNextRequests.size(), 1U);
    const auto& url = nowNextRequests.front();
    const auto at = url.find("seekTime=");
    ASSERT_NE(at, std::string::npos) << url;
    EXPECT_EQ(std::stoll(url.substr(at + 9)), programmeStart) << url;
    EXPECT_FALSE(player->vc()->isLive());
    player->vc()->removePlayerAndDismiss(false, {});
}

TEST_F(JEXPlayerLiveMenuTest, TheLiveStreamMenuAndInfoActionsCarryTheirIcons) {
    ui::testing::ScopedSystemVersion version("17.0");
    auto player = open("/video/live1?play=1");
    ASSERT_TRUE(player);
    const auto& playerVC = player->vc()->playerVC();
    ASSERT_TRUE(advanceUntil([&] { return playing(*player) && !playerVC->transportBarCustomMenuItems().empty(); }));

    const auto check = [&](const std::vector<std::string>& expected) {
        const auto& items = playerVC->transportBarCustomMenuItems();
        ASSERT_EQ(items.size(), 1U);
        auto outer = std::dynamic_pointer_cast<ui::Menu>(items.front());
        ASSERT_TRUE(outer);
        EXPECT_EQ(outer->title(), "Live Stream");
        EXPECT_EQ(outer->options(), 0U);
        ASSERT_TRUE(outer->image());
        EXPECT_EQ(outer->image()->size(), (ui::Size{38, 38}));
        EXPECT_EQ(outer->image()->name(), "play_from_beginning/32");
        // Redrawn in white: every pixel it covers is white.
        const auto bitmap = outer->image()->bitmap();
        ASSERT_TRUE(bitmap);
        int covered = 0;
        for (int y = 0; y < bitmap->height; ++y) {
            for (int x = 0; x < bitmap->width; ++x) {
                const auto* p = bitmap->pixel(x, y);
                if (p[3] == 0) continue;
                ++covered;
                EXPECT_TRUE(p[0] == 255 && p[1] == 255 && p[2] == 255) << x << "," << y;
            }
        }
        EXPECT_GT(covered, 0);
        ASSERT_EQ(outer->children().size(), 1U);
        auto inner = std::dynamic_pointer_cast<ui::Menu>(outer->children().front());
        ASSERT_TRUE(inner);
        EXPECT_EQ(inner->title(), "Live Stream");
        EXPECT_FALSE(inner->image());
        EXPECT_EQ(inner->options(), ui::MenuOptions::displayInline | ui::MenuOptions::singleSelection);
        EXPECT_EQ(titlesAndIcons(inner->children()), expected);
        const auto& actions = playerVC->infoViewActions();
        EXPECT_EQ(titlesAndIcons({actions.begin(), actions.end()}), expected);
    };

    // At the live edge: only watching from the start is offered.
    check({"Watch From Start play_from_beginning/32"});

    // Behind the live edge, the next menu built (at the next now/next answer) offers going back to live first.
    const auto range = player->vc()->seekableTimeRange();
    ASSERT_TRUE(range);
    player->vc()->avPlayer()->seek(media::Time::seconds(range->second - 60));
    ASSERT_FALSE(player->vc()->isLive());
    // The next answer names the following programme too, so the pair changes.
    nowNextBody.insert(nowNextBody.size() - 1, R"(,"next":{"houseNumber":"LIVE1","displayTitle":"Weather",
        "displaySubtitle":"","start":1,"end":2,"duration":1,"playable":true,"captions":false,"eventType":"ONAIR",
        "isLiveRewind":false,"_entity":"nownext"})");
    const auto polls = nowNextRequests.size();
    ASSERT_TRUE(advanceUntil([&] { return nowNextRequests.size() > polls; }, 90));
    settle();
    check({"Watch Live radio/32", "Watch From Start play_from_beginning/32"});
    player->vc()->removePlayerAndDismiss(false, {});
}

}  // namespace
}  // namespace orvio

namespace orvio {
namespace {

// ---- One scripted playback as the bus, the audience measurement, the quality analytics and the user data see it ----

constexpr const char* kCoordinatorTestMeasured =
    R"({"_entity":"video","_links":{"show":{"id":7,"href":"/show/harbour"}},
  "houseNumber":"HN10","duration":300,"title":"Rip Current","seriesTitle":"Harbour","analytics":{"oztam":{"publisherId":"pub-10",
  "channel":"Orvio","url":"https://www.orvio.example/harbour/rip-current","seriesName":"Harbour","seriesId":"S7",
  "episodeId":"E10","classification":"PG"}},"_embedded":{"playlist":[
  {"type":"program","streams":{"hls":{"720":"https://cdn.example/vod/HN10/720.m3u8"}}}]}})";

/// The environment's emitter records.
class JEXPlayerInstalledEmitterTest : public JEXPlayerInfoPanelTest {
protected:
    JEXPlayerInstalledEmitterTest() { emitter = recorder; }

    std::shared_ptr<JEXConfig> makeConfiguration() override {
        configFixture.remote->set("emitUnstructuredEventEnabled", "true");
        return JEXPlayerInfoPanelTest::makeConfiguration();
    }
    /// The recorded events as "name" or, for an unstructured one, "name label".
    std::vector<std::string> recorded() const {
        std::vector<std::string> names;
        for (const auto& posted : recorder.posted) {
            const auto* label = posted.context.find("label");
            names.push_back(label && label->asText() ? posted.event + " " + *label->asText() : posted.event);
        }
        return names;
    }

    analytics::testing_support::RecordingEmitter recorder;
};

TEST_F(JEXPlayerInstalledEmitterTest, TheScreenItsEpisodesTabAndItsEndFrameReportThroughTheInstalledEmitter) {
    ui::testing::ScopedSystemVersion version("17.0");
    std::vector<std::string> bus;
    auto busObserver = notificationCenter->addObserver("", [&bus](const foundation::Notification& n) {
        if (n.name.rfind("Media.", 0) == 0 || n.name == "App.unstructured") bus.push_back(n.name);
    });

    auto player = open("/video/hn8?play=1&playlist=79&channelID=jex4wumbly");
    ASSERT_TRUE(player);
    ASSERT_TRUE(advanceUntil([&] { return playing(*player); }));
    const auto tabs = player->vc()->playerVC()->customInfoViewControllers();
    ASSERT_EQ(tabs.size(), 1U);
    auto tab = std::dynamic_pointer_cast<JEXPlayerInfoPlaylistViewController>(tabs.front());
    ASSERT_TRUE(tab);
    ASSERT_TRUE(player->vc()->playerVC()->openInfoTab(0));
    settle();
    ASSERT_TRUE(h().focus(tab->upNextCollectionView()->cellForItem({0, 0})));
    h().press(ui::PressType::select);
    ASSERT_TRUE(advanceUntil(
        [&] { return player->houseNumber() == "hn9" && currentURL(*player).find("/HN9/") != std::string::npos; }, 20));
    player->vc()->removePlayerAndDismiss(false, {});
    std::weak_ptr<JEXPlayerCoordinator> weak = player;
    player.reset();
    ASSERT_TRUE(advanceUntil([&] { return weak.expired(); }, 10));

    // The end of a playlist's only video: its end frame.
    player = open("/video/hn8?play=1&playlist=77&channelID=jex4wumbly");
    ASSERT_TRUE(player);
    ASSERT_TRUE(advanceUntil([&] { return presented<JEXPlaylistEndFrameViewController>(*player) != nullptr; }, 30));
    h().press(ui::PressType::select);  // "Next Playlist"
    settle();

    const auto names = recorded();
    const auto has = [&names](const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    EXPECT_TRUE(has("Media.PlayerLoaded")) << "the screen's media events";
    EXPECT_TRUE(has("App.unstructured ue_pl_player_upnext")) << "the episodes tab's pick";
    EXPECT_TRUE(has("App.unstructured ue_pl_endframe_button")) << "the end frame's button";
    EXPECT_TRUE(bus.empty()) << "nothing on the bare bus: " << bus.front();
    player->vc()->removePlayerAndDismiss(false, {});
    weak = player;
    player.reset();
    ASSERT_TRUE(advanceUntil([&] { return weak.expired(); }, 10));
}

class JEXPlayerReportingTest : public JEXPlayerCoordinatorTest {
protected:
    void SetUp() override {
        // A linked account whose progress writes reach the user-data service.
        config = makeConfiguration();
        kolvo = JEXKolvoManager::make(config);
        kolvo->setUser(KolvoUser{"p-robin", "", ""});
        JEXPlayerCoordinatorTest::SetUp();
        devicelink::LinkedAccountDetail detail;
        detail.UID = "acct-family";
        linkAccount->setLinkState(devicelink::LinkState::linked(detail));
        routeVideo("/v2/video/hn10", kCoordinatorTestMeasured);
        auto script = media::StreamScript::onDemand(300);
        script.keepUpTimeline = {{75, false}, {78, true}};  // a stall of three seconds, 75 s after the stream is ready
        scripts->set("https://cdn.example/vod/HN10/720.m3u8", script);
        restkit::Kolvo::shared().setAuth(restkit::Auth{"at-1", now().addingTimeInterval(3600), "rt-1", "Bearer"});
        fake->route(
            [](const foundation::URLRequest& r) { return r.url().path().find("/progress/") != std::string::npos; },
            Answer::json(200, R"({"meta":{"count":0,"status_code":200},"data":[]})"));
        mediaObserver = notificationCenter->addObserver("", [this](const foundation::Notification& n) {
            const auto* context = std::any_cast<analytics::ContextDict>(&n.userInfo);
            if (!context || n.name.rfind("Media.", 0) != 0) return;
            const auto* elapsed = context->find("MediaElapsedSeconds");
            mediaPosts.push_back({n.name, elapsed && elapsed->asDouble() ? *elapsed->asDouble() : -1.0});
        });
    }
    void TearDown() override {
        root.reset();
        settle();
        JEXPlayerCoordinatorTest::TearDown();
    }

    struct MediaPost {
        std::string name;
        double elapsed;
    };
    /// The bus's media events as "name elapsed"; a run of progress ticks as one "Media.Progress first..last".
    std::vector<std::string> busTimeline() const {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < mediaPosts.size(); ++i) {
            const auto whole = [](double s) { return std::to_string(static_cast<long long>(std::llround(s))); };
            if (mediaPosts[i].name != "Media.Progress") {
                out.push_back(mediaPosts[i].name + " " + whole(mediaPosts[i].elapsed));
                continue;
            }
            std::size_t last = i;
            while (last + 1 < mediaPosts.size() && mediaPosts[last + 1].name == "Media.Progress") ++last;
            out.push_back("Media.Progress " + whole(mediaPosts[i].elapsed) + ".." + whole(mediaPosts[last].elapsed));
            i = last;
        }
        return out;
    }
    /// The user-data writes as "progress/<seconds> done=<0|1>".
    std::vector<std::string> progressWrites() const {
        std::vector<std::string> out;
        for (const auto& request : fake->requests()) {
            const auto path = request.url().path();
            const auto at = path.find("/progress/");
            if (at == std::string::npos) continue;
            const auto text = request.url().absoluteString();
            out.push_back(path.substr(at + 1) + (text.find("done=1") != std::string::npos ? " done=1" : " done=0"));
        }
        return out;
    }

    ::oztam::FakeServices services;
    youbora::FakePlugins plugins;
    std::vector<MediaPost> mediaPosts;
    foundation::NotificationObserver mediaObserver;
};

TEST_F(JEXPlayerReportingTest, StartPauseBufferSeekAndEndCallByCall) {
    auto player = open("/video/hn10?play=1");
    ASSERT_TRUE(player);
    ASSERT_TRUE(advanceUntil([&] { return playing(*player); }));
    auto avPlayer = player->vc()->avPlayer();
    const double start = avPlayer->currentTime().seconds();
    for (int second = 0; second < 61; ++second) advance(1);
    avPlayer->pause();  // media 61
    advance(4);
    avPlayer->play();
    advance(15);  // the stall at 75 s holds the picture at media 71 for three seconds
    ASSERT_NEAR(avPlayer->currentTime().seconds() - start, 73, 0.01);
    ASSERT_TRUE(player->vc()->playerVC()->simulateUserSeek(media::Time::seconds(73, 1), media::Time::seconds(280, 1)));
    std::weak_ptr<JEXPlayerCoordinator> weak = player;
    player.reset();
    avPlayer.reset();
    ASSERT_TRUE(advanceUntil([&] { return weak.expired(); }, 40));

    // The bus: every media event with its record's elapsed seconds (the teardown's after the queue emptied); the
    // stall sends nothing of its own.
    EXPECT_EQ(busTimeline(), (std::vector<std::string>{"Media.PlayerLoaded 0", "Media.PlaybackResumed 0",
                                                       "Media.Played 0", "Media.Progress 0..61", "Media.Paused 61",
                                                       "Media.PlaybackResumed 61", "Media.Progress 61..73",
                                                       "Media.Seeked 73", "Media.Seeked 280", "Media.Progress 280..300",
                                                       "Media.Complete 300", "Media.Complete 0", "Media.Stopped 0"}));

    // The audience measurement: one session, a completion for every tick past 98 % (the last one scheduled after
    // the programme's end is dropped with its reporter), and the stop at the end of the programme.
    ASSERT_EQ(services.made().size(), 1u);
    const auto& service = *services.made()[0];
    EXPECT_EQ(service.callNames(),
              (std::vector<std::string>{"startSession", "resumeProgress", "beginPlayback", "haltProgress",
                                        "resumeProgress", "seekBegin", "seekComplete", "resumeProgress", "complete",
                                        "complete", "complete", "complete", "complete", "stop"}));
    const auto& session = service.calls()[0];
    EXPECT_EQ(session.mediaId, "HN10");
    EXPECT_EQ(session.url, "https://www.orvio.example/harbour/rip-current");
    EXPECT_EQ(session.mediaType, ::oztam::MediaType::Vod);
    // The session starts before the queue is filled and playback begins before the stream has loaded: both carry
    // the catalogue's duration.
    EXPECT_EQ(session.duration, 300.0F);
    const auto& begin = service.calls()[2];
    EXPECT_EQ(begin.duration, 300.0F);
    EXPECT_EQ(begin.publisherId, "pub-10");
    EXPECT_EQ(begin.mediaId, "HN10");
    EXPECT_EQ(begin.properties, (::oztam::Properties{{"episodeId", "HN10"},
                                                     {"channel", "Orvio"},
                                                     {"episodeName", "Rip Current"},
                                                     {"usr1", ""},
                                                     {"seriesName", "Harbour"},
                                                     {"classification", "PG"},
                                                     {"seriesId", "S7"},
                                                     {"connectionType", "LAN"},
                                                     {"deviceId", "0000-0000-0000-0000"}}));
    EXPECT_EQ(service.positionReadings(), std::vector<double>{59});

    // The video-quality analytics: the library's view of the same playback, then the stop of the released controller.
    ASSERT_EQ(plugins.made().size(), 1u);
    std::vector<std::string> quality;
    for (const auto& e : plugins.made()[0]->events())
        quality.push_back(youbora::toRaw(e.event) + " " + std::to_string(static_cast<long long>(e.playheadSeconds)));
    EXPECT_EQ(quality,
              (std::vector<std::string>{"start 0", "join 0", "seekEnd 0", "pause 61", "resume 61", "bufferBegin 71",
                                        "bufferEnd 71", "seekBegin 73", "seekEnd 280", "stop 300", "stop 0"}));
    EXPECT_EQ(plugins.made()[0]->adapterChanges(), (std::vector<std::string>{"attached", "removed"}));
    EXPECT_EQ(plugins.made()[0]->options()->contentType(), "program");

    // Watch progress: the tick at 60, the pause, then done at the last tick, the end of the item and the screen's
    // disappearance.
    EXPECT_EQ(progressWrites(),
              (std::vector<std::string>{"progress/60 done=0", "progress/61 done=0", "progress/300 done=1",
                                        "progress/300 done=1", "progress/300 done=1"}));
}

TEST_F(JEXPlayerCoordinatorTest, TheCaptionBandDrawsOnlyTheCueTextCentredInIt) {
    scripts->set("https://cdn.example/vod/HN2/720.m3u8", media::StreamScript::onDemand(300));
    route("GET", "https://cdn.example/c/HN2.vtt",
          Answer::status(200, "WEBVTT\n\n00:00:02.000 --> 00:00:04.000\nHello there\nSecond line\n"));
    configFixture.storage->setClosedCaptions(true);
    auto player = open("/video/hn2?play=1");
    ASSERT_TRUE(player);
    ASSERT_TRUE(advanceUntil([&] { return playing(*player) && player->vc()->captions().legacyCaptionService(); }));
    const auto& captions = player->vc()->captions().legacyClosedCaption();
    const auto band = captions->view();
    const auto label = captions->captionLabel();
    const auto window = h().window()->bounds();
    h().window()->layoutIfNeeded();

    // Before the first cue: a clear band 100 high whose bottom is 120 above the screen's, and nothing in it drawn.
    EXPECT_EQ(band->frameInWindow(), (ui::Rect{{0, window.size.height - 220}, {window.size.width, 100}}));
    EXPECT_FALSE(band->backgroundColor());
    EXPECT_TRUE(label->isHidden());
    // The design system's face when its file can be had (this build ships none), else the system's at that size.
    EXPECT_EQ(label->font(),
              design::JEXFontLoader::font(design::JEXFontName::sansRegular, 48).value_or(ui::Font::system(48)));
    EXPECT_EQ(label->backgroundColor(), ui::Color::grey(0.0, 0.6));

    // A cue of two lines: the black label hugs the text and sits in the middle of the band.
    const auto caption = [&] { return captions->text().value_or(""); };
    ASSERT_TRUE(advanceUntil([&] { return caption() == "Hello there\nSecond line"; }, 5));
    h().window()->layoutIfNeeded();
    EXPECT_FALSE(label->isHidden());
    const auto text = label->frameInWindow();
    const auto area = band->frameInWindow();
    EXPECT_EQ(text.size, label->intrinsicContentSize());
    EXPECT_GT(text.size.width, 0);
    EXPECT_LT(text.size.width, area.size.width / 2);
    EXPECT_GT(text.size.height, 48 * 1.5) << "two lines";
    EXPECT_NEAR(text.midX(), area.midX(), 0.5);
    EXPECT_NEAR(text.midY(), area.midY(), 0.5);
    EXPECT_EQ(area, (ui::Rect{{0, window.size.height - 220}, {window.size.width, 100}})) << "the band does not move";

    // The cue ends: nothing drawn again.
    ASSERT_TRUE(advanceUntil([&] { return caption().empty(); }, 5));
    EXPECT_TRUE(label->isHidden());
    EXPECT_TRUE(h().constraintDiagnostics().empty()) << h().constraintDiagnostics().front();
}

}  // namespace
}  // namespace orvio
