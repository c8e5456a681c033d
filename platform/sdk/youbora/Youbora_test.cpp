// The plug-in through its fake (the adapter watching a scripted player) and the recording plug-in against the
// local services' SDK recordings.
#include <gmock/gmock.h>

#include "dispatch/Clock.h"
#include "json/Parse.h"
#include "media/Player.h"
#include "net/Session.h"
#include "services/Server.h"
#include "testing/LocalServices.h"
#include "testing/MainLoopTest.h"
#include "testing/TestPaths.h"
#include "youbora/FakePlugin.h"

namespace youbora {
namespace {

using ::testing::ElementsAre;

const std::string kSource = "https://cdn.example/vod/A/720.m3u8";

/// A JSON number of any kind as a double (integral values arrive as integers).
double number(const json::Value* value) {
    if (!value) return -1;
    if (const auto* d = value->ifDouble()) return *d;
    if (const auto* i = value->ifInt64()) return static_cast<double>(*i);
    if (const auto* u = value->ifUInt64()) return static_cast<double>(*u);
    return -1;
}

class YouboraTest : public testing_support::MainLoopTest {
protected:
    media::ScopedStreamScripts scripts_;
    FakePlugins fakes_;
};

TEST_F(YouboraTest, OptionsAreRecordedInSetOrderAndStayMutable) {
    auto options = Options::make();
    options->setAccountCode("orvio-dev");
    auto plugin = Plugin::make(options);
    ASSERT_EQ(fakes_.made().size(), 1u);
    auto& fake = *fakes_.made()[0];
    options->setContentTitle("Harbour Lights");
    options->setContentIsLive(false);
    options->setProgram(std::nullopt);  // absent: unset
    options->setContentTitle(std::nullopt);
    EXPECT_THAT(
        fake.optionSets(),
        ElementsAre(FakePlugin::OptionSet{"title", OptionValue(std::string("Harbour Lights"))},
                    FakePlugin::OptionSet{"live", OptionValue(false)}, FakePlugin::OptionSet{"program", std::nullopt},
                    FakePlugin::OptionSet{"title", std::nullopt}));
    EXPECT_EQ(options->contentTitle(), std::nullopt);
    EXPECT_EQ(options->contentIsLive(), false);
    EXPECT_EQ(options->accountCode(), "orvio-dev");
    setLogLevel(LogLevel::Debug);
    EXPECT_EQ(logLevel(), LogLevel::Debug);
    setLogLevel(LogLevel::Error);
}

TEST_F(YouboraTest, TheAdapterReportsPlaybackEvents) {
    auto script = media::StreamScript::onDemand(100, 2);
    script.keepUpTimeline = {{20, false}, {23, true}};
    scripts_->set(kSource, script);
    auto plugin = Plugin::make(Options::make());
    auto& fake = *fakes_.made()[0];
    auto player = media::QueuePlayer::make({media::PlayerItem::make(*foundation::URL::parse(kSource))});
    plugin->setAdapter(player);
    player->play();  // start
    advance(2);      // ready: join at 0
    advance(10);
    player->pause();  // pause at 10
    advance(5);
    player->play();  // resume
    player->seek(media::Time::seconds(50));
    ASSERT_TRUE(settle());  // seek end
    advance(10);            // stalled 20 s after readiness (5 s after the resume), for 3 s
    advance(5);
    player->seek(media::Time::seconds(99));
    advance(5);  // the end
    plugin->removeAdapter();
    plugin->fireStop();
    EXPECT_THAT(fake.adapterChanges(), ElementsAre("attached", "removed"));
    EXPECT_THAT(fake.eventKinds(), ElementsAre(Event::Start, Event::Join, Event::Pause, Event::Resume, Event::SeekBegin,
                                               Event::SeekEnd, Event::BufferBegin, Event::BufferEnd, Event::SeekBegin,
                                               Event::SeekEnd, Event::Stop, Event::Stop));
    const auto& events = fake.events();
    EXPECT_EQ(events[1].playheadSeconds, 0);
    EXPECT_EQ(events[2].playheadSeconds, 10);
    EXPECT_EQ(events[6].playheadSeconds, 55);  // 50 + 5 s of playback
    EXPECT_EQ(fake.stops(), 1);
}

TEST_F(YouboraTest, AFailedItemReportsAnError) {
    scripts_->set(kSource, media::StreamScript::failing(-1102, 1));
    auto plugin = Plugin::make(Options::make());
    auto player = media::Player::make(*foundation::URL::parse(kSource));
    plugin->setAdapter(player);
    player->play();
    advance(1);
    EXPECT_THAT(fakes_.made()[0]->eventKinds(), ElementsAre(Event::Start, Event::Error));
}

class YouboraIntegrationTest : public testing_support::MainLoopTest {
protected:
    static void SetUpTestSuite() {
        orvio::services::Options options;
        options.fixtures = ::orvio::testing::servicesFixturesDir();
        options.clock = [] { return dispatch::currentClock()->now().timeIntervalSince1970(); };
        options.settings.values = {{"youboraAccountCode", "orvio-test"}};
        server_ = testing_support::startLocalServices(std::move(options));
    }
    static void TearDownTestSuite() { server_.reset(); }
    static inline testing_support::LocalServicesPtr server_;
};

TEST_F(YouboraIntegrationTest, EachOptionChangeAdapterChangeAndEventIsOneRecording) {
    ASSERT_NE(server_, nullptr);
    server_->control().reset();
    auto session = net::Session::make();
    media::ScopedStreamScripts scripts;
    scripts->set(kSource, media::StreamScript::onDemand(30));
    auto options = Options::make();
    options->setAccountCode("orvio-test");
    options->setAppName("orvio");
    auto plugin = RecordingPlugin::make(options, {*foundation::URL::parse(server_->origin() + "/sdk"), session});
    options->setContentTitle("Harbour Lights");
    auto player = media::Player::make(*foundation::URL::parse(kSource));
    plugin->setAdapter(player);
    player->play();
    // Let the posts land before the clock moves (advance waits for transfers only briefly).
    ASSERT_TRUE(settle());
    advance(5);
    player->pause();
    auto& hits = server_->control().hits();
    ASSERT_TRUE(runUntil([&] { return hits.hits("youbora").size() == 5; }));
    ASSERT_TRUE(settle());
    const auto recorded = hits.hits("youbora");
    ASSERT_EQ(recorded.size(), 5u);
    std::vector<std::string> calls;
    for (const auto& hit : recorded) {
        EXPECT_TRUE(hit.accepted) << hit.body;
        auto body = json::parse(hit.body);
        ASSERT_TRUE(body);
        std::string call = body->find("call")->asString();
        if (const auto* event = body->find("event")) call += " " + event->asString();
        calls.push_back(call);
    }
    // Posts are fire and forget from one session: compare as a set of calls.
    EXPECT_THAT(calls, ::testing::UnorderedElementsAre("options", "adapterAttached", "event start", "event join",
                                                       "event pause"));
    for (const auto& hit : recorded) {
        auto body = json::parse(hit.body);
        if (body->find("event") && body->find("event")->asString() == "pause") {
            EXPECT_EQ(number(body->find("playheadSeconds")), 5);
            EXPECT_EQ(body->find("options")->find("title")->asString(), "Harbour Lights");
            EXPECT_EQ(body->find("accountCode")->asString(), "orvio-test");
        }
    }
    session->finishTasksAndInvalidate();
}

}  // namespace
}  // namespace youbora
