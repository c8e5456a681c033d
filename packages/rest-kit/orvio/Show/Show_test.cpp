/*
 * Decodes small JSON texts into shows, phrase lists, show lists and search results, and pins down
 * which malformed members are tolerated and which refuse the record. Most cases go through
 * `decodeText`, whose result is tested before its fields are read. The summary tests skip JSON:
 * `showWith` builds a `Show` from bare fields and `ShowSummary::make` accepts or refuses it.
 * Together the tests fix a boundary: a soft member that is wrong falls back to none, empty or a
 * default, while a wrong entity or a missing required member fails the decode.
 */
#include "rest-kit/orvio/Show/Show.h"

#include <gtest/gtest.h>

#include <unordered_set>

#include "foundation/TimeZone.h"
#include "rest-kit/orvio/Search/SearchResults.h"
#include "rest-kit/orvio/Show/ShowLists.h"
#include "rest-kit/orvio/Show/ShowSummary.h"
#include "rest-kit/orvio/Support/TestDecode.h"

namespace restkit {
namespace {

using testing::decodeText;

TEST(Show, EmptyObjectIsAShow) {
    auto s = decodeText<Show>("{}");
    // ASSERT_TRUE leaves the test on failure, so the dereferences below run only on a decoded
    // record.
    ASSERT_TRUE(s);
    const Show::Fields& f = s->fields();
    EXPECT_FALSE(f.showId || f.title || f.status || f.banner || f.phrases || f.updated || f.images || f.selfHref ||
                 f.playableVideo || f.highlightVideo || f.selectedSeries || f.audioDescriptionsInfo);
    EXPECT_TRUE(f.socialLinks.empty() && f.relatedLinks.empty() && f.participants.empty() && f.tags.empty() &&
                f.categoryLinks.empty() && f.seriesList.empty() && f.videoExtras.empty());
    EXPECT_FALSE(f.captionsAvailable || f.audioDescriptionAvailable);
    EXPECT_EQ(f.theme, Theme::Default);
}

TEST(Show, EntityCheck) {
    // A tag refuses only when it is a string of another kind: "SHOW" passes after lower-casing,
    // while 5, null and a missing tag are not compared.
    for (const char* ok : {R"({"_entity":"SHOW"})", R"({"_entity":5})", R"({"_entity":null})", R"({"_links":{}})"}) {
        EXPECT_TRUE(decodeText<Show>(ok)) << ok;
    }
    auto video = decodeText<Show>(R"({"_entity":"Video"})");
    ASSERT_FALSE(video);
    // The message quotes the tag as received, capital V included, although the comparison ignores
    // case.
    EXPECT_EQ(video.error().debugDescription, "Show expects a \"show\" entity type, but found \"Video\"");
    EXPECT_EQ(Show::entityMismatchIn(*json::parse(R"({"_entity":"video"})"))->localizedDescription(),
              "Show expects a \"show\" entity type, but found \"video\"");
    for (const char* notObject : {"[]", R"("x")", "null"}) EXPECT_FALSE(decodeText<Show>(notObject)) << notObject;
}

TEST(Show, SoftMembers) {
    // The "updated" text carries no zone and is read in the current one, so the expected instant
    // below holds only while the zone is pinned to UTC.
    auto zone = foundation::TimeZone::overrideCurrentForTest(foundation::TimeZone::utc());
    // Good and bad members are mixed on purpose: each bad one must lose only its own field and
    // leave its neighbours decoded. The root has no "_entity", so the entity check does not
    // interfere.
    auto s = decodeText<Show>(R"({"id":123,"slug":"harbour-lights","type":"Episode","theme":"light","captions":"true",
        "audioDescriptionsEnabled":true,"audioDescriptionsInfo":"PARTIAL","updated":"2024-04-30 18:00:00",
        "relatedLinks":[{"href":"/a"},{"id":"x"}],"images":[{"type":"t"},{"url":"no type"}],
        "socialLinks":{"items":[{"href":"/s"}]},"data":{"blockout":{"title":"Blocked"}},"phrases":{"genre":"Drama"},
        "status":{"title":"LIVE","theme":"live"},"buy":{"appleITMS":"itms"},
        "_links":{"self":{"href":7},"deeplink":{"href":"/show/harbour-lights"},"highlightVideo":{},
                  "alert":{"id":"a1"},"trailer":{"href":"/video/T"}},
        "_embedded":{"videoExtras":[{"_entity":"show","_links":{}}],"highlightVideo":{"_entity":"video"},
                     "selectedSeries":{"id":"1001-1","_links":{}},"seriesList":[{"id":"1","_links":{}},{"id":"2","_links":{}}]}})");
    ASSERT_TRUE(s);
    const Show::Fields& f = s->fields();
    EXPECT_EQ(f.showId, 123u);
    EXPECT_FALSE(f.subtype);
    EXPECT_EQ(f.theme, Theme::Light);
    // The input holds the string "true", not a JSON boolean. It is not converted, so the flag
    // keeps its default of false.
    EXPECT_FALSE(f.captionsAvailable);
    EXPECT_TRUE(f.audioDescriptionAvailable);
    EXPECT_FALSE(f.audioDescriptionsInfo);
    // 1714500000 is 19843 whole days and 18 hours after 1970 began, which is 2024-04-30 18:00:00
    // UTC.
    EXPECT_EQ(f.updated, foundation::Date(1714500000));
    // One bad element costs the whole list: the second link has no "href", so the good "/a" goes
    // too. `images` behaves alike, but ends as none rather than empty.
    EXPECT_TRUE(f.relatedLinks.empty());
    EXPECT_FALSE(f.images);
    EXPECT_EQ(f.socialLinks.size(), 1u);
    EXPECT_FALSE(f.socialLinksTitle);
    EXPECT_EQ(f.blockedTitle, "Blocked");
    EXPECT_FALSE(f.blockedMessage);
    // "genre" is a string where a list is needed. That fails the phrases record, and the show then
    // drops it as a soft member.
    EXPECT_FALSE(f.phrases);
    EXPECT_EQ(f.status->theme, StatusTheme::Live);
    EXPECT_EQ(f.buyAppleItmsUrl, "itms");
    EXPECT_FALSE(f.selfHref);
    EXPECT_EQ(f.deeplinkHref, "/show/harbour-lights");
    // The "highlightVideo" link is an empty object, which still yields a record, only with no
    // members set. Callers must therefore test the members as well as the optional.
    ASSERT_TRUE(f.playableVideo);
    EXPECT_FALSE(f.playableVideo->id || f.playableVideo->href || f.playableVideo->playTitle);
    EXPECT_EQ(f.alertId, "a1");
    EXPECT_EQ(f.trailerInfo->href, "/video/T");
    // The nested element is tagged "show", so `Video` refuses it and the list comes back empty.
    EXPECT_TRUE(f.videoExtras.empty());
    // The embedded video has the right tag but no "_links", the one member `Video` requires, so it
    // is dropped without failing the show.
    EXPECT_FALSE(f.highlightVideo);
    EXPECT_EQ(f.selectedSeries->fields().seriesId, "1001-1");
    EXPECT_EQ(f.seriesList.size(), 2u);
}

TEST(Show, CardAnswers) {
    auto s = decodeText<Show>(R"({"title":"T","displayTitle":"D","slug":"","_links":{"deeplink":{"href":"/d"}}})");
    ASSERT_TRUE(s);
    const CollectionItem& card = *s;
    // The card's show title is the show's own "title"; "displayTitle" does not replace it.
    EXPECT_EQ(card.showTitle(), "T");
    EXPECT_FALSE(card.showHref());          // no fallback to the deep link
    EXPECT_EQ(card.derivedShowSlug(), "");  // its own slug, even empty
    EXPECT_FALSE(card.displaySubtitle() || card.seriesTitle() || card.houseNumber() || card.availability() ||
                 card.episodePortraitThumbnail());

    struct Case {
        std::optional<std::string> self;
        std::optional<std::string> slug;
    };
    // With no slug of its own, a show takes the third "/"-separated piece of its self link.
    // "/show/slug-one" splits into "", "show" and "slug-one". "show/slug-one" has only two pieces
    // and gives none, while "/show/" has an empty third piece and gives "".
    const Case cases[] = {{"/show/slug-one/series/2", "slug-one"},
                          {"/show/slug-one", "slug-one"},
                          {"show/slug-one", std::nullopt},
                          {"/show", std::nullopt},
                          {"/show/", ""},
                          {std::nullopt, std::nullopt}};
    for (const Case& c : cases) {
        Show::Fields f;
        f.selfHref = c.self;
        EXPECT_EQ(Show(f).derivedShowSlug(), c.slug) << c.self.value_or("<none>");
    }
}

TEST(ContextualPhrases, ListsAreOptionalAndWhole) {
    // Duplicates and empty strings survive in order, an empty list stays distinct from none, and
    // null counts as absent. "Genre" does not feed `genre`, because keys are matched by case.
    auto p = decodeText<ContextualPhrases>(R"({"genre":["Drama","Drama",""],"mood":[],"need":null,"Genre":["x"]})");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->genre, (std::vector<std::string>{"Drama", "Drama", ""}));
    EXPECT_EQ(p->mood, std::vector<std::string>{});
    EXPECT_FALSE(p->need || p->channel);
    // The `other` case shows that a key without a field is still checked: its value must be a list
    // of strings, or the whole record fails.
    for (const char* bad : {R"({"genre":"Drama"})", R"({"genre":["a",null]})", R"({"other":[1]})", "[]"}) {
        EXPECT_FALSE(decodeText<ContextualPhrases>(bad)) << bad;
    }
}

