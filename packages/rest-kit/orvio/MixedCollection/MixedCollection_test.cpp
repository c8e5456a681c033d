/*
 * Checks MixedCollection and the types around it: the CollectionItem defaults and slug rule,
 * ImageInfo and Category. Most tests run a table of JSON texts through decodeText and compare the
 * record, or the error kind or path. Together they mark the line between soft members, which turn
 * absent or fall back to a default, and required ones, which fail the whole record. The Category
 * tests splice their JSON from shared pieces, so the order of the pieces matters there.
 */
#include "rest-kit/orvio/MixedCollection/MixedCollection.h"

#include <gtest/gtest.h>

#include "rest-kit/orvio/Categories/Category.h"
#include "rest-kit/orvio/Series/Series.h"
#include "rest-kit/orvio/Show/Show.h"
#include "rest-kit/orvio/Support/TestDecode.h"
#include "rest-kit/orvio/Video/Video.h"

namespace restkit {
namespace {

using testing::decodeText;
using Kind = json::DecodingError::Kind;

enum class Rec { Show, Video, Series };

// Tells the record type behind an item by casting. A null item, or one of another type, fails the
// expectation, though the function still returns Series.
Rec kindOf(const MixedCollection::Item& item) {
    if (std::dynamic_pointer_cast<const Show>(item)) return Rec::Show;
    if (std::dynamic_pointer_cast<const Video>(item)) return Rec::Video;
    EXPECT_TRUE(std::dynamic_pointer_cast<const Series>(item));
    return Rec::Series;
}

TEST(MixedCollection, ItemsAreTriedAsShowVideoThenSeries) {
    struct Case {
        const char* items;
        std::vector<Rec> kinds;
    };
    // In the first list the 7 is no object and the video has no "_links", so both are dropped and
    // two records remain. In the second, "SHOW" still counts as a show, and the empty object
    // becomes a show because that type is tried first and needs no member. In the third, an item
    // marked "episode" is refused as show and video and ends as a series. The fourth drops its
    // last item because the series id is a number. The fifth is no list and gives no items,
    // without failing the collection.
    const Case cases[] = {
        {R"([{"_entity":"show"},7,{"_entity":"video"},{"_entity":"series","id":"s","_links":{}}])",
         {Rec::Show, Rec::Series}},
        {R"([{"_entity":"SHOW"},{"_entity":"video","_links":{}},{"_entity":"series","id":"s","_links":{}},{}])",
         {Rec::Show, Rec::Video, Rec::Series, Rec::Show}},
        {R"([{"_entity":"video","id":"v","_links":{}},{"_entity":"episode","id":"e","_links":{}}])",
         {Rec::Video, Rec::Series}},
        {R"([null,"x",[],{"_entity":"series","id":5,"_links":{}}])", {}},
        {R"({"not":"a list"})", {}},
    };
    for (const Case& c : cases) {
        const std::string json = std::string(R"({"title":"Rail","items":)") + c.items + "}";
        auto m = decodeText<MixedCollection>(json);
        ASSERT_TRUE(m) << json;
        std::vector<Rec> kinds;
        for (const auto& item : m->items()) kinds.push_back(kindOf(item));
        EXPECT_EQ(kinds, c.kinds) << c.items;
    }
}

TEST(MixedCollection, OnlyTitleIsRequired) {
    auto m = decodeText<MixedCollection>(R"({"title":"T"})");
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->items().empty());
    EXPECT_EQ(m->type, MixedCollectionType::Standard);
    EXPECT_FALSE(m->collectionId || m->href || m->description || m->banner || m->collectionLink || m->highlightItem ||
                 m->images || m->collectionDuration || m->highlightImage || m->alertId);

