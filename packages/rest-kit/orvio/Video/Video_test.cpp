/*
 * Decodes JSON texts into videos, video lists, analytics and link records, and checks which faults
 * refuse a value and which only leave a member unset. A full episode serves as the fixture for the
 * decoded fields and for the card answers. The other tests use short texts or tables of cases,
 * each holding the fault under test. Results are asserted before they are dereferenced, so a
 * failed decode ends the test instead of reading an absent value.
 */
#include "rest-kit/orvio/Video/Video.h"

#include <gtest/gtest.h>

#include "foundation/TimeZone.h"
#include "rest-kit/orvio/Support/TestDecode.h"
#include "rest-kit/orvio/Video/VideoList.h"

namespace restkit {
namespace {

using testing::decodeText;
using Kind = json::DecodingError::Kind;

// Two analytics members have types their fields do not accept: "seriesId" is a number and
// "d_captionsAvailable" a boolean. The highlight link has an id and href different from the
// video's own, which shows which of them reaches the playable video.
constexpr const char* kEpisode = R"({"_entity":"video","id":"v-HRBL0103","houseNumber":"HRBL0103","type":"episode",
 "title":"The Breakwater","showTitle":"Harbour Lights","seriesTitle":"Series 1","displaySubtitle":"S1 E3",
 "channel":"main","duration":2640,"captions":true,"playable":true,"pubDate":"2024-04-01 19:30:00",
 "expireDate":"2030-04-01 19:30:00","nextVideoCuepoint":2580,"doneCuePoint":2600,"description":"Storm.",
 "thumbnail":"t.jpg","thumbnails":{"portrait":"p.jpg","episodePortrait":"ep.jpg"},
 "status":{"title":"New","theme":"default"},"tags":["drama"],
 "analytics":{"oztam":{"publisherId":"pub","mediaDuration":2640,"seriesId":12},"dataLayer":{"d_series_name":"HL","d_captionsAvailable":true}},
 "_links":{"self":{"href":"/video/HRBL0103"},"deeplink":{"href":"/show/harbour-lights/video/HRBL0103","id":"x"},
   "show":{"id":1001,"href":"/show/harbour-lights"},"series":{"id":"1001-1","href":"/show/harbour-lights/series/1"},
   "nextEpisode":{"href":"/video/HRBL0104","title":"Low Tide"},"highlightVideo":{"id":"other","href":"/other","playTitle":"Play S1 E3"},
   "categories":[{"href":"/category/drama"}]},
 "_embedded":{"playlist":[{"type":"program","streams":{"hls":{"sd":"sd.m3u8"}}}]}})";

TEST(Video, DecodesAFullEpisode) {
    // The dates in the fixture name no time zone, so the current zone is fixed to UTC before
    // decoding; otherwise the expected timestamp would depend on the machine. The returned object
    // is held until the test ends.
    auto zone = foundation::TimeZone::overrideCurrentForTest(foundation::TimeZone::utc());
    auto v = decodeText<Video>(kEpisode);
    ASSERT_TRUE(v) << v.error().describe();
    const Video::Fields& f = v->fields();
    EXPECT_EQ(f.videoId, "v-HRBL0103");
    EXPECT_EQ(f.subtype, OrvioSubtype::Episode);
    // 2024-04-01 00:00 UTC is 1711929600, and 19:30 adds 70200 seconds, which gives 1711999800.
    EXPECT_EQ(f.pubDate, foundation::Date(1711999800));
    EXPECT_EQ(f.duration, 2640u);
    EXPECT_TRUE(f.captionsAvailable);
    EXPECT_TRUE(f.playable);
    // The JSON key is spelled "nextVideoCuepoint", with a small p, unlike the field.
    EXPECT_EQ(f.nextVideoCuePoint, 2580u);
    EXPECT_EQ(f.videoDescription, "Storm.");
    EXPECT_EQ(f.portraitThumbnail, "p.jpg");
    EXPECT_EQ(f.episodePortraitThumbnail, "ep.jpg");
    // The show id is a number, while the series id below is text.
    EXPECT_EQ(f.showId, 1001u);
    EXPECT_EQ(f.seriesId, "1001-1");
    EXPECT_EQ(f.nextEpisodeTitle, "Low Tide");
    ASSERT_EQ(f.categoryLinks.size(), 1u);
    ASSERT_TRUE(f.analytics);
    EXPECT_EQ(f.analytics->oztamPublisherId, "pub");
    EXPECT_EQ(f.analytics->oztamMediaDuration, 2640u);
    // The number 12 is not turned into text; the member is unset while its neighbours in the same
    // object keep their values.
    EXPECT_FALSE(f.analytics->oztamSeriesId);
    EXPECT_EQ(f.analytics->dataLayerdSeriesName, "HL");
    EXPECT_FALSE(f.analytics->dataLayerCaptionAvailable);
    ASSERT_TRUE(f.playlist);
    EXPECT_EQ(f.playlist->at(0).streams.hls.sd, "sd.m3u8");
    // The video plays itself: its own id and link, the highlight link's play title.
    ASSERT_TRUE(f.playableVideo);
    EXPECT_EQ(f.playableVideo->id, "v-HRBL0103");
    EXPECT_EQ(f.playableVideo->href, "/video/HRBL0103");
    EXPECT_EQ(f.playableVideo->playTitle, "Play S1 E3");
}

