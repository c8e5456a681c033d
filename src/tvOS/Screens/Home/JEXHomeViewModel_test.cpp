// The Home screen's model: the order of its sections for each mix of user data, blocked collections, the
// continue-watching rail's view-all flag and progress rules, the now/next configuration, and its analytics values.
#include "tvOS/Screens/Home/JEXHomeViewModel.h"

#include <gtest/gtest.h>

#include "shared/Models/JEXProgressValuesModel.h"
#include "shared/Testing/AppTest.h"
#include "tvOS/Components/Testing/BrowsePageFixtures.h"
#include "tvOS/Testing/AppManagersTest.h"

namespace orvio {
namespace {

using testing::collectionJson;
using testing::pageJson;
using testing::videoJson;

// The header collection "Featured" has no items, and its id 100 differs from the catalogue ids
// used in the tests.
restkit::Category homeViewModelPage(std::vector<std::string> collections) {
    return testing::decodeFixture<restkit::Category>(
        pageJson("Home", "/home", collectionJson("Featured", "100", {}), std::move(collections)));
}

// Flattens the sections into strings so that a whole page can be compared at once; a section that
// is neither a header nor a mixed collection is left out.
std::vector<std::string> homeViewModelTitles(const JEXHomeViewModel& vm) {
    std::vector<std::string> out;
    for (const auto& s : vm.sections()) {
        if (s.isHeader()) {
            out.push_back("<header>");
        } else if (const auto* c = s.asMixedCollection()) {
            // A rail whose view-all flag is forced gets the suffix, as in "Continue Watching+all".
            // The cast is dereferenced unchecked, so a mixed collection is expected to be a rail
            // here.
            out.push_back(c->title + (s.as<aggsection::RailCollection>()->forceViewAll ? "+all" : ""));
        }
    }
    return out;
}

// The two counts are independent: `homeProgress(8, 7)` has progress entries CW0 to CW7 but only
// seven videos, which is how the tests reach states where progress and items disagree.
std::shared_ptr<const JEXProgressValuesModel> homeProgress(int values, int items) {
    std::map<std::string, ProgressValue> progress;
    for (int i = 0; i < values; ++i) progress["CW" + std::to_string(i)] = {10, false};
    return std::make_shared<const JEXProgressValuesModel>(progress, testing::videoItems(items, "CW"));
}

// GoogleTest builds a new fixture for each test, so configuration and updater state do not carry
// over from one test to the next.
class JEXHomeViewModelTest : public testing::WithAppManagers<testing::AppTest> {
protected:
    std::shared_ptr<JEXHomeViewModel> make(std::vector<std::string> collections = {
                                               collectionJson("Latest", "101", {videoJson("E1")}),
                                               collectionJson("Drama", "102", {videoJson("E2")})}) {
        return JEXHomeViewModel::make(homeViewModelPage(std::move(collections)), filterConfig, updater);
    }

