// The player on the virtual clock: scripted stream sources, and the fake URL session for real loading.
#include <gmock/gmock.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/NotificationCenter.h"
#include "media/Loading.h"
#include "media/Notifications.h"
#include "media/Player.h"
#include "net/FakeSession.h"
#include "testing/MainLoopTest.h"

namespace media {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

const std::string kA = "https://cdn.example/vod/A/720.m3u8";
const std::string kB = "https://cdn.example/vod/B/720.m3u8";
const std::string kLive = "https://cdn.example/live/L/720.m3u8";

foundation::URL url(const std::string& text) {
    return *foundation::URL::parse(text);
}

std::string secondsText(Time t) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", t.seconds());
    return buffer;
}

class PlayerTest : public testing_support::MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        fake_ = net::FakeSession::make();
        sessionOverride_.emplace(overrideLoadingSessionForTest(fake_));
        centerOverride_.emplace(foundation::NotificationCenter::overrideDefaultForTest(center_));
    }
    void TearDown() override {
        MainLoopTest::TearDown();
        sessionOverride_.reset();
        centerOverride_.reset();
    }

    /// Logs "t=<seconds>" for each call of a one-second observer.
    TimeObserverToken logTimes(const PlayerPtr& player, double interval = 1) {
        return player->addPeriodicTimeObserver(Time::seconds(interval),
                                               [this](Time t) { log_.push_back("t=" + secondsText(t)); });
    }
    std::vector<std::string> takeLog() { return std::exchange(log_, {}); }

    ScopedStreamScripts scripts_{{"hdnea"}};
    std::shared_ptr<net::FakeSession> fake_;
    std::shared_ptr<foundation::NotificationCenter> center_ = foundation::NotificationCenter::make();
    std::optional<core::ScopedOverride<net::Session>> sessionOverride_;
    std::optional<core::ScopedOverride<foundation::NotificationCenter>> centerOverride_;
    std::vector<std::string> log_;
};

// MARK: - Readiness and failure

TEST_F(PlayerTest, ScriptedItemBecomesReadyAfterItsDelayWithoutARequest) {
    scripts_->set(kA, StreamScript::onDemand(30, 2));
    auto player = Player::make(url(kA + "?hdnea=tok1"));
    auto item = player->currentItem();
    std::vector<PlayerItemStatus> statuses;
    auto sub = item->observeStatus([&](const PlayerItemStatus& s) { statuses.push_back(s); }, true);
    EXPECT_FALSE(item->duration().isValid());
    advance(1.9);
    EXPECT_EQ(item->status(), PlayerItemStatus::Unknown);
    advance(0.1);
    EXPECT_THAT(statuses, ElementsAre(PlayerItemStatus::Unknown, PlayerItemStatus::ReadyToPlay));
    EXPECT_TRUE(item->isPlaybackLikelyToKeepUp());
    EXPECT_EQ(item->duration().seconds(), 30);
    EXPECT_THAT(item->seekableTimeRanges(), ElementsAre(TimeRange(Time::zero(), Time::seconds(30))));
    EXPECT_EQ(fake_->requestCount(), 0u);
}

TEST_F(PlayerTest, ScriptsFollowTheTokenValue) {
    auto script = StreamScript::onDemand(60, 0.5);
    script.outcomeByToken["stale"] = StreamScript::Outcome::failed(-1102, 0.2);
    scripts_->set(kA, script);
    auto refused = PlayerItem::make(url(kA + "?hdnea=stale"));
    auto accepted = PlayerItem::make(url(kA + "?hdnea=fresh"));
    auto player = QueuePlayer::make({refused});
    advance(0.2);
    ASSERT_EQ(refused->status(), PlayerItemStatus::Failed);
    EXPECT_EQ(refused->error()->domain(), "NSURLErrorDomain");
    EXPECT_EQ(refused->error()->code(), -1102);
    player->insert(accepted);
    advance(0.5);
    EXPECT_EQ(accepted->status(), PlayerItemStatus::ReadyToPlay);
    EXPECT_EQ(player->currentItem(), accepted);
}

