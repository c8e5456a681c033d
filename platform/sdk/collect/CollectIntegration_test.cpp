// Data layers and measurement hits sent over loopback HTTPS to the stand-in collectors and read back.
#include <gtest/gtest.h>

#include "collect/Endpoints.h"
#include "collect/MeasurementHit.h"
#include "collect/Sender.h"
#include "collect/TealiumRequest.h"
#include "json/Parse.h"
#include "net/TLSTrust.h"
#include "services/Server.h"
#include "testing/LocalServices.h"
#include "testing/MainLoopTest.h"

namespace collect {
namespace {

// Dummy identities: the stand-in is told to expect exactly these.
const char* const kAccount = "acct-test";
const char* const kProfile = "profile-test";
const char* const kDataSource = "ds-test";
const char* const kTrackingId = "UA-000000-0";

// One server serves the whole suite, while each test gets a fresh session and clean server
// records. Both collectors live on the same origin and are told apart by the path prefixes
// "/tealium" and "/ga".
class CollectIntegrationTest : public testing_support::MainLoopTest {
protected:
    static void SetUpTestSuite() {
        orvio::services::Options options;
        // A fixed clock keeps the server's time the same on every run.
        options.clock = [] { return 1714550400.0; };
        options.settings.values = {{"tealiumAccount", kAccount},
                                   {"tealiumProfile", kProfile},
                                   {"tealiumDataSourceKey", kDataSource},
                                   {"gaTrackingId", kTrackingId}};
        server_ = testing_support::startLocalServices(std::move(options));
        ASSERT_NE(server_, nullptr);
    }
    static void TearDownTestSuite() { server_.reset(); }
    void SetUp() override {
        MainLoopTest::SetUp();
        // Checked again before the server is dereferenced below.
        ASSERT_NE(server_, nullptr);
        // The server is shared, so hits recorded by the previous test must go before this one
        // counts its own.
        server_->control().reset();
        session_ = net::Session::make();
        auto endpoints = Endpoints::fromHosts(server_->origin() + "/tealium", server_->origin() + "/ga");
        ASSERT_TRUE(endpoints.has_value());
        Endpoints::setCurrent(*endpoints);
    }
    void TearDown() override {
        // The endpoints are process-wide; left as they are, they would point later tests at this
        // suite's server.
        Endpoints::resetToDefaults();
        session_->finishTasksAndInvalidate();
        MainLoopTest::TearDown();
    }

    // Runs the loop until the collector has recorded something, then expects exactly one hit. On a
    // timeout the expectations fail but the helper still returns a blank hit, since `front()` on
    // an empty list is undefined.
    orvio::services::Hit onlyHit(const std::string& collector) {
        EXPECT_TRUE(runUntil([&] { return !server_->control().hits().hits(collector).empty(); }));
        auto hits = server_->control().hits().hits(collector);
        EXPECT_EQ(hits.size(), 1u);
        return hits.empty() ? orvio::services::Hit{} : hits.front();
    }

    static inline testing_support::LocalServicesPtr server_;
    std::shared_ptr<net::Session> session_;
};

TEST_F(CollectIntegrationTest, DataLayerReachesTheCollectCollector) {
    json::Object layer{
        {"tealium_account", kAccount},    {"tealium_profile", kProfile}, {"tealium_datasource", kDataSource},
        {"tealium_event", "screen_view"}, {"a_version", "1.4"},          {"u_segments", json::Array{"a", "b"}}};
    // The sender is a temporary that goes at the end of the statement; the fixture's `session_`
    // stays alive while the request travels.
    Sender::make(session_)->send(*tealiumRequest(Endpoints::current().collect, layer));
    auto hit = onlyHit("tealium");
    EXPECT_TRUE(hit.accepted) << ::testing::PrintToString(hit.problems);
    EXPECT_EQ(hit.path, "/tealium/event");
    // Compares parsed values rather than text; a body that does not parse becomes a default value
    // and fails the comparison.
    EXPECT_EQ(json::parse(hit.body).value_or(json::Value()), json::Value(layer));

    // A layer for another profile is taken all the same, and recorded with its problem.
    server_->control().hits().clear();
    layer.set("tealium_profile", "other");
    Sender::make(session_)->send(*tealiumRequest(Endpoints::current().collect, layer));
    // Relies on the records having been cleared above: otherwise the first hit would satisfy the
    // wait at once and the count would be two.
    hit = onlyHit("tealium");
    EXPECT_FALSE(hit.accepted);
    EXPECT_EQ(hit.problems, std::vector<std::string>{"tealium_profile unlike the settings"});
}

// Sends no client id and a repeated "cd1", so the comparison with `items()` also covers the "-"
// placeholder and shows that duplicates survive the trip.
TEST_F(CollectIntegrationTest, MeasurementHitReachesTheCollectorWithItsItemsInOrder) {
    MeasurementHit hit{.applicationName = "com.example.tv",
                       .trackingId = kTrackingId,
                       .applicationVersion = "1.4_212",
                       .clientId = std::nullopt,
                       .hitType = "screenview",
                       .userAgent = "Example/1.4 (tvOS 17.0)",
                       .language = "en",
                       .parameters = {{"cd", "Home & Away"}, {"cd1", "x"}, {"cd1", "y"}}};
    Sender::make(session_)->send(*hit.request(Endpoints::current().measurement));
    auto recorded = onlyHit("ga");
    EXPECT_TRUE(recorded.accepted) << ::testing::PrintToString(recorded.problems);
    EXPECT_EQ(recorded.method, "GET");
    EXPECT_EQ(recorded.path, "/ga/collect");
    std::vector<std::pair<std::string, std::string>> items;
    // The marker keeps an item without any value distinct from one whose value is empty.
    for (const auto& item : recorded.query) items.emplace_back(item.name, item.value.value_or("<none>"));
    // Both sides are decoded: "Home & Away" must come back whole, not split at its ampersand.
    EXPECT_EQ(items, hit.items());
}

}  // namespace
}  // namespace collect
