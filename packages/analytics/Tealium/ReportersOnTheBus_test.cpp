// Events posted on the analytics bus reach the stand-in collectors through the Tealium and Snowplow reporters.
#include <gtest/gtest.h>

#include <algorithm>

#include "analytics/Core/Bus/EventListener.h"
#include "analytics/Core/Context/AnalyticsLastContextHolder.h"
#include "analytics/SnowPlow/SnowPlowReporter.h"
#include "analytics/Tealium/TealiumReporter.h"
#include "collect/Endpoints.h"
#include "foundation/NotificationCenter.h"
#include "json/Parse.h"
#include "net/TLSTrust.h"
#include "services/Server.h"
#include "testing/LocalServices.h"
#include "testing/MainLoopTest.h"

namespace analytics {
namespace {

// One local server serves the whole suite, while the session, the collect endpoints and the
// last-context holder are set up anew for each test. Tests post notifications and then read back
// what the server received.
class ReportersOnTheBusTest : public ::testing_support::MainLoopTest {
protected:
    static void SetUpTestSuite() {
        orvio::services::Options options;
        // A fixed clock keeps the server's time the same on each run.
        options.clock = [] { return 1714550400.0; };
        // These values belong to the same data source that the test gives its `TealiumReporter`,
        // so the account, profile and key the server is set up with match those in the data
        // layers.
        options.settings.values = {{"tealiumAccount", "jex"},
                                   {"tealiumProfile", "sandbox"},
                                   {"tealiumDataSourceKey", std::string(key(TealiumDataSource::OrvioTvSandbox))}};
        server_ = ::testing_support::startLocalServices(std::move(options));
        ASSERT_NE(server_, nullptr);
    }
    static void TearDownTestSuite() { server_.reset(); }
    void SetUp() override {
        MainLoopTest::SetUp();
        // The ASSERT in the suite's set-up only leaves that function, so the pointer is checked
        // again before it is used here.
        ASSERT_NE(server_, nullptr);
        // The server outlives a single test, and `hits()` counts whatever its control holds.
        server_->control().reset();
        session_ = net::Session::make();
        auto endpoints = collect::Endpoints::fromHosts(server_->origin() + "/tealium", server_->origin() + "/ga");
        ASSERT_TRUE(endpoints.has_value());
        // The endpoints are global. The collector in the test has no URL of its own and reads them
        // at each send, so they must be in place before the first post.
        collect::Endpoints::setCurrent(*endpoints);
    }
    void TearDown() override {
        collect::Endpoints::resetToDefaults();
        session_->finishTasksAndInvalidate();
        MainLoopTest::TearDown();
    }

    // Runs the main loop until at least `count` hits have arrived, then reads them again. A
    // time-out fails the expectation but still returns what came, and more than `count` may come
    // back, so callers check the size themselves.
    std::vector<orvio::services::Hit> hits(const std::string& collector, std::size_t count) {
        EXPECT_TRUE(runUntil([&] { return server_->control().hits().hits(collector).size() >= count; }));
        return server_->control().hits().hits(collector);
    }

    static inline ::testing_support::LocalServicesPtr server_;
    std::shared_ptr<net::Session> session_;
    // Declared before `holderScope_`, whose initializer uses it; members are initialized in the
    // order of declaration.
    std::shared_ptr<AnalyticsLastContextHolder> holder_ = std::make_shared<AnalyticsLastContextHolder>();
    core::ScopedOverride<AnalyticsLastContextHolder> holderScope_ =
        AnalyticsLastContextHolder::overrideForTest(holder_);
};

TEST_F(ReportersOnTheBusTest, ScreenViewAndPlayReachTheTealiumAndTrackerCollectors) {
    auto tealium = std::make_shared<TealiumReporter>(
        TealiumDataSource::OrvioTvSandbox, true, std::nullopt,
        std::make_shared<TealiumRESTCollector>(std::nullopt, collect::Sender::make(session_)));
    auto snowplow = std::make_shared<SnowPlowReporter>(
        tracker::Tracker::make(server_->origin() + "/tracker", "app-test", false, "DEBUG", session_));
    auto listener = EventListener::make({tealium, snowplow});

    ContextDict screen{{"EventFamilyNameKey", ContextValue::text("Screen")},
                       {"ScreenNameKey", ContextValue::text("Home")}};
    // `Id` and `MediaId` differ on purpose of the check below: the tracker's content id is "ep-1",
    // not "vid-1". The playback item is a feature, so the Tealium layer takes the path without
    // preroll keys.
    ContextDict play{{"EventFamilyNameKey", ContextValue::text("Media")},
                     {"Id", ContextValue::text("vid-1")},
                     {"MediaId", ContextValue::text("ep-1")},
                     {"MediaType", ContextValue::typed(MediaType::VideoEpisode)},
                     {"MediaSource", ContextValue::typed(ContentSource::Orvio)},
                     {"PlaybackItemKey", ContextValue::typed(Event::MediaPlaybackTypeItem::Feature)}};
    const auto center = foundation::NotificationCenter::defaultCenter();
    center->post("Screen.Viewed", {}, screen);
    center->post("Media.Played", {}, play);
    // A copy, so the tapped item's name does not enter `screen`. The tap has no Tealium name,
    // which is why three posts give two Tealium hits but three tracker events.
    ContextDict tap = screen;
    tap.set("screenItemTappedNameKey", ContextValue::text("Play"));
    center->post("Screen.ItemTapped", {}, tap);  // a tracker view event only

    const auto layers = hits("tealium", 2);
    ASSERT_EQ(layers.size(), 2u);
    std::vector<std::string> events;
    for (const auto& hit : layers) {
        EXPECT_TRUE(hit.accepted) << ::testing::PrintToString(hit.problems);
        auto body = json::parse(hit.body);
        ASSERT_TRUE(body.has_value());
        events.push_back(body->find("tealium_event")->asString());
        // The contexts carry no consent status, so the visitor id takes its platform form. `rfind`
        // from position 0 tests for a prefix.
        EXPECT_EQ(body->find("tealium_visitor_id")->asString().rfind("jex:sandbox:platformid:", 0), 0u);
    }
    // Each layer is a request of its own, so the comparison does not depend on the order of
    // arrival.
    std::sort(events.begin(), events.end());
    EXPECT_EQ(events, (std::vector<std::string>{"play", "screenview"}));

    // The tracker's events: the first in a POST of its own, those made while it was under way together after it.
    std::vector<std::string> contentIds;
    // Called on each turn of the wait below, so it starts from an empty list; otherwise events
    // already seen would be counted again.
    auto trackedEvents = [&] {
        contentIds.clear();
        for (const auto& hit : server_->control().hits().hits("tracker")) {
            EXPECT_TRUE(hit.accepted) << ::testing::PrintToString(hit.problems);
            auto body = json::parse(hit.body);
            if (!body) continue;
            for (const auto& event : body->find("data")->asArray()) {
                EXPECT_EQ(event.find("tna")->asString(), "DEBUG");
                contentIds.push_back(event.find("ue_pr")->find("data")->find("data")->find("contentId")->asString());
            }
        }
        return contentIds.size();
    };
    // Counts events, not POSTs, because one POST can carry several.
    EXPECT_TRUE(runUntil([&] { return trackedEvents() >= 3; }));
    // Sorting is by byte, so capitals come first: "Home", "Home/Play", "ep-1".
    std::sort(contentIds.begin(), contentIds.end());
    EXPECT_EQ(contentIds, (std::vector<std::string>{"Home", "Home/Play", "ep-1"}));
}

}  // namespace
}  // namespace analytics
