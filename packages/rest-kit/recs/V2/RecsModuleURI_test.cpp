/*
 * Pins the V2 request and answer to exact texts. The request tests start from one minimal
 * parameter set, change single fields and compare the whole body, so key order and omitted keys
 * count as well. The answer tests check how a recommendation's reference is taken apart and that a
 * module is decoded completely or not at all.
 */
#include "rest-kit/recs/V2/RecsModuleURI.h"

#include <gtest/gtest.h>

#include "rest-kit/Core/JSONDecoder.h"
#include "rest-kit/Core/TestSupport.h"
#include "rest-kit/recs/V2/RecommendationModule.h"

namespace restkit {
namespace {

// The smallest request the tests use: the optional members stay none and both lists empty, so
// whatever else appears in a body comes from the test that set it.
RecsModuleURI::Parameters base() {
    RecsModuleURI::Parameters p;
    p.moduleId = "m1";
    p.limit = 10;
    p.httpMethod = "POST";
    return p;
}

std::string body(const RecsModuleURI& uri) {
    return testing::text(uri.postData());
}

TEST(RecsModuleURI, BodyHoldsOnlyWhatIsGiven) {
    // The module id and the HTTP method are set in the parameters but must not show up in the
    // body.
    EXPECT_EQ(body(RecsModuleURI(base())), R"({"limit":10})");

    auto p = base();
    p.exclude = {{RecsContentSource::Orvio, RecsContentType::Program, "A1"}};
    // The writer escapes "/" as "\/", so the expected text holds "orvio:\/\/program\/A1" although
    // recContextURI itself gives plain slashes.
    EXPECT_EQ(body(RecsModuleURI(p)), R"({"limit":10,"contentfilter":{"excludes":["orvio:\/\/program\/A1"]}})");

    p = base();
    // An empty user id is still present, so it is written as "userid":""; only none leaves the key
    // out.
    p.userId = "";
    p.accountId = "acc";
    p.subprofileId = "sp";
    p.moduleContext = RecsModuleContext::withShowId("S1");
    // With only the include list filled, "contentfilter" must hold "includes" alone.
    p.include = {RecsModuleContext::withArticleId("7")};
    EXPECT_EQ(body(RecsModuleURI(p)),
              R"({"limit":10,"userid":"","accountid":"acc","subprofileid":"sp","context":"orvio:\/\/program\/S1",)"
              R"("contentfilter":{"includes":["corvana:\/\/audio\/7"]}})");
}

TEST(RecsModuleURI, PathMethodAndContextTexts) {
    RecsModuleURI uri(base());
    EXPECT_EQ(uri.path(), "api/v2/recommendations/m1");
    EXPECT_EQ(uri.httpMethod(), "POST");
    // Everything the request has to say besides the module travels in the body, so the query stays
    // empty.
    EXPECT_TRUE(uri.queryItems().empty());
    EXPECT_EQ(RecsModuleContext::withShowId("S1").recContextURI(), "orvio://program/S1");
    EXPECT_EQ(RecsModuleContext::withArticleId("7").recContextURI(), "corvana://audio/7");
    EXPECT_EQ(RecsModuleContext::withCorvanaProgramId("p").recContextURI(), "corvana://program/p");
    EXPECT_EQ(RecsModuleContext::withAudioEpisodeId("e").recContextURI(), "corvana://audioepisode/e");
    // The space and the slash in the identifier come through unchanged, which shows that the text
    // is joined and not URL-encoded.
    EXPECT_EQ(RecsModuleContext::withAudioSegmentId("s a/b").recContextURI(), "corvana://audiosegment/s a/b");
}

TEST(Recommendation, ReferencesAreReadAsURLs) {
    struct Case {
        const char* rid;
        std::optional<RecsContentSource> source;
        std::optional<RecsContentType> type;
        std::optional<std::string> id;
    };
    // Covers the edges of URL reading: empty path segments are skipped, a missing path gives no
    // identifier, and without "//" there is no host, so the type is none while "show" becomes the
    // identifier. In the last row "%20" is decoded to a space, and neither "other" nor the
    // capitalised "Show" matches a raw value.
    const Case cases[] = {
        {"orvio://program/A1", RecsContentSource::Orvio, RecsContentType::Program, "A1"},
        {"orvio://program//A1/", RecsContentSource::Orvio, RecsContentType::Program, "A1"},
        {"orvio://program", RecsContentSource::Orvio, RecsContentType::Program, std::nullopt},
        {"orvio:show/1", RecsContentSource::Orvio, std::nullopt, "show"},
        {"orvio://program/a b", std::nullopt, std::nullopt, std::nullopt},  // the parser refuses it
        {"other://Show/x%20y", std::nullopt, std::nullopt, "x y"},
    };
    for (const Case& c : cases) {
        Recommendation r{c.rid, "r"};
        EXPECT_EQ(r.contentSource(), c.source) << c.rid;
        EXPECT_EQ(r.contentType(), c.type) << c.rid;
        EXPECT_EQ(r.contentId(), c.id) << c.rid;
    }
}

TEST(RecommendationModule, DecodesAllOrNothing) {
    JSONDecoder decoder;
    auto ok = decoder.decode<RecommendationModule>(foundation::dataFromText(
        R"({"moduleid":"m","variantid":"v","label":"L","recommendations":[{"rid":"orvio://program/1","recipeid":"r","x":1}]})"));
    ASSERT_TRUE(ok);
    // The extra member "x" in the recommendation is ignored and does not fail the decoding.
    EXPECT_EQ(ok->recommendations, (std::vector<Recommendation>{{"orvio://program/1", "r"}}));
    auto empty = decoder.decode<RecommendationModule>(
        foundation::dataFromText(R"({"moduleid":"m","variantid":"v","label":"L","recommendations":[]})"));
    ASSERT_TRUE(empty);
    // An empty list satisfies the required member; only its absence would fail.
    EXPECT_TRUE(empty->recommendations.empty());
    // In turn: the label is missing, a recommendation lacks its "recipeid", and "moduleid" is a
    // number where a string is required.
    for (const char* bad : {R"({"moduleid":"m","variantid":"v","recommendations":[]})",
                            R"({"moduleid":"m","variantid":"v","label":"L","recommendations":[{"rid":"x"}]})",
                            R"({"moduleid":1,"variantid":"v","label":"L","recommendations":[]})"}) {
        EXPECT_FALSE(decoder.decode<RecommendationModule>(foundation::dataFromText(bad))) << bad;
    }
}

}  // namespace
}  // namespace restkit
