#include "services/recs/RecommendationsService.h"

#include <gtest/gtest.h>

#include "json/Parse.h"
#include "services/ServicesTestSupport.h"
#include "services/segments/SegmentsService.h"

namespace orvio::services::test {
namespace {

// Dummy keys the server is told to expect.
constexpr const char* kRecsKey = "test-recs-key";
constexpr const char* kExpectedSegmentsKey = "test-segments-key";

class KeyedServerTest : public ServerTest {
protected:
    static void SetUpTestSuite() {
        Options options = serverOptions();
        options.settings.values = {{"recommendationsApiKey", kRecsKey}, {"segmentsApiKey", kExpectedSegmentsKey}};
        startServer(std::move(options));
    }
};

TEST_F(KeyedServerTest, RecommendationRequestsAreChecked) {
    const std::string v3 = "/recs/api/v3/recommendation/5f2c8e1a9b7d4c3e6a10?apikey=" + std::string(kRecsKey);
    const std::string good = R"({"limit":2,"user_id":"p-robin","user_type":"sub_profile_id"})";
    struct Case {
        const char* name;
        std::string method;
        std::string target;
        std::string body;
        int status;
    };
    const Case cases[] = {
        {"ok", "POST", v3, good, 200},
        {"legacyAddress", "POST", "/recs/api/v3/recommendation/legacy/home-continue?apikey=test-recs-key", good, 200},
        {"noKey", "POST", "/recs/api/v3/recommendation/5f2c8e1a9b7d4c3e6a10", good, 401},
        {"wrongKey", "POST", "/recs/api/v3/recommendation/5f2c8e1a9b7d4c3e6a10?apikey=x", good, 401},
        {"secondKeyWrong", "POST", v3 + "&apikey=x", good, 401},
        {"unknownModule", "POST", "/recs/api/v3/recommendation/nope?apikey=test-recs-key", good, 404},
        {"notJSON", "POST", v3, "limit=2", 400},
        {"noLimit", "POST", v3, R"({"user_id":"u","user_type":"user_id"})", 400},
        {"negativeLimit", "POST", v3, R"({"limit":-1,"user_id":"u","user_type":"user_id"})", 400},
        {"noUser", "POST", v3, R"({"limit":2,"user_type":"user_id"})", 400},
        {"unknownUserType", "POST", v3, R"({"limit":2,"user_id":"u","user_type":"User_id"})", 400},
        {"v2", "POST", "/recs/api/v2/recommendations/5f2c8e1a9b7d4c3e6a11?apikey=test-recs-key", R"({"limit":1})", 200},
        {"v2NoLimit", "POST", "/recs/api/v2/recommendations/5f2c8e1a9b7d4c3e6a11?apikey=test-recs-key", "{}", 400},
    };
    for (const Case& c : cases) {
        Answer a = client().send(c.method, c.target, c.body);
        EXPECT_EQ(a.status, c.status) << c.name << ": " << a.body;
    }

    Answer ok = client().send("POST", v3, good);
    json::Value body = ok.json();
    EXPECT_EQ(text(body, "moduleid"), "5f2c8e1a9b7d4c3e6a10");
    ASSERT_EQ(count(body, "recommendations"), 2u);
    EXPECT_EQ(text(body, "recommendations.0.rid"), "orvio:show:1001");

    Answer v2 = client().send("POST", "/recs/api/v2/recommendations/5f2c8e1a9b7d4c3e6a10?apikey=test-recs-key",
                              R"({"limit":1})");
    EXPECT_EQ(text(v2.json(), "recommendations.0.rid"), "orvio://program/1001");

    Answer refused = client().send("POST", "/recs/api/v3/recommendation/5f2c8e1a9b7d4c3e6a10?apikey=x", good);
    EXPECT_EQ(text(refused.json(), "message"), "invalid api key");
}

TEST_F(KeyedServerTest, SegmentRequestsAreChecked) {
    const httplib::Headers family = {{"x-api-key", kExpectedSegmentsKey},
                                     {"Authorization", "Bearer segments-token-family"}};
    struct Case {
        const char* name;
        httplib::Headers headers;
        std::string body;
        int status;
    };
    const Case cases[] = {
        {"ok", family, R"({"sub_profile_id":"p-robin"})", 200},
        {"noKey", {{"Authorization", "Bearer segments-token-family"}}, R"({"sub_profile_id":"p-robin"})", 403},
        {"noBearer", {{"x-api-key", kExpectedSegmentsKey}}, R"({"sub_profile_id":"p-robin"})", 401},
        {"badBody", family, "[]", 400},
        {"unknownProfile", family, R"({"sub_profile_id":"p-nobody"})", 404},
        {"otherFamily",
         {{"x-api-key", kExpectedSegmentsKey}, {"Authorization", "Bearer segments-token-kid"}},
         R"({"sub_profile_id":"p-robin"})",
         401},
    };
    for (const Case& c : cases) {
        Answer a = client().send("POST", "/segments/api/v1/gigya/segments", c.body, c.headers);
        EXPECT_EQ(a.status, c.status) << c.name << ": " << a.body;
    }
    Answer ok =
        client().send("POST", "/segments/api/v1/other-provider/segments", R"({"sub_profile_id":"p-robin"})", family);
    ASSERT_EQ(ok.status, 200);
    EXPECT_EQ(text(ok.json(), "user_id"), "acct-family");
    EXPECT_EQ(count(ok.json(), "active_audiences"), 3u);  // the unknown code is served too
}

TEST(RecommendationsFixtures, BrokenDocumentsNameTheMember) {
    struct Case {
        const char* document;
        const char* mention;
    };
    const Case recs[] = {
        {R"({})", "modules"},
        {R"({"modules":{"m":{"label":"L","recommendations":[]}}})", "modules.m"},
        {R"({"modules":{"m":{"variantid":"v","label":"L","recommendations":[{"rid":"a:b:c"}]}}})", "modules.m"},
    };
    for (const Case& c : recs) {
        auto loaded = RecommendationsService::load(*json::parse(c.document));
        ASSERT_FALSE(loaded.has_value()) << c.document;
        EXPECT_NE(loaded.error().find(c.mention), std::string::npos) << loaded.error();
    }
    const Case segments[] = {
        {R"({"accessTokens":{}})", "profiles"},
        {R"({"profiles":{"p":{"account":"a","audiences":[]}},"accessTokens":{}})", "profiles.p"},
        {R"({"profiles":{},"accessTokens":{"t":1}})", "accessTokens.t"},
    };
    for (const Case& c : segments) {
        auto loaded = SegmentsService::load(*json::parse(c.document));
        ASSERT_FALSE(loaded.has_value()) << c.document;
        EXPECT_NE(loaded.error().find(c.mention), std::string::npos) << loaded.error();
    }
}

}  // namespace
}  // namespace orvio::services::test
