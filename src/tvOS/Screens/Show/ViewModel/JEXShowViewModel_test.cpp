// The show page's model: sections, rows and sizes, series and progress updates, the more-like-this items and
// their links, the summary's texts and buttons, the rails' cards and video information, the analytics context and
// the series selector's model.
#include <gtest/gtest.h>

#include "shared/Testing/AppTest.h"
#include "tvOS/Screens/Show/SeriesSelector/JEXSeriesSelectorViewModel.h"
#include "tvOS/Screens/Show/ShowTestSupport.h"
#include "tvOS/Screens/Show/ViewModel/JEXShowViewModel.h"

namespace orvio {
namespace {

using showtest::decodeShow;
using showtest::relatedJson;
using showtest::seriesJson;
using showtest::showJson;
using showtest::standardShowJson;
using showtest::videoJson;
using Section = JEXShowSectionType;
using SeriesType = JEXShowSeriesType;

// Each test builds its model from JSON text through the decoder, so an expected value depends on
// the decoding as well as on the view model. Nothing is shared between tests except the
// placeholder that empty() returns.
class ShowViewModelTest : public testing::AppTest {
protected:
    std::shared_ptr<JEXShowViewModel> make(const std::string& json) {
        return std::make_shared<JEXShowViewModel>(decodeShow(json));
    }
    std::shared_ptr<JEXShowViewModel> standard() { return make(standardShowJson()); }
    // The map is keyed by video id, such as "DOC101" or "H1". The result points to const, so a
    // test that wants other progress builds a new provider and hands it to the model.
    static std::shared_ptr<const ProgressValuesProvider> progress(std::map<std::string, ProgressValue> values) {
        return std::make_shared<const JEXProgressValuesModel>(std::move(values), std::nullopt);
    }
    // Gives one count for each section in the order of sections(), so entry 0 belongs to the
    // summary, 2 to the episodes and 5 to more-like-this.
    static std::vector<int> rows(const JEXShowViewModel& vm) {
        std::vector<int> out;
        for (const auto& s : vm.sections()) out.push_back(vm.mainRowCount(s));
        return out;
    }
};

// A section without content stays in the list with zero rows; it is not removed, so positions hold
// for any show.
TEST_F(ShowViewModelTest, SectionsAreFixedAndEmptyOnesHaveNoRows) {
    const auto& empty = *JEXShowViewModel::empty();
    // The order matters beyond this check: main item sizes, index sets and the section of an index
    // path all use these positions, with episodes at 2, extras at 3, show extras at 4 and
    // more-like-this at 5.
    EXPECT_EQ(empty.sections(),
              (std::vector<Section>{
                  Section::summary(), Section::unavailableMessage(), Section::seriesContainer(SeriesType::episodes),
                  Section::seriesContainer(SeriesType::extras), Section::featureExtras(), Section::moreLikeThis()}));
    // The summary alone keeps its row when there is no show.
    EXPECT_EQ(rows(empty), (std::vector<int>{1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(empty.showSlug(), "");
    EXPECT_FALSE(empty.heroImageUrl());
    EXPECT_TRUE(empty.isAvailableShow());
    EXPECT_FALSE(empty.summary().buttons) << "the placeholder shows no buttons";
    // This model has no show either, yet it does not count as the placeholder, so isEmpty() cannot
    // tell whether a show was decoded.
    EXPECT_FALSE(std::make_shared<JEXShowViewModel>(std::nullopt)->isEmpty()) << "recognised by identity only";

    auto vm = standard();
    vm->updateMoreLikeThis(showtest::decodeShows({relatedJson(7, "nurses")}));
    // With related shows added, every section but the message has its row; entry 1 stays 0 because
    // this show carries no unavailable message.
    EXPECT_EQ(rows(*vm), (std::vector<int>{1, 0, 1, 1, 1, 1}));
    // The message and one episode are the only content here, giving a row at positions 1 and 2.
    // The message does not hide the episodes.
    auto unavailable = make(showJson(R"("id":1,"unavailableMessage":"Not in your region")",
                                     R"("selectedSeries":)" + seriesJson("1", videoJson("A1"))));
    EXPECT_EQ(rows(*unavailable), (std::vector<int>{1, 1, 1, 0, 0, 0})) << "other sections keep their own rules";
    EXPECT_EQ(unavailable->unavailableMessage(), "Not in your region");
    EXPECT_EQ(Section::seriesContainer(SeriesType::extras).cellId(), "JEXShowSeriesContainer_Id");
    EXPECT_EQ(Section::moreLikeThis().cellId(), "JEXShowMoreLikeThisContainer_Id");
}

TEST_F(ShowViewModelTest, SizesAndPositions) {
    const auto& vm = *JEXShowViewModel::empty();
    // Each pair is a position and the size expected for a width of 1920. Positions 6 and -1 lie
    // outside the six sections and give a zero size instead of failing.
    const std::vector<std::pair<std::int64_t, ui::Size>> mains{{0, {1920, 736}}, {1, {1920, 120}}, {2, {1920, 850}},
                                                               {4, {1920, 850}}, {5, {1920, 500}}, {6, {0, 0}},
                                                               {-1, {0, 0}}};
    for (const auto& [position, size] : mains) EXPECT_EQ(vm.mainItemSize(position, 1920), size) << position;
    EXPECT_EQ(vm.railItemSize(Section::moreLikeThis()), (ui::Size{375, 340}));
    EXPECT_EQ(vm.railItemSize(Section::featureExtras()), (ui::Size{405, 260}));
    EXPECT_FLOAT_EQ(vm.seriesRail(SeriesType::episodes).height, 264.0f);
    EXPECT_FLOAT_EQ(vm.moreLikeThisRail().height, 345.0f);
    // The sections go in as 5 and then 3 but come back as {3, 5}: the result is in ascending
    // order, not in the order of the argument.
    EXPECT_EQ(vm.sectionIndexSet({Section::moreLikeThis(), Section::seriesContainer(SeriesType::extras)}),
              (std::vector<int>{3, 5}));
}

// The show's own thumbnail counts for a feature only; any other case here takes the picture of the
// selected series.
TEST_F(ShowViewModelTest, HeroImageComesFromAFeatureOrElseTheDisplayedSeries) {
    const auto series = R"("selectedSeries":)" + seriesJson("1", videoJson("A1"));
    struct Case {
        std::string fields;
        std::optional<std::string> url;
    };
    // The "/i/" part of the source path becomes "/1920/" in the result, as in /i/film.jpg to
    // /1920/film.jpg. The last case has a thumbnail of its own, but as a series it still shows
    // s1.jpg.
    const std::vector<Case> cases{
        {R"("type":"feature","thumbnail":"https://img.example/i/film.jpg")", "https://img.example/1920/film.jpg"},
        {R"("type":"feature")", "https://img.example/1920/s1.jpg"},
        {R"("type":"series","thumbnail":"https://img.example/i/show.jpg")", "https://img.example/1920/s1.jpg"},
    };
    for (const auto& c : cases) {
        // The model is a temporary that ends with this statement, so the address is copied into a
        // local before it is compared.
        const auto url = make(showJson(c.fields, series))->heroImageUrl();
        EXPECT_EQ(url ? std::optional(url->absoluteString()) : std::nullopt, c.url) << c.fields;
    }
    // With no selected series there is nothing to fall back on, and the hero is absent.
    EXPECT_FALSE(make(showJson(R"("type":"series")"))->heroImageUrl());
}

// The standard show has the episodes DOC101 and DOC102 and the extra DOCX1 in its selected series,
// and DOCE1 as an extra of the show itself. Updates reach the first group but not the last.
TEST_F(ShowViewModelTest, SeriesChangesAndProgressRebuildOnlyTheDisplayedSeries) {
    auto vm = standard();
    EXPECT_EQ(vm->seriesRail(SeriesType::episodes).count, 2);
    EXPECT_EQ(vm->seriesRail(SeriesType::extras).count, 1);
    // Without a type the rail is empty and untitled; it does not fall back to the episodes.
    EXPECT_EQ(vm->seriesRail(std::nullopt).count, 0);
    EXPECT_EQ(vm->seriesRail(SeriesType::episodes).title, "Series 1");
    EXPECT_EQ(vm->seriesRail(SeriesType::extras).title, "Extras");
    EXPECT_FALSE(vm->seriesRail(std::nullopt).title);
    // "Episodes" is the title when no series is there to name the rail; with one, its subtitle
    // "Series 1" is used.
    EXPECT_EQ(JEXShowViewModel::empty()->seriesRail(SeriesType::episodes).title, "Episodes");

    // Both ids get an entry, so a missing percentage on DOCE1's card below cannot come from a
    // missing value.
    vm->updateProgressProvider(progress({{"DOC101", {900, true}}, {"DOCE1", {60, false}}}));
    const auto card = vm->seriesVideoCardViewDataSource(SeriesType::episodes, 0);
    ASSERT_TRUE(card);
    // 900 seconds of a 30 minute video is 900 / 1800 = 0.5. The -1 makes an absent percentage fail
    // the comparison without reading an empty optional.
    EXPECT_FLOAT_EQ(card->progressPercentage().value_or(-1), 0.5f) << "the done flag is not consulted";
    EXPECT_FALSE(vm->featureVideoCardViewDataSource(0)->progressPercentage()) << "show extras keep their provider";

    // A record without a selected series empties both rails but keeps the displayed series (and its hero).
    vm->updateDisplayedSeries(std::nullopt);
    EXPECT_EQ(vm->seriesRail(SeriesType::episodes).count, 0);
    EXPECT_EQ(vm->seriesRail(SeriesType::extras).count, 0);
    // The displayed series is kept apart from the rails' videos, which is why its subtitle and
    // picture outlive the emptied rails.
    EXPECT_EQ(vm->displayedSeries()->fields().displaySubtitle, "Series 1");
    EXPECT_EQ(vm->heroImageUrl()->absoluteString(), "https://img.example/1920/s1.jpg");
}

TEST_F(ShowViewModelTest, ItemLinksAndCardDataSourcesAreAbsentOutOfRange) {
    auto vm = standard();
    const auto episodes = Section::seriesContainer(SeriesType::episodes);
    // Index 1 is the second episode. The section picks the list, so the same index leads to
    // another video in another section.
    EXPECT_EQ(vm->videoLink(1, episodes)->path(), "/video/DOC102");
    EXPECT_EQ(vm->videoLink(0, Section::featureExtras())->path(), "/video/DOCE1");
    // With two episodes, 2 is the first index past the end. Links and card data sources share the
    // same bounds, so a cell never gets one without the other here.
    for (const std::int64_t index : {-1, 2, 5}) {
        EXPECT_FALSE(vm->videoLink(index, episodes)) << index;
        EXPECT_FALSE(vm->seriesVideoCardViewDataSource(SeriesType::episodes, index)) << index;
    }
    // The summary has a row but no videos, so even index 0 gives no link.
    EXPECT_FALSE(vm->videoLink(0, Section::summary()));
    EXPECT_FALSE(vm->moreLikeThisLink(0)) << "no related shows yet";
    EXPECT_FALSE(JEXShowViewModel::empty()->featureVideoCardViewDataSource(0));
}

TEST_F(ShowViewModelTest, MoreLikeThisSkipsUnusableShowsButAnalyticsListsThemAll) {
    auto vm = standard();
    EXPECT_EQ(vm->moreLikeThisRail().count, 0);
    EXPECT_EQ(vm->moreLikeThisRail().title, "More like this");
    // Three shows with three roles: nurses is usable, vets is made unusable by the false argument,
    // and medics is written out by hand so that it has no id.
    const auto related = showtest::decodeShows(
        {relatedJson(7, "nurses"), relatedJson(8, "vets", false),
         R"({"_entity":"show","slug":"medics","title":"Medics","thumbnail":"https://img.example/i/m.jpg",)"
         R"("status":{"title":"New","theme":"live"},"_links":{"self":{"href":"/show/medics"}}})"});
    vm->updateMoreLikeThis(related);
    ASSERT_EQ(vm->moreLikeThisRail().count, 2);
    // The full list keeps vets while the card models drop it, so the two must not share an index:
    // medics is 2 in the first and 1 in the second.
    EXPECT_EQ(vm->relatedShows()->size(), 3u);
    EXPECT_EQ(vm->moreLikeThisViewModels()->at(1).link().path(), "/show/medics") << "the next usable show moves up";
    EXPECT_EQ(vm->moreLikeThisViewModels()->at(0).link().imageResource(), "https://img.example/1280/nurses.jpg");

    const auto card = vm->moreLikeThisCardViewDataSource(1);
    EXPECT_EQ(card->primaryTextStyleItem()->text, "Medics");
    // A show without a second line gives a text of one space, not an empty or absent one.
    EXPECT_EQ(card->secondaryTextStyleItem()->text, " ");
    EXPECT_EQ(card->statusItem()->kind(), JEXStatusTheme::Kind::live);
    EXPECT_EQ(card->preferredAccessibilityText(), "Medics. New");
    // The separator stays even when nothing follows it, so the spoken text ends in a dot and a
    // space.
    EXPECT_EQ(vm->moreLikeThisCardViewDataSource(0)->preferredAccessibilityText(), "nurses. ");
    // The bound is the number of cards, not of related shows: index 2 exists in the full list but
    // has no card.
    EXPECT_FALSE(vm->moreLikeThisCardViewDataSource(2));

    // The tapped link carries a referrer built for this tap. Its position is the one in the rail,
    // 1 for medics, not the 2 of the full list.
    const auto link = vm->moreLikeThisLink(1);
    ASSERT_TRUE(link);
    const auto* referrer = link->userInfoAs<analytics::LinkReferrer>();
    ASSERT_NE(referrer, nullptr);
    EXPECT_EQ(referrer->itemPosition(), 1);
    EXPECT_EQ(referrer->modulecontext(), "orvio://show/doctors");
    // The analytics label is capitalised differently from the rail's title "More like this", so
    // one cannot stand in for the other.
    EXPECT_EQ(referrer->moduleLabel(), "More Like This");
    EXPECT_EQ(link->accessibilityText(), link->title());
    EXPECT_FALSE(vm->moreLikeThisViewModels()->at(1).link().userInfoAs<analytics::LinkReferrer>())
        << "the card keeps its own link";
    // Without a slug the context keeps its prefix and ends there; it does not become absent.
    EXPECT_EQ(vm->moreLikeThisViewModels()
                  ->at(0)
                  .linkWithLinkReferrer(3, std::nullopt)
                  .userInfoAs<analytics::LinkReferrer>()
                  ->modulecontext(),
              "orvio://show/");

    // Analytics reads the full list, so item 1 is vets, which has no card. The first argument is
    // passed through as the list position.
    const auto context = vm->collectionEventContext(5, std::string("doctors"));
    ASSERT_EQ(context.items().size(), 3u);
    // Medics has no id and still takes its place with an empty one, which keeps the later
    // positions right.
    EXPECT_EQ(context.items()[2].contentId(), "") << "a show without id";
    EXPECT_EQ(context.items()[1].contentId(), "8");
    EXPECT_EQ(context.listPosition(), 5);
    EXPECT_EQ(context.moduleContext(), "orvio://show/doctors");

    // Absent and empty differ: nullopt leaves the two cards in place, while an empty list removes
    // them and with them the section's row.
    vm->updateMoreLikeThis(std::nullopt);
    EXPECT_EQ(vm->moreLikeThisRail().count, 2) << "an absent list changes nothing";
    vm->updateMoreLikeThis(std::vector<restkit::Show>{});
    EXPECT_EQ(vm->mainRowCount(Section::moreLikeThis()), 0);
}

TEST_F(ShowViewModelTest, SummaryTextsAndAccessibilityTitle) {
    auto doctors = make(showJson(
        R"("id":42,"type":"series","status":{"title":"New","theme":"default"},"captions":true,"classification":"PG",)"
        R"("phrases":{"channel":["Classic"],"genre":["Drama","Comedy","Crime"],"theme":["Family"]},)"
        R"("participants":[{"title":"Host","list":"Various"},{"title":"Cast"}])"));
    // The channel comes before the genres, and of the five phrases given only the first three in
    // that order appear.
    EXPECT_EQ(doctors->summary().contextualPhrases, (std::vector<std::string>{"Classic", "Drama", "Comedy"}));
    // The JSON does set captions and a classification, so it is the type "series" that holds both
    // badges back.
    EXPECT_FALSE(doctors->summary().closedCaption) << "only a feature shows badges";
    EXPECT_FALSE(doctors->summary().classification);
    EXPECT_EQ(doctors->summary().hostDirector, (JEXShowViewModel::HostDirector{"Host", "Various"}));
    EXPECT_FALSE(doctors->summary().cast) << "an entry without names gives no line";
    // The status joins the title with a comma, while the larger parts are joined by " . ".
    EXPECT_EQ(doctors->summary().accessibilityTitle, "Doctors, New . Genre: Classic, Drama, Comedy");

    // The captions and the code are given on the show, but the advice is given on its highlight
    // video, so a film's summary draws on both records.
    auto film = make(showJson(R"("type":"feature","captions":true,"classification":"PG")",
                              R"("highlightVideo":)" + videoJson("F1", R"("classificationAdvice":"Mild themes")")));
    EXPECT_EQ(film->summary().closedCaption->iconName, "Rating_Closed_Captions");
    EXPECT_EQ(film->summary().classification->code, "PG");
    EXPECT_EQ(film->summary().classificationAdvice, "Mild themes");
    // The classification's wording is read back from the summary, so this fixes the order and the
    // separators of the parts, not that wording.
    EXPECT_EQ(film->summary().accessibilityTitle, "Doctors . closed captions available . " +
                                                      *film->summary().classification->accessibilityText +
                                                      " . Mild themes");
    // A code that is not recognised gives no badge, even on a feature.
    EXPECT_FALSE(make(showJson(R"("type":"feature","classification":"X")"))->summary().classification);
    // Genres alone are not enough: without a title there is no spoken title at all.
    EXPECT_FALSE(std::make_shared<JEXShowViewModel>(decodeShow(R"({"_entity":"show","phrases":{"genre":["A"]}})"))
                     ->summary()
                     .accessibilityTitle);
}

TEST_F(ShowViewModelTest, TvButtonsFollowPlayabilityProgressSeriesAndWatchlist) {
    // highlightExtra is added to the highlight video's JSON. No progress means the provider is
    // left alone, and no playPath means no play button is expected.
    struct Case {
        const char* name;
        std::string highlightExtra;
        std::optional<ProgressValue> progress;
        std::vector<std::string> titles;
        std::optional<std::string> playPath;
    };
    // 620 seconds not done gives "Resume" and resumeTime=620, while 620 seconds done gives "Watch"
    // and the plain path. Here the done flag decides, unlike on a card's progress bar.
    const std::vector<Case> cases{
        {"watch", "", std::nullopt, {"Watch", "2 Series", "Add to Watchlist"}, "/video/H1"},
        {"resume",
         "",
         ProgressValue{620, false},
         {"Resume", "2 Series", "Add to Watchlist"},
         "/video/H1?play=0&resumeTime=620"},
        {"done", "", ProgressValue{620, true}, {"Watch", "2 Series", "Add to Watchlist"}, "/video/H1"},
        {"not playable", R"("playable":false)", std::nullopt, {"2 Series", "Add to Watchlist"}, std::nullopt},
        {"unavailable",
         R"("unavailableMessage":"Expired")",
         std::nullopt,
         {"2 Series", "Add to Watchlist"},
         std::nullopt},
    };
    // Two series are needed for the "2 Series" button; the last part of this test shows that a
    // single one gives none.
    const auto series = seriesJson("1", videoJson("A1")) + "," + seriesJson("2", videoJson("B1"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string highlight = videoJson("H1", c.highlightExtra);
        auto vm = make(showJson(R"("id":1)", R"("highlightVideo":)" + highlight + R"(,"seriesList":[)" + series + "]"));
        // Progress arrives after the model is built, so the summary must be read after this line
        // to see it.
        if (c.progress) vm->updateProgressProvider(progress({{"H1", *c.progress}}));
        const auto buttons = vm->summary().buttons;
        ASSERT_TRUE(buttons);
        EXPECT_EQ(buttons->style, JEXShowTVButtonStyle::iconButton);
        std::vector<std::string> titles;
        for (const auto& l : buttons->links) titles.push_back(l.title().value_or(""));
        EXPECT_EQ(titles, c.titles);
        // The front link is the play button only when the video can be played; otherwise it is the
        // series button and is not checked here.
        if (c.playPath) {
            EXPECT_EQ(buttons->links.front().path(), *c.playPath);
            EXPECT_EQ(buttons->links.front().imageResource(), "play_filled/vector");
        }
        // The watchlist button comes last whatever stands before it.
        EXPECT_EQ(buttons->links.back().path(), "/updateWatchlistSetting");
    }

    auto vm = make(showJson(R"("id":1)", R"("seriesList":[)" + seriesJson("1", videoJson("A1")) + "]"));
    EXPECT_EQ(vm->summary().buttons->links.size(), 1u) << "one series, no play: the watchlist alone";
    // Adding and removing use the same path; the title and the icon are what change.
    vm->updateWatchlistStatus(true);
    const auto remove = vm->summary().buttons->links.back();
    EXPECT_EQ(remove.title(), "Remove from Watchlist");
    EXPECT_EQ(remove.imageResource(), "playlist_add_tick/vector");
    EXPECT_EQ(remove.path(), "/updateWatchlistSetting");
}

TEST_F(ShowViewModelTest, ACardSpeaksItsPartsAndShowsItsDuration) {
    // E1 carries every optional part, while the live stream L1 has a null spoken duration, so the
    // two cards show a full text and a sparse one.
    auto vm = make(showJson(
        R"("id":1)",
        R"("selectedSeries":)" +
            seriesJson("1", videoJson("E1", R"("captions":true,"classification":"M","availability":"Until May")") +
                                "," + videoJson("L1", R"("displayDurationAccessible":null)", "livestream"))));
    const auto episode = vm->seriesVideoCardViewDataSource(SeriesType::episodes, 0);
    const auto overlay = episode->richMediaOverlayType();
    // The overlay speaks "duration. 30 minutes" with a dot, whereas the card's full text below
    // says "duration 30 minutes".
    EXPECT_EQ(overlay, JEXRichMediaType::large(std::nullopt, "30m", "duration. 30 minutes"));
    EXPECT_TRUE(episode->isVerticalLayout());
    const auto spoken = *episode->preferredAccessibilityText();
    // Only the start and the end are fixed, because the classification's wording stands between
    // them.
    EXPECT_TRUE(spoken.starts_with("Episode E1 , closed captions available , ")) << spoken;
    EXPECT_TRUE(spoken.ends_with(" , About E1 , duration 30 minutes , Until May")) << spoken;

    const auto live = vm->seriesVideoCardViewDataSource(SeriesType::episodes, 1);
    EXPECT_TRUE(live->richMediaOverlayType().isNone());
    // Absent captions, classification and availability vanish together with their separators, but
    // the word "duration" and its space stay when the value is null.
    EXPECT_EQ(live->preferredAccessibilityText(), "Episode L1 , About L1 , duration ");
}

TEST_F(ShowViewModelTest, VideoInfoFollowsTheSectionAndTheTypeArgument) {
    auto vm = standard();
    // The path is section and then item: section 2 is the episodes container and item 1 its second
    // video, DOC102.
    const ui::IndexPath episodes{2, 1};
    EXPECT_EQ(vm->videoInfo(SeriesType::episodes, episodes).title, "Episode DOC102");
    EXPECT_EQ(vm->videoInfo(SeriesType::extras, ui::IndexPath{2, 0}).title, "Episode DOCX1") << "the type decides";
    // A series section needs the type to choose a list, so without one the information is empty.
    // The show extras in section 4 do without it.
    EXPECT_FALSE(vm->videoInfo(std::nullopt, episodes).title);
    EXPECT_EQ(vm->videoInfo(std::nullopt, ui::IndexPath{4, 0}).description, "About DOCE1") << "show extras";
    // Sections 0, 1 and 5 exist but hold no videos, and 9 lies past the last one; all four give
    // empty information.
    for (const int section : {0, 1, 5, 9}) {
        EXPECT_FALSE(vm->videoInfo(SeriesType::episodes, ui::IndexPath{section, 0}).title) << section;
    }
    EXPECT_FALSE(vm->videoInfo(SeriesType::episodes, std::nullopt).title);
    EXPECT_FALSE(vm->videoInfo(SeriesType::episodes, ui::IndexPath{2, 7}).title);
}

TEST_F(ShowViewModelTest, AnalyticsContext) {
    auto vm = make(showJson(R"("id":42)"));
    // The id is a number in the JSON and text here, and the three id getters agree on it.
    EXPECT_EQ(vm->id(), "42");
    EXPECT_EQ(vm->programId(), "42");
    EXPECT_EQ(vm->renderContextId(), "42");
    EXPECT_EQ(vm->href(), "/show/doctors");
    EXPECT_EQ(vm->uri(), "orvio://show/doctors");
    EXPECT_EQ(vm->canonicalUrl(), std::string(JEXConfig::analyticsBaseUri) + "/show/doctors");
    EXPECT_EQ(vm->gTitle(), "Doctors");
    EXPECT_EQ(vm->contentType(), "show");
    EXPECT_EQ(vm->screenType(), "Show");
    EXPECT_EQ(vm->renderContextType(), analytics::MediaType::Show);

    // A link without the slash must give the same form, so only a slash may be cut and not simply
    // the first character.
    auto noSlash = std::make_shared<JEXShowViewModel>(
        decodeShow(R"({"_entity":"show","id":1,"_links":{"self":{"href":"show/x"}}})"));
    EXPECT_EQ(noSlash->uri(), "orvio://show/x");
    const auto& empty = *JEXShowViewModel::empty();
    // What comes from the show is absent on the placeholder, while the screen type is fixed.
    EXPECT_FALSE(empty.id());
    EXPECT_FALSE(empty.gTitle());
    EXPECT_FALSE(empty.canonicalUrl());
    EXPECT_FALSE(empty.uri());
    EXPECT_EQ(empty.screenType(), "Show");
}

TEST_F(ShowViewModelTest, SeriesSelectorModel) {
    auto vm = standard();
    // The selector takes its series and heading from the show's model: two series and the title
    // "Doctors".
    const auto selector = JEXSeriesSelectorViewModel::forShow(*vm);
    EXPECT_EQ(selector->railItemCount(), 2);
    EXPECT_EQ(selector->mainCVCount(), 1);
    EXPECT_EQ(selector->headingText(), "Doctors");
    EXPECT_FLOAT_EQ(selector->railCollectionViewHeight(), 265.0f);
    EXPECT_EQ(selector->link(1)->path(), "/show/doctors/series/2");
    EXPECT_FALSE(selector->link(2));
    EXPECT_EQ(selector->videoInfoTitle(0), "Series 1");
    const auto card = selector->cardViewDataSource(0);
    EXPECT_EQ(card->imagePath(), "https://img.example/1280/s1.jpg");
    // The spoken text joins the show's title, the series title and the description.
    EXPECT_EQ(card->preferredAccessibilityText(), "Doctors. Series 1. Season 1 of Doctors");
    EXPECT_FALSE(card->statusItem());
    EXPECT_EQ(JEXSeriesSelectorViewModel::empty()->mainCVCount(), 0);
    EXPECT_FALSE(JEXSeriesSelectorViewModel::empty()->headingText());

    // This series has no title of its own and no self link, which tests both gaps at once.
    const auto bare =
        json::decode<restkit::Series>(std::string_view(R"({"id":"x","showTitle":"A","description":"B","_links":{}})"));
    ASSERT_TRUE(bare);
    JEXSeriesSelectorViewModel one({*bare});
    // The missing title goes together with its separator, giving "A. B" and not "A. . B".
    EXPECT_EQ(one.cardViewDataSource(0)->preferredAccessibilityText(), "A. B");
    EXPECT_FALSE(one.link(0)) << "a series without link cannot be chosen";
}

}  // namespace
}  // namespace orvio
