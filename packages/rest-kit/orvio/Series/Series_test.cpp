/*
 * Pins down the decoding rules of Series through decodeText, which yields a series or a decoding
 * error. Required members are tested by error kind and path, soft ones by wrong types that leave a
 * member empty while the rest survives. The last test reads the result through CollectionItem, to
 * separate what a series supplies from what the base defaults to.
 */
#include "rest-kit/orvio/Series/Series.h"

#include <gtest/gtest.h>

#include "rest-kit/orvio/Support/TestDecode.h"

namespace restkit {
namespace {

using testing::decodeText;
using Kind = json::DecodingError::Kind;

// Unread keys such as "_entity" must not matter here; a Show would refuse this same "_entity".
TEST(Series, MinimalSeriesDecodes) {
    auto s = decodeText<Series>(R"({"id":"1001-1","_links":{},"_entity":"anything","shareUrl":"x"})");
    ASSERT_TRUE(s);
    const Series::Fields& f = s->fields();
    EXPECT_EQ(f.seriesId, "1001-1");
    EXPECT_FALSE(f.title || f.selfHref || f.highlightVideo || f.images || f.playableVideo);
    EXPECT_TRUE(f.participants.empty() && f.tags.empty() && f.episodes.empty() && f.extras.empty());
}

// The third row lacks both members and must report "id", which holds decode() to checking the id
// first. Absent, null and wrongly typed "_links" must give three different kinds.
TEST(Series, IdThenLinksAreRequired) {
    struct Case {
        const char* json;
        Kind kind;
        const char* at;
    };
    const Case cases[] = {
        {R"({"id":1,"_links":{}})", Kind::TypeMismatch, "id"},
        {R"({"_links":{}})", Kind::KeyNotFound, "id"},
        {R"({"title":"x"})", Kind::KeyNotFound, "id"},
        {R"({"id":"s"})", Kind::KeyNotFound, "_links"},
        {R"({"id":"s","_links":null})", Kind::ValueNotFound, "_links"},
        {R"({"id":"s","_links":[]})", Kind::TypeMismatch, "_links"},
    };
    for (const Case& c : cases) {
        auto s = decodeText<Series>(c.json);
        ASSERT_FALSE(s) << c.json;
        EXPECT_EQ(s.error().kind, c.kind) << c.json;
        EXPECT_EQ(json::describePath(s.error().codingPath), c.at) << c.json;
    }
}

TEST(Series, LinksAndEmbeddedVideos) {
    auto s = decodeText<Series>(R"({"id":"s","title":7,"episodeCount":10,"tags":["b","a"],
        "_links":{"self":{"href":3},"deeplink":{"href":"/show/harbour-lights/series/1"},
                  "show":{"href":"/show/harbour-lights","id":"1001"},"highlightVideo":{"id":"v"},"trailer":{"id":2}},
        "_embedded":{"videoEpisodes":[{"_links":{}},{"_entity":"show","_links":{}},{"_links":{}}],
                     "videoExtras":[{"_links":{}}],"highlightVideo":{"_links":{},"id":"h"}}})");
    ASSERT_TRUE(s);
    const Series::Fields& f = s->fields();
    // The title is the number 7; a soft read drops it and does not turn it into text.
    EXPECT_FALSE(f.title);
    EXPECT_EQ(f.episodeCount, 10u);
    EXPECT_EQ(f.tags, (std::vector<std::string>{"b", "a"}));
    EXPECT_FALSE(f.selfHref);
    EXPECT_EQ(f.showHref, "/show/harbour-lights");
    // The id is the text "1001", which is not converted; the next test shows the number 1001 being
    // accepted.
    EXPECT_FALSE(f.showId);
    EXPECT_EQ(f.playableVideo->id, "v");
    EXPECT_FALSE(f.trailerInfo);
    // The middle entry, with its "_entity" of "show", is the refused one; the other two have the
    // same form as the extras entry, which decodes.
    EXPECT_TRUE(f.episodes.empty());  // one refused episode empties the list
    EXPECT_EQ(f.extras.size(), 1u);
    EXPECT_EQ(f.highlightVideo->fields().videoId, "h");
    // Split at "/", the deep link gives "", "show", "harbour-lights" and so on, so the third piece
    // is the slug.
    EXPECT_EQ(s->derivedShowSlug(), "harbour-lights");
}

TEST(Series, CardKeepsTheDefaultsItDoesNotSupply) {
    auto s = decodeText<Series>(R"({"id":"s","title":"Series 1","description":"d","classification":"M",
        "_links":{"show":{"id":1001}},"images":[{"type":"thumb"}]})");
    ASSERT_TRUE(s);
    const CollectionItem& card = *s;
    EXPECT_EQ(card.title(), "Series 1");
    EXPECT_EQ(card.description(), "d");
    EXPECT_EQ(card.classification(), "M");
    EXPECT_EQ(card.showId(), 1001u);
    EXPECT_EQ(card.images()->size(), 1u);
    // The slug is empty because "_links" has no deeplink; the show's id does not stand in for it.
    EXPECT_FALSE(card.seriesTitle() || card.subtype() || card.status() || card.houseNumber() || card.duration() ||
                 card.updated() || card.slug() || card.portraitThumbnail() || card.derivedShowSlug());
    EXPECT_FALSE(card.captionsAvailable());
    EXPECT_TRUE(card.categoryLinks().empty());
}

}  // namespace
}  // namespace restkit
