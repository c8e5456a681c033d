/*
 * Checks what an aggregation page model answers by default, by filling a test page with sections
 * and then asking for cells, sizes, titles, cards, links and analytics by section index. The
 * page's plain data members are the shared state: a test sets sections, saved streams, progress or
 * switches first and queries afterwards, and a later change must show in the next query because
 * the defaults keep nothing. Expected sizes, identifiers and paths are literals, so a deliberate
 * change of one has to be made here too. Tests of resume times must install the show answer before
 * they ask for a link, since the resolver looks shows up. The closing test needs no page and
 * checks the view-all tile's data source alone.
 */
#include "tvOS/Components/Aggregation/JEXAggregationViewModelProvider.h"

#include <gtest/gtest.h>

#include "shared/Components/CardView/tvos/PosterCard/JEXPosterCardViewDataSource.h"
#include "shared/Models/JEXProgressValuesModel.h"
#include "shared/Testing/AppTest.h"
#include "tvOS/Components/Aggregation/AggregationTestSupport.h"
#include "tvOS/Components/Aggregation/JEXAggregationDataSource.h"

namespace orvio {
namespace {

using aggregation_test::collection;
using aggregation_test::TestAnalyticsPageModel;
using aggregation_test::TestPageModel;
using aggregation_test::video;
using aggregation_test::videos;
using Section = JEXAggregationViewSectionType;
using Context = JEXCollectionAnalyticsContext;
using restkit::MixedCollectionType;

// The configuration of the unit-test host names this collection the watch-live one.
constexpr const char* kWatchLiveId = "959";
constexpr const char* kEpisodeShowAnswer =
    R"({"_entity":"show","id":7,"_embedded":{"highlightVideo":{"type":"episode","_links":{}}}})";

// GoogleTest builds a new fixture for each test, so sections, saved streams and routes set on it
// do not leak into the next one.
class AggregationProviderTest : public testing::AppTest {
protected:
    // This page also adopts `AnalyticsGTM`, which is why rail events and referrers are answered at
    // all. `TestPageModel`, used near the end, takes the same sections but does not adopt it and
    // reports nothing.
    TestAnalyticsPageModel page;