TEST_F(PlayerTest, LoadingFailuresMapToTheirCodes) {
    struct Case {
        const char* what;
        net::FakeSession::Answer answer;
        std::string domain;
        std::int64_t code;
    };
    const std::vector<Case> cases{
        {"401", net::FakeSession::Answer::status(401), "NSURLErrorDomain", -1102},
        {"403", net::FakeSession::Answer::status(403), "NSURLErrorDomain", -1102},
        {"404", net::FakeSession::Answer::status(404), "NSURLErrorDomain", -1100},
        {"410", net::FakeSession::Answer::status(410), "NSURLErrorDomain", -1100},
        {"400", net::FakeSession::Answer::status(400), "NSURLErrorDomain", -1011},
        {"503", net::FakeSession::Answer::status(503, "#EXTM3U\n"), "NSURLErrorDomain", -1011},
        {"refused", net::FakeSession::Answer::urlError(foundation::URLErrorCode::CannotConnectToHost),
         "NSURLErrorDomain", -1004},
        {"timed out", net::FakeSession::Answer::urlError(foundation::URLErrorCode::TimedOut), "NSURLErrorDomain",
         -1001},
        {"HTML", net::FakeSession::Answer::status(200, "<html>Sorry</html>"), "AVFoundationErrorDomain", -11828},
        {"empty", net::FakeSession::Answer::status(200, ""), "AVFoundationErrorDomain", -11828},
        {"not HTTP", net::FakeSession::Answer::nonHTTP("application/x-mpegurl", "#EXTM3U\n"), "AVFoundationErrorDomain",
         -11828},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fake_->removeAllRoutes();
        fake_->route("GET", kA + "?hdnea=t", c.answer);
        auto player = Player::make(url(kA + "?hdnea=t"));
        auto item = player->currentItem();
        ASSERT_TRUE(settle());
        ASSERT_EQ(item->status(), PlayerItemStatus::Failed);
        EXPECT_EQ(item->error()->domain(), c.domain);
        EXPECT_EQ(item->error()->code(), c.code);
        // The failed item leaves in the next turn.
        ASSERT_TRUE(settle());
        EXPECT_EQ(player->currentItem(), nullptr);
    }
}

TEST_F(PlayerTest, AVariantFailureFailsTheItemToo) {
    fake_->route("GET", kA + "?hdnea=t",
                 net::FakeSession::Answer::status(200, "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\n720/index.m3u8\n"));
    fake_->route("GET", "https://cdn.example/vod/A/720/index.m3u8?hdnea=t", net::FakeSession::Answer::status(403));
    auto item = PlayerItem::make(url(kA + "?hdnea=t"));
    auto player = Player::make(item);
    ASSERT_TRUE(settle());
    ASSERT_EQ(item->status(), PlayerItemStatus::Failed);
    EXPECT_EQ(item->error()->code(), -1102);
    EXPECT_EQ(fake_->requestCount(), 2u);
}

