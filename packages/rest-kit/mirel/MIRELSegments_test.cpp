/*
 * Checks the segment request and the decoding of its answer without loading anything. A context
 * whose key and token can change feeds the header checks, and tables of JSON bodies go through the
 * real decoder. Good bodies are compared member by member, bad ones only have to fail.
 */
#include <gtest/gtest.h>

#include "rest-kit/Core/JSONDecoder.h"
#include "rest-kit/Core/Resource.h"
#include "rest-kit/Core/TestSupport.h"
#include "rest-kit/mirel/MIRELSegmentsContext.h"
#include "rest-kit/mirel/MIRELSegmentsModel.h"
#include "rest-kit/mirel/MIRELSegmentsURI.h"

namespace restkit {
namespace {

// Key and token are public so that a test can change them between two requests of one context.
class FixedSegments final : public MIRELSegmentsContext {
public:
    foundation::URL baseURL() const override { return testing::url("https://segments.example/"); }
    std::string apiKey() const override { return key; }
    std::string bearerToken() const override { return token; }
    std::string key = "dummy-key";
    std::string token = "dummy-token";
};

TEST(MIRELSegmentsContext, HeadersAreReadAfreshForEachRequest) {
    FixedSegments context;
    EXPECT_EQ(context.HTTPHeaderFields(), (HeaderMap{{"Authorization", "Bearer dummy-token"},
                                                     {"content-type", "application/json"},
                                                     {"x-api-key", "dummy-key"}}));
    // The first header map was built with the old values, so a context that cached them would fail
    // the checks below.
    context.key = "";
    context.token = "";
    // The call passes no headers of its own, so those checked next come from the context. Empty
    // credentials still send both headers, "Bearer " with its trailing space included.
    auto request = context.generateURLRequest("p", {}, {}, std::nullopt, std::nullopt, std::nullopt);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->value("Authorization"), "Bearer ");
    EXPECT_EQ(request->value("x-api-key"), "");
}

TEST(MIRELSegmentsURI, PostsTheProfileToTheFixedPath) {
    MIRELSegmentsURI uri("p-robin");
    EXPECT_EQ(uri.path(), "api/v1/gigya/segments");
    EXPECT_EQ(uri.httpMethod(), "POST");
    EXPECT_TRUE(uri.queryItems().empty());
    EXPECT_EQ(testing::text(uri.postData()), R"({"sub_profile_id":"p-robin"})");
    // An empty profile is sent as an empty string; the member is not left out.
    EXPECT_EQ(testing::text(MIRELSegmentsURI("").postData()), R"({"sub_profile_id":""})");
    EXPECT_EQ(json::encode(uri).value_or(""), R"({"httpMethod":"POST","subprofileid":"p-robin"})");

    FixedSegments context;
    EXPECT_TRUE((Resource<MIRELSegmentsModel>::make(uri, context).has_value()));
}

TEST(MIRELSegmentsModel, UnusableCodesAreDroppedAndOnlyTheUserIdIsRequired) {
    struct Case {
        const char* name;
        const char* body;
        std::vector<MIRELActiveAudiences> audiences;
        std::vector<MIRELActiveBadges> badges;
    };
    using A = MIRELActiveAudiences;
    // In "unknownDropped" one of five elements survives: "nope" is no known code, and 7, null and
    // {} are not strings. In "badgeAsNumber" the number 7832 is dropped and the string "7832" is
    // kept, which leaves one badge.
    const Case cases[] = {
        {"onlyUser", R"({"user_id":"u"})", {}, {}},
        {"unknownDropped",
         R"({"user_id":"u","active_audiences":["jex_main_265","nope",7,null,{}]})",
         {A::TrendingPreSchool},
         {}},
        {"duplicatesKept",
         R"({"user_id":"u","active_audiences":["jex_main_127","jex_main_127"]})",
         {A::OrvioGenreFavourite180DJEXWumbly, A::OrvioGenreFavourite180DJEXWumbly},
         {}},
        {"badgeNotAList", R"({"user_id":"u","active_badges":"7832"})", {}, {}},
        {"badgeAsNumber", R"({"user_id":"u","active_badges":[7832,"7832"]})", {}, {MIRELActiveBadges::IOSUser}},
        {"allAudiences",
         R"({"user_id":"u","active_audiences":["jex_main_264","jex_main_266","jex_main_267"],"extra":1})",
         {A::TrendingPobbin, A::TrendingLowerPrimary, A::TrendingUpperPrimary},
         {}},
    };
    JSONDecoder decoder;
    for (const Case& c : cases) {
        auto model = decoder.decode<MIRELSegmentsModel>(foundation::dataFromText(c.body));
        ASSERT_TRUE(model) << c.name;
        EXPECT_EQ(model->userId, "u") << c.name;
        EXPECT_EQ(model->activeAudiences, c.audiences) << c.name;
        EXPECT_EQ(model->activeBadges, c.badges) << c.name;
    }
    // In order: a user id of the wrong type, a missing one, a body that is not an object, and a
    // null id.
    for (const char* bad : {R"({"user_id":7})", R"({"active_audiences":[]})", R"([])", R"({"user_id":null})"}) {
        EXPECT_FALSE(decoder.decode<MIRELSegmentsModel>(foundation::dataFromText(bad))) << bad;
    }
}

}  // namespace
}  // namespace restkit