// Binding the video to a CollectionItem reference checks what a caller gets who knows just the
// base type. No time zone is fixed here because no decoded date is compared.
TEST(Video, CardAnswersComeFromItsFieldsOrTheDefaults) {
    auto v = decodeText<Video>(kEpisode);
    ASSERT_TRUE(v);
    const CollectionItem& card = *v;
    EXPECT_EQ(card.houseNumber(), "HRBL0103");
    EXPECT_EQ(card.seriesTitle(), "Series 1");
    EXPECT_EQ(card.episodePortraitThumbnail(), "ep.jpg");
    EXPECT_EQ(card.showHref(), "/show/harbour-lights");
    // Comes from the deep link "/show/harbour-lights/video/HRBL0103".
    EXPECT_EQ(card.derivedShowSlug(), "harbour-lights");
    // Not offered through the card: publication date, description, episode count, slug, broadcast info.
    EXPECT_FALSE(card.updated());
    EXPECT_FALSE(card.description());
    EXPECT_FALSE(card.episodeCount());
    EXPECT_FALSE(card.slug());
    EXPECT_FALSE(card.broadcastInfo());
}

// Pieces are counted between slashes, and a leading slash makes an empty first piece:
// "/show/abc/video/x1" gives "", "show", "abc", so the slug is "abc". Without that slash the count
// shifts and "show/abc/video/x1" gives "video". "/show//x1" has an empty third piece, which is a
// set but empty slug, while fewer than three pieces give no slug at all.
TEST(Video, DerivedSlugIsTheThirdPieceOfTheDeepLink) {
    struct Case {
        std::optional<std::string> deeplink;
        std::optional<std::string> slug;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt}, {"/show/abc/video/x1", "abc"},  {"/show/abc/", "abc"},
        {"show/abc", std::nullopt},   {"show/abc/video/x1", "video"}, {"/show//x1", ""},
        {"", std::nullopt},           {"abc", std::nullopt},
    };
    for (const Case& c : cases) {
        Video::Fields f;
        f.deeplinkHref = c.deeplink;
        // The show link names a different show, so a slug taken from it instead of the deep link
        // would fail every case.
        f.showHref = "/show/other/x";
        EXPECT_EQ(Video(f).derivedShowSlug(), c.slug) << c.deeplink.value_or("<none>");
    }
}