    struct Case {
        const char* json;
        Kind kind;
    };
    // The links are optional as a whole but not in part: an object that holds just an alert fails
    // for want of the self href, and an href of 2 fails by type.
    const Case cases[] = {
        {R"({})", Kind::KeyNotFound},
        {R"({"title":null})", Kind::ValueNotFound},
        {R"({"title":1})", Kind::TypeMismatch},
        {R"({"title":"T","_links":{"alert":{"id":"a"}}})", Kind::KeyNotFound},
        {R"({"title":"T","_links":{"self":{}}})", Kind::KeyNotFound},
        {R"({"title":"T","_links":{"self":{"href":2}}})", Kind::TypeMismatch},
        {R"([])", Kind::TypeMismatch},
    };
    for (const Case& c : cases) {
        auto r = decodeText<MixedCollection>(c.json);
        ASSERT_FALSE(r) << c.json;
        EXPECT_EQ(r.error().kind, c.kind) << c.json;
    }
}

TEST(MixedCollection, SoftMembers) {
    struct Case {
        const char* id;
        std::optional<std::string> collectionId;
    };
    // The ids are raw JSON spliced into the text, so "abc" brings its own quotes while 42 stands
    // bare.
    const Case ids[] = {{"42", "42"}, {R"("abc")", "abc"}, {"-1", std::nullopt}, {"null", std::nullopt}};
    for (const Case& c : ids) {
        const std::string json = std::string(R"({"title":"T","id":)") + c.id + "}";
        EXPECT_EQ(decodeText<MixedCollection>(json)->collectionId, c.collectionId) << json;
    }
    // Several members are wrong on purpose, and the collection still decodes. "Playlist" has the
    // wrong case and leaves the type Standard. The second image has a text for its width, which
    // fails that variant and with it the whole list. The banner has no more than "large" and is
    // dropped, and an alert that is a text gives no alert id.
    auto m = decodeText<MixedCollection>(R"({"title":"T","type":"Playlist","highlightImage":"portrait-titled",
        "images":[{"type":"thumb"},{"type":"x","width":"1"}],"collectionDuration":3600,"banner":{"large":"l"},
        "collectionLink":{"href":"/collection/1","title":"All"},"_links":{"self":{"href":"/collection/1"},"alert":"x"},
        "_embedded":{"highlightItem":{"_entity":"series","id":"s","_links":{}}}})");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->type, MixedCollectionType::Standard);
    EXPECT_EQ(m->highlightImage, HighlightImageType::PortraitTitled);
    EXPECT_FALSE(m->images);
    EXPECT_EQ(m->collectionDuration, 3600u);
    EXPECT_FALSE(m->banner);
    EXPECT_EQ(m->collectionLink->title, "All");
    EXPECT_EQ(m->href, "/collection/1");
    EXPECT_FALSE(m->alertId);
    EXPECT_FALSE(m->highlightItem);  // a series is never a highlight
    EXPECT_EQ(decodeText<MixedCollection>(R"({"title":"T","type":"playlist"})")->type, MixedCollectionType::Playlist);

    // A video may be a highlight. Its house number is read through the CollectionItem interface,
    // whose default would be absent, so the value also shows that the record supplies its own.
    auto highlighted = decodeText<MixedCollection>(
        R"({"title":"T","_embedded":{"highlightItem":{"_entity":"video","_links":{},"houseNumber":"HN"}}})");
    ASSERT_TRUE(highlighted->highlightItem);
    EXPECT_EQ(highlighted->highlightItem->houseNumber(), "HN");
}

TEST(MixedCollection, LocalCollectionKeepsItsItemsInOrder) {
    Video::Fields f;
    f.houseNumber = "A";
    auto a = std::make_shared<const Video>(f);
    auto b = std::make_shared<const Show>();
    auto c = std::make_shared<const Series>();
    MixedCollection local("Watchlist", std::nullopt, {a, b, c});
    ASSERT_EQ(local.items().size(), 3u);
    // Compares pointers, not contents: the collection shares the very records it was given.
    EXPECT_EQ(local.items()[0], a);
    EXPECT_EQ(local.items()[2], c);
    EXPECT_EQ(local.type, MixedCollectionType::Standard);
    EXPECT_FALSE(local.aggregationFeaturedCollection() || local.aggregationCollections());
}

