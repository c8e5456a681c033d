/*
 * Checks the posting instance and the fake through the static logEvent entry, as app code would
 * use them. The first test installs a RecordingAnalytics over a fake session, logs from the test
 * thread and four others, then reads the posted requests back. The second checks that an override
 * ends with its scope.
 */
#include "firebase/Analytics.h"

#include <gtest/gtest.h>

#include <thread>

#include "firebase/FakeAnalytics.h"
#include "json/Parse.h"
#include "net/FakeSession.h"
#include "testing/MainLoopTest.h"

namespace firebase {
namespace {

class AnalyticsTest : public testing_support::MainLoopTest {};

TEST_F(AnalyticsTest, EachEventIsOneRecordingFromAnyThread) {
    auto session = net::FakeSession::make();
    session->route("*", "https://sdk.test/rec/firebase-analytics", net::FakeSession::Answer::status(204));
    auto analytics = RecordingAnalytics::make({.sdkRecordingUrl = *foundation::URL::parse("https://sdk.test/rec"),
                                               .appInstanceId = "inst-1",
                                               .session = session});
    // The override lasts as long as this variable, so it has to outlive the threads below.
    auto installed = Analytics::overrideSharedForTest(analytics);

    Analytics::logEvent("screen_view", {{"screen_name", "home"}, {"screen_class", "Home"}});
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] { Analytics::logEvent("play", {{"thread", std::to_string(t)}}); });
    }
    // Joined before settling, so all four events have been logged by the time the requests are
    // read.
    for (auto& thread : threads) thread.join();
    settle();

    const auto sent = session->requests();
    // One event from the test thread plus four from the loop.
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[0].httpMethod(), "POST");
    EXPECT_EQ(sent[0].url().absoluteString(), "https://sdk.test/rec/firebase-analytics");
    EXPECT_EQ(sent[0].value("Content-Type"), "application/json");
    EXPECT_EQ(*json::parse(*sent[0].httpBody()),
              json::Value(json::Object{{"appInstanceId", "inst-1"},
                                       {"name", "screen_view"},
                                       {"params", json::Object{{"screen_class", "Home"}, {"screen_name", "home"}}},
                                       {"timestampMs", static_cast<std::int64_t>(kStartSeconds * 1000)}}));
    // The four threads may log in any order, so their numbers are gathered in a set; four distinct
    // entries mean none was lost or sent twice.
    std::set<std::string> threadsSeen;
    // Index 0 is screen_view, which was logged before any thread started.
    for (std::size_t i = 1; i < sent.size(); ++i) {
        auto body = *json::parse(*sent[i].httpBody());
        EXPECT_EQ(*body.find("name"), json::Value("play"));
        threadsSeen.insert(body.find("params")->find("thread")->asString());
    }
    EXPECT_EQ(threadsSeen.size(), 4u);
}

TEST_F(AnalyticsTest, TheFakeKeepsEventsInOrderAndNothingReachesItOnceRemoved) {
    auto fake = std::make_shared<FakeAnalytics>();
    {
        // Scoped to the inner block: leaving it brings back the dropping instance before "after"
        // is logged.
        auto installed = Analytics::overrideSharedForTest(fake);
        Analytics::logEvent("a", {{"k", "1"}});
        Analytics::logEvent("b", {});
    }
    Analytics::logEvent("after", {});  // the default instance drops it
    EXPECT_EQ(fake->events(), (std::vector<LoggedEvent>{{"a", {{"k", "1"}}}, {"b", {}}}));
}

}  // namespace
}  // namespace firebase
