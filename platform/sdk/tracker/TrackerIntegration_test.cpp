// Tracker events posted over loopback HTTPS to the stand-in collector and read back from its records.
#include <gtest/gtest.h>

#include "json/Parse.h"
#include "net/TLSTrust.h"
#include "services/Server.h"
#include "testing/LocalServices.h"
#include "testing/MainLoopTest.h"
#include "tracker/Tracker.h"

namespace tracker {
namespace {

// One server is shared by the whole suite, while each test gets its own session. The server is
// static because the suite-level functions that start and release it are static too.
class TrackerIntegrationTest : public testing_support::MainLoopTest {
protected:
    static void SetUpTestSuite() {
        orvio::services::Options options;
        // A fixed clock keeps the server's time independent of when the test runs.
        options.clock = [] { return 1714550400.0; };
        server_ = testing_support::startLocalServices(std::move(options));
        ASSERT_NE(server_, nullptr);
    }
    static void TearDownTestSuite() { server_.reset(); }
    void SetUp() override {
        MainLoopTest::SetUp();
        // A fatal assertion in SetUpTestSuite leaves only that function, so each test checks again
        // before it dereferences the server.
        ASSERT_NE(server_, nullptr);
        // The server outlives the single test, so its state is reset here; the counts passed to
        // hitsAfter assume that no earlier records remain.
        server_->control().reset();
        session_ = net::Session::make();
    }
    void TearDown() override {
        session_->finishTasksAndInvalidate();
        MainLoopTest::TearDown();
    }

    // Runs the main loop until at least count tracker records exist, then returns all of them. A
    // timeout is a non-fatal failure and the list may then be shorter, so callers check its size
    // before indexing.
    std::vector<orvio::services::Hit> hitsAfter(std::size_t count) {
        EXPECT_TRUE(runUntil([&] { return server_->control().hits().hits("tracker").size() >= count; }));
        return server_->control().hits().hits("tracker");
    }

    static inline testing_support::LocalServicesPtr server_;
    std::shared_ptr<net::Session> session_;
};

TEST_F(TrackerIntegrationTest, EventsOfBothFormsAreAcceptedByTheCollector) {
    // The collector address may carry a path of its own: the tracker adds its protocol path after
    // "/tracker", as the path check below shows.
    auto plain = Tracker::make(server_->origin() + "/tracker", "app-test", false, "ns", session_);
    auto encoded = Tracker::make(server_->origin() + "/tracker", "app-test", true, "ns", session_);
    LinkReferrer referrer;
    referrer.contentId = "show-1";
    CommonArguments signedIn;
    signedIn.accountId = "user-1";
    plain->trackEventForCategory("player", "tap", "play", std::nullopt, 1.0, referrer, std::nullopt, std::nullopt,
                                 signedIn);
    hitsAfter(1);  // one at a time, so that the order of the records is known
    encoded->trackViewEvent(8, "Home", 1, CommonArguments{}, MediaMetadata{{"English"}}, std::nullopt);
    auto hits = hitsAfter(2);
    ASSERT_EQ(hits.size(), 2u);

    // Printing the collector's problems makes a rejected event explain itself in the test output.
    for (const auto& hit : hits) {
        EXPECT_TRUE(hit.accepted) << ::testing::PrintToString(hit.problems);
        EXPECT_EQ(hit.method, "POST");
        EXPECT_EQ(hit.path, "/tracker/com.snowplowanalytics.snowplow/tp2");
    }
    auto structured = json::parse(hits[0].body);
    ASSERT_TRUE(structured.has_value());
    // The body wraps its events in a "data" array. Waiting for the first record before the second
    // call keeps each event in a POST of its own, so index 0 is enough.
    const json::Value& se = structured->find("data")->asArray()[0];
    EXPECT_EQ(se.find("e")->asString(), "se");
    EXPECT_EQ(se.find("uid")->asString(), "user-1");
    // The contexts are a list inside an envelope, and each entry has its own "data"; the link
    // referrer comes first here.
    EXPECT_EQ(se.find("co")->find("data")->asArray()[0].find("data")->find("contentId")->asString(), "show-1");

    // The collector unpacks the base64url documents of the encoded form.
    auto view = json::parse(hits[1].body);
    ASSERT_TRUE(view.has_value());
    const json::Value& ue = view->find("data")->asArray()[0];
    EXPECT_EQ(ue.find("e")->asString(), "ue");
    // The outer "data" holds the event document, whose own "data" holds the fields.
    EXPECT_EQ(ue.find("ue_px")->find("data")->find("data")->find("contentId")->asString(), "Home");
    // Empty common arguments still produce an account context, while the absent tracks preference
    // adds none.
    EXPECT_EQ(ue.find("cx")->find("data")->asArray().size(), 2u);  // account, media metadata
}

}  // namespace
}  // namespace tracker