    // Returns the index by which the page's operations address the new section. It stays right
    // while sections are only appended; tests that assign or clear `sectionList` start again at 0
    // and must not reuse older indices.
    int add(Section section) {
        page.sectionList.push_back(std::move(section));
        return static_cast<int>(page.sectionList.size()) - 1;
    }
    /// Answers every show lookup of the link resolver with an episode show (so show links naming a video resolve to
    /// the show screen).
    void answerShowLookups() {
        // Matching on part of the address lets one answer serve whatever show a link names. The
        // route has to be in place before `cardLink` runs on a resuming section, because the
        // resolver's verdict decides whether the link is rewritten.
        fake->route(
            [](const foundation::URLRequest& r) {
                return r.url().absoluteString().find("/v2/show/") != std::string::npos;
            },
            Answer::json(200, kEpisodeShowAnswer));
    }
};

// MARK: Section layout

TEST_F(AggregationProviderTest, MainCellsFollowTheSectionKind) {
    // The header is given the Movie type on purpose: a featured Movie collection does ask for
    // extra padding further down, so the header's false can only come from its having no rail
    // model.
    add(Section::header(collection("h", "H", {}, MixedCollectionType::Movie)));
    add(Section::railCollection(collection("r", "R", {})));
    add(Section::featuredCollection(collection("f", "F", {})));
    add(Section::playlistCollection(aggregation_test::playlistCategory("p", "P", {}), "7"));
    // The order matches the four sections added above, so entry i is the answer for section i; the
    // header has no main cell and so gets none.
    const std::vector<std::optional<std::string>> ids{std::nullopt, "JEXCollectionRailCell_Id_Rail",
                                                      "JEXCollectionRailCell_Id_Carousel",
                                                      "JEXCollectionRailCell_Id_Rail"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(page.mainCellReuseIdentifier(i), ids[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(page.isHeaderLogoSection(i), i == 0) << i;
        EXPECT_FALSE(page.needExtraPadding(i)) << "a header or playlist has no rail model, the others are standard";
    }
    // The valid indices are 0 to 3, so -1 and 4 are the nearest ones outside on both sides. A
    // negative index must be caught before it is turned into an unsigned one.
    for (int outside : {-1, 4}) {
        EXPECT_FALSE(page.mainCellReuseIdentifier(outside));
        EXPECT_FALSE(page.isHeaderLogoSection(outside));
        EXPECT_FALSE(page.needExtraPadding(outside));
        EXPECT_FALSE(page.sectionAndModel(outside));
        EXPECT_FALSE(page.railTitle(outside));
        // The size has no absent form, so a missing section is told by 0 x 0 instead.
        EXPECT_EQ(page.railItemSize(outside, 0), (ui::Size{0, 0}));
    }
    auto poster = collection("m", "M", {}, MixedCollectionType::Movie);
    // The index returned here is 4, the one that was outside the list a moment ago; it now answers
    // because sections are read again at every call. Extra padding follows the collection's type,
    // for a featured section as much as for a rail.
    EXPECT_TRUE(page.needExtraPadding(add(Section::featuredCollection(poster))));

    const auto main = page.mainCollectionViewCells();
    ASSERT_EQ(main.size(), 2u);
    EXPECT_EQ(main[0].id, "JEXCollectionRailCell_Id_Rail");
    EXPECT_EQ(main[1].id, "JEXCollectionRailCell_Id_Carousel");
    std::vector<std::string> railIds;
    for (const auto& registration : page.railClassCells()) railIds.push_back(registration.id);
    // Comparing whole vectors fixes the order as well as the set of identifiers. Only the ids are
    // compared, not the cell classes registered under them.
    EXPECT_EQ(railIds, (std::vector<std::string>{"viewAll_Id", "JEXCardCollectionCell_Id", "JEXCarouselCardCell_Id",
                                                 "JEXPosterCardCell_Id", "JEXPlaylistCardCell_Id", "JEXLiveCardCell_Id",
                                                 "JEXDummyCell_Id"}));
}

// A section counts as the viewer's own only when it is a rail and either holds the watch-live
// collection or has a collection context whose id is exactly `continue_watching` or `watchlist`.
// The same collection or context in a header or a featured section does not count.
TEST_F(AggregationProviderTest, UserDataSectionsAreRailsOfTheViewersOwnCollections) {
    const auto plain = collection("c", "C", {});
    const auto watchLive = collection(kWatchLiveId, "Live", {});
    struct Row {
        Section section;
        bool kept;
    };
    // Most rows differ from a kept one in a single respect: the section kind, the letter case of
    // the id, or a category context in place of a collection one. The watch-live row carries a
    // recommendation context to show that its collection id alone is enough.
    const std::vector<Row> rows{
        {Section::header(plain, Context::collection("continue_watching")), false},
        {Section::railCollection(watchLive, Context::recommendation(std::nullopt)), true},
        {Section::featuredCollection(watchLive), false},
        {Section::railCollection(plain, Context::collection("continue_watching")), true},
        {Section::railCollection(plain, Context::collection("watchlist")), true},
        {Section::railCollection(plain, Context::collection("Watchlist")), false},
        {Section::featuredCollection(plain, Context::collection("watchlist")), false},
        {Section::railCollection(collection(std::nullopt, "N", {})), false},
        {Section::railCollection(plain, Context::category("watchlist")), false},
        {Section::railCollection(plain, Context::collection(std::nullopt)), false},
    };
    std::set<int> expected;
    // A row's position is its section index, so the expected set comes out as 1, 3 and 4. A row
    // inserted higher up shifts these by itself, without a second list to correct.
    for (const auto& row : rows) {
        const int index = add(row.section);
        if (row.kept) expected.insert(index);
    }
    EXPECT_EQ(page.indexPathForKolvoContents(), expected);
    // Emptying the list after a successful query shows that the set is worked out anew and not
    // remembered.
    page.sectionList.clear();
    EXPECT_TRUE(page.indexPathForKolvoContents().empty());
}

// MARK: Rails, sizes, titles

TEST_F(AggregationProviderTest, RailsEndWithTheViewAllCardWhenTruncatedOrForced) {
    const std::string href = "/collection/c";
    struct Row {
        const char* what;
        Section section;
        int cards;
        bool viewAll;
    };
    // The tile needs a rail, an `href` and a collection other than watch-live; beyond that, either
    // the forcing flag or enough cards. With the test configuration 8 cards are enough and 7 are
    // not. Forcing replaces only the count: 10 forced cards without `href` still get no tile. A
    // missing collection id does not count as watch-live, so that row keeps its tile.
    const std::vector<Row> rows{
        {"8 items are potentially truncated", Section::railCollection(collection("c", "C", videos(8), {}, href)), 8,
         true},
        {"7 items are not", Section::railCollection(collection("c", "C", videos(7), {}, href)), 7, false},
        {"7 items, forced", Section::railCollection(collection("c", "C", videos(7), {}, href), std::nullopt, true), 7,
         true},
        {"no href", Section::railCollection(collection("c", "C", videos(10)), std::nullopt, true), 10, false},
        {"the watch-live collection",
         Section::railCollection(collection(kWatchLiveId, "Live", videos(20), {}, href), std::nullopt, true), 20,
         false},
        {"no collection id", Section::railCollection(collection(std::nullopt, "C", videos(10), {}, href)), 10, true},
        {"featured never", Section::featuredCollection(collection("c", "C", videos(10), {}, href)), 10, false},
        {"empty rail", Section::railCollection(collection("c", "C", {})), 0, false},
    };
    for (const auto& row : rows) {
        // Replacing the whole list keeps the section under test at index 0 for each row.
        page.sectionList = {row.section};
        // The card section exists even when it is empty, so the empty rail reports one inner
        // section with 0 cards rather than no section.
        EXPECT_EQ(page.railNumberOfSection(0), row.viewAll ? 2 : 1) << row.what;
        EXPECT_EQ(page.railCount(0, 0), row.cards) << row.what;
        if (!row.viewAll) continue;
        EXPECT_EQ(page.railCount(0, 1), 1) << row.what;
        EXPECT_EQ(page.railCellReuseIdentifier(0, 1), "viewAll_Id");
        // The tile is as high as a standard card, 340, but narrower, 211 against 375.
        EXPECT_EQ(page.railItemSize(0, 1), (ui::Size{211, 340}));
        EXPECT_FALSE(page.cardDataSource(0, {1, 0})) << "the view-all card has no card model";
        // The tile is always the single item of rail section 1, hence the index path {1, 0}.
        const auto tile = page.viewAllDataSource(0, {1, 0});
        ASSERT_TRUE(tile);
        EXPECT_EQ(tile->link().path(), href);
        EXPECT_EQ(tile->link().title(), "View All");
    }
    // The page still holds the last row, the empty rail; a rail section past its end counts 0 and
    // does not fail.
    EXPECT_EQ(page.railCount(0, 2), 0);
}

TEST_F(AggregationProviderTest, CardKindsSizesAndHeights) {
    // The type stays the default here and only the image kind is changed, so the poster cells
    // expected below are due to `highlightImage` and not to a Movie type.
    auto portraitStandard = collection("ps", "PS", videos(1));
    portraitStandard.highlightImage = restkit::HighlightImageType::PortraitTitled;
    auto portraitWatchLive = collection(kWatchLiveId, "PW", videos(1));
    portraitWatchLive.highlightImage = restkit::HighlightImageType::PortraitTitled;
    struct Row {
        const char* what;
        Section section;
        std::optional<std::string> cellId;
        ui::Size card;
        double mainHeight;
        float railHeight;
    };
    // The main cell adds room around the card: 120 for rails (340 gives 460, 264 gives 384, 455
    // gives 575), 40 for the carousel (440 gives 480) and 140 for playlists (400 gives 540). The
    // rail height is the card height plus 10 in each case but the header, which stays at 0. The
    // section kind is decided first, so a Livestream collection in a featured section still gets
    // carousel cards; within a rail, portrait images win over watch-live.
    const std::vector<Row> rows{
        {"standard",
         Section::railCollection(collection("s", "S", videos(1))),
         "JEXCardCollectionCell_Id",
         {375, 340},
         460,
         350},
        {"live",
         Section::railCollection(collection("l", "L", videos(1), MixedCollectionType::Livestream)),
         "JEXLiveCardCell_Id",
         {614, 264},
         384,
         274},
        {"movie",
         Section::railCollection(collection("m", "M", videos(1), MixedCollectionType::Movie)),
         "JEXPosterCardCell_Id",
         {250, 455},
         575,
         465},
        {"portrait-titled standard",
         Section::railCollection(portraitStandard),
         "JEXPosterCardCell_Id",
         {250, 455},
         575,
         465},
        {"portrait test before watch-live test",
         Section::railCollection(portraitWatchLive),
         "JEXPosterCardCell_Id",
         {250, 455},
         575,
         465},
        {"watch-live standard",
         Section::railCollection(collection(kWatchLiveId, "W", videos(1))),
         "JEXLiveCardCell_Id",
         {614, 264},
         384,
         274},
        {"watch-live featured-type",
         Section::railCollection(collection(kWatchLiveId, "W", videos(1), MixedCollectionType::Featured)),
         "JEXLiveCardCell_Id",
         {614, 264},
         384,
         274},
        {"playlist-typed collection in a rail: standard cards",
         Section::railCollection(collection("pl", "PL", videos(1), MixedCollectionType::Playlist)),
         "JEXCardCollectionCell_Id",
         {375, 340},
         460,
         350},
        {"carousel whatever the type",
         Section::featuredCollection(collection("f", "F", videos(1), MixedCollectionType::Livestream)),
         "JEXCarouselCardCell_Id",
         {782, 440},
         480,
         450},
        {"playlist section",
         Section::playlistCollection(aggregation_test::playlistCategory("p", "P", {"1"}), "7"),
         "JEXPlaylistCardCell_Id",
         {550, 400},
         540,
         410},
        {"header", Section::header(collection("h", "H", videos(1))), std::nullopt, {0, 0}, 0, 0},
    };
    for (const auto& row : rows) {
        page.sectionList = {row.section};
        EXPECT_EQ(page.railCellReuseIdentifier(0, 0), row.cellId) << row.what;
        EXPECT_EQ(page.railItemSize(0, 0), row.card) << row.what;
        // The given width is passed through unchanged when there is a rail to host. For the header
        // the width becomes 0 too, so the result is 0 x 0 and not 1920 x 0.
        EXPECT_EQ(page.mainItemSize(0, 1920), (ui::Size{row.mainHeight > 0 ? 1920.0 : 0.0, row.mainHeight}))
            << row.what;
        EXPECT_EQ(page.railCollectionViewHeight(0), row.railHeight) << row.what;
    }
}

// The section kind, not the collection's type, chooses the card model. A Playlist-typed collection
// inside a rail is a list of ordinary items, while playlist models need a section made from a
// category.
TEST_F(AggregationProviderTest, PlaylistTypedCollectionInARailGetsAggregationCardModels) {
    add(Section::railCollection(collection("pl", "PL", videos(3), MixedCollectionType::Playlist)));
    // The cast tells which concrete model was built; a null result would mean a model of another
    // kind, such as a poster card.
    const auto card = std::dynamic_pointer_cast<const JEXAggregationDataSource>(page.cardDataSource(0, {0, 1}));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->model()->displayTitle(), "Title 1");
    EXPECT_FALSE(page.cardPlaylistDataSource(0, {0, 1})) << "not a playlist section";
    EXPECT_EQ(page.railCount(0, 0), 3) << "never filtered";
}

TEST_F(AggregationProviderTest, RailTitles) {
    const int rail = add(Section::railCollection(collection("c", "Collection title", {})));
    const int untitled = add(Section::railCollection(collection("u", "", {})));
    const int playlist = add(Section::playlistCollection(aggregation_test::playlistCategory("p", "P", {}), "7"));
    const int featured = add(Section::featuredCollection(collection("f", "F", {})));
    EXPECT_EQ(page.railTitle(rail)->text, "Collection title");
    // The preferred title is keyed by section index and set after the rail has already been asked
    // once, so the next answer has to pick it up without any refresh.
    page.preferredTitles[rail] = "Preferred";
    EXPECT_EQ(page.railTitle(rail),
              (TextStyleItem{"Preferred", design::VELTextStyleName::headlineSmall, ui::Color::white()}));
    // An untitled rail still yields a title item with empty text, whereas a featured section
    // yields none; a caller can tell the two apart.
    ASSERT_TRUE(page.railTitle(untitled)) << "the empty text, not none";
    EXPECT_EQ(page.railTitle(untitled)->text, "");
    // The heading is fixed text: the category's own title, "P", is not used.
    EXPECT_EQ(page.railTitle(playlist)->text, "Playlists For You");
    EXPECT_FALSE(page.railTitle(featured));
}

TEST_F(AggregationProviderTest, LiveRailsFollowTheSavedOrderAndPortraitRailsDropImagelessCards) {
    auto live = collection("l", "L", videos(4), MixedCollectionType::Livestream);
    add(Section::railCollection(live));
    // The same collection goes into a rail and a featured section, so the difference in order
    // below can only come from the section kind.
    add(Section::featuredCollection(live));
    // Streams HN0 to HN3 are on the rail and only two are saved. Those two come first in the saved
    // order, HN2 then HN0, and the rest follow in their original order, HN1 then HN3.
    page.saved = {aggregation_test::savedStream("HN2"), aggregation_test::savedStream("HN0")};
    const auto order = [&](int section) {
        // Count and card models are read through separate operations, so this also checks that
        // both see the same filtered list; were they to disagree, an index below the count could
        // give no card. The house number is dereferenced unchecked, so the helper suits only items
        // that have one.
        std::vector<std::string> houseNumbers;
        for (int i = 0; i < page.railCount(section, 0); ++i) {
            houseNumbers.push_back(*page.cardDataSource(section, {0, i})->houseNumber());
        }
        return houseNumbers;
    };
    EXPECT_EQ(order(0), (std::vector<std::string>{"HN2", "HN0", "HN1", "HN3"}));
    EXPECT_EQ(order(1), (std::vector<std::string>{"HN0", "HN1", "HN2", "HN3"})) << "the featured rail keeps its order";

    // Only the middle item has a portrait-titled image. The other two are dropped, so three items
    // give a count of 1.
    auto movies =
        collection("m", "M", {video("a", "A"), video("b", "B", {}, {}, {}, {}, "https://img/b.jpg"), video("c", "C")},
                   MixedCollectionType::Movie);
    page.sectionList = {Section::railCollection(movies)};
    EXPECT_EQ(page.railCount(0, 0), 1);
    // Card indices run over the filtered list, so index 0 is now the item that was second in the
    // collection.
    EXPECT_TRUE(std::dynamic_pointer_cast<const JEXPosterCardViewDataSource>(page.cardDataSource(0, {0, 0})));
}

// MARK: Card models and links

TEST_F(AggregationProviderTest, CardModelsCarryTheSectionsSwitchesAndLiveData) {
    auto updater = std::make_shared<aggregation_test::TestNowNextSource>();
    restkit::NowNext current;
    current.now = restkit::NowNextContainer{};
    current.now->displayTitle = "News";
    // Now/next is looked up by house number, and the live and the episode item below share this
    // one. The episode's missing now/next is therefore due to its subtype and not to a failed
    // lookup.
    updater->data["HN-LIVE"] = current;
    page.updater = updater;
    // Three items vary one thing at a time: a live stream with a house number, an episode with the
    // same number, and a live stream without a number.
    const int rail = add(Section::railCollection(
        collection("mix", "Mix",
                   {video("l", "HN-LIVE", "/live", "Live", restkit::OrvioSubtype::Livestream),
                    video("e", "HN-LIVE", "/ep", "Episode", restkit::OrvioSubtype::Episode),
                    video("n", std::nullopt, "/nolive", "No house", restkit::OrvioSubtype::Livestream)})));
    const int featured = add(Section::featuredCollection(collection("f", "F", videos(1))));
    // Only the rail is switched on, which leaves the featured section at no progress and shows
    // that the switch is asked per section.
    page.progressSections = {rail};

    const auto live = std::dynamic_pointer_cast<const JEXAggregationDataSource>(page.cardDataSource(rail, {0, 0}));
    ASSERT_TRUE(live);
    EXPECT_FALSE(live->isFeatured());
    EXPECT_TRUE(live->displayProgress());
    EXPECT_EQ(live->nowNext()->now->displayTitle, "News");
    EXPECT_TRUE(live->isSubscribed());
    const auto episode = std::dynamic_pointer_cast<const JEXAggregationDataSource>(page.cardDataSource(rail, {0, 1}));
    EXPECT_FALSE(episode->nowNext()) << "only live-stream items get now/next";
    EXPECT_FALSE(episode->isSubscribed());
    const auto noHouse = std::dynamic_pointer_cast<const JEXAggregationDataSource>(page.cardDataSource(rail, {0, 2}));
    // Without a house number there is no key to look up, so the live stream has no now/next even
    // though the source exists.
    EXPECT_FALSE(noHouse->nowNext());
    EXPECT_TRUE(noHouse->isSubscribed()) << "the publisher is given all the same";

    const auto carousel =
        std::dynamic_pointer_cast<const JEXAggregationDataSource>(page.cardDataSource(featured, {0, 0}));
    EXPECT_TRUE(carousel->isFeatured());
    EXPECT_FALSE(carousel->displayProgress());

    // The live card model is asked for directly and for the episode item, so neither the item's
    // subtype nor the rail's cell kind stops it from being built.
    const auto liveCard = page.liveCardViewModel(rail, {0, 1});
    ASSERT_TRUE(liveCard);
    EXPECT_EQ(liveCard->nowNext()->now->displayTitle, "News") << "the live model reads by house number, any subtype";
    EXPECT_TRUE(liveCard->isSubscribed());
    // Index 9 lies past the three cards, so both model operations answer null.
    EXPECT_FALSE(page.liveCardViewModel(rail, {0, 9}));
    EXPECT_FALSE(page.cardDataSource(rail, {0, 9}));
}

TEST_F(AggregationProviderTest, PlaylistCardsAndLinks) {
    const int playlists = add(Section::playlistCollection(
        aggregation_test::playlistCategory("cat", "Cat", {"1", "1234", std::nullopt}), "7", Context::category("cat")));
    const int unlinked =
        add(Section::playlistCollection(aggregation_test::playlistCategory("cat2", "Cat2", {"55"}), std::nullopt));
    // The third playlist has no id but still gets a model with its position; only its link is
    // missing, as checked below.
    const auto model = page.cardPlaylistDataSource(playlists, {0, 2});
    ASSERT_TRUE(model);
    EXPECT_EQ(model->position(), 2);
    EXPECT_EQ(model->channelID(), "7");
    EXPECT_TRUE(std::dynamic_pointer_cast<const JEXPlaylistDataSource>(page.cardDataSource(playlists, {0, 1})))
        << "a playlist section's index path gives its playlist model";

    const auto link = page.cardLink(playlists, {0, 1});
    ASSERT_TRUE(link);
    // The path is built from the playlist's id, and the section's channel id is added as a query.
    EXPECT_EQ(link->path(), "/playlist/1234?channelID=7");
    const auto* referrer = link->userInfoAs<analytics::LinkReferrer>();
    ASSERT_TRUE(referrer);
    // The referrer names the category the card was shown in, not the playlist that was chosen; the
    // card itself is told by its position, counted from 0.
    EXPECT_EQ(referrer->contentId(), "cat");
    EXPECT_EQ(referrer->itemPosition(), 1);
    EXPECT_FALSE(page.cardLink(playlists, {0, 2})) << "a playlist without an id has no link";
    // With no channel id the query is left out altogether.
    EXPECT_EQ(page.cardLink(unlinked, {0, 0})->path(), "/playlist/55");
    EXPECT_FALSE(page.cardLink(unlinked, {0, 0})->userInfoAs<analytics::LinkReferrer>())
        << "no analytics context, no referrer";

    // An id is one path segment of the link whatever it holds.
    const int odd = add(Section::playlistCollection(aggregation_test::playlistCategory("cat3", "Cat3", {"a/b?c#d e"}),
                                                    "7", Context::category("cat3")));
    // Slash, question mark, hash and space turn into %2F, %3F, %23 and %20. Left as they were, the
    // slash would add a path segment and the question mark would start the query before
    // `channelID`.
    EXPECT_EQ(page.cardLink(odd, {0, 0})->path(), "/playlist/a%2Fb%3Fc%23d%20e?channelID=7");
}

TEST_F(AggregationProviderTest, ResumeTimesOnlyWhereTheSectionAsksAndTheLinkNamesAVideo) {
    // Needed before the first link: the rewrite applies only to links that resolve to a show
    // naming a video, and that is settled by the looked-up show.
    answerShowLookups();
    auto progress = std::make_shared<aggregation_test::TestProgress>();
    progress->seconds["v0"] = 754;
    page.progress = progress;
    // The last item has its own id and house number but its link names v0. It gets v0's 754
    // seconds, so progress is looked up by the video in the link and not by the item's fields.
    const auto items = std::vector<restkit::MixedCollection::Item>{video("v0", "HN0", "/show/s/video/v0", "A"),
                                                                   video("v1", "HN1", "/show/s/video/v1", "B"),
                                                                   video("c", "HN2", "/channel/c", "C"),
                                                                   video("s", "HN3", "/show/s", "D"),
                                                                   video("x", "HN4"),
                                                                   video("q", "HN5", "/show/s/video/v0?x=1", "E")};
    // Six items are below the count that brings a view-all tile, so the tile is forced; the link
    // check at the end of this test needs it.
    const int resuming = add(Section::railCollection(collection("cw", "Continue", items, {}, "/collection/cw"),
                                                     Context::collection("continue_watching"), true));
    const int plain = add(Section::railCollection(collection("cw", "Continue", items)));
    page.resumeSections = {resuming};

    // A video without recorded progress is still rewritten, with time 0. Links to a channel or to
    // a show without a video stay as they are, and an item without a link gives none. Where the
    // link already has a query, `x=1` is kept and the new parameters are joined with an ampersand.
    const std::vector<std::pair<int, std::optional<std::string>>> rows{
        {0, "/show/s/video/v0?play=1&resumeTime=754"},
        {1, "/show/s/video/v1?play=1&resumeTime=0"},
        {2, "/channel/c"},
        {3, "/show/s"},
        {4, std::nullopt},
        {5, "/show/s/video/v0?x=1&play=1&resumeTime=754"},
    };
    for (const auto& [item, path] : rows) {
        const auto link = page.cardLink(resuming, {0, item});
        EXPECT_EQ(link ? std::optional<std::string>(link->path()) : std::nullopt, path) << item;
        if (link) {
            EXPECT_TRUE(link->userInfoAs<analytics::LinkReferrer>()) << "the referrer survives the rewrite";
        }
    }
    // The same item in a section that does not ask for resume times keeps its plain path, although
    // progress for v0 exists.
    EXPECT_EQ(page.cardLink(plain, {0, 0})->path(), "/show/s/video/v0");
    const auto viewAll = page.cardLink(resuming, {1, 0});
    ASSERT_TRUE(viewAll);
    EXPECT_EQ(viewAll->path(), "/collection/cw") << "the view-all link is never rewritten";
    EXPECT_FALSE(viewAll->userInfoAs<analytics::LinkReferrer>());
}

TEST_F(AggregationProviderTest, ContinueWatchingCardsAsTheServicesSendThem) {
    // History keys are upper-case house numbers and the resolver reads links in lower case: the progress is still
    // found. A plain video path resolves to the player, not to a show naming a video, so it stays as it is.
    answerShowLookups();
    page.progress = std::make_shared<JEXProgressValuesModel>(
        JEXProgressValuesModel({{"HRBL0101", ProgressValue{64, false}}}, std::nullopt));
    // Both items have the same house number and differ only in the shape of their path, so the
    // path alone explains why one is rewritten and the other is not.
    const int resuming =
        add(Section::railCollection(collection("cw", "Continue",
                                               {video("a", "HRBL0101", "/show/harbour-lights/video/HRBL0101", "A"),
                                                video("b", "HRBL0101", "/video/HRBL0101", "B")}),
                                    Context::collection("continue_watching"), true));
    page.resumeSections = {resuming};
    // The rewritten path keeps the upper-case id of the original link; lower case is used for
    // reading the link, not for writing it.
    EXPECT_EQ(page.cardLink(resuming, {0, 0})->path(), "/show/harbour-lights/video/HRBL0101?play=1&resumeTime=64");
    EXPECT_EQ(page.cardLink(resuming, {0, 1})->path(), "/video/HRBL0101");
}

TEST_F(AggregationProviderTest, CarouselTest) {
    add(Section::header(collection("h", "H", {})));
    add(Section::featuredCollection(collection("f", "F", {})));
    add(Section::railCollection(collection("r", "R", {})));
    add(Section::playlistCollection(aggregation_test::playlistCategory("p", "P", {}), std::nullopt));
    // The loop runs from one before the first section to one past the last, so it covers the four
    // kinds and both outside neighbours.
    for (int i = -1; i <= 4; ++i) EXPECT_EQ(page.isCarousel(i), i == 1) << i;
}

// MARK: Rail analytics

TEST_F(AggregationProviderTest, CollectionRailContextsAndReferrers) {
    // The hero header is there to push the rail to index 1, so that a list position counting only
    // rails, which would be 0, is noticed.
    add(Section::header(collection("hero", "Hero", videos(2)), Context::collection("hero")));
    const int rail = add(Section::railCollection(collection("x", "Rail T", videos(2)), Context::collection("x")));
    const auto event = page.collectionEventContext(rail);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->title, "Rail T");
    EXPECT_EQ(event->context.collectionId(), "x");
    EXPECT_EQ(event->context.moduleId(), "collection-x");
    EXPECT_EQ(event->context.moduleLabel(), "Rail T");
    // A collection rail has no variant or recipe, and it reports them as empty text rather than
    // leaving them out.
    EXPECT_EQ(event->context.variantId(), "");
    EXPECT_EQ(event->context.moduleContext(), "app://screen/home");
    EXPECT_EQ(event->context.listPosition(), 1) << "the header counts";
    EXPECT_EQ(event->context.contentSource(), analytics::ContentSource::Orvio);
    ASSERT_EQ(event->context.items().size(), 2u);
    EXPECT_EQ(event->context.items()[1].contentId(), "v1");
    EXPECT_EQ(event->context.items()[1].recipeId(), "");

    const auto referrer = page.linkReferrer(rail, 1);
    ASSERT_TRUE(referrer);
    EXPECT_EQ(referrer->contentId(), "x");
    EXPECT_EQ(referrer->itemPosition(), 1);
    EXPECT_EQ(referrer->listPosition(), 1);
    EXPECT_EQ(referrer->moduleId(), "collection-x");
    EXPECT_EQ(referrer->recipeid(), "");
    EXPECT_EQ(page.collectionEventContext(0)->context.listPosition(), 0);
}

TEST_F(AggregationProviderTest, RecommendationRailsNumberRecipesTwoWays) {
    auto items = videos(4);
    // The rail has four cards and three recipes. The event skips this item, which has no content
    // id, and gives the remaining three r0, r1 and r2 in turn. The referrer goes by the card's
    // index on the rail, so card 1 is r1 although the event left it out, and card 3 has no recipe.
    items[1] = aggregation_test::video(std::nullopt, "HNx");  // no analytics content id
    const int recs = add(Section::railCollection(
        collection("r", "Recs", items),
        Context::recommendation(aggregation_test::module("mod", "var", "For you", {"r0", "r1", "r2"}))));
    const auto event = page.collectionEventContext(recs);
    ASSERT_TRUE(event);
    // Title and collection id come from the recommendation module, not from the collection, which
    // is called "Recs" and has the id "r".
    EXPECT_EQ(event->title, "For you");
    EXPECT_EQ(event->context.contentSource(), analytics::ContentSource::Recommendation);
    EXPECT_EQ(event->context.collectionId(), "mod");
    EXPECT_EQ(event->context.variantId(), "var");
    ASSERT_EQ(event->context.items().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(event->context.items()[i].recipeId(), "r" + std::to_string(i));
    EXPECT_EQ(page.linkReferrer(recs, 1)->recipeid(), "r1") << "the referrer counts the rail's own cards";
    // A recipe that does not exist is absent here, unlike the empty text a collection rail gives;
    // the referrer itself is still returned.
    EXPECT_EQ(page.linkReferrer(recs, 3)->recipeid(), std::nullopt);
    EXPECT_EQ(page.linkReferrer(recs, 3)->contentSource(), analytics::ContentSource::Recommendation);
}

TEST_F(AggregationProviderTest, PlaylistRailsReportTheirCategory) {
    const int playlists = add(
        Section::playlistCollection(aggregation_test::playlistCategory("cat", "Playlists", {"p1", std::nullopt, "p3"}),
                                    "7", Context::category("cat")));
    const auto event = page.collectionEventContext(playlists);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->title, "Playlists");
    EXPECT_EQ(event->context.moduleId(), "category-cat");
    // The playlist without an id is left out of the event, so p3 moves up to second place. The
    // referrer below still uses index 2 for the same card, because it counts the cards on the
    // rail.
    ASSERT_EQ(event->context.items().size(), 2u);
    EXPECT_EQ(event->context.items()[1].contentId(), "p3");
    EXPECT_EQ(event->context.items()[1].mediaType(), analytics::MediaType::Collection);
    EXPECT_EQ(page.linkReferrer(playlists, 2)->contentId(), "cat");
}

TEST_F(AggregationProviderTest, IncompleteAdoptersReportNothing) {
    // A category context is accepted for a playlist section but not for a collection rail, so this
    // section reports nothing, just like one with no context.
    const int category = add(Section::railCollection(collection("c", "C", videos(1)), Context::category("c")));
    const int noContext = add(Section::railCollection(collection("c", "C", videos(1))));
    const int rail = add(Section::railCollection(collection("c", "C", videos(1)), Context::collection("c")));
    for (int section : {category, noContext, 99, -1}) {
        EXPECT_FALSE(page.collectionEventContext(section)) << section;
        EXPECT_FALSE(page.linkReferrer(section, 0)) << section;
    }
    // The rail's own context is complete, so taking away the screen's uri is the only reason it
    // stops reporting.
    page.screenUri = std::nullopt;
    EXPECT_FALSE(page.collectionEventContext(rail));
    EXPECT_FALSE(page.linkReferrer(rail, 0));

    TestPageModel notAnalytics;
    notAnalytics.sectionList = page.sectionList;
    EXPECT_FALSE(notAnalytics.collectionEventContext(rail)) << "only screens that describe themselves report";
    EXPECT_FALSE(notAnalytics.linkReferrer(rail, 0));
    // The link itself is still given and only its referrer is missing, so cards open on pages
    // without analytics too.
    EXPECT_FALSE(notAnalytics.cardLink(rail, {0, 0})->userInfoAs<analytics::LinkReferrer>());
}

TEST(JEXViewAllDataSource, OnlyTheTitleComesFromTheLink) {
    // The three links separate a title, an empty title and no title: the first two give a text
    // item, the second with empty text, and the third gives none. Ring width and colours do not
    // depend on it.
    const JEXViewAllDataSource titled(JEXLink("/c", std::nullopt, std::string("View All"), std::nullopt, {}));
    const JEXViewAllDataSource empty(JEXLink("/c", std::nullopt, std::string(), std::nullopt, {}));
    const JEXViewAllDataSource untitled(JEXLink("/c"));
    EXPECT_EQ(titled.primaryTextStyleItem(),
              (TextStyleItem{"View All", design::VELTextStyleName::bodyBold, ui::Color::white()}));
    EXPECT_EQ(empty.primaryTextStyleItem()->text, "");
    EXPECT_FALSE(untitled.primaryTextStyleItem());
    EXPECT_EQ(untitled.ringStrokeWidth(), 3.0);
    EXPECT_EQ(untitled.focusedColor(), titled.focusedColor());
    EXPECT_EQ(untitled.defaultRingStrokeColor(), ui::Color::white());
}

}  // namespace
}  // namespace orvio
