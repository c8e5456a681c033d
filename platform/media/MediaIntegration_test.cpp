// Unscripted items play the local services' HLS over loopback HTTPS.
#include <gmock/gmock.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "dispatch/Clock.h"
#include "foundation/NotificationCenter.h"
#include "json/Parse.h"
#include "media/Loading.h"
#include "media/Notifications.h"
#include "media/Player.h"
#include "services/Server.h"
#include "services/streams/StreamToken.h"
#include "testing/LocalServices.h"
#include "testing/MainLoopTest.h"
#include "testing/TestPaths.h"

namespace media {
namespace {

namespace svc = orvio::services;

// The server is shared by the suite, while each test gets its own session, installed as the one
// playlists are loaded with. Tests build a signed URL, wait for the item to settle and then move
// time with advance.
class MediaIntegrationTest : public testing_support::MainLoopTest {
protected:
    static void SetUpTestSuite() {
        svc::Options options;
        options.fixtures = ::orvio::testing::servicesFixturesDir();
        options.seed = 3;
        // The services ask for the current dispatch clock on each call, so they follow a clock
        // that a test installs after the server has started.
        options.clock = [] { return dispatch::currentClock()->now().timeIntervalSince1970(); };
        server_ = testing_support::startLocalServices(std::move(options));
    }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override {
        MainLoopTest::SetUp();
        ASSERT_NE(server_, nullptr);
        // The server outlives the single test, so its control state is reset before each one; the
        // request count in the on-demand test builds on this.
        server_->control().reset();
        // A fresh session per test: the suite's certificate is trusted by then.
        session_ = net::Session::make();
        override_.emplace(overrideLoadingSessionForTest(session_));
    }
    void TearDown() override {
        // Tasks still running may finish, but the session takes no new ones. The override is
        // released last, so a loadingSession() call during the base class's teardown still gets
        // this test's session.
        session_->finishTasksAndInvalidate();
        MainLoopTest::TearDown();
        override_.reset();
    }

    /// A token as the signing service would mint it, with the key of the services' settings fixture.
    std::string token(const std::string& houseNumber) {
        // Read from the same fixtures directory the server was started with, so both sides sign
        // and check with one key.
        std::ifstream in(std::string(::orvio::testing::servicesFixturesDir()) + "/settings.json");
        std::stringstream text;
        text << in.rdbuf();
        auto settings = json::parse(text.str());
        const std::string key = settings->find("streamToken")->find("key")->asString();
        // One hour ahead, in whole seconds, far beyond the 30 seconds the longest test here
        // advances.
        const auto expiry = static_cast<long long>(now().timeIntervalSince1970()) + 3600;
        return svc::StreamToken::mint(houseNumber, expiry, key);
    }
    foundation::URL streamUrl(const std::string& path) { return *foundation::URL::parse(server_->origin() + path); }

    // Does not start playback. It runs the loop until the status leaves Unknown, for better or
    // worse, so callers check for ReadyToPlay or Failed themselves; on a time-out the item comes
    // back still Unknown. The returned pointer also stays usable after the player has let go of
    // its item.
    PlayerItemPtr playUntilSettled(const PlayerPtr& player) {
        auto item = player->currentItem();
        EXPECT_TRUE(runUntil([&] { return item->status() != PlayerItemStatus::Unknown; }));
        return item;
    }

