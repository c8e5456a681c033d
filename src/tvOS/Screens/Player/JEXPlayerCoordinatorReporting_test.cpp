// One scripted playback as the bus, the audience measurement, the quality analytics and the user data see it,
// and the player's events through the environment's installed emitter.
#include <gmock/gmock.h>

#include <algorithm>
#include <any>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "analytics/Core/Context/ContextValue.h"
#include "analytics/Core/TestSupport/RecordingEmitter.h"
#include "device-link/LinkState.h"
#include "oztam/FakeService.h"
#include "rest-kit/kolvo/Kolvo.h"
#include "tvOS/Application/JEXKolvoManager.h"
#include "tvOS/Application/JEXLinkAccountManager.h"
#include "tvOS/Screens/Player/NowNextContent/Playlist/JEXPlayerInfoPlaylistViewController.h"
#include "tvOS/Screens/Player/PlayerCoordinatorTestSupport.h"
#include "tvOS/Screens/Player/Playlist/JEXPlaylistEndFrameViewController.h"
#include "ui/toolkit/TestSeams.h"
#include "youbora/FakePlugin.h"

namespace orvio {
namespace {

constexpr const char* kCoordinatorTestMeasured =
    R"({"_entity":"video","_links":{"show":{"id":7,"href":"/show/harbour"}},
  "houseNumber":"HN10","duration":300,"title":"Rip Current","seriesTitle":"Harbour","analytics":{"oztam":{"publisherId":"pub-10",
  "channel":"Orvio","url":"https://www.orvio.example/harbour/rip-current","seriesName":"Harbour","seriesId":"S7",
  "episodeId":"E10","classification":"PG"}},"_embedded":{"playlist":[
  {"type":"program","streams":{"hls":{"720":"https://cdn.example/vod/HN10/720.m3u8"}}}]}})";

/// The environment's emitter records.
class JEXPlayerInstalledEmitterTest : public testing::PlayerCoordinatorFixture {
protected:
    JEXPlayerInstalledEmitterTest() { emitter = recorder; }

    std::shared_ptr<JEXConfig> makeConfiguration() override {
        return remoteConfiguration(
            {{"emitUnstructuredEventEnabled", "true"}, {"playlistConfigs", testing::kCoordinatorTestPlaylistConfigs}});
    }
    void SetUp() override {
        PlayerCoordinatorFixture::SetUp();
        routePlaylists();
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

class JEXPlayerReportingTest : public testing::PlayerCoordinatorFixture {
protected:
    void SetUp() override {
        // A linked account whose progress writes reach the user-data service.
        config = makeConfiguration();
        kolvo = JEXKolvoManager::make(config);
        kolvo->setUser(KolvoUser{"p-robin", "", ""});
        PlayerCoordinatorFixture::SetUp();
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
        PlayerCoordinatorFixture::TearDown();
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
    // disappearance. Those three are one place: while one is under way the others wait as one, so it goes out two
    // or three times depending on when the first is answered.
    auto writes = progressWrites();
    ASSERT_GE(writes.size(), 4u);
    EXPECT_LE(writes.size(), 5u);
    writes.erase(std::unique(writes.begin(), writes.end()), writes.end());
    EXPECT_EQ(writes, (std::vector<std::string>{"progress/60 done=0", "progress/61 done=0", "progress/300 done=1"}));
}

}  // namespace
}  // namespace orvio