TEST(Video, OnlyTheEntityAndLinksCanRefuseIt) {
    struct Case {
        const char* json;
        Kind kind;
        const char* description;  // empty: not checked
    };
    // The "series" case has no "_links" either and still reports DataCorrupted, so the entity is
    // judged before the links. The links then give three different errors: absent is KeyNotFound,
    // null is ValueNotFound and an array is TypeMismatch. The messages quote the entity with the
    // capitals it was sent with.
    const Case cases[] = {
        {R"({"_entity":"show","_links":{}})", Kind::DataCorrupted,
         "Video expects a \"video\" entity type, but found \"show\""},
        {R"({"_entity":"Show","_links":{}})", Kind::DataCorrupted,
         "Video expects a \"video\" entity type, but found \"Show\""},
        {R"({"_entity":"series"})", Kind::DataCorrupted, ""},
        {R"({"_entity":"video","id":"x"})", Kind::KeyNotFound, ""},
        {R"({"_links":null})", Kind::ValueNotFound, ""},
        {R"({"_links":[]})", Kind::TypeMismatch, ""},
        {R"([])", Kind::TypeMismatch, ""},
    };
    for (const Case& c : cases) {
        auto v = decodeText<Video>(c.json);
        ASSERT_FALSE(v) << c.json;
        EXPECT_EQ(v.error().kind, c.kind) << c.json;
        if (*c.description) {
            EXPECT_EQ(v.error().debugDescription, c.description);
        }
    }
    // Accepted entities: absent, "video" in any mix of capitals, and values that are not text,
    // such as 5 or null. Just a text naming something else refuses the video.
    for (const char* json : {R"({"_links":{}})", R"({"_entity":"ViDeO","_links":{}})", R"({"_entity":5,"_links":{}})",
                             R"({"_entity":null,"_links":{}})"}) {
        EXPECT_TRUE(decodeText<Video>(json)) << json;
    }
    // The same check can be made on parsed JSON without decoding a video; it hands back the text
    // as found, here "Show".
    auto mismatch = Video::entityMismatchIn(*json::parse(R"({"_entity":"Show"})"));
    ASSERT_TRUE(mismatch);
    EXPECT_EQ(mismatch->entityMismatch, "Show");
}

TEST(Video, BadMembersFallBackOneByOne) {
    auto v = decodeText<Video>(R"({"_links":{"show":{"id":"42","href":"/show/x"},"series":{"id":42},
        "deeplink":{"id":"only"},"highlightVideo":"x","categories":[{"href":"/a"},{"title":"no href"}]},
        "id":12345,"type":"LiveStream","duration":1800.5,"captions":1,"playable":"true","pubDate":"2023-05-01",
        "expireDate":"","thumbnails":"x","thumbnail":"t","tags":["a",1],"images":[{"type":"thumb"},{"url":"u"}],
        "relatedLinks":[{"id":"no href"}],"participants":[{"title":3}],"analytics":"x","status":{"title":"x"},
        "_embedded":{"playlist":[{"type":"program"}]}})");
    ASSERT_TRUE(v);
    const Video::Fields& f = v->fields();
    EXPECT_FALSE(f.videoId || f.subtype || f.duration || f.pubDate || f.expireDate || f.portraitThumbnail);
    EXPECT_FALSE(f.captionsAvailable || f.playable);
    EXPECT_EQ(f.thumbnail, "t");
    // The show id must be a number and "42" is text, yet the href beside it is kept. The series id
    // is the reverse: it must be text and 42 is a number.
    EXPECT_FALSE(f.showId);
    EXPECT_EQ(f.showHref, "/show/x");
    EXPECT_FALSE(f.seriesId);
    EXPECT_FALSE(f.deeplinkHref);
    // One bad element empties its whole list: "a" is lost from the tags because of the 1 after it,
    // and the good category link because of the one without an href.
    EXPECT_TRUE(f.categoryLinks.empty() && f.relatedLinks.empty() && f.participants.empty() && f.tags.empty());
    // Unlike the lists above, images with a bad element are unset rather than empty.
    EXPECT_FALSE(f.images);
    EXPECT_FALSE(f.analytics);
    EXPECT_FALSE(f.status);
    // The one playlist entry has no "streams", and that drops the whole playlist.
    EXPECT_FALSE(f.playlist);
    // The playable video is present even with nothing to fill it: the id 12345 is not text, and
    // the highlight link is not an object.
    ASSERT_TRUE(f.playableVideo);
    EXPECT_FALSE(f.playableVideo->id || f.playableVideo->playTitle);
}

// An empty array is a value of its own: images and playlist are set with no elements. Without
// "_embedded" the playlist is unset, so callers can tell the two apart.
TEST(Video, EmptyLinksAndEmbeddedLists) {
    auto v = decodeText<Video>(R"({"id":"v1","_links":{},"images":[],"_embedded":{"playlist":[]}})");
    ASSERT_TRUE(v);
    const Video::Fields& f = v->fields();
    EXPECT_FALSE(f.selfHref || f.deeplinkHref || f.showId || f.trailerInfo);
    ASSERT_TRUE(f.playableVideo);
    EXPECT_EQ(f.playableVideo->id, "v1");
    EXPECT_FALSE(f.playableVideo->href);
    ASSERT_TRUE(f.images);
    EXPECT_TRUE(f.images->empty());
    EXPECT_EQ(f.playlist->size(), 0u);
    EXPECT_FALSE(decodeText<Video>(R"({"_links":{}})")->fields().playlist);
}