// Sets just the four fields a summary depends on. The title stays unset, which is what lets the
// first summary test see the placeholder.
Show showWith(std::optional<std::uint64_t> id, bool updated, std::optional<std::string> thumb,
              std::optional<std::string> self) {
    Show::Fields f;
    f.showId = id;
    if (updated) f.updated = foundation::Date(100);
    f.thumbnail = std::move(thumb);
    f.selfHref = std::move(self);
    return Show(std::move(f));
}

TEST(ShowSummary, NeedsIdUpdatedThumbnailAndLink) {
    // Presence is what counts, not content: id 0 and an empty thumbnail are accepted. The missing
    // titles become "_", and the slug "a" comes from the link.
    auto s = ShowSummary::make(showWith(0, true, "", "/show/a"));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->id, "0");
    EXPECT_EQ(s->title, "_");
    EXPECT_EQ(s->displayTitle, "_");
    EXPECT_EQ(s->derivedShowSlug, "a");
    // Each show lacks exactly one of the four needed fields, so every condition is proved on its
    // own. All four share one error text, which does not tell which field was missing.
    const Show missing[] = {showWith(std::nullopt, true, "t", "/s"), showWith(1, false, "t", "/s"),
                            showWith(1, true, std::nullopt, "/s"), showWith(1, true, "t", std::nullopt)};
    for (const Show& show : missing) {
        auto r = ShowSummary::make(show);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().describe(), "Missing itemID, href, updated or thumbnailHref");
    }
}

