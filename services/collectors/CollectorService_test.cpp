// The analytics collectors and SDK recordings over loopback HTTPS: answers, recorded hits, problems.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/HitStore.h"
#include "services/JsonBodies.h"
#include "services/ServicesTestSupport.h"
#include "services/collectors/TrackerPayload.h"

namespace orvio::services {
namespace {

using test::Answer;

// Dummy identities: the server is told to expect exactly these.
const char* const kAccount = "acct-test";
const char* const kProfile = "profile-test";
const char* const kDataSource = "ds-test";
const char* const kTrackingId = "UA-000000-0";
const char* const kYoubora = "youbora-test";

class CollectorServiceTest : public test::ServerTest {
protected:
    static void SetUpTestSuite() {
        Options options = serverOptions();
        options.settings.values = {{"tealiumAccount", kAccount},
                                   {"tealiumProfile", kProfile},
                                   {"tealiumDataSourceKey", kDataSource},
                                   {"gaTrackingId", kTrackingId},
                                   {"youboraAccountCode", kYoubora}};
        startServer(std::move(options));
    }

    Answer send(const std::string& method, const std::string& target, const std::string& body = "") {
        return client().send(method, target, body);
    }
    std::vector<Hit> hits(const std::string& collector) { return server_->control().hits().hits(collector); }
    Hit onlyHit(const std::string& collector) {
        auto list = hits(collector);
        EXPECT_EQ(list.size(), 1u) << collector;
        return list.empty() ? Hit{} : list.front();
    }
};

json::Object trackerEvent() {
    return json::Object{{"e", "ue"},
                        {"eid", "5d1c3c0e-0000-4000-8000-000000000001"},
                        {"dtm", "1714550400250"},
                        {"tna", "ns"},
                        {"aid", "app"},
                        {"p", "tv"},
                        {"tv", "t-1"},
                        {"sid", "s"},
                        {"ue_pr", R"({"schema":"iglu:x/unstruct","data":{"schema":"iglu:x/y","data":{"a":1}}})"},
                        {"co", R"({"schema":"iglu:x/contexts","data":[{"schema":"iglu:x/c","data":{"b":"2"}}]})"}};
}

std::string payload(json::Array events, std::string schema = std::string(TrackerPayload::kSchema)) {
    return writeJson(json::Object{{"schema", std::move(schema)}, {"data", std::move(events)}});
}

TEST_F(CollectorServiceTest, TrackerPostIsAnsweredOkAndRecordedWithItsDocumentsUnpacked) {
    json::Object encoded = trackerEvent();
    encoded.erase("ue_pr");
    encoded.erase("co");
    // {"schema":"s","data":{"k":"v?"}} in base64url without padding.
    encoded.set("ue_px", "eyJzY2hlbWEiOiJzIiwiZGF0YSI6eyJrIjoidj8ifX0");
    encoded.set("cx", "eyJzY2hlbWEiOiJjIiwiZGF0YSI6W119");

    Answer answer = send("POST", "/tracker/com.snowplowanalytics.snowplow/tp2", payload({trackerEvent(), encoded}));
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, "ok");