TEST(CollectionItem, SlugRuleAndDefaults) {
    struct Case {
        std::optional<std::string> href;
        std::optional<std::string> slug;
    };
    // The href is split at every slash and the third piece is the slug. "/show/my-show" gives "",
    // "show" and "my-show", so the slug is found; without the leading slash there are two pieces
    // and no slug. "/show/" has an empty third piece, which gives an empty text and not an absent
    // one.
    const Case cases[] = {{"/show/my-show/series/2", "my-show"},
                          {"/show/my-show", "my-show"},
                          {"show/my-show", std::nullopt},
                          {"/show/", ""},
                          {"a/b/c", "c"},
                          {"//x", "x"},
                          {"", std::nullopt},
                          {std::nullopt, std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(CollectionItem::slugFromHref(c.href), c.slug) << c.href.value_or("<none>");

    // Overrides just the pure members, so the checks below reach the interface's own defaults. A
    // new pure member in CollectionItem must be added here too, or this no longer compiles.
    struct Bare final : CollectionItem {
        Text selfHref() const override { return "/s"; }
        Text deeplinkHref() const override { return {}; }
        std::optional<Trailer> trailerInfo() const override { return {}; }
        Text title() const override { return {}; }
        Text displayTitle() const override { return {}; }
        Text thumbnail() const override { return {}; }
        Text showTitle() const override { return {}; }
        std::optional<std::uint64_t> showId() const override { return {}; }
        std::optional<DirectPlayableVideo> playableVideo() const override { return {}; }
        Text kickerTitle() const override { return {}; }
        std::vector<std::string> tags() const override { return {}; }
        Text showHref() const override { return {}; }
        Text channel() const override { return {}; }
        Text channelTitle() const override { return {}; }
        Text derivedShowSlug() const override { return {}; }
    } bare;
    EXPECT_FALSE(bare.images() || bare.subtype() || bare.status() || bare.classification() || bare.displaySubtitle() ||
                 bare.duration() || bare.updated() || bare.description() || bare.episodeCount() || bare.slug() ||
                 bare.broadcastInfo() || bare.squareTwoThumbnail());
    EXPECT_FALSE(bare.captionsAvailable());
    EXPECT_TRUE(bare.categoryLinks().empty());
    // The virtual form follows the same rule as slugFromHref when a record does not override it.
    EXPECT_EQ(bare.showSlug(std::string("/show/x/y")), "x");
}

TEST(ImageInfo, TypeRequiredOthersOptional) {
    auto only = decodeText<ImageInfo>(R"({"type":"portrait-titled"})");
    ASSERT_TRUE(only);
    EXPECT_FALSE(only->url || only->name || only->aspectRatio || only->width || only->height || only->entity);
    // A null url counts as absent and does not fail the variant.
    auto full =
        decodeText<ImageInfo>(R"({"type":"t","url":null,"width":1920,"_entity":"image","name":"seriesThumbnail"})");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->width, 1920);
    EXPECT_EQ(full->entity, "image");
    // An optional member is stricter than a soft one: a width of "1" or a name of 3 fails the
    // variant instead of leaving the member absent.
    for (const char* bad : {R"({"url":"u"})", R"({"type":"t","width":"1"})", R"({"type":"t","name":3})", R"("t")"}) {
        EXPECT_FALSE(decodeText<ImageInfo>(bad)) << bad;
    }
}

// Serves both as the featured collection and as the one entry of the list in page().
constexpr const char* kCollection = R"({"id":1,"title":"C","items":[]})";

// Builds a valid page around the given members. They are spliced in after a closed object, so the
// text must be empty or begin with a comma.
std::string page(const std::string& members) {
    return R"({"title":"Home","_links":{"self":{"href":"/home"}},"_embedded":{"featuredCollection":)" +
           std::string(kCollection) + R"(,"collections":[)" + kCollection + "]}" + members + "}";
}

TEST(Category, PageMembers) {
    // The id 42 stays absent: a category does not turn a number into text as MixedCollection does.
    // The logo is dropped for its type, while a null altText leaves the banner in place.
    auto p = decodeText<Category>(page(R"(,"id":42,"theme":"light","featuredImage":"f","logoUrl":1,
        "banner":{"large":"l","small":"s","link":"/x","altText":null})"));
    ASSERT_TRUE(p) << p.error().describe();
    EXPECT_FALSE(p->id);
    EXPECT_EQ(p->theme, Theme::Light);
    EXPECT_EQ(p->featuredImageHref, "f");
    EXPECT_FALSE(p->logoHref);
    ASSERT_TRUE(p->banner);
    EXPECT_FALSE(p->banner->altText);
    EXPECT_EQ(p->selfHref, "/home");
    EXPECT_EQ(p->collections.size(), 1u);
    EXPECT_TRUE(p->aggregationCollections());
    EXPECT_EQ(p->aggregationFeaturedCollection()->title, "C");

    // The themes are raw JSON values: a wrong case, a number and a null all give the default
    // theme.
    for (const char* theme : {R"("Light")", "3", "null"}) {
        EXPECT_EQ(decodeText<Category>(page(std::string(R"(,"theme":)") + theme))->theme, Theme::Default);
    }
    // A banner without its link, or with an altText of the wrong type, is dropped whole, and the
    // page still decodes.
    EXPECT_FALSE(decodeText<Category>(page(R"(,"banner":{"large":"l","small":"s"})"))->banner);
    EXPECT_FALSE(decodeText<Category>(page(R"(,"banner":{"large":"l","small":"s","link":"k","altText":7})"))->banner);
}

TEST(Category, AlertAndLinks) {
    // Stops right after the "_links" key; the loop adds the value of each case and the closing
    // brace.
    const std::string base =
        R"({"title":"H","_embedded":{"featuredCollection":{"title":"F"},"collections":[]},"_links":)";
    struct Case {
        const char* links;
        bool decodes;
        std::optional<std::string> alertId;
    };
    // Here a "_links" that is not an object fails the page, whereas MixedCollection passes over
    // it. The alert stays soft in every form.
    const Case cases[] = {
        {R"({"self":{"href":"/h"},"alert":"x"})", true, std::nullopt},
        {R"({"self":{"href":"/h"},"alert":{"id":"al"}})", true, "al"},
        {R"({"self":{"href":"/h"},"alert":{}})", true, std::nullopt},
        {R"({"self":{}})", false, std::nullopt},
        {R"("x")", false, std::nullopt},
    };
    for (const Case& c : cases) {
        auto p = decodeText<Category>(base + c.links + "}");
        ASSERT_EQ(bool(p), c.decodes) << c.links;
        if (p) {
            EXPECT_EQ(p->alertId, c.alertId) << c.links;
            // The base has an empty list of collections, which is answered as absent and not as an
            // empty list.
            EXPECT_FALSE(p->aggregationCollections());
        }
    }
}

TEST(Category, RequiredMembersFailInOrder) {
    struct Case {
        const char* json;
        const char* at;
    };
    // The first case lacks the embedded and link members too, yet the error names the title, so
    // that is checked first. In the fourth the index counts from zero: the collection at 1 is the
    // empty object, and unlike a bad card in a rail it fails the whole page.
    const Case cases[] = {
        {R"({"_embedded":{},"_links":{}})", "title"},
        {R"({"title":"H","_links":{"self":{"href":"/h"}}})", "_embedded"},
        {R"({"title":"H","_embedded":{"collections":[]},"_links":{"self":{"href":"/h"}}})",
         "_embedded.featuredCollection"},
        {R"({"title":"H","_embedded":{"featuredCollection":{"title":"F"},"collections":[{"title":"ok"},{}]},"_links":{"self":{"href":"/h"}}})",
         "_embedded.collections.Index 1.title"},
        {R"({"title":"H","_embedded":{"featuredCollection":{"title":"F"},"collections":[]}})", "_links"},
    };
    for (const Case& c : cases) {
        auto p = decodeText<Category>(c.json);
        ASSERT_FALSE(p) << c.json;
        EXPECT_EQ(json::describePath(p.error().codingPath), c.at) << c.json;
    }
}

}  // namespace
}  // namespace restkit