TEST(ShowSummary, IdentityIsTheLinkIgnoringCase) {
    // `a` and `b` differ in id and thumbnail but their links match when case is ignored. `c`
    // repeats the id and thumbnail of `a` with another link, so neither of those can decide
    // equality.
    auto a = *ShowSummary::make(showWith(1, true, "t", "/Show/Harbour"));
    auto b = *ShowSummary::make(showWith(2, true, "u", "/show/harbour"));
    auto c = *ShowSummary::make(showWith(1, true, "t", "/show/harbour2"));
    EXPECT_EQ(a, b);
    // Equal summaries must hash alike, or the unordered set below could keep both `a` and `b` and
    // hold three entries instead of two.
    EXPECT_EQ(a.hash(), b.hash());
    EXPECT_FALSE(a == c);
    EXPECT_EQ(std::unordered_set<ShowSummary>({a, b, c}).size(), 2u);
}

TEST(ShowLists, RelatedShowsAreSoftTheIndexStrict) {
    EXPECT_TRUE(decodeText<RelatedShowList>("{}")->items.empty());
    EXPECT_TRUE(decodeText<RelatedShowList>(R"({"items":"x"})")->items.empty());
    // The untagged `{}` is a valid show, but the video beside it empties the whole list. The list
    // itself still decodes.
    EXPECT_TRUE(decodeText<RelatedShowList>(R"({"items":[{},{"_entity":"video"}]})")->items.empty());
    EXPECT_EQ(decodeText<RelatedShowList>(R"({"items":[{},{"_entity":"show"}]})")->items.size(), 2u);
    EXPECT_FALSE(decodeText<RelatedShowList>("[]"));

    // The second show has no self link. It is a valid `Show`, so it stays in `shows`, but it
    // cannot become a summary and is left out of `showSummaries`.
    auto index = decodeText<ShowsIndex>(R"({"items":[{"name":"H","items":[
        {"id":1,"updated":"2024-01-01 00:00:00","thumbnail":"t","_links":{"self":{"href":"/show/a"}}},
        {"id":2,"updated":"2024-01-01 00:00:00","thumbnail":"t"},
        {"id":3,"updated":"2024-01-01 00:00:00","thumbnail":"t","_links":{"self":{"href":"/show/c"}}}]}],
        "_links":{"alert":{"id":"al"}}})");
    ASSERT_TRUE(index);
    EXPECT_EQ(index->alertId, "al");
    ASSERT_EQ(index->groups.size(), 1u);
    EXPECT_EQ(index->groups[0].shows.size(), 3u);
    ASSERT_EQ(index->groups[0].showSummaries.size(), 2u);
    // Id 3 sits at index 1 here and at index 2 in `shows`, so an index into one list must not be
    // used on the other.
    EXPECT_EQ(index->groups[0].showSummaries[1].id, "3");

    // A malformed "_links" or alert id costs only `alertId`; the index itself must still decode.
    EXPECT_FALSE(decodeText<ShowsIndex>(R"({"items":[],"_links":"x"})")->alertId);
    EXPECT_FALSE(decodeText<ShowsIndex>(R"({"items":[],"_links":{"alert":{"id":5}}})")->alertId);
    // In turn: a group without a name, a group holding a video, and no "items" at all. Unlike the
    // related list, the index fails as a whole.
    for (const char* bad :
         {R"({"items":[{"items":[]}]})", R"({"items":[{"name":"H","items":[{"_entity":"video"}]}]})", R"({})"}) {
        EXPECT_FALSE(decodeText<ShowsIndex>(bad)) << bad;
    }
}

TEST(SearchResults, ResultsAndMetaAreRequired) {
    auto ok = decodeText<SearchResults>(R"({"results":{"items":[{},{}]},"_meta":{"keyword":"harbour"}})");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->keyword, "harbour");
    EXPECT_EQ(ok->items.size(), 2u);
    // Both containers are objects, which is all that is required. The video empties the items and
    // the numeric keyword is dropped, yet the decode succeeds.
    auto soft = decodeText<SearchResults>(R"({"results":{"items":[{},{"_entity":"video"}]},"_meta":{"keyword":3}})");
    ASSERT_TRUE(soft);
    EXPECT_TRUE(soft->items.empty());
    EXPECT_FALSE(soft->keyword);
    EXPECT_TRUE(decodeText<SearchResults>(R"({"results":{"items":{}},"_meta":{}})"));
    // Both "results" and "_meta" must be present as objects; null or an array counts as a failure.
    for (const char* bad : {R"({"results":{"items":[{}]}})", R"({"results":{},"_meta":[]})", R"({"_meta":{}})",
                            R"({"results":null,"_meta":{}})"}) {
        EXPECT_FALSE(decodeText<SearchResults>(bad)) << bad;
    }
}

}  // namespace
}  // namespace restkit