TEST_F(PlayerTest, MasterPlaylistLeadsToItsFirstVariantWithTheTokenQueryOnItsOwnOrigin) {
    struct Case {
        std::string master;
        std::string variantLine;
        std::string expectedVariant;
    };
    const std::vector<Case> cases{
        {kA + "?hdnea=tok&cdn=local", "720/index.m3u8", "https://cdn.example/vod/A/720/index.m3u8?hdnea=tok&cdn=local"},
        {kA + "?hdnea=tok", "720/index.m3u8?own=1", "https://cdn.example/vod/A/720/index.m3u8?own=1"},
        {kA + "?hdnea=tok", "/other/index.m3u8", "https://cdn.example/other/index.m3u8?hdnea=tok"},
        {kA + "?hdnea=tok", "../B/sd.m3u8", "https://cdn.example/vod/B/sd.m3u8?hdnea=tok"},
        {kA + "?hdnea=tok", "https://edge.example/x.m3u8", "https://edge.example/x.m3u8"},  // the token stays home
        {kA + "?hdnea=tok", "https://cdn.example/x.m3u8", "https://cdn.example/x.m3u8?hdnea=tok"},
        {kA, "720/index.m3u8", "https://cdn.example/vod/A/720/index.m3u8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variantLine);
        fake_->removeAllRoutes();
        fake_->clearRequests();
        fake_->route(
            "GET", c.master,
            net::FakeSession::Answer::status(200, "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=3000000\n" + c.variantLine +
                                                      "\n#EXT-X-STREAM-INF:BANDWIDTH=6000000\n1080/index.m3u8\n"));
        fake_->route(
            "GET", c.expectedVariant,
            net::FakeSession::Answer::status(
                200, "#EXTM3U\n#EXT-X-TARGETDURATION:6\n#EXTINF:6.0,\na.ts\n#EXTINF:4.5,\nb.ts\n#EXT-X-ENDLIST\n"));
        auto player = Player::make(url(c.master));
        auto item = player->currentItem();
        ASSERT_TRUE(settle());
        ASSERT_EQ(item->status(), PlayerItemStatus::ReadyToPlay)
            << (item->error() ? item->error()->debugDescription() : "");
        EXPECT_EQ(item->duration().seconds(), 10.5);
        auto requests = fake_->requests();
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[1].url().absoluteString(), c.expectedVariant);
        EXPECT_EQ(requests[0].timeoutInterval(), 30);
    }
}

TEST_F(PlayerTest, AMediaPlaylistWithoutEndIsLiveWithAWindowOfItsSegments) {
    fake_->route(
        "GET", kLive,
        net::FakeSession::Answer::status(200,
                                         "#EXTM3U\n#EXT-X-TARGETDURATION:6\n#EXT-X-MEDIA-SEQUENCE:90\n"
                                         "#EXTINF:6.0,\ns90.ts\n#EXTINF:6.0,\ns91.ts\n#EXTINF:6.0,\ns92.ts\n"));
    auto player = Player::make(url(kLive));
    auto item = player->currentItem();
    ASSERT_TRUE(settle());
    ASSERT_EQ(item->status(), PlayerItemStatus::ReadyToPlay);
    EXPECT_TRUE(item->duration().isIndefinite());
    EXPECT_TRUE(std::isnan(item->duration().seconds()));
    EXPECT_THAT(item->seekableTimeRanges(), ElementsAre(TimeRange(Time::zero(), Time::seconds(18))));
    EXPECT_EQ(item->currentTime().seconds(), 18);
}

TEST_F(PlayerTest, LoadingWaitsUntilTheItemIsCurrentAndAnswersHopToMain) {
    fake_->setHoldMode(true);
    auto first = PlayerItem::make(url(kA));
    auto second = PlayerItem::make(url(kB));
    auto player = QueuePlayer::make({first, second});
    ASSERT_TRUE(settle());
    ASSERT_EQ(fake_->pending().size(), 1u);
    EXPECT_EQ(fake_->pending()[0].request.url().absoluteString(), kA);
    fake_->respond(fake_->pending()[0].id,
                   net::FakeSession::Answer::status(200, "#EXTM3U\n#EXTINF:5,\na.ts\n#EXT-X-ENDLIST\n"));
    // Delivered on the session's queue, stored on main: nothing changes until the main loop runs.
    EXPECT_EQ(first->status(), PlayerItemStatus::Unknown);
    ASSERT_TRUE(settle());
    EXPECT_EQ(first->status(), PlayerItemStatus::ReadyToPlay);
    EXPECT_EQ(second->status(), PlayerItemStatus::Unknown);
    EXPECT_TRUE(fake_->pending().empty());
}

// MARK: - Time and observers