// Keys match by exact case, so "D_id" is ignored and the empty text under "d_id" is what is kept,
// as a set value. An array under "d_categories" unsets that member alone, whereas an array in
// place of the whole block refuses it.
TEST(VideoAnalytics, NestedObjectsAreSoftAndIndependent) {
    auto a = decodeText<VideoAnalytics>(
        R"({"oztam":"x","dataLayer":{"d_mediaDuration":"60","d_categories":["a"],"D_id":"x","d_id":""}})");
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->oztamPublisherId);
    EXPECT_EQ(a->dataLayerMediaDuration, "60");
    EXPECT_FALSE(a->dataLayerCategories);
    EXPECT_EQ(a->dataLayerId, "");
    EXPECT_FALSE(decodeText<VideoAnalytics>(R"({"oztam":{"mediaDuration":-5}})")->oztamMediaDuration);
    EXPECT_FALSE(decodeText<VideoAnalytics>("[]"));
}

// The same numeric id refuses a Trailer but just unsets the id of a DirectPlayableVideo, whose
// href survives. A null id in a Trailer counts as absent, not as a wrong type. The "list" of
// Participants is one text, so an array of names is refused.
TEST(LinkRecords, TrailerAndParticipantsAreStrictThePlayableVideoSoft) {
    EXPECT_FALSE(decodeText<Trailer>(R"({"id":1,"href":"/x"})"));
    auto playable = decodeText<DirectPlayableVideo>(R"({"id":1,"href":"/x","playTitle":true})");
    ASSERT_TRUE(playable);
    EXPECT_FALSE(playable->id);
    EXPECT_EQ(playable->href, "/x");
    EXPECT_FALSE(playable->playTitle);
    auto trailer = decodeText<Trailer>(R"({"id":null,"title":"ignored"})");
    ASSERT_TRUE(trailer);
    EXPECT_FALSE(trailer->id || trailer->href);
    EXPECT_FALSE(decodeText<Participants>(R"({"title":"Cast","list":["a","b"]})"));
    EXPECT_FALSE(decodeText<Participants>(R"({"title":3,"list":"a"})"));
    EXPECT_EQ(decodeText<Participants>(R"({"title":"Cast","list":"Ada, Bo"})")->list, "Ada, Bo");
    // Each entry is a complete JSON text: a string, a number, an array and null. Softness covers
    // members, so even the playable video refuses these.
    for (const char* notObject : {R"("x")", "3", "[]", "null"}) {
        EXPECT_FALSE(decodeText<Trailer>(notObject));
        EXPECT_FALSE(decodeText<Participants>(notObject));
        EXPECT_FALSE(decodeText<DirectPlayableVideo>(notObject));
    }
    EXPECT_EQ(fromRaw<DirectPlayableVideo::CodingKeys>("playTitle"), DirectPlayableVideo::CodingKeys::PlayTitle);
    EXPECT_FALSE(fromRaw<DirectPlayableVideo::CodingKeys>("PlayTitle"));
}

// A bad video in "items" costs the whole list, not just its own place: two good videos around a
// "show" give 0, not 2. The list itself still decodes, as it does when "items" is absent, null or
// an object.
TEST(VideoList, OneBadVideoEmptiesTheList) {
    struct Case {
        const char* json;
        std::size_t count;
    };
    const Case cases[] = {
        {R"({"items":[{"_links":{}},{"_links":{}}]})", 2},
        {R"({"items":[{"_links":{}},{"_entity":"show","_links":{}},{"_links":{}}]})", 0},
        {R"({"items":[{"_links":{}},{"id":"no links"}]})", 0},
        {R"({"items":null,"other":1})", 0},
        {R"({"items":{}})", 0},
        {R"({})", 0},
    };
    for (const Case& c : cases) {
        auto l = decodeText<VideoList>(c.json);
        ASSERT_TRUE(l) << c.json;
        EXPECT_EQ(l->videos.size(), c.count) << c.json;
    }
    // The body must be an object; a bare array of good videos is refused.
    EXPECT_FALSE(decodeText<VideoList>(R"([{"_links":{}}])"));
}

}  // namespace
}  // namespace restkit
