/*
 * Pins down the content vocabulary: the raw text of each enum case, the equality of the
 * predefined-or-custom types, the hash folding beneath some of them, and the equality of link
 * referrers and render contexts. The raw texts are compared as whole ordered lists, so adding,
 * renaming or moving a case fails here until the list is updated. The folding test recomputes
 * results by hand, which fixes the arithmetic that the hashes rely on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analytics/Core/Content/ContentSource.h"
#include "analytics/Core/Content/ContentType.h"
#include "analytics/Core/Content/LinkReferrer.h"
#include "analytics/Core/Content/MediaType.h"

namespace analytics {
namespace {

// Collects the raw texts in the order `allCases` yields them, so the comparisons below check order
// and completeness as well as spelling.
template <class E>
std::vector<std::string> raws() {
    std::vector<std::string> out;
    for (E e : allCases<E>()) out.emplace_back(toRaw(e));
    return out;
}

TEST(ContentVocabulary, RawTablesAreExact) {
    EXPECT_EQ(raws<ContentSource>(),
              (std::vector<std::string>{"corvana", "orvio", "jexbexil", "onair", "pelta", "mardo", "youtube", "vimeo",
                                        "mpegmedia", "mobrix", "nevra", "apsel", "fennic", "tervane", "recommendation",
                                        "wumblyorvio", "search", "app", "unknown"}));
    EXPECT_EQ(
        raws<PredefinedContentType>(),
        (std::vector<std::string>{"aggregation",     "article",      "audio",        "audioepisode", "audiosegment",
                                  "category",        "channel",      "collection",   "comment",      "elections",
                                  "gallery",         "module",       "picture",      "poll",         "program",
                                  "recipe",          "screen",       "series",       "show",         "video",
                                  "preroll",         "videoepisode", "videosegment", "subprofile",   "unknown",
                                  "pushnotification"}));
    EXPECT_EQ(raws<MediaType>(), (std::vector<std::string>{"Article", "Video", "Audio", "Game", "Show", "VideoEpisode",
                                                           "InlineVideo", "InlineAudio", "Collection"}));
    EXPECT_EQ(raws<ModuleType>(), (std::vector<std::string>{"screen", "button", "searchindex"}));
    EXPECT_EQ(raws<ConnectionType>(), (std::vector<std::string>{"LAN", "WIFI", "CELL", "UNKNOWN"}));

    EXPECT_EQ(fromRaw<ContentSource>("orvio"), ContentSource::Orvio);
    // Lookup is case-sensitive.
    EXPECT_EQ(fromRaw<ContentSource>("Orvio"), std::nullopt);
    // "unknown" is an ordinary raw text that happens to name a case, not the result of a failed
    // lookup.
    EXPECT_EQ(fromRaw<ContentSource>("unknown"), ContentSource::Unknown);
    EXPECT_EQ(fromRaw<ContentSource>("nonsense"), std::nullopt);  // no fallback to unknown
    EXPECT_EQ(fromRaw<PredefinedContentType>("pushnotification"), PredefinedContentType::PushNotification);
    // This is the case name, not the raw text, and lookup accepts only raw texts.
    EXPECT_EQ(fromRaw<PredefinedContentType>("pushNotification"), std::nullopt);
    EXPECT_EQ(fromRaw<ConnectionType>("WiFi"), std::nullopt);
}

// Both values read "orvio" as text, yet they differ because the hash behind equality also covers
// whether the value is predefined or custom.
TEST(ContentVocabulary, SourceTypeComparesByTaggedHash) {
    const auto custom = ContentSourceType::custom("orvio");
    const auto predefined = ContentSourceType::predefined(ContentSource::Orvio);
    EXPECT_EQ(custom.asString(), "orvio");
    EXPECT_EQ(predefined.asString(), "orvio");
    EXPECT_NE(custom, predefined);
    EXPECT_EQ(ContentSourceType::custom("a"), ContentSourceType::custom("a"));
    EXPECT_EQ(ContentSourceType::custom("a").hashValue(), ContentSourceType::custom("a").hashValue());
    // The tag uses the case name, so a custom text spelled like the tag of a case is still custom.
    EXPECT_NE(ContentSourceType::custom("jexBexil"), ContentSourceType::predefined(ContentSource::JexBexil));
    // The text comes from the raw value, all in lower case, while the hash tag uses the case name
    // "jexBexil".
    EXPECT_EQ(ContentSourceType::predefined(ContentSource::JexBexil).asString(), "jexbexil");

    EXPECT_EQ(ContentType::custom("video").value(), "video");
    EXPECT_EQ(ContentType::predefined(PredefinedContentType::Video).value(), "video");

    // A media type and a module type are different kinds of referrer content and do not compare
    // equal here.
    EXPECT_NE(LinkReferrerContentType::mediaType(MediaType::Show),
              LinkReferrerContentType::moduleType(ModuleType::Screen));
    EXPECT_EQ(LinkReferrerContentType::moduleType(ModuleType::Button),
              LinkReferrerContentType::moduleType(ModuleType::Button));
}

TEST(HashCombining, FoldsWithWrappingArithmeticAndLogicalShift) {
    // The fold starts from seed 0, and an empty list returns that seed untouched.
    EXPECT_EQ(combineHashes({}), 0);
    // With seed 0 both shifted terms vanish and the final xor changes nothing, so the result is
    // the constant plus the value: here the constant alone, and below the constant plus 5.
    EXPECT_EQ(static_cast<std::uint64_t>(combineHashes({0})), 0x9E3779B97F4A7C15ULL);
    // The constant has its top bit set, so the same bits read as a signed number are negative.
    EXPECT_LT(combineHashes({0}), 0);
    EXPECT_EQ(static_cast<std::uint64_t>(combineHashes({5})), 0x9E3779B97F4A7C15ULL + 5);
    // seed -1: a = v + golden, b = a + (~0 << 6), c = b + (~0 >> 2 logical), result = ~0 ^ c
    const std::uint64_t s = ~0ULL;
    // Unsigned arithmetic wraps modulo 2^64, and `s >> 2` fills with zeros, giving 2^62 - 1. An
    // arithmetic shift of -1 would give all ones and a different result.
    const std::uint64_t c = 7 + 0x9E3779B97F4A7C15ULL + (s << 6) + (s >> 2);
    EXPECT_EQ(static_cast<std::uint64_t>(combineHashValues(-1, 7)), s ^ c);
    // A list folds from left to right, each result being the seed for the next value.
    EXPECT_EQ(combineHashes({1, 2}), combineHashValues(combineHashValues(0, 1), 2));
}

// Holds only the optional texts. The brace lists below fill it by position, so the order of these
// fields matters.
struct ReferrerArgs {
    std::optional<std::string> moduleId, modulecontext, recipeid, variantid, modulePath;
};

// Everything but the optional texts is fixed, so two results can differ only in `a`.
LinkReferrer media(const ReferrerArgs& a) {
    return LinkReferrer(MediaType::Show, "id", ContentSource::Orvio, 1, "Rail", a.moduleId, a.modulecontext, a.recipeid,
                        a.variantid, 4, a.modulePath);
}

TEST(LinkReferrerEquality, FollowsTheHashList) {
    const ReferrerArgs base{"m", "ctx", "r", "v", "p"};
    EXPECT_EQ(media(base), media(base));
    // Repeats the arguments of `media(base)` except for a module type in place of the media type,
    // so only the kind of content can make the two differ.
    const LinkReferrer module(ModuleType::Screen, "id", ContentSource::Orvio, 1, "Rail", base.moduleId,
                              base.modulecontext, base.recipeid, base.variantid, 4, base.modulePath);
    EXPECT_NE(module, media(base));

    // Each row changes one text of `base`: the recipe, the variant, then the module path, first to
    // another text and then to absent.
    const std::vector<ReferrerArgs> differing{{"m", "ctx", "r2", "v", "p"},
                                              {"m", "ctx", "r", "v2", "p"},
                                              {"m", "ctx", "r", "v", "p2"},
                                              {"m", "ctx", "r", "v", std::nullopt}};
    for (const auto& args : differing) EXPECT_NE(media(args), media(base));

    // Absent optionals add nothing, so only the order of the present texts counts.
    EXPECT_EQ(media({"x", std::nullopt, std::nullopt, std::nullopt, std::nullopt}),
              media({std::nullopt, "x", std::nullopt, std::nullopt, std::nullopt}));

    // The getters must give back what was passed in, including the list position.
    const LinkReferrer stored = media(base);
    EXPECT_EQ(stored.listPosition(), 4);
    EXPECT_EQ(stored.modulePath(), "p");
    EXPECT_EQ(stored.recipeid(), "r");
}

// Each unequal case changes one of the four constructor arguments and keeps the other three.
TEST(RenderContextEquality, EveryFieldCounts) {
    const RenderContext a(ContentSource::Orvio, MediaType::Video, "1", "gen");
    EXPECT_EQ(a, RenderContext(ContentSource::Orvio, MediaType::Video, "1", "gen"));
    EXPECT_NE(a, RenderContext(ContentSource::Orvio, MediaType::Video, "1", "other"));
    EXPECT_NE(a, RenderContext(ContentSource::Search, MediaType::Video, "1", "gen"));
    EXPECT_NE(a, RenderContext(ContentSource::Orvio, MediaType::Show, "1", "gen"));
    EXPECT_NE(a, RenderContext(ContentSource::Orvio, MediaType::Video, "2", "gen"));
}

}  // namespace
}  // namespace analytics