TEST_F(PlayerTest, PlaybackFiresTheObserverEverySecondAndEndsTheItemInOrder) {
    scripts_->set(kA, StreamScript::onDemand(60));
    auto item = PlayerItem::make(url(kA));
    auto player = QueuePlayer::make({item});
    auto token = logTimes(player);
    std::vector<std::string> order;
    auto endObserver = center_->addObserver(std::string(kPlayerItemDidPlayToEndTimeNotification),
                                            [&](const foundation::Notification& n) {
                                                auto posted = std::any_cast<PlayerItemPtr>(n.object);
                                                EXPECT_EQ(posted, item);
                                                EXPECT_EQ(n.sender, item.get());
                                                EXPECT_EQ(player->currentItem(), item);
                                                EXPECT_THAT(player->items(), ElementsAre(item));
                                                order.push_back("end");
                                            });
    auto itemSub = player->observeCurrentItem(
        [&](const PlayerItemPtr& current) { order.push_back(current ? "item" : "no item"); }, false);
    auto rateSub =
        player->observeRate([&](const float& r) { order.push_back("rate " + std::to_string(int(r))); }, false);
    ASSERT_TRUE(settle());
    player->play();
    ASSERT_TRUE(settle());
    EXPECT_THAT(takeLog(), ElementsAre("t=0"));  // the rate change
    advance(61);
    std::vector<std::string> expected;
    for (int s = 1; s <= 60; ++s) expected.push_back("t=" + std::to_string(s));
    expected.push_back("t=0");  // the change of current item (to none)
    expected.push_back("t=0");  // the rate change to 0
    EXPECT_THAT(takeLog(), ElementsAreArray(expected));
    EXPECT_THAT(order, ElementsAre("rate 1", "end", "no item", "rate 0"));
    EXPECT_EQ(player->currentItem(), nullptr);
    EXPECT_TRUE(player->items().empty());
    EXPECT_EQ(item->currentTime().seconds(), 60);
}

TEST_F(PlayerTest, TheNextItemBecomesCurrentAndLoadsAfterTheEnd) {
    scripts_->set(kA, StreamScript::onDemand(10));
    scripts_->set(kB, StreamScript::onDemand(20, 1));
    auto a = PlayerItem::make(url(kA));
    auto b = PlayerItem::make(url(kB));
    auto player = QueuePlayer::make({a, b});
    player->play();
    advance(10);
    EXPECT_EQ(player->currentItem(), b);
    EXPECT_EQ(b->status(), PlayerItemStatus::Unknown);
    EXPECT_EQ(player->rate(), 1.0F);
    advance(1);
    EXPECT_EQ(b->status(), PlayerItemStatus::ReadyToPlay);
    advance(5);
    EXPECT_EQ(player->currentTime().seconds(), 5);
}

TEST_F(PlayerTest, ObserverFiresOnSeeksRateChangesAndItemChangesWithTheTimeThen) {
    scripts_->set(kA, StreamScript::onDemand(100));
    scripts_->set(kB, StreamScript::onDemand(100));
    auto player = QueuePlayer::make({PlayerItem::make(url(kA))});
    auto token = logTimes(player, 10);
    ASSERT_TRUE(settle());
    player->play();
    advance(25);
    EXPECT_THAT(takeLog(), ElementsAre("t=0", "t=10", "t=20"));
    player->seek(Time::seconds(42.5));
    ASSERT_TRUE(settle());
    EXPECT_THAT(takeLog(), ElementsAre("t=42.5"));
    advance(10);
    EXPECT_THAT(takeLog(), ElementsAre("t=50"));  // 52.5: one crossing
    player->setRate(2);
    advance(5);
    EXPECT_THAT(takeLog(), ElementsAre("t=52.5", "t=60"));  // rate change, then 62.5 crossing 60
    player->pause();
    advance(30);
    EXPECT_THAT(takeLog(), ElementsAre("t=62.5"));  // paused: nothing more
    player->advanceToNextItem();
    ASSERT_TRUE(settle());
    EXPECT_THAT(takeLog(), ElementsAre("t=0"));
    token.remove();
    player->play();
    advance(30);
    EXPECT_TRUE(takeLog().empty());
}

