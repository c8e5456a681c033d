// Events emitted on the bus reach the local services: Firebase events as SDK recordings and GA hits at the
// measurement collector.
#include <algorithm>
#include <map>

#include <gtest/gtest.h>

#include "analytics/Core/Bus/AnalyticsEmitter.h"
#include "analytics/Core/Bus/EventListener.h"
#include "analytics/Core/Context/AnalyticsLastContextHolder.h"
#include "analytics/GA/FirebaseReporter.h"
#include "collect/Endpoints.h"
#include "collect/Sender.h"
#include "firebase/Analytics.h"
#include "foundation/Bundle.h"
#include "foundation/NotificationCenter.h"
#include "json/Parse.h"
#include "net/TLSTrust.h"
#include "services/Server.h"
#include "testing/LocalServices.h"
#include "testing/MainLoopTest.h"
#include "testing/TestPaths.h"

namespace analytics {
namespace {

// Drives events from an emitter through the listener and the reporter to a local server, then
// asserts on what that server received. One server lives for the whole suite, while each test gets
// its own session and its own overrides of the process-wide sender, analytics, notification
// centre, context holder and bundle. The reporter and the listener are built in the test body,
// after those overrides are installed. Delivery is asynchronous, so a test has to wait for the
// expected number of hits before it reads them.
const char* const kTrackingId = "UA-000000-0";

class FirebaseReporterEndToEndTest : public ::testing_support::MainLoopTest {
protected:
    static void SetUpTestSuite() {
        orvio::services::Options options;
        // The clock is pinned, so nothing the server derives from the time varies between runs.
        options.clock = [] { return 1714550400.0; };
        options.settings.values = {{"gaTrackingId", kTrackingId}};
        server_ = ::testing_support::startLocalServices(std::move(options));
        ASSERT_NE(server_, nullptr);
    }
    static void TearDownTestSuite() { server_.reset(); }
    void SetUp() override {
        MainLoopTest::SetUp();
        // A fatal failure in the suite's set-up only leaves that function, so the pointer is
        // checked again before it is dereferenced below.
        ASSERT_NE(server_, nullptr);
        server_->control().reset();
        session_ = net::Session::make();
        // The hosts get different path prefixes on one origin, which is how a GA hit ends up at
        // "/ga/collect" on the same server.
        collect::Endpoints::setCurrent(
            *collect::Endpoints::fromHosts(server_->origin() + "/tealium", server_->origin() + "/ga"));
        // The sender and the recording analytics both use `session_`, so the session has to exist
        // before either is made.
        senderScope_.emplace(collect::Sender::overrideSharedForTest(collect::Sender::make(session_)));
        analyticsScope_.emplace(firebase::Analytics::overrideSharedForTest(
            firebase::RecordingAnalytics::make({.sdkRecordingUrl = *foundation::URL::parse(server_->origin() + "/sdk"),
                                                .appInstanceId = "inst-1",
                                                .session = session_})));
        centerScope_.emplace(
            foundation::NotificationCenter::overrideDefaultForTest(foundation::NotificationCenter::make()));
        holderScope_.emplace(
            AnalyticsLastContextHolder::overrideForTest(std::make_shared<AnalyticsLastContextHolder>()));
        // The app's bundle, with its GA mapping files.
        bundleScope_.emplace(
            foundation::Bundle::overrideMainForTest(foundation::Bundle::at(::orvio::testing::resourcesDir())));
    }
    void TearDown() override {
        // Outstanding work is settled while the overrides are still installed. They are then
        // released in the reverse order of their creation, and the session is invalidated last
        // because the sender and the analytics were built on it.
        settle();
        bundleScope_.reset();
        holderScope_.reset();
        centerScope_.reset();
        analyticsScope_.reset();
        senderScope_.reset();
        collect::Endpoints::resetToDefaults();
        session_->finishTasksAndInvalidate();
        MainLoopTest::TearDown();
    }

    static inline ::testing_support::LocalServicesPtr server_;
    std::shared_ptr<net::Session> session_;
    // The scopes are optionals because they can only be filled in `SetUp`, once the server and the
    // session exist, and because `TearDown` releases them one by one.
    std::optional<core::ScopedOverride<collect::Sender>> senderScope_;
    std::optional<core::ScopedOverride<firebase::Analytics>> analyticsScope_;
    std::optional<core::ScopedOverride<foundation::NotificationCenter>> centerScope_;
    std::optional<core::ScopedOverride<AnalyticsLastContextHolder>> holderScope_;
    std::optional<core::ScopedOverride<const foundation::Bundle>> bundleScope_;
};

TEST_F(FirebaseReporterEndToEndTest, ScreenViewAndSearchReachTheRecordingsAndTheMeasurementCollector) {
    auto reporter = std::make_shared<FirebaseReporter>(
        kTrackingId, GADirectSupportedApps::Orvio, std::vector<std::string>{},
        FirebaseReporter::Options{.useDefaultConfig = false, .appCampaignEventsEnabled = false},
        GADevice{"AppleTV6,2", "17.0", std::nullopt});
    auto listener = EventListener::make({reporter});
    AnalyticsEmitter emitter;
    emitter.emit("Screen.Viewed", {{"EventFamilyNameKey", ContextValue::text("Screen")},
                                   {"ScreenNameKey", ContextValue::text("Home")},
                                   {"ScreenType", ContextValue::text("home")},
                                   {"TitleTitle", ContextValue::text("Home")}});
    emitter.emit("Search.Queried", {{"EventFamilyNameKey", ContextValue::text("Search")},
                                    {"Query", ContextValue::text("news & weather")}});

    // A reference, so the wait below sees hits that arrive after this line.
    auto& hits = server_->control().hits();
    ASSERT_TRUE(runUntil([&] { return hits.hits("firebase-analytics").size() == 2 && hits.hits("ga").size() == 2; }));

    std::vector<std::string> names;
    for (const auto& recording : hits.hits("firebase-analytics")) {
        EXPECT_TRUE(recording.accepted);
        names.push_back(json::parse(recording.body)->find("name")->asString());
    }
    // The two recordings may arrive in either order, so the names are sorted before the
    // comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"screenview", "search"}));

    std::map<std::string, std::map<std::string, std::string>> byType;
    for (const auto& hit : hits.hits("ga")) {
        EXPECT_TRUE(hit.accepted) << ::testing::PrintToString(hit.problems);
        EXPECT_EQ(hit.path, "/ga/collect");
        std::map<std::string, std::string> items;
        for (const auto& item : hit.query) items.emplace(item.name, item.value.value_or(""));
        // Keyed by hit type. This works because the two events give different types, "screenview"
        // and "event"; a second hit of one type would replace the first.
        byType[items["t"]] = items;
    }
    // The mapping files rename the parameters: the screen name is the protocol's "cd", the screen type a custom
    // dimension.
    EXPECT_EQ(byType["screenview"]["cd"], "home Home : ");
    // The type "home" appears both here and at the front of "cd", since this reporter was given an
    // empty list of ignorable screen types.
    EXPECT_EQ(byType["screenview"]["cd50"], "home");
    EXPECT_FALSE(byType["screenview"].contains("screenname"));
    EXPECT_FALSE(byType["screenview"].contains("e_screentype"));
    EXPECT_FALSE(byType["screenview"]["aid"].empty());
    EXPECT_EQ(byType["screenview"]["tid"], kTrackingId);
    EXPECT_EQ(byType["event"]["el"], "news & weather");
    EXPECT_EQ(byType["event"]["ec"], "internal search");
}

}  // namespace
}  // namespace analytics
