// The now/next poller against the fake session on the virtual clock: the immediate fetch, the interval, failures
// dropping the record, reconfiguration, and every result stored then sent on the main queue.
#include "tvOS/Components/NowNext/NowNextUpdater.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "dispatch/Queue.h"
#include "shared/Testing/AppTest.h"

namespace orvio {
namespace {

using Answer = net::FakeSession::Answer;

// Both arguments go into the JSON unescaped, so a quote or backslash in either one would break the
// body. The tests pass plain words only.
std::string nowNextUpdaterBody(const std::string& houseNumber, const std::string& title) {
    return R"({"now":{"houseNumber":")" + houseNumber + R"(","displayTitle":")" + title +
           R"(","displaySubtitle":"","start":1,"end":2,"duration":1,"playable":true,"captions":false,)"
           R"("eventType":"ONAIR","_entity":"nownext"}})";
}

// A snapshot taken inside the sink. Which thread it ran on and what the updater held can only be
// observed while the update is being delivered, so they are recorded there and asserted later.
struct SeenUpdate {
    std::string houseNumber;
    std::optional<std::string> title;
    bool onMain = false;
    bool storedBeforeSend = false;
};

class NowNextUpdaterTest : public testing::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        updater = NowNextUpdater::make();
        // The sink reads `updater` on each update, so it must be cancelled before that pointer is
        // released.
        subscription = updater->nowNextPublisher().sink([this](const NowNextUpdate& update) {
            SeenUpdate seen{update.houseNumber, std::nullopt, dispatch::isMainThread(), false};
            if (update.nowNext && update.nowNext->now) seen.title = update.nowNext->now->displayTitle;
            const auto stored = updater->nowNextData(update.houseNumber);
            // Compares presence, not content. For a successful load both sides must hold a record;
            // for a failed one both must be empty, so the flag is true only if the old record had
            // already been dropped when the update went out.
            seen.storedBeforeSend = stored.has_value() == update.nowNext.has_value();
            seen_.push_back(seen);
        });
    }
    void TearDown() override {
        // Work still queued runs while the sink and the updater exist. Only then is the sink
        // cancelled, and the updater it reads released.
        settle();
        subscription.cancel();
        updater.reset();
        AppTest::TearDown();
    }

    // Matches the exact path for one house number. The failure test calls this repeatedly for
    // LIVE1 and expects the newest answer, so it relies on a later route winning over an earlier
    // one.
    void answer(const std::string& houseNumber, Answer answer) {
        fake->route(
            [houseNumber](const foundation::URLRequest& r) { return r.url().path() == "/v2/nownext/" + houseNumber; },
            std::move(answer));
    }
    std::vector<std::string> requestedHouseNumbers() const {
        std::vector<std::string> out;
        for (const auto& r : fake->requests()) {
            const auto path = r.url().path();
            // Keeps what follows the last slash: "/v2/nownext/LIVE1" gives "LIVE1".
            out.push_back(path.substr(path.rfind('/') + 1));
        }
        return out;
    }
    // The count is the total since the fixture was set up, not since the previous wait. With two
    // house numbers the first round reaches 2 and the second reaches 4.
    bool waitForUpdates(std::size_t count) {
        return runUntil([&] { return seen_.size() >= count; });
    }

    std::shared_ptr<NowNextUpdater> updater;
    rx::Cancellable subscription;
    std::vector<SeenUpdate> seen_;
};

TEST_F(NowNextUpdaterTest, FetchesAtOnceThenOncePerIntervalStoringEachResultBeforeSendingItOnMain) {
    answer("LIVE1", Answer::json(200, nowNextUpdaterBody("LIVE1", "News")));
    answer("LIVE2", Answer::json(200, nowNextUpdaterBody("LIVE2", "Sport")));

    updater->configureNowNextUpdater({"LIVE1", "LIVE2"}, 60);
    ASSERT_TRUE(waitForUpdates(2));
    auto requested = requestedHouseNumbers();
    // Sorted because the order in which the two house numbers are asked for is not part of the
    // expectation.
    std::sort(requested.begin(), requested.end());
    EXPECT_EQ(requested, (std::vector<std::string>{"LIVE1", "LIVE2"}));
    for (const auto& s : seen_) {
        EXPECT_TRUE(s.onMain) << s.houseNumber;
        EXPECT_TRUE(s.storedBeforeSend) << s.houseNumber;
    }
    ASSERT_TRUE(updater->nowNextData("LIVE2").has_value());
    EXPECT_EQ(updater->nowNextData("LIVE2")->now->displayTitle, "Sport");

    // The next tick follows one interval later, not before.
    advance(59);
    // Gives a tick that came too early the chance to make its requests before they are counted. At
    // 59 of 60 seconds the count must still be the 2 from the immediate fetch.
    settle();
    EXPECT_EQ(fake->requestCount(), 2u);
    advance(1);
    ASSERT_TRUE(waitForUpdates(4));
    EXPECT_EQ(fake->requestCount(), 4u);
}