TEST_F(PlayerTest, TimeStandsStillWhileLoadingOrStalled) {
    auto script = StreamScript::onDemand(100, 3);
    script.keepUpTimeline = {{10, false}, {14, true}};
    scripts_->set(kA, script);
    auto player = Player::make(url(kA));
    auto item = player->currentItem();
    std::vector<bool> keepUp;
    auto sub = item->observePlaybackLikelyToKeepUp([&](const bool& v) { keepUp.push_back(v); }, false);
    player->play();
    advance(3);  // ready now
    EXPECT_EQ(player->currentTime().seconds(), 0);
    advance(12);  // 10 s of playback, then stalled for 2
    EXPECT_EQ(player->currentTime().seconds(), 10);
    advance(3);  // stalled 2 more, then 1 s of playback
    EXPECT_EQ(player->currentTime().seconds(), 11);
    EXPECT_THAT(keepUp, ElementsAre(true, false, true));
}

TEST_F(PlayerTest, AnObserverRemovedInsideItsCallbackIsNotCalledAgain) {
    scripts_->set(kA, StreamScript::onDemand(100));
    auto player = Player::make(url(kA));
    int calls = 0;
    TimeObserverToken token;
    token = player->addPeriodicTimeObserver(Time::seconds(1), [&](Time) {
        ++calls;
        token.remove();
    });
    ASSERT_TRUE(settle());
    player->play();
    advance(5);
    EXPECT_EQ(calls, 1);
}

// MARK: - Seeks

TEST_F(PlayerTest, SeekCompletionRules) {
    auto script = StreamScript::onDemand(100);
    script.seekOutcomes = {true, true, false};
    scripts_->set(kA, script);
    auto player = Player::make(url(kA));
    ASSERT_TRUE(settle());
    std::vector<std::string> done;
    player->seek(Time::seconds(30), [&](bool f) { done.push_back(std::string("first ") + (f ? "true" : "false")); });
    EXPECT_EQ(player->currentTime().seconds(), 30);  // at once
    EXPECT_TRUE(done.empty());                       // completion in the next turn
    player->seek(Time::seconds(40), [&](bool f) { done.push_back(std::string("second ") + (f ? "true" : "false")); });
    ASSERT_TRUE(settle());
    EXPECT_THAT(done, ElementsAre("first false", "second true"));
    player->seek(Time::seconds(50), [&](bool f) { done.push_back(std::string("scripted ") + (f ? "true" : "false")); });
    ASSERT_TRUE(settle());
    EXPECT_EQ(done.back(), "scripted false");

    // Clamped to the range.
    player->seek(Time::seconds(-5));
    EXPECT_EQ(player->currentTime().seconds(), 0);
    player->seek(Time::seconds(500));
    EXPECT_EQ(player->currentTime().seconds(), 100);
}

TEST_F(PlayerTest, ASeekBeforeReadinessAppliesWhenReady) {
    scripts_->set(kA, StreamScript::onDemand(100, 2));
    auto player = Player::make(url(kA));
    std::optional<bool> finished;
    player->seek(Time::seconds(70), [&](bool f) { finished = f; });
    advance(1);
    EXPECT_FALSE(finished.has_value());
    EXPECT_EQ(player->currentTime().seconds(), 0);
    advance(1);
    EXPECT_EQ(finished, true);
    EXPECT_EQ(player->currentTime().seconds(), 70);
}