    Hit hit = onlyHit("tracker");
    EXPECT_TRUE(hit.accepted) << ::testing::PrintToString(hit.problems);
    EXPECT_EQ(hit.path, "/tracker/com.snowplowanalytics.snowplow/tp2");
    auto body = json::parse(hit.body);
    ASSERT_TRUE(body.has_value());
    EXPECT_EQ(test::text(*body, "data.0.ue_pr.data.schema"), "iglu:x/y");
    EXPECT_EQ(test::text(*body, "data.0.co.data.0.data.b"), "2");
    EXPECT_EQ(test::text(*body, "data.1.ue_px.data.k"), "v?");
    EXPECT_EQ(test::text(*body, "data.1.cx.schema"), "c");
}

TEST_F(CollectorServiceTest, TrackerProblemsAreRecordedButNeverAnswered) {
    auto without = [](const char* key) {
        json::Object event = trackerEvent();
        event.erase(key);
        return event;
    };
    json::Object badContexts = trackerEvent();
    badContexts.set("co", "{not json");
    json::Object badKind = trackerEvent();
    badKind.set("e", "pv");
    struct Case {
        const char* name;
        std::string body;
        std::vector<std::string> problems;
    };
    const std::vector<Case> cases{
        {"schema",
         payload({trackerEvent()}, "iglu:com.snowplowanalytics.snowplow/payload_data/jsonschema/1-0-3"),
         {"schema is not iglu:com.snowplowanalytics.snowplow/payload_data/jsonschema/1-0-4"}},
        {"missing fields",
         payload({without("e"), without("eid"), without("p"), without("aid")}),
         {"event 0: missing e", "event 1: missing eid", "event 2: missing p", "event 3: missing aid"}},
        {"contexts", payload({badContexts}), {"event 0: co is not a JSON object"}},
        {"kind", payload({badKind}), {"event 0: e is neither se nor ue"}},
        {"no events", payload({}), {"data is not a list of events"}},
        {"not JSON", "e=se&aid=x", {"the body is not a JSON object"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server_->control().hits().clear();
        EXPECT_EQ(send("POST", "/tracker/com.snowplowanalytics.snowplow/tp2", c.body).status, 200);
        Hit hit = onlyHit("tracker");
        EXPECT_FALSE(hit.accepted);
        EXPECT_EQ(hit.problems, c.problems);
    }
}

json::Object dataLayer() {
    return json::Object{{"tealium_account", kAccount},
                        {"tealium_profile", kProfile},
                        {"tealium_datasource", kDataSource},
                        {"tealium_event", "screen_view"},
                        {"tealium_visitor_id", "v1"},
                        {"a_version", "1.2"},
                        {"d_duration", 42},
                        {"u_segments", json::Array{"a", "b"}}};
}

TEST_F(CollectorServiceTest, TealiumDataLayerIsCheckedAgainstTheSettings) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, json::Value>> changes;  // null value: member removed
        std::vector<std::string> problems;
    };
    const std::vector<Case> cases{
        {"valid", {}, {}},
        {"no event", {{"tealium_event", nullptr}}, {"no tealium_event"}},
        {"identities",
         {{"tealium_account", "other"}, {"tealium_profile", nullptr}, {"tealium_datasource", "x"}},
         {"tealium_account unlike the settings", "tealium_profile unlike the settings",
          "tealium_datasource unlike the settings"}},
        {"nested",
         {{"d_meta", json::Object{{"k", "v"}}}, {"u_list", json::Array{"a", 1}}},
         {"d_meta is not a text, a number or a list of texts", "u_list is not a text, a number or a list of texts"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server_->control().hits().clear();
        json::Object layer = dataLayer();
        for (const auto& [key, value] : c.changes) {
            if (value.isNull()) {
                layer.erase(key);
            } else {
                layer.set(key, value);
            }
        }
        Answer answer = send("POST", "/tealium/event", writeJson(layer));
        EXPECT_EQ(answer.status, 204);
        EXPECT_TRUE(answer.body.empty());
        Hit hit = onlyHit("tealium");
        EXPECT_EQ(hit.accepted, c.problems.empty());
        EXPECT_EQ(hit.problems, c.problems);
    }
}

const std::string kFixed =
    std::string("v=1&an=com.example.tv&tid=") + kTrackingId + "&av=1.0_7&cid=ABC&t=event&ua=Agent%2F1%20(tvOS)&ul=en";

TEST_F(CollectorServiceTest, MeasurementHitAnswersAGifAndKeepsItemOrder) {
    Answer answer = send("GET", "/ga/collect?" + kFixed + "&ec=play&cd1=x&cd1=y&aid=renamed");
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.header("Content-Type"), "image/gif");
    EXPECT_EQ(answer.body.size(), 35u);
    EXPECT_EQ(answer.body.substr(0, 6), "GIF89a");

    Hit hit = onlyHit("ga");
    EXPECT_TRUE(hit.accepted) << ::testing::PrintToString(hit.problems);
    std::vector<std::string> names;
    for (const auto& item : hit.query) names.push_back(item.name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"v", "an", "tid", "av", "cid", "t", "ua", "ul", "ec", "cd1", "cd1", "aid"}));
    EXPECT_EQ(hit.query[6].value, "Agent/1 (tvOS)");
}