    std::shared_ptr<JEXConfig> filterConfig = configFixture.make({.unitTestHost = false, .withRemote = true});
    // Passed to the models in place of the shared updater, so a test can read what an `update`
    // configured.
    std::shared_ptr<NowNextUpdater> updater = NowNextUpdater::make();
};

// Each row gives the viewer's data and the titles expected in page order. The rows with counts pin
// the view-all flag: 8 values with 7 items set it, while 8 with 8 and 7 with 3 do not, so having
// fewer items than values is not enough by itself.
TEST_F(JEXHomeViewModelTest, SectionsForEachMixOfUserData) {
    struct Case {
        const char* name;
        std::shared_ptr<const ProgressValuesProvider> progress;
        bool watchlist;
        bool recommendations;
        std::vector<std::string> titles;
    };
    const auto cw = homeProgress(1, 1);
    const Case cases[] = {
        {"nothing", nullptr, false, false, {"<header>", "Latest", "Drama"}},
        {"everything",
         cw,
         true,
         true,
         {"<header>", "Continue Watching", "Watchlist", "Latest", "Recommended", "Drama"}},
        {"progress without items", homeProgress(3, 0), false, false, {"<header>", "Latest", "Drama"}},
        {"8 values, 7 items: view all",
         homeProgress(8, 7),
         false,
         false,
         {"<header>", "Continue Watching+all", "Latest", "Drama"}},
        {"8 values, 8 items", homeProgress(8, 8), false, false, {"<header>", "Continue Watching", "Latest", "Drama"}},
        {"7 values, 3 items", homeProgress(7, 3), false, false, {"<header>", "Continue Watching", "Latest", "Drama"}},
        {"recommendations only", nullptr, false, true, {"<header>", "Latest", "Recommended", "Drama"}},
    };
    for (const auto& c : cases) {
        // A new model for each row keeps one row's data out of the next.
        auto vm = make();
        std::optional<restkit::MixedCollection> recentlyViewed;
        // The rail is derived from the same provider that is passed to `update`, so its items and
        // progress belong together. Without a provider both stay absent.
        if (c.progress) recentlyViewed = c.progress->asAggregationModel();
        std::optional<restkit::MixedCollection> watchlist;
        if (c.watchlist) watchlist = restkit::MixedCollection("Watchlist", std::nullopt, testing::videoItems(2));
        std::optional<restkit::MixedCollection> recs;
        if (c.recommendations)
            recs = restkit::MixedCollection("Recommended", std::nullopt, testing::videoItems(1, "R"));
        vm->update(recentlyViewed, watchlist, c.progress, {}, recs, std::nullopt);
        // The row's name is printed on failure, since the loop would otherwise not tell which row
        // broke.
        EXPECT_EQ(homeViewModelTitles(*vm), c.titles) << c.name;
    }
}

TEST_F(JEXHomeViewModelTest, ContinueWatchingNeedsAProgressModelAndEmptyRailsAreLeftOut) {
    auto vm = make();
    // Items but no progress provider; an empty watchlist; empty recommendations with a module.
    restkit::RecommendationModuleV3 module;
    module.moduleid = "m1";
    vm->update(restkit::MixedCollection("Continue Watching", std::nullopt, testing::videoItems(2, "CW")),
               restkit::MixedCollection("Watchlist", std::nullopt, {}), nullptr, {},
               restkit::MixedCollection("Recommended", std::nullopt, {}), module);
    // Only the catalogue is left: items without a progress provider make no rail, nor does a
    // collection that is present but empty, and a module alone does not bring the recommendations
    // in.
    EXPECT_EQ(homeViewModelTitles(*vm), (std::vector<std::string>{"<header>", "Latest", "Drama"}));
}

TEST_F(JEXHomeViewModelTest, BlockedCollectionsAreSkippedAndTheNextBecomesTheFirstRail) {
    // Set before the model is made, so that the constructor's build and the rebuild in `update`
    // both run with the block in place.
    configFixture.remote->set("blockedCollections", R"({"collectionIds":["101"]})");
    // Only 101 is blocked. "Drama" and "Comedy" show that an empty catalogue rail stays, unlike an
    // empty user rail, and "No id" that a collection without an id is not taken for a blocked one.
    auto vm = make({collectionJson("Latest", "101", {videoJson("E1")}), collectionJson("Drama", "102", {}),
                    collectionJson("No id", std::nullopt, {}), collectionJson("Comedy", "103", {})});
    restkit::RecommendationModuleV3 module;
    module.moduleid = "m1";
    vm->update(std::nullopt, std::nullopt, nullptr, {},
               restkit::MixedCollection("Recommended", std::nullopt, testing::videoItems(1, "R")), module);
    // Recommendations follow the first rail that is left, not the first in the category: with
    // "Latest" gone they come after "Drama".
    EXPECT_EQ(homeViewModelTitles(*vm),
              (std::vector<std::string>{"<header>", "Drama", "Recommended", "No id", "Comedy"}));
    // Index 2 is the recommendations rail, after the header at 0 and "Drama" at 1.
    const auto& context = vm->sections()[2].analyticsContext();
    // An assertion rather than an expectation, because the next line dereferences the context.
    ASSERT_TRUE(context && context->asRecommendation());
    EXPECT_EQ(context->asRecommendation()->module->moduleid, "m1");
}

TEST_F(JEXHomeViewModelTest, ProgressAndResumeTimeBelongToTheContinueWatchingRailFoundByTitle) {
    auto vm = make({collectionJson("Continue Watching", "101", {videoJson("E1")}), collectionJson("Drama", "102", {})});
    // Without a continue-watching rail, the catalogue rail of the same title gets them.
    vm->update(restkit::MixedCollection("Continue Watching", std::nullopt, {}), std::nullopt, nullptr, {}, std::nullopt,
               std::nullopt);
    // The header takes section 0, so the first catalogue rail is section 1.
    EXPECT_EQ(vm->continueWatchingModelSection(), 1);
    EXPECT_TRUE(vm->shouldCardsDisplayProgress(1));
    EXPECT_TRUE(vm->shouldCardsIncludeResumeTime(1));
    EXPECT_FALSE(vm->shouldCardsDisplayProgress(2));
    // The page has sections 0 to 2, so these are an index below the range, the header, which is no
    // rail, and the first index past the end.
    for (int section : {-1, 0, 3}) {
        EXPECT_FALSE(vm->shouldCardsDisplayProgress(section)) << section;
        EXPECT_EQ(vm->preferredRailTitleText(section), std::nullopt) << section;
    }
    EXPECT_EQ(vm->preferredRailTitleText(2), "Drama");
}

// All the models made here share one updater, so the cases that must leave it unconfigured run
// before the one that configures it.
TEST_F(JEXHomeViewModelTest, TheLiveRailConfiguresTheUpdaterOnEveryUpdateAndNothingElseDoes) {
    // `rfind` with position 0 is a prefix test: requests below this path are answered with a 404.
    fake->route([](const foundation::URLRequest& r) { return r.url().path().rfind("/v2/nownext/", 0) == 0; },
                Answer::status(404));
    // The placeholder stores the values but builds nothing and leaves the updater alone.
    JEXHomeViewModel::empty()->update(std::nullopt, std::nullopt, nullptr, {}, std::nullopt, std::nullopt);
    EXPECT_TRUE(JEXHomeViewModel::empty()->sections().empty());

    auto noLive = make();
    noLive->update(std::nullopt, std::nullopt, nullptr, {}, std::nullopt, std::nullopt);
    EXPECT_FALSE(updater->updateInterval().has_value());

    auto noHouseNumbers =
        make({collectionJson("Live", "959", {R"({"_entity":"show","id":5,"title":"S","_links":{}})"})});
    // The rail is found as the live one, but its only item is a show that yields no house number,
    // so the list stays empty and the updater is not called.
    noHouseNumbers->update(std::nullopt, std::nullopt, nullptr, {}, std::nullopt, std::nullopt);
    EXPECT_FALSE(updater->updateInterval().has_value());

    auto live = make({collectionJson("Latest", "101", {videoJson("E1")}),
                      collectionJson("Live", "959", {videoJson("L1", "livestream"), videoJson("L2", "livestream")})});
    EXPECT_FALSE(updater->updateInterval().has_value());  // the initialiser does not configure it
    live->update(std::nullopt, std::nullopt, nullptr, {}, std::nullopt, std::nullopt);
    // The numbers keep the order of the rail's items, and the "Latest" rail adds none.
    EXPECT_EQ(updater->houseNumbers(), (std::vector<std::string>{"L1", "L2"}));
    EXPECT_EQ(updater->updateInterval(), 60.0);
    settle();
}

TEST_F(JEXHomeViewModelTest, AnalyticsValues) {
    auto vm = make();
    EXPECT_EQ(vm->screenType(), "Home");
    EXPECT_EQ(vm->gTitle(), "Home");
    EXPECT_EQ(vm->contentType(), "category");
    EXPECT_EQ(vm->href(), "/home");
    EXPECT_EQ(vm->uri(), "orvio://category/home");
    EXPECT_EQ(vm->canonicalUrl(), JEXConfig::analyticsBaseUri);
    EXPECT_EQ(vm->id(), std::nullopt);
    // A featured collection without items still gives the header.
    ASSERT_FALSE(vm->sections().empty());
    // The fixture's "Featured" collection is empty, which is the case checked here.
    EXPECT_TRUE(vm->sections()[0].isHeader());
}

}  // namespace
}  // namespace orvio