TEST_F(PlayerTest, SeekableRangeObserversGetTheValueAtSubscriptionReadinessAndSeeks) {
    scripts_->set(kLive, StreamScript::live(60, 1));
    auto player = Player::make(url(kLive));
    auto item = player->currentItem();
    std::vector<std::vector<TimeRange>> seen;
    auto sub = item->observeSeekableTimeRanges([&](const std::vector<TimeRange>& r) { seen.push_back(r); }, true);
    advance(1);
    advance(10);
    player->seek(Time::seconds(30));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_TRUE(seen[0].empty());
    EXPECT_EQ(seen[1], std::vector<TimeRange>{TimeRange(Time::zero(), Time::seconds(60))});
    EXPECT_EQ(seen[2], std::vector<TimeRange>{TimeRange(Time::seconds(10), Time::seconds(60))});
}

// MARK: - Live

TEST_F(PlayerTest, TheLiveWindowSlidesWithTheClockAndDragsAPausedPlayhead) {
    scripts_->set(kLive, StreamScript::live(60));
    auto player = Player::make(url(kLive));
    auto item = player->currentItem();
    auto token = logTimes(player, 1000);  // only jumps, rate and item changes
    ASSERT_TRUE(settle());
    EXPECT_THAT(item->seekableTimeRanges(), ElementsAre(TimeRange(Time::zero(), Time::seconds(60))));
    EXPECT_EQ(player->currentTime().seconds(), 60);  // the live edge
    player->play();
    advance(10);
    EXPECT_THAT(item->seekableTimeRanges(), ElementsAre(TimeRange(Time::seconds(10), Time::seconds(60))));
    EXPECT_EQ(player->currentTime().seconds(), 70);
    player->setRate(2);
    advance(5);
    EXPECT_EQ(player->currentTime().seconds(), 75);  // cannot run past the edge
    player->seek(Time::seconds(20));
    player->pause();
    EXPECT_EQ(player->currentTime().seconds(), 20);
    ASSERT_TRUE(settle());
    // play, the rate of 2, the seek, the pause
    EXPECT_THAT(takeLog(), ElementsAre("t=60", "t=70", "t=20", "t=20"));
    advance(4.5);  // the start reaches 19.5
    EXPECT_EQ(player->currentTime().seconds(), 20);
    EXPECT_TRUE(takeLog().empty());
    advance(1);  // the start passed the playhead at 20: it dropped to the start
    EXPECT_THAT(takeLog(), ElementsAre("t=20"));
    EXPECT_EQ(player->currentTime().seconds(), 20.5);
    advance(10);
    EXPECT_EQ(player->currentTime().seconds(), 30.5);
    EXPECT_THAT(takeLog(), ElementsAre());  // one jump, not one per instant
    player->seek(Time::seconds(5));         // before the window: clamped to its start
    EXPECT_EQ(player->currentTime().seconds(), 30.5);
}

TEST_F(PlayerTest, AtTheLiveEdgeAFasterRateStillCrossesOncePerSecond) {
    scripts_->set(kLive, StreamScript::live(60));
    auto player = Player::make(url(kLive));
    ASSERT_TRUE(settle());
    player->setRate(2);
    ASSERT_TRUE(settle());
    auto token = logTimes(player);
    advance(3);
    EXPECT_THAT(takeLog(), ElementsAre("t=61", "t=62", "t=63"));
}

TEST_F(PlayerTest, SeekObserversSeeTheBeginningAndTheEndOfEachSeek) {
    scripts_->set(kA, StreamScript::onDemand(100, 1));
    auto player = Player::make(url(kA));
    auto token = player->addSeekObserver([&](SeekPhase phase, Time t) {
        log_.push_back(std::string(phase == SeekPhase::Began ? "began " : "ended ") + secondsText(t));
    });
    player->seek(Time::seconds(10));  // before readiness: ends when applied
    advance(1);
    player->seek(Time::seconds(20));
    player->seek(Time::seconds(30));  // completes the first with false
    ASSERT_TRUE(settle());
    EXPECT_THAT(takeLog(), ElementsAre("began 0", "ended 10", "began 10", "began 20", "ended 30", "ended 30"));
}

