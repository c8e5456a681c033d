// The wire forms of the collect and measurement requests and how they are sent, against the fake session.
#include "collect/Sender.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "collect/Endpoints.h"
#include "collect/FakeSender.h"
#include "collect/MeasurementHit.h"
#include "collect/TealiumRequest.h"
#include "foundation/URLComponents.h"
#include "foundation/URLError.h"
#include "json/Parse.h"
#include "net/FakeSession.h"
#include "testing/MainLoopTest.h"

namespace collect {
namespace {

using Answer = net::FakeSession::Answer;

const char* const kSenderTrackingId = "UA-000000-0";  // dummy

// For literals known to parse; the result is dereferenced unchecked.
foundation::URL url(const char* text) {
    return *foundation::URL::parse(text);
}

// A complete hit whose values need escaping (spaces, "&", "=", "+", "/") and whose "cd1" appears
// twice. Tests change their own copy.
MeasurementHit hit() {
    return MeasurementHit{.applicationName = "com.example.tv",
                          .trackingId = kSenderTrackingId,
                          .applicationVersion = "1.4_212",
                          .clientId = "2F1B5C1E-0000-4000-8000-000000000001",
                          .hitType = "event",
                          .userAgent = "Example/1.4 (tvOS 17.0; AppleTV14,1)",
                          .language = "en",
                          .parameters = {{"ec", "video & audio"}, {"cd1", "a=b"}, {"cd1", "second"}, {"aid", "x+y"}}};
}

TEST(EndpointsTest, FixedPathsOnTheHostsAndACurrentValue) {
    // The first host ends in a slash and the second does not; both must yield a single slash
    // before the fixed path.
    auto local = Endpoints::fromHosts("https://127.0.0.1:8443/tealium/", "https://127.0.0.1:8443/ga");
    ASSERT_TRUE(local.has_value());
    EXPECT_EQ(local->collect.absoluteString(), "https://127.0.0.1:8443/tealium/event");
    EXPECT_EQ(local->measurement.absoluteString(), "https://127.0.0.1:8443/ga/collect");
    auto bare = Endpoints::fromHosts("collect.test", "measure.test");
    ASSERT_TRUE(bare.has_value());
    EXPECT_EQ(bare->collect.absoluteString(), "https://collect.test/event");
    // One unusable host is enough to refuse the pair, even though the other is fine.
    EXPECT_EQ(Endpoints::fromHosts("", "measure.test"), std::nullopt);
    EXPECT_EQ(Endpoints::fromHosts("ftp://collect.test", "measure.test"), std::nullopt);

    // Holds only while no earlier test in the process has left other endpoints set, which is why
    // this one resets them at the end.
    EXPECT_EQ(Endpoints::current().collect, Endpoints::defaults().collect);
    Endpoints::setCurrent(*local);
    EXPECT_EQ(Endpoints::current().measurement, local->measurement);
    Endpoints::resetToDefaults();
    EXPECT_EQ(Endpoints::current().measurement, Endpoints::defaults().measurement);
}

TEST(TealiumRequestTest, PostsTheDataLayerAsOneJsonObjectInOrder) {
    json::Object layer{{"tealium_account", "acct"},
                       {"tealium_event", "play"},
                       {"d_duration", 42},
                       {"u_list", json::Array{"a", "b"}},
                       {"e_name", "x/y"}};
    auto request = tealiumRequest(url("https://collect.test/event"), layer);
    ASSERT_TRUE(request.has_value()) << request.error().describe();
    EXPECT_EQ(request->httpMethod(), "POST");
    EXPECT_EQ(request->url().absoluteString(), "https://collect.test/event");
    EXPECT_EQ(request->value("Content-Type"), "application/json");
    ASSERT_TRUE(request->httpBody().has_value());
    auto body = json::parse(*request->httpBody());
    ASSERT_TRUE(body.has_value());
    ASSERT_TRUE(body->isObject());
    // Key order is checked on its own, so the test does not depend on whether comparing two JSON
    // values takes order into account.
    std::vector<std::string> keys;
    for (const auto& member : body->asObject()) keys.push_back(member.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"tealium_account", "tealium_event", "d_duration", "u_list", "e_name"}));
    EXPECT_EQ(*body, json::Value(layer));

    // JSON has no form for NaN, so the layer cannot be written and the caller gets an error
    // instead of a request.
    auto bad = tealiumRequest(url("https://collect.test/event"), json::Object{{"d_ratio", std::nan("")}});
    ASSERT_FALSE(bad.has_value());
    EXPECT_NE(bad.error().describe().find("JSON"), std::string::npos);
}