TEST_F(NowNextUpdaterTest, AFailedLoadDropsTheRecordAndSendsNoneUntilALaterTickSucceeds) {
    answer("LIVE1", Answer::json(200, nowNextUpdaterBody("LIVE1", "News")));
    updater->configureNowNextUpdater({"LIVE1"}, 30);
    ASSERT_TRUE(waitForUpdates(1));
    ASSERT_TRUE(updater->nowNextData("LIVE1").has_value());

    // Replaces the answer for the next tick only; the stored "News" record stays until that load
    // fails.
    answer("LIVE1", Answer::status(500));
    advance(30);
    ASSERT_TRUE(waitForUpdates(2));
    EXPECT_FALSE(seen_[1].title.has_value());
    // Here a true flag means the store was already empty when the update without a record was
    // delivered.
    EXPECT_TRUE(seen_[1].storedBeforeSend);
    EXPECT_FALSE(updater->nowNextData("LIVE1").has_value());

    answer("LIVE1", Answer::json(200, nowNextUpdaterBody("LIVE1", "Weather")));
    advance(30);
    ASSERT_TRUE(waitForUpdates(3));
    // Comparing the optional itself makes a missing title a plain test failure, where
    // dereferencing an empty one would be undefined behaviour.
    EXPECT_EQ(seen_[2].title, "Weather");
    EXPECT_EQ(updater->nowNextData("LIVE1")->now->displayTitle, "Weather");
}

TEST_F(NowNextUpdaterTest, ReconfiguringStopsTheOldListButKeepsItsRecordAndItsAnswerInFlight) {
    answer("LIVE2", Answer::json(200, nowNextUpdaterBody("LIVE2", "Sport")));
    // Holding keeps the LIVE1 request open, so the list can be replaced while its answer is still
    // outstanding.
    fake->setHoldMode(true);
    updater->configureNowNextUpdater({"LIVE1"}, 60);
    ASSERT_TRUE(runUntil([&] { return fake->pending().size() == 1; }));
    // The id is kept because the request has to be answered by hand after the reconfiguration.
    const auto heldFirst = fake->pending().front().id;
    // Switched off before the second list is configured, so LIVE2 is answered from its route at
    // once while LIVE1 stays held. That makes LIVE2 the first update seen, although LIVE1 was
    // asked for first.
    fake->setHoldMode(false);

    updater->configureNowNextUpdater({"LIVE2"}, 60);
    ASSERT_TRUE(waitForUpdates(1));
    EXPECT_EQ(seen_[0].houseNumber, "LIVE2");

    // The answer for the old list still lands.
    fake->respond(heldFirst, Answer::json(200, nowNextUpdaterBody("LIVE1", "News")));
    ASSERT_TRUE(waitForUpdates(2));
    EXPECT_EQ(seen_[1].houseNumber, "LIVE1");
    EXPECT_TRUE(updater->nowNextData("LIVE1").has_value());

    // Later ticks ask only for the new list; the old record stays.
    fake->clearRequests();
    advance(60);
    ASSERT_TRUE(waitForUpdates(3));
    EXPECT_EQ(requestedHouseNumbers(), (std::vector<std::string>{"LIVE2"}));
    EXPECT_TRUE(updater->nowNextData("LIVE1").has_value());
}

TEST_F(NowNextUpdaterTest, AnEmptyListTicksWithoutFetchingOrSending) {
    updater->configureNowNextUpdater({}, 20);
    // Sixty seconds cover three intervals of 20, so both the immediate round and later ticks have
    // had their chance to fetch.
    advance(60);
    settle();
    EXPECT_EQ(fake->requestCount(), 0u);
    EXPECT_TRUE(seen_.empty());
}

TEST_F(NowNextUpdaterTest, AnAnswerAfterTheUpdaterHasGoneIsDropped) {
    // A listener that outlives the updater and does not read it (the fixture's sink reads the updater).
    subscription.cancel();
    std::vector<std::string> heard;
    auto listener = updater->nowNextPublisher().sink([&](const NowNextUpdate& u) { heard.push_back(u.houseNumber); });
    fake->setHoldMode(true);
    updater->configureNowNextUpdater({"LIVE1"}, 60);
    ASSERT_TRUE(runUntil([&] { return fake->pending().size() == 1; }));
    // One complete round is heard first. Without it, the silence at the end could just as well
    // come from a listener that never worked.
    fake->respond(fake->pending().front().id, Answer::json(200, nowNextUpdaterBody("LIVE1", "News")));
    ASSERT_TRUE(runUntil([&] { return heard.size() == 1; })) << "the listener hears answers while the updater lives";

    // The second round's request is left unanswered, so it is in flight when the updater goes.
    advance(60);
    ASSERT_TRUE(runUntil([&] { return fake->pending().size() == 1; }));
    const auto held = fake->pending().front().id;
    std::weak_ptr<NowNextUpdater> weak = updater;
    // Drops the test's own reference. The weak pointer is checked straight away, before anything
    // else runs, so a strong reference held by the pending request or the timer would show up
    // here.
    updater.reset();
    EXPECT_TRUE(weak.expired()) << "a request in flight does not keep the updater";
    fake->respond(held, Answer::json(200, nowNextUpdaterBody("LIVE1", "Later")));
    settle();
    EXPECT_EQ(heard.size(), 1u) << "nothing is sent for an answer that arrives after the updater has gone";
    listener.cancel();
}

}  // namespace
}  // namespace orvio