TEST_F(CollectorServiceTest, MeasurementProblems) {
    const std::string tail = "&av=1.0_7&cid=ABC&t=event&ua=A&ul=en";
    struct Case {
        std::string query;
        std::vector<std::string> problems;
    };
    const std::vector<Case> cases{
        {"v=2&an=a&tid=" + std::string(kTrackingId) + tail, {"v is not 1"}},
        {"v=1&an=a&tid=UA-999-9" + tail, {"tid unlike the settings"}},
        {"v=1&an=a&tid=" + std::string(kTrackingId) + "&av=1&cid=&t=&ua=A&ul=en", {"no cid", "no t"}},
        {"an=a&v=1&tid=" + std::string(kTrackingId) + tail,
         {"the first items are not v, an, tid, av, cid, t, ua, ul in this order"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        server_->control().hits().clear();
        EXPECT_EQ(send("GET", "/ga/collect?" + c.query).status, 200);
        Hit hit = onlyHit("ga");
        EXPECT_FALSE(hit.accepted);
        EXPECT_EQ(hit.problems, c.problems);
    }
}

TEST_F(CollectorServiceTest, SdkRecordingsOfThePlayerSdks) {
    struct Case {
        const char* collector;
        json::Value body;
        std::vector<std::string> problems;
    };
    const std::vector<Case> cases{
        {"youbora",
         json::Object{{"timestampMs", 1714550400250},
                      {"accountCode", kYoubora},
                      {"call", "event"},
                      {"event", "join"},
                      {"playheadSeconds", 3.5}},
         {}},
        {"youbora",
         json::Object{{"timestampMs", 1}, {"accountCode", "other"}, {"call", "event"}, {"event", "jump"}},
         {"unknown event", "accountCode unlike the settings"}},
        {"oztam",
         json::Object{{"timestampMs", 1}, {"publisherId", "any"}, {"call", "beginPlayback"}, {"mediaType", "live"}},
         {}},
        {"oztam",
         json::Object{{"call", "play"}, {"mediaType", "clip"}},
         {"no timestampMs", "unknown call", "mediaType is neither vod nor live"}},
        {"oztam", json::Array{}, {"the body is not a JSON object"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(writeJson(c.body));
        server_->control().hits().clear();
        EXPECT_EQ(send("POST", std::string("/sdk/") + c.collector, writeJson(c.body)).status, 204);
        Hit hit = onlyHit(c.collector);
        EXPECT_EQ(hit.accepted, c.problems.empty());
        EXPECT_EQ(hit.problems, c.problems);
    }
}

TEST_F(CollectorServiceTest, HitsAreReadThroughControlWithAcceptedAndProblems) {
    send("POST", "/tealium/event", writeJson(dataLayer()));
    send("GET", "/ga/collect?v=1");
    EXPECT_EQ(send("GET", "/tealium/event").status, 404);  // the collect endpoint takes posts only

    json::Value all = send("GET", "/_control/hits").json();
    ASSERT_EQ(test::count(all, "hits"), 2u);
    json::Value ga = send("GET", "/_control/hits?collector=ga").json();
    ASSERT_EQ(test::count(ga, "hits"), 1u);
    EXPECT_EQ(test::at(ga, "hits.0.accepted"), json::Value(false));
    EXPECT_EQ(test::text(ga, "hits.0.problems.0"),
              "the first items are not v, an, tid, av, cid, t, ua, ul in this order");
    EXPECT_EQ(test::text(all, "hits.0.body.tealium_event"), "screen_view");
}

TEST(TrackerPayloadTest, Base64UrlDecoding) {
    EXPECT_EQ(decodeBase64Url("aGk_Pz4-"),
              "hi?"
              "?>>");  // url alphabet
    EXPECT_EQ(decodeBase64Url("aGk/Pz4+"),
              "hi?"
              "?>>");  // standard alphabet
    EXPECT_EQ(decodeBase64Url("aGk="), "hi");
    EXPECT_EQ(decodeBase64Url("aGk"), "hi");
    EXPECT_EQ(decodeBase64Url("a"), std::nullopt);
    EXPECT_EQ(decodeBase64Url("a*bc"), std::nullopt);
}

}  // namespace
}  // namespace orvio::services