TEST(MeasurementHitTest, EightFixedItemsFirstThenTheParametersInOrder) {
    auto request = hit().request(url("https://measure.test/collect"));
    ASSERT_TRUE(request.has_value()) << request.error().describe();
    EXPECT_EQ(request->httpMethod(), "GET");
    EXPECT_FALSE(request->httpBody().has_value());
    // The whole URL is spelled out so that order, escaping and the repeated "cd1" are checked
    // together: "/" becomes "%2F", a space "%20" rather than "+", and a real "+" becomes "%2B".
    EXPECT_EQ(request->url().absoluteString(),
              "https://measure.test/collect?v=1&an=com.example.tv&tid=UA-000000-0&av=1.4_212"
              "&cid=2F1B5C1E-0000-4000-8000-000000000001&t=event"
              "&ua=Example%2F1.4%20%28tvOS%2017.0%3B%20AppleTV14%2C1%29&ul=en"
              "&ec=video%20%26%20audio&cd1=a%3Db&cd1=second&aid=x%2By");

    MeasurementHit anonymous = hit();
    anonymous.clientId.reset();
    anonymous.parameters.clear();
    auto items = anonymous.items();
    // With the parameters cleared only the fixed items remain, and the client id keeps its fifth
    // place even when absent.
    ASSERT_EQ(items.size(), 8u);
    EXPECT_EQ(items[4], (std::pair<std::string, std::string>{"cid", "-"}));

    // An endpoint with a query of its own keeps it in front.
    auto extended = anonymous.request(url("https://measure.test/collect?debug=1"));
    ASSERT_TRUE(extended.has_value());
    // `rfind` with position 0 can match only at the start, so a result of 0 means the query begins
    // with this text.
    EXPECT_EQ(extended->url().query()->rfind("debug=1&v=1&an=", 0), 0u);
}

// Each case changes one part of a valid hit and looks for the piece of query it should leave.
TEST(MeasurementHitTest, EmptyNamesAndValuesStillFormTheURL) {
    struct Case {
        const char* name;
        std::function<void(MeasurementHit&)> change;
        // Includes the start of the next item, as in "&tid=&av=", which proves that the value is
        // empty and not merely that the name is there.
        const char* inQuery;
    };
    const std::vector<Case> cases{
        {"tracking id", [](MeasurementHit& h) { h.trackingId.clear(); }, "&tid=&av="},
        {"hit type", [](MeasurementHit& h) { h.hitType.clear(); }, "&t=&ua="},
        {"parameter name",
         [](MeasurementHit& h) {
             // Replaces all the parameters, so the nameless item comes right after "ul=en".
             h.parameters = {{"", "x"}};
         },
         "&ul=en&=x"},
    };
    for (const auto& c : cases) {
        // Names the case in any failure message, as all of them share the same assertions.
        SCOPED_TRACE(c.name);
        MeasurementHit h = hit();
        c.change(h);
        auto request = h.request(url("https://measure.test/collect"));
        ASSERT_TRUE(request.has_value()) << request.error().describe();
        EXPECT_NE(request->url().absoluteString().find(c.inQuery), std::string::npos)
            << request->url().absoluteString();
    }
}

class SenderTest : public testing_support::MainLoopTest {};

TEST_F(SenderTest, SendsOnceThroughItsSessionAndForgetsTheOutcome) {
    auto fake = net::FakeSession::make();
    const auto sender = Sender::make(fake);
    // Both answers are failures, a server error and a timeout, since those are the outcomes that
    // might tempt a sender to try again.
    fake->route("GET", "https://measure.test/collect?v=1", Answer::status(500));
    fake->route("POST", "https://collect.test/event", Answer::urlError(foundation::URLErrorCode::TimedOut));

    foundation::URLRequest post(url("https://collect.test/event"));
    post.setHTTPMethod("POST");
    post.setHTTPBody(foundation::dataFromText("{}"));
    sender->send(post);
    sender->send(foundation::URLRequest(url("https://measure.test/collect?v=1")));
    // Moves time far ahead so that a delayed retry would show up as a third request.
    advance(3600);
    ASSERT_EQ(fake->requestCount(), 2u);
    EXPECT_EQ(fake->requests()[0].httpMethod(), "POST");
    EXPECT_EQ(fake->requests()[0].httpBody(), foundation::dataFromText("{}"));
    EXPECT_EQ(fake->requests()[1].url().absoluteString(), "https://measure.test/collect?v=1");
}

TEST_F(SenderTest, FakeSenderKeepsTheRequestsAsSent) {
    auto fake = FakeSender::make();
    // The override lasts as long as this object, so it needs a name; a discarded temporary would
    // end it at once.
    auto installed = Sender::overrideSharedForTest(fake);
    auto session = net::FakeSession::make();
    // Stands in for the app's shared session purely to show that nothing reaches it.
    auto sessionInstalled = net::Session::overrideSharedForTest(session);

    Sender::shared()->send(*tealiumRequest(url("https://collect.test/event"), json::Object{{"tealium_event", "a"}}));
    Sender::shared()->send(*hit().request(url("https://measure.test/collect")));
    // Gives any work queued on the loop a chance to run before the session is checked for
    // requests.
    settle();
    EXPECT_EQ(session->requestCount(), 0u);
    ASSERT_EQ(fake->requestCount(), 2u);
    EXPECT_EQ(fake->requests()[0].httpMethod(), "POST");
    // The same hit gives the same URL each time, so a freshly built request serves as the expected
    // value.
    EXPECT_EQ(fake->requests()[1].url(), hit().request(url("https://measure.test/collect"))->url());
    fake->clear();
    EXPECT_EQ(fake->requestCount(), 0u);
}

}  // namespace
}  // namespace collect
