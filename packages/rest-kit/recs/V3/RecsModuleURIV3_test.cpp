/*
 * Pins the V3 request's path, method and exact body, its refusal to build without a body, and the
 * reading of the V3 answer. Bodies are compared as whole texts, so the order of keys is part of
 * what is checked. The request records come from the same factories that callers use, and the
 * answer tests go through the JSON decoder or build a recommendation directly.
 */
#include "rest-kit/recs/V3/RecsModuleURIV3.h"

#include <gtest/gtest.h>

#include <limits>

#include "rest-kit/Core/JSONDecoder.h"
#include "rest-kit/Core/Resource.h"
#include "rest-kit/Core/TestSupport.h"
#include "rest-kit/recs/RecsContext.h"
#include "rest-kit/recs/V3/RecommendationModuleV3.h"

namespace restkit {
namespace {

// For a request that fails to encode, postData is none, so that case is checked on postData
// directly and not through this helper.
std::string body(const RecsModuleURIV3& uri) {
    return testing::text(uri.postData());
}

// A record with none of the optional parts; the user type is the one thing that varies between
// tests.
RecsRequest plain(RecsUserType type = RecsUserType::AccountID) {
    return RecsRequest::make(8, "u1", type, std::nullopt, std::nullopt, std::nullopt);
}

TEST(RecsModuleURIV3, PathAndMethod) {
    RecsModuleURIV3 uri("M", plain());
    EXPECT_EQ(uri.path(), "api/v3/recommendation/M");
    EXPECT_EQ(uri.httpMethod(), "POST");
    // The flag adds one path segment before the module id and leaves the id itself alone.
    EXPECT_EQ(RecsModuleURIV3("M", plain(), true).path(), "api/v3/recommendation/legacy/M");
    EXPECT_EQ(RecsModuleURIV3("M", plain(), false, "PUT").httpMethod(), "PUT");
}

TEST(RecsModuleURIV3, BodyTable) {
    struct Case {
        const char* name;
        RecsRequest request;
        const char* expected;
    };
    // Each row adds one aspect to the minimal body. The factories take `metadata` before
    // `ignorePersonalData` while the body writes them the other way round, so the row with
    // metadata alone set to true would catch a swap of the two. The location row also shows that
    // the whole number 151 is written without a fraction.
    const Case cases[] = {
        {"minimal", plain(), R"({"limit":8,"user_id":"u1","user_type":"account_id"})"},
        {"profile", plain(RecsUserType::SubprofileID), R"({"limit":8,"user_id":"u1","user_type":"sub_profile_id"})"},
        {"emptyListsAndFalse", RecsRequest::make(1, "", RecsUserType::UserID, std::vector<std::string>{}, false, false),
         R"({"limit":1,"user_id":"","user_type":"user_id","show_ids":[],"ignore_personal_data":false,"metadata":false})"},
        {"locations",
         RecsRequest::withLocations(2, "u", RecsUserType::UserID, std::nullopt, true, std::nullopt,
                                    {RecsLocation{-33.5, 151}}),
         R"({"limit":2,"user_id":"u","user_type":"user_id","metadata":true,"locations":[{"lat":-33.5,"lon":151}]})"},
        {"postcodes",
         RecsRequest::withPostcodes(2, "u", RecsUserType::UserID, std::vector<std::string>{"1"}, std::nullopt,
                                    std::nullopt, {"2000"}),
         R"({"limit":2,"user_id":"u","user_type":"user_id","show_ids":["1"],"postcodes":["2000"]})"},
    };
    for (const Case& c : cases) EXPECT_EQ(body(RecsModuleURIV3("M", c.request)), c.expected) << c.name;
}

// The smallest context that Resource::make accepts here, with fixed values, so the outcome of the
// test below depends on the request alone.
class RecsV3Context final : public RecsContext {
public:
    foundation::URL baseURL() const override { return testing::url("https://recs.example/"); }
    std::string apiKey() const override { return "dummy-key"; }
};

TEST(RecsModuleURIV3, ANonFiniteCoordinateBuildsNoRequest) {
    // JSON has no way to write NaN, so a single such coordinate makes the whole body fail to
    // encode.
    RecsModuleURIV3 uri(
        "M", RecsRequest::withLocations(1, "u", RecsUserType::UserID, std::nullopt, std::nullopt, std::nullopt,
                                        {RecsLocation{std::numeric_limits<double>::quiet_NaN(), 1}}));
    EXPECT_FALSE(uri.postData().has_value());
    // This looks at the result itself: it holds an error, not a successful answer with an empty
    // optional.
    EXPECT_FALSE(uri.encodedPostData().has_value());
    // Never sent without the body it was meant to carry.
    EXPECT_FALSE((Resource<RecommendationModuleV3>::make(uri, RecsV3Context()).has_value()));
    // The counterpart with an encodable body builds with the same context, which ties the failure
    // above to the coordinate.
    EXPECT_TRUE((Resource<RecommendationModuleV3>::make(RecsModuleURIV3("M", plain()), RecsV3Context()).has_value()));
}

TEST(RecsUserType, RawValues) {
    EXPECT_EQ(fromRaw<RecsUserType>("account_id"), RecsUserType::AccountID);
    EXPECT_EQ(fromRaw<RecsUserType>("sub_profile_id"), RecsUserType::SubprofileID);
    EXPECT_EQ(fromRaw<RecsUserType>("user_id"), RecsUserType::UserID);
    // Matching is exact, so a capital letter is enough to give none.
    EXPECT_EQ(fromRaw<RecsUserType>("User_id"), std::nullopt);
}

TEST(RecommendationV3, ReferencesSplitAtColons) {
    struct Case {
        const char* rid;
        std::optional<RecsContentSource> source;
        std::optional<RecsContentType> type;
        std::optional<std::string> id;
    };
    // Source and type are matched independently, so one unknown part leaves the others readable.
    // Two or four pieces void all three parts, while "::" has exactly three empty pieces and thus
    // an identifier that is present but empty. A slash is ordinary text in this format.
    const Case cases[] = {
        {"orvio:program:A1", RecsContentSource::Orvio, RecsContentType::Program, "A1"},
        {"corvana:article:42", RecsContentSource::Corvana, RecsContentType::Article, "42"},
        {"other:show:7", std::nullopt, RecsContentType::Show, "7"},
        {"orvio:Show:7", RecsContentSource::Orvio, std::nullopt, "7"},
        {"orvio:program", std::nullopt, std::nullopt, std::nullopt},
        {"orvio:program:A1:B", std::nullopt, std::nullopt, std::nullopt},
        {"::", std::nullopt, std::nullopt, ""},
        {"orvio:show:a/b", RecsContentSource::Orvio, RecsContentType::Show, "a/b"},
        {"", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // The accessors read only `rid`; the second value merely fills `recipeid`.
        RecommendationV3 r{c.rid, "r"};
        EXPECT_EQ(r.contentSource(), c.source) << c.rid;
        EXPECT_EQ(r.contentType(), c.type) << c.rid;
        EXPECT_EQ(r.contentId(), c.id) << c.rid;
    }
}

TEST(RecommendationModuleV3, OneBadRecommendationFailsTheModule) {
    JSONDecoder decoder;
    auto ok = decoder.decode<RecommendationModuleV3>(foundation::dataFromText(
        R"({"moduleid":"m","variantid":"v","label":"L","recommendations":[{"rid":"orvio:show:1","recipeid":"r"},{"rid":"x","recipeid":"s"}]})"));
    ASSERT_TRUE(ok);
    ASSERT_EQ(ok->recommendations.size(), 2u);
    // "x" is a valid string, so it decodes and keeps its place in the list; its form matters only
    // when an accessor splits it.
    EXPECT_EQ(ok->recommendations[1].contentId(), std::nullopt);
    // The sole recommendation lacks "recipeid", and that fails the whole module.
    EXPECT_FALSE(decoder.decode<RecommendationModuleV3>(foundation::dataFromText(
        R"({"moduleid":"m","variantid":"v","label":"L","recommendations":[{"rid":"orvio:show:1"}]})")));
    // A null label counts as a failure just as a missing one does, because the member is required.
    EXPECT_FALSE(decoder.decode<RecommendationModuleV3>(
        foundation::dataFromText(R"({"moduleid":"m","variantid":"v","label":null,"recommendations":[]})")));
}

}  // namespace
}  // namespace restkit