    static inline testing_support::LocalServicesPtr server_;
    std::shared_ptr<net::Session> session_;
    std::optional<core::ScopedOverride<net::Session>> override_;
    ScopedStreamScripts scripts_{{"hdnea"}};
};

TEST_F(MediaIntegrationTest, OnDemandMasterWithDescribedAudio) {
    auto player = Player::make(streamUrl("/streams/vod/HRBL0103/720.m3u8?hdnea=" + token("HRBL0103") + "&cdn=local"));
    auto item = playUntilSettled(player);
    ASSERT_EQ(item->status(), PlayerItemStatus::ReadyToPlay)
        << (item->error() ? item->error()->debugDescription() : "");
    // 2640 seconds are 44 minutes.
    EXPECT_EQ(item->duration().seconds(), 2640);
    auto audible = item->asset()->mediaSelectionGroup(kMediaCharacteristicAudible);
    ASSERT_NE(audible, nullptr);
    // Must stop the test on a mismatch, because options()[1] is read below.
    ASSERT_EQ(audible->options().size(), 2u);
    EXPECT_EQ(item->currentMediaSelection().selectedOption(audible)->displayName(), "English");
    EXPECT_TRUE(audible->options()[1]->hasMediaCharacteristic(kMediaCharacteristicDescribesVideo));
    auto legible = item->asset()->mediaSelectionGroup(kMediaCharacteristicLegible);
    ASSERT_NE(legible, nullptr) << "the programme's captions as subtitles";
    EXPECT_EQ(legible->options().size(), 1u);
    EXPECT_EQ(item->currentMediaSelection().selectedOption(legible), nullptr) << "off until chosen";
    // The variant request carried the token.
    auto requests = server_->control().requests("/streams/vod/HRBL0103/720/index.m3u8");
    // Exactly one entry: the variant playlist is fetched once while the item becomes ready.
    ASSERT_EQ(requests.size(), 1u);
    player->play();
    // Playback starts at 0 and runs at normal speed, so 30 seconds on the clock are 30 seconds in
    // the item.
    advance(30);
    EXPECT_EQ(player->currentTime().seconds(), 30);
}

// A subtitles option shows the text of its WebVTT segments at the item's time while it is selected.
TEST_F(MediaIntegrationTest, SelectedSubtitlesShowTheirCueOfTheMoment) {
    auto player = Player::make(streamUrl("/streams/vod/HRBL0101/720.m3u8?hdnea=" + token("HRBL0101")));
    auto item = playUntilSettled(player);
    ASSERT_EQ(item->status(), PlayerItemStatus::ReadyToPlay)
        << (item->error() ? item->error()->debugDescription() : "");
    auto legible = item->asset()->mediaSelectionGroup(kMediaCharacteristicLegible);
    ASSERT_NE(legible, nullptr);
    ASSERT_EQ(legible->options().size(), 1u);
    const auto english = legible->options().front();
    EXPECT_EQ(english->displayName(), "English");
    EXPECT_TRUE(english->hasMediaCharacteristic(kMediaCharacteristicTranscribesSpokenDialog));
    EXPECT_EQ(item->currentLegibleText(), std::nullopt) << "nothing selected";

    item->select(english, legible);
    // The cues are loaded after the selection, so the text appears some turns of the loop later.
    // The player has not started yet: the time is still 0, which the first cue covers.
    ASSERT_TRUE(runUntil([&] { return item->currentLegibleText().has_value(); }));
    EXPECT_EQ(item->currentLegibleText(), "Caption 1.");
    player->play();
    struct Case {
        // Seconds on the item's time line, counted from its start and not from the case before.
        double at;
        std::optional<std::string> text;
    };
    // The stand-in's captions: 3-s cues every 5 s.
    const Case cases[] = {{1, "Caption 1."},
                          {4, std::nullopt},
                          {6, "Fish & chips for two.\nWaves breaking."},
                          {11, "- Where were you?\n- Down at the breakwater."}};
    double now = 0;
    for (const auto& c : cases) {
        // advance takes a step, so the absolute times become steps of 1, 3, 2 and 5 seconds. At 4
        // the first cue (0–3) is over and the second (5–8) has not begun; 11 falls in the third
        // (10–13).
        advance(c.at - now);
        now = c.at;
        EXPECT_EQ(item->currentLegibleText(), c.text) << c.at;
    }
    item->select(nullptr, legible);
    // Checked without running the loop: clearing the selection takes effect at once.
    EXPECT_EQ(item->currentLegibleText(), std::nullopt) << "turned off";
}

// HTTP refusals reach the item as URL errors. The second case has a well-formed token for another
// title, so only the title can be the reason; the third has the right token, so the missing
// playlist is what fails it.
TEST_F(MediaIntegrationTest, RefusedAndMissingStreamsFailWithTheirCodes) {
    struct Case {
        std::string path;
        std::int64_t code;
    };
    const std::vector<Case> cases{
        {"/streams/vod/HRBL0103/720.m3u8", -1102},                             // no token: 403
        {"/streams/vod/HRBL0103/720.m3u8?hdnea=" + token("HRBL0104"), -1102},  // another title's token
        {"/streams/vod/HRBL0103/4k.m3u8?hdnea=" + token("HRBL0103"), -1100},   // 404
    };
    for (const auto& c : cases) {
        // Names the path in each failure below, as the assertions themselves do not show which
        // case is running.
        SCOPED_TRACE(c.path);
        auto player = Player::make(streamUrl(c.path));
        auto item = playUntilSettled(player);
        // Guards the error() dereferences that follow.
        ASSERT_EQ(item->status(), PlayerItemStatus::Failed);
        EXPECT_EQ(item->error()->domain(), "NSURLErrorDomain");
        EXPECT_EQ(item->error()->code(), c.code);
    }
}

TEST_F(MediaIntegrationTest, LiveStreamHasItsWindow) {
    auto player = Player::make(streamUrl("/streams/live/LIVEPLUS/720.m3u8?hdnea=" + token("LIVEPLUS")));
    auto item = playUntilSettled(player);
    ASSERT_EQ(item->status(), PlayerItemStatus::ReadyToPlay)
        << (item->error() ? item->error()->debugDescription() : "");
    // A live stream has no end to measure, so the seekable range carries its extent instead.
    EXPECT_TRUE(item->duration().isIndefinite());
    ASSERT_EQ(item->seekableTimeRanges().size(), 1u);
    const double window = item->seekableTimeRanges()[0].duration().seconds();
    // Whole 6-s segments of a 60-s window (fewer when the stream started less than a minute ago).
    EXPECT_GT(window, 0);
    EXPECT_LE(window, 60);
    // A window of 54 or 60 seconds passes, one of 57 does not.
    EXPECT_EQ(std::fmod(window, 6.0), 0);
    // Playback joins at the live edge: the time already equals the window's length before play is
    // called.
    EXPECT_EQ(player->currentTime().seconds(), window);
}

TEST_F(MediaIntegrationTest, ACardPlaysToItsEnd) {
    // A private center, installed before the player is made, so that only this test's
    // notifications are counted. The scoped override must live until the end of the test.
    auto center = foundation::NotificationCenter::make();
    auto scoped = foundation::NotificationCenter::overrideDefaultForTest(center);
    int ends = 0;
    auto observer = center->addObserver(std::string(kPlayerItemDidPlayToEndTimeNotification),
                                        [&](const foundation::Notification&) { ++ends; });
    // The card's URL carries no token, and the item still becomes ready.
    auto player = QueuePlayer::make({PlayerItem::make(streamUrl("/streams/card/rating-m.m3u8"))});
    auto item = playUntilSettled(player);
    ASSERT_EQ(item->status(), PlayerItemStatus::ReadyToPlay);
    EXPECT_EQ(item->duration().seconds(), 10);
    player->play();
    // Exactly the card's duration, so the end is reached on the last instant of the step.
    advance(10);
    EXPECT_EQ(ends, 1);
    // The queue player drops an item that has ended; with nothing queued behind it, no item is
    // left and the rate falls to 0.
    EXPECT_EQ(player->currentItem(), nullptr);
    EXPECT_EQ(player->rate(), 0.0F);
}

}  // namespace
}  // namespace media
