// The measurement service through its fake (calls and 60-s position readings on the virtual clock) and the
// recording service against the local services' SDK recordings.
#include <gmock/gmock.h>

#include "dispatch/Clock.h"
#include "json/Parse.h"
#include "net/Session.h"
#include "oztam/FakeService.h"
#include "services/Server.h"
#include "testing/LocalServices.h"
#include "testing/MainLoopTest.h"
#include "testing/TestPaths.h"

namespace oztam {
namespace {

using ::testing::ElementsAre;

/// A JSON number of any kind as a double (integral values arrive as integers).
double number(const json::Value* value) {
    // -1 stands for an absent or non-numeric field. No position expected here is negative, so a
    // missing one fails the comparison instead of crashing the test.
    if (!value) return -1;
    if (const auto* d = value->ifDouble()) return *d;
    if (const auto* i = value->ifInt64()) return static_cast<double>(*i);
    if (const auto* u = value->ifUInt64()) return static_cast<double>(*u);
    return -1;
}

/// A playhead that moves with the virtual clock from where it was put.
class ClockPosition : public PositionSource {
public:
    explicit ClockPosition(double start) : start_(start), at_(dispatch::now().timeIntervalSince1970()) {}
    // Worked out on demand from the time elapsed, so nothing has to tick: started at 120, it
    // answers 180 once the clock has moved 60 s.
    double currentPosition() const override { return start_ + dispatch::now().timeIntervalSince1970() - at_; }

private:
    double start_;
    double at_;
};

class OzTAMTest : public testing_support::MainLoopTest {
protected:
    // Built anew for each test and destroyed after it, so `Service::make` yields fakes only within
    // this fixture's tests.
    FakeServices fakes_;
};

TEST_F(OzTAMTest, CallsAndPositionReadingsEverySixtySecondsUntilStop) {
    auto service =
        Service::make({.publisherId = "pub-1", .vendorVersion = "1.2.3", .production = false, .verbose = true});
    ASSERT_NE(service, nullptr);
    // The very object `service` points to, seen as a fake so that its recorded calls can be read.
    auto& fake = *fakes_.made()[0];
    EXPECT_EQ(fake.identity().vendorVersion, "1.2.3");
    auto position = std::make_shared<ClockPosition>(120);
    service->startSession("HRBL0103", "https://cdn.example/a.m3u8", 2640.0F, MediaType::Vod);
    service->beginPlayback("pub-1", "HRBL0103", "https://cdn.example/a.m3u8", 2640.0F, position,
                           {{"episodeId", "HRBL0103"}, {"channel", "orvio"}}, MediaType::Vod);
    // One second short of the first interval: beginning playback does not itself take a reading.
    advance(59);
    EXPECT_TRUE(service->positionReadings().empty());
    advance(1);
    service->seekBegin();
    // Brings the clock to 185 s after the start. Readings fell due at 60, 120 and 180 s, which
    // from a start of 120 gives 180, 240 and 300.
    advance(125);
    service->stop();
    advance(120);  // no readings after stop
    EXPECT_THAT(service->positionReadings(), ElementsAre(180, 240, 300));
    EXPECT_THAT(fake.callNames(), ElementsAre("startSession", "beginPlayback", "seekBegin", "stop"));
    // The reference points into the fake's vector, so it is taken only after the last call has
    // been recorded.
    const auto& begin = fake.calls()[1];
    EXPECT_EQ(begin.publisherId, "pub-1");
    EXPECT_EQ(begin.duration, 2640.0F);
    EXPECT_EQ(begin.mediaType, MediaType::Vod);
    EXPECT_EQ(begin.properties.at("channel"), "orvio");
    // The source is attached before the call is recorded, so even this first reading is present.
    EXPECT_EQ(begin.position, 120);
    EXPECT_EQ(fake.calls()[2].position, 180);
    EXPECT_EQ(fake.calls()[2].mediaId, "HRBL0103");  // the session's media carries over
}

TEST_F(OzTAMTest, TheSourceIsHeldWeaklyAndTheFakeCanRefuseToMake) {
    auto service = Service::make({.publisherId = "pub-1", .vendorVersion = "1", .production = false, .verbose = false});
    auto position = std::make_shared<ClockPosition>(0);
    service->beginPlayback("pub-1", "LIVEMAIN", "u", 0.0F, position, {}, MediaType::Live);
    advance(60);
    position.reset();  // gone: no readings, no position in calls
    // The timer still fires at 120 s but finds no source, so the list keeps its single reading of
    // 60.
    advance(60);
    service->complete();
    EXPECT_THAT(service->positionReadings(), ElementsAre(60));
    EXPECT_EQ(fakes_.made()[0]->calls().back().position, std::nullopt);
    // The installed factory shares this flag, so the change applies to the next `make` without
    // installing anything again.
    fakes_.setCanMake(false);
    EXPECT_EQ(Service::make({.publisherId = "pub-1", .vendorVersion = "1", .production = false, .verbose = false}),
              nullptr);
}

// Runs without the fixture because the fake factory does not look at the publisher id; the check
// belongs to the default path.
TEST(OzTAMDefault, AnEmptyPublisherCannotBeMade) {
    EXPECT_EQ(Service::make({.publisherId = "", .vendorVersion = "1", .production = false, .verbose = false}), nullptr);
}

class OzTAMIntegrationTest : public testing_support::MainLoopTest {
protected:
    static void SetUpTestSuite() {
        orvio::services::Options options;
        options.fixtures = ::orvio::testing::servicesFixturesDir();
        // Looks up the current clock at each call, so the server's time follows whichever clock is
        // installed then.
        options.clock = [] { return dispatch::currentClock()->now().timeIntervalSince1970(); };
        options.settings.values = {{"oztamPublisherId", "pub-test"}};
        server_ = testing_support::startLocalServices(std::move(options));
    }
    static void TearDownTestSuite() { server_.reset(); }
    // One server for the whole suite, started before its first test and released after its last.
    static inline testing_support::LocalServicesPtr server_;
};

TEST_F(OzTAMIntegrationTest, OneRecordingPerCallWithThePosition) {
    ASSERT_NE(server_, nullptr);
    // The server is shared by the suite, so its state is reset before anything is counted.
    server_->control().reset();
    auto session = net::Session::make();
    auto service = RecordingService::make({"pub-test", "2.0", true, false},
                                          {*foundation::URL::parse(server_->origin() + "/sdk"), session});
    // Playback begins at 30, the one reading at 60 s gives 90, and the stop at 90 s reports 120.
    auto position = std::make_shared<ClockPosition>(30);
    service->beginPlayback("pub-test", "LIVEPLUS", "https://x/live.m3u8", 0.0F, position, {{"usr1", "a"}},
                           MediaType::Live);
    ASSERT_TRUE(settle());  // the post lands before the clock moves
    advance(90);
    service->stop();
    auto& hits = server_->control().hits();
    ASSERT_TRUE(runUntil([&] { return hits.hits("oztam").size() == 2; }));
    // Settles once more after the second hit so that an unwanted third post would show in the
    // count below.
    ASSERT_TRUE(settle());
    const auto recorded = hits.hits("oztam");
    ASSERT_EQ(recorded.size(), 2u);
    for (const auto& hit : recorded) {
        EXPECT_TRUE(hit.accepted) << hit.body;
        auto body = json::parse(hit.body);
        ASSERT_TRUE(body);
        EXPECT_EQ(body->find("mediaType")->asString(), "live");
        EXPECT_EQ(body->find("vendorVersion")->asString(), "2.0");
        EXPECT_EQ(body->find("mediaId")->asString(), "LIVEPLUS");
        const std::string call = body->find("call")->asString();
        // The expected position is chosen by the call's name, so the check does not depend on the
        // order in which the posts arrive.
        EXPECT_EQ(number(body->find("positionSeconds")), call == "stop" ? 120 : 30) << call;
        if (call == "beginPlayback") {
            EXPECT_EQ(body->find("properties")->find("usr1")->asString(), "a");
        }
    }
    // Readings stay in the service and are not posted, which is why there are two hits and not
    // three.
    EXPECT_THAT(service->positionReadings(), ElementsAre(90));
    session->finishTasksAndInvalidate();
}

}  // namespace
}  // namespace oztam