// MARK: - Failure and the queue

TEST_F(PlayerTest, AFailedItemLeavesAndTheItemItsObserverAppendedPlays) {
    scripts_->set(kA, StreamScript::failing(-1100, 1));
    scripts_->set(kB, StreamScript::onDemand(50));
    auto a = PlayerItem::make(url(kA));
    auto player = QueuePlayer::make({a});
    player->play();
    PlayerItemPtr b;
    auto sub = a->observeStatus(
        [&](const PlayerItemStatus& s) {
            if (s != PlayerItemStatus::Failed) return;
            EXPECT_EQ(player->currentItem(), a);  // delivered synchronously, still current
            b = PlayerItem::make(url(kB));
            player->insert(b);
        },
        false);
    advance(1);
    EXPECT_EQ(player->currentItem(), b);
    EXPECT_THAT(player->items(), ElementsAre(b));
    advance(5);
    EXPECT_EQ(player->currentTime().seconds(), 5);
}

TEST_F(PlayerTest, WithNothingLeftAfterAFailureTheRateStaysAndALaterItemPlaysAtOnce) {
    scripts_->set(kA, StreamScript::failing(-1102));
    scripts_->set(kB, StreamScript::onDemand(50));
    auto player = QueuePlayer::make({PlayerItem::make(url(kA))});
    player->play();
    ASSERT_TRUE(settle());
    EXPECT_EQ(player->currentItem(), nullptr);
    EXPECT_EQ(player->rate(), 1.0F);
    auto b = PlayerItem::make(url(kB));
    player->insert(b);
    EXPECT_EQ(player->currentItem(), b);  // at once
    advance(3);
    EXPECT_EQ(player->currentTime().seconds(), 3);
}

TEST_F(PlayerTest, QueueOperations) {
    auto a = PlayerItem::make(url(kA));
    auto b = PlayerItem::make(url(kB));
    auto c = PlayerItem::make(url(kLive));
    auto player = QueuePlayer::make();
    player->insert(a);
    player->insert(c);
    player->insert(b, a);
    EXPECT_THAT(player->items(), ElementsAre(a, b, c));
    player->remove(b);
    EXPECT_THAT(player->items(), ElementsAre(a, c));
    player->advanceToNextItem();
    EXPECT_EQ(player->currentItem(), c);
    player->replaceCurrentItem(b);
    EXPECT_THAT(player->items(), ElementsAre(b));
    player->removeAllItems();
    EXPECT_EQ(player->currentItem(), nullptr);
    player->insert(a);
    EXPECT_EQ(player->currentItem(), a);
}

// MARK: - Proposals

TEST_F(PlayerTest, TheProposalCrossingIsAskedOncePerCrossing) {
    scripts_->set(kA, StreamScript::onDemand(100));
    auto player = Player::make(url(kA));
    auto item = player->currentItem();
    auto proposal = ContentProposal::make(Time::seconds(90), "Next episode");
    item->setNextContentProposal(proposal);
    std::vector<double> asked;
    auto token = player->addContentProposalObserver([&](const PlayerItemPtr& i, const ContentProposalPtr& p) {
        EXPECT_EQ(i, item);
        EXPECT_EQ(p, proposal);
        asked.push_back(player->currentTime().seconds());
    });
    ASSERT_TRUE(settle());
    player->play();
    advance(89);
    EXPECT_TRUE(asked.empty());
    advance(5);
    EXPECT_THAT(asked, ElementsAre(90));
    player->seek(Time::seconds(95));  // already past: no new crossing
    ASSERT_TRUE(settle());
    EXPECT_EQ(asked.size(), 1u);
    player->seek(Time::seconds(50));
    player->seek(Time::seconds(92));  // crossing by seek
    ASSERT_TRUE(settle());
    EXPECT_THAT(asked, ElementsAre(90, 92));
}

}  // namespace
}  // namespace media
