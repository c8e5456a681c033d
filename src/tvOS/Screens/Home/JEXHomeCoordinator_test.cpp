// The Home tab's coordinator on the virtual clock: the five-way full load against the fake session and scripted
// user data, partial failures, the refresh of the user-data rails and its 2-second rule, re-selection of the tab
// while a load is still running, the rewrite of show links that are live channels, and the place the player has
// just saved on the Continue Watching card.
#include "tvOS/Screens/Home/JEXHomeCoordinator.h"

#include <gtest/gtest.h>

#include "shared/Core/JEXScreenCoordinatorTable.h"
#include "shared/Testing/CoordinatorTestSupport.h"
#include "tvOS/Application/JEXLinkAccountManager.h"
#include "tvOS/Components/Testing/BrowsePageFixtures.h"
#include "tvOS/Components/Testing/SavedPlaceRoutes.h"
#include "tvOS/Components/Testing/ScriptedKolvo.h"
#include "tvOS/Components/Testing/ScriptedRecommendations.h"
#include "tvOS/Screens/Home/HomeScreens.h"
#include "tvOS/Testing/AppManagersTest.h"
#include "ui/toolkit/AlertController.h"
#include "ui/toolkit/NavigationController.h"

namespace orvio {
namespace {

using testing::collectionJson;
using testing::pageJson;
using testing::videoJson;

std::string homeCoordinatorPage() {
    return pageJson("Home", "/home", collectionJson("Featured", "100", {videoJson("HERO1")}),
                    {collectionJson("Latest", "101", {videoJson("EP1")}),
                     collectionJson("Live", "959",
                                    {videoJson("LIVEMAIN", "livestream", "/live/main", "/show/main-live"),
                                     videoJson("LIVEPLUS", "livestream", "/live/plus", "/show/plus-live")}),
                     collectionJson("Classics", "105", {videoJson("EP2")})});
}

restkit::SavedData homeSaved(const std::string& key, std::int64_t order) {
    restkit::SavedData d;
    d.key = key;
    d.order = order;
    return d;
}

class JEXHomeCoordinatorTest : public testing::WithAppManagers<testing::CoordinatorFixture> {
protected:
    void SetUp() override {
        WithAppManagers::SetUp();
        // Every screen view runs the re-consent check, which asks for the link status.
        fake->route([](const foundation::URLRequest& r) { return r.url().path().ends_with("/ctv/status"); },
                    Answer::json(404, R"({"message":"device not linked"})"));
        route("GET", "https://catalogue.orvio.example/v2/livestreams",
              Answer::json(200, std::string(R"({"items":[)") +
                                    videoJson("LIVEPLUS", "livestream", "/live/plus", "/show/plus-live") + "," +
                                    videoJson("LIVEMAIN", "livestream", "/live/main", "/show/main-live") + "]}"));
        fake->route([](const foundation::URLRequest& r) { return r.url().path().rfind("/v2/nownext/", 0) == 0; },
                    Answer::status(404));
        routeHome(Answer::json(200, homeCoordinatorPage()));
        recs->result = RecommendationsResult{
            std::nullopt, restkit::MixedCollection("Recommended", std::nullopt, testing::videoItems(2, "R"))};
    }
    void TearDown() override {
        coordinator.reset();
        WithAppManagers::TearDown();
    }

    void routeHome(Answer answer) {
        fake->route([](const foundation::URLRequest& r) { return r.url().path() == "/v3/home"; }, std::move(answer));
    }
    std::shared_ptr<JEXHomeCoordinator> make() {
        JEXHomeCoordinator::Dependencies d;
        d.kolvo = userData ? userData : kolvo;
        d.recommendations = recs;
        d.nowNextUpdater = updater;
        d.notificationCenter = notificationCenter;
        auto c = JEXHomeCoordinator::make(JEXScreenType(JEXScreenType::Home{}), std::move(d));
        h().setRoot(c->rootViewController());
        h().settle();
        return c;
    }
    std::shared_ptr<JEXHomeViewModel> model() const { return coordinator->homeViewController()->homeViewModel(); }
    std::vector<std::string> railTitles() const {
        std::vector<std::string> out;
        for (const auto& s : model()->sections()) {
            if (s.isHeader()) {
                out.push_back("<header>");
            } else if (const auto* c = s.asMixedCollection()) {
                out.push_back(c->title);
            }
        }
        return out;
    }
    /// Starts a full load and waits until its model is on screen.
    void loadHome() {
        auto before = model();
        coordinator->start();
        ASSERT_TRUE(runUntil([&] { return model() != before; }));
        settle();
    }
    int homeRequests() const {
        int n = 0;
        for (const auto& r : fake->requests()) n += r.url().path() == "/v3/home";
        return n;
    }

    std::shared_ptr<testing::ScriptedKolvo> kolvo = std::make_shared<testing::ScriptedKolvo>();
    /// When set, the screen's user-data layer instead of the scripted one.
    std::shared_ptr<JEXKolvoInteractable> userData;
    std::shared_ptr<testing::ScriptedRecommendations> recs = std::make_shared<testing::ScriptedRecommendations>();
    std::shared_ptr<NowNextUpdater> updater = NowNextUpdater::make();
    std::shared_ptr<JEXHomeCoordinator> coordinator;
};

TEST_F(JEXHomeCoordinatorTest, OnlyTheHomeScreenTypeMakesACoordinatorTitledHome) {
    EXPECT_FALSE(JEXHomeCoordinator::make(JEXScreenType::category("drama")));
    registerHomeScreens(JEXScreenCoordinatorTable::shared());
    auto made = JEXScreenCoordinatorTable::shared().instantiate(JEXScreenType(JEXScreenType::Home{}));
    ASSERT_TRUE(std::dynamic_pointer_cast<JEXHomeCoordinator>(made));
    EXPECT_EQ(made->rootViewController()->title(), "Home");
    settle();
}

TEST_F(JEXHomeCoordinatorTest, AFullLoadJoinsItsFiveSourcesIntoOneModel) {
    JEXProgressValuesModel progress({{"CW1", {30, false}}}, testing::videoItems(1, "CW"));
    kolvo->recent = progress;
    kolvo->watchlist = testing::videoItems(9);
    kolvo->livestreams =
        std::vector<restkit::SavedData>{homeSaved("LIVEPLUS", 3), homeSaved("LIVEMAIN", 1), homeSaved("LIVEX", 2)};
    coordinator = make();
    EXPECT_EQ(model(), JEXHomeViewModel::empty());

    coordinator->start();
    ASSERT_TRUE(runUntil([&] { return model() != JEXHomeViewModel::empty(); }));
    settle();
    EXPECT_TRUE(coordinator->homeViewController()->isSpinnerShown());
    advance(0.5);  // the spinner goes 0.4 s after the load
    EXPECT_FALSE(coordinator->homeViewController()->isSpinnerShown());

    EXPECT_EQ(railTitles(), (std::vector<std::string>{"<header>", "Continue Watching", "Watchlist", "Latest",
                                                      "Recommended", "Live", "Classics"}));
    // The watchlist is cut to 8 and links to the full list; user data asks for 8 unfinished videos.
    const auto* watchlist = model()->sections()[2].asMixedCollection();
    EXPECT_EQ(watchlist->items().size(), 8u);
    EXPECT_TRUE(watchlist->href.has_value());
    EXPECT_EQ(kolvo->lastRecentLimit.load(), 8u);
    // Saved live streams in ascending order.
    std::vector<std::string> keys;
    for (const auto& s : model()->sortedLiveStreamSavedData()) keys.push_back(s.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"LIVEMAIN", "LIVEX", "LIVEPLUS"}));
    // The live rail's channels go to the now/next updater.
    EXPECT_EQ(updater->houseNumbers(), (std::vector<std::string>{"LIVEMAIN", "LIVEPLUS"}));
    EXPECT_EQ(kolvo->watchlistCalls.load(), 1);
    EXPECT_EQ(recs->calls, 1);
}

TEST_F(JEXHomeCoordinatorTest, UserDataFailuresLeaveTheirRailsOutButBuildThePage) {
    kolvo->recent.reset();
    kolvo->watchlist.reset();
    kolvo->livestreams.reset();
    recs->result.reset();
    coordinator = make();
    loadHome();
    EXPECT_EQ(railTitles(), (std::vector<std::string>{"<header>", "Latest", "Live", "Classics"}));
    EXPECT_TRUE(model()->sortedLiveStreamSavedData().empty());
    EXPECT_EQ(ui::ViewController::refusedPresentations().size(), 0u);
}

TEST_F(JEXHomeCoordinatorTest, AFailedHomePageAlertsOnlyWhenNoPageWasLoadedBefore) {
    routeHome(Answer::status(500));
    coordinator = make();
    coordinator->start();
    ASSERT_TRUE(runUntil([&] { return h().presentedAlert() != nullptr; }));
    settle();
    auto alert = h().presentedAlert();
    EXPECT_EQ(alert->title(), "Something went wrong");
    EXPECT_EQ(alert->message(), "Please try again later");
    EXPECT_EQ(model(), JEXHomeViewModel::empty());
    advance(0.5);
    EXPECT_FALSE(coordinator->homeViewController()->isSpinnerShown());
    h().tapAction("OK");
    settle();

    // After a success, a failed page rebuilds the screen from the earlier page with fresh user data, silently.
    routeHome(Answer::json(200, homeCoordinatorPage()));
    loadHome();
    const auto first = model();
    routeHome(Answer::status(500));
    kolvo->watchlist = testing::videoItems(2);
    loadHome();
    EXPECT_NE(model(), first);
    EXPECT_EQ(railTitles(),
              (std::vector<std::string>{"<header>", "Watchlist", "Latest", "Recommended", "Live", "Classics"}));
    EXPECT_EQ(h().presentedAlert(), nullptr);
}

TEST_F(JEXHomeCoordinatorTest, ARefreshAfterAFailedFirstLoadLeavesTheSharedPlaceholderAlone) {
    routeHome(Answer::status(500));
    kolvo->livestreams = std::vector<restkit::SavedData>{homeSaved("LIVEMAIN", 1)};
    coordinator = make();
    coordinator->start();
    ASSERT_TRUE(runUntil([&] { return coordinator->finishedFullLoadCount() == 1; }));
    settle();
    h().tapAction("OK");
    settle();
    ASSERT_EQ(model(), JEXHomeViewModel::empty());

    advance(2.1);
    const int watchlistCalls = kolvo->watchlistCalls.load();
    coordinator->homeVcViewDidAppear();
    ASSERT_EQ(coordinator->refreshCount(), 1);
    ASSERT_TRUE(runUntil([&] { return kolvo->watchlistCalls.load() == watchlistCalls + 1; }));
    settle();
    EXPECT_EQ(model(), JEXHomeViewModel::empty());
    EXPECT_TRUE(JEXHomeViewModel::empty()->sortedLiveStreamSavedData().empty())
        << "the placeholder every home screen starts with keeps no viewer's data";
    EXPECT_TRUE(JEXHomeViewModel::empty()->sections().empty());
}

TEST_F(JEXHomeCoordinatorTest, ReselectingTheTabWhileALoadRunsEndsBothLoads) {
    // Both loads request the page (each with its own resource) and both complete; so do their saved-live-stream
    // subscriptions, even though the second starts while the first still waits.
    kolvo->holdLivestreams = true;
    fake->setHoldMode(true);
    coordinator = make();
    coordinator->start();
    coordinator->start();
    ASSERT_TRUE(runUntil([&] { return homeRequests() == 2 && kolvo->heldLivestreams() == 2; }));
    for (const auto& pending : fake->pending()) fake->respondFromRoutes(pending.id);
    fake->setHoldMode(false);
    kolvo->livestreams = std::vector<restkit::SavedData>{homeSaved("LIVEMAIN", 1)};
    kolvo->releaseLivestreams();
    ASSERT_TRUE(runUntil([&] { return coordinator->finishedFullLoadCount() == 2; }));
    settle();
    EXPECT_EQ(model()->sortedLiveStreamSavedData().size(), 1u);
    advance(0.5);
    EXPECT_FALSE(coordinator->homeViewController()->isSpinnerShown());
}

TEST_F(JEXHomeCoordinatorTest, TheUserDataRefreshWaitsTwoSecondsAfterTheLatestFullLoadAndUpdatesInPlace) {
    coordinator = make();
    // Before any full load nothing refreshes, whatever the trigger.
    notificationCenter->post(JEXLinkAccountManager::kLinkedNotification);
    coordinator->homeVcViewDidAppear();
    settle();
    EXPECT_EQ(coordinator->refreshCount(), 0);

    loadHome();
    const auto loaded = model();
    const int watchlistCalls = kolvo->watchlistCalls.load();
    advance(2.0);
    coordinator->homeVcViewDidAppear();
    settle();
    EXPECT_EQ(kolvo->watchlistCalls.load(), watchlistCalls);

    advance(0.1);
    kolvo->watchlist = testing::videoItems(3);
    coordinator->homeVcViewDidAppear();
    ASSERT_TRUE(runUntil([&] { return kolvo->watchlistCalls.load() == watchlistCalls + 1; }));
    settle();
    EXPECT_EQ(model(), loaded);  // the same model, updated
    EXPECT_EQ(railTitles()[1], "Watchlist");
    EXPECT_EQ(homeRequests(), 1);
    EXPECT_EQ(recs->calls, 1);

    // Linking the account refreshes too, delivered on the main queue whatever thread posts it.
    kolvo->watchlist = testing::videoItems(4);
    dispatch::Queue::global().async(
        [center = notificationCenter] { center->post(JEXLinkAccountManager::kLinkedNotification); });
    ASSERT_TRUE(runUntil([&] { return coordinator->refreshCount() == 2; }));
    settle();
    EXPECT_EQ(model()->sections()[1].asMixedCollection()->items().size(), 4u);
}

TEST_F(JEXHomeCoordinatorTest, ASelectedPageLinkIsPushedOntoTheTabsOwnStack) {
    addRow(JEXScreenType::Tag::category, "category");
    coordinator = make();
    coordinator->didSelectNavigationLink(JEXLink("/category/drama"));
    h().settle();
    ASSERT_EQ(built.size(), 1u);
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(coordinator->rootViewController());
    ASSERT_NE(nav, nullptr);
    ASSERT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_EQ(nav->viewControllers().front(), coordinator->viewController());
    EXPECT_EQ(nav->viewControllers().back(), built.front().lock()->screen());
    EXPECT_EQ(built.front().lock()->starts, 1);
}

TEST_F(JEXHomeCoordinatorTest, ASelectedShowOfALiveChannelOpensTheChannelsStreamInThePlayer) {
    // The catalogue's live channels play from their video links.
    route("GET", "https://catalogue.orvio.example/v2/livestreams",
          Answer::json(200, std::string(R"({"items":[)") +
                                videoJson("LIVEMAIN", "livestream", "/video/LIVEMAIN", "/show/main-live") + "]}"));
    addRow(JEXScreenType::Tag::show, "show");
    addRow(JEXScreenType::Tag::category, "category");
    addRow(JEXScreenType::Tag::player, "player");
    coordinator = make();
    ASSERT_TRUE(runUntil([&] { return coordinator->findLivestreamDeeplinkHref("main-live").has_value(); }));
    struct Case {
        const char* selected;
        const char* row;
        const char* opened;
    };
    const Case cases[] = {
        {"/category/drama", "category#", "/category/drama"},
        {"/show/harbour-lights", "show#", "/show/harbour-lights"},
        {"/show/main-live", "player#", "/video/LIVEMAIN"},
    };
    for (const auto& c : cases) {
        const auto before = built.size();
        coordinator->didSelectNavigationLink(JEXLink(c.selected));
        h().settle();
        ASSERT_EQ(built.size(), before + 1) << c.selected;
        const auto opened = built.back().lock();
        ASSERT_TRUE(opened) << c.selected;
        EXPECT_TRUE(opened->name().starts_with(c.row)) << c.selected << " opened " << opened->name();
        EXPECT_TRUE(opened->screenType() == coordinator->resolveLinkToScreenType(JEXLink(c.opened))) << c.selected;
    }
}

TEST_F(JEXHomeCoordinatorTest, ShowLinksOfLiveChannelsAreRewrittenToTheStreamWithWholeSegmentMatches) {
    coordinator = make();
    struct Case {
        const char* showId;
        std::optional<std::string> href;
    };
    // The catalogue's live list: plus first, then main.
    const Case cases[] = {
        {"main-live", "/live/main"}, {"MAIN-LIVE", "/live/main"},
        {"plus-live", "/live/plus"}, {"main", std::nullopt},  // a prefix of a segment is not a match
        {"live", std::nullopt},                               // nor a part of one
        {"show", "/live/plus"},                               // a whole segment: the first stream in list order wins
        {"", std::nullopt},
    };
    ASSERT_TRUE(runUntil([&] { return coordinator->findLivestreamDeeplinkHref("show").has_value(); }));
    for (const auto& c : cases) {
        EXPECT_EQ(coordinator->findLivestreamDeeplinkHref(c.showId), c.href) << c.showId;
    }
    EXPECT_TRUE(hrefPathHasSegment("https://www.orvio.example/show/12?x=1", "12"));
    EXPECT_FALSE(hrefPathHasSegment("/show/123", "12"));

    // The live stream's link keeps the selected link's user information; other links have none.
    const auto liveStreamLink = [&](const JEXLink& link) {
        return coordinator->liveStreamLink(link, coordinator->resolveLinkToScreenType(link));
    };
    const auto live = liveStreamLink(JEXLink::withUserInfo("/show/main-live", 7));
    ASSERT_TRUE(live);
    EXPECT_EQ(live->path(), "/live/main");
    EXPECT_EQ(std::any_cast<int>(live->userInfo), 7);
    EXPECT_FALSE(liveStreamLink(JEXLink("/category/drama")));
    EXPECT_FALSE(liveStreamLink(JEXLink("/show/harbour-lights")));
}

TEST_F(JEXHomeCoordinatorTest, WithoutTheLiveListTheHomePagesLiveItemsAreMatched) {
    route("GET", "https://catalogue.orvio.example/v2/livestreams", Answer::status(500));
    coordinator = make();
    loadHome();
    // Matched against the items' own deep links, featured collection left out.
    EXPECT_EQ(coordinator->findLivestreamDeeplinkHref("main"), "/live/main");
    EXPECT_EQ(coordinator->findLivestreamDeeplinkHref("HERO1"), std::nullopt);
}

TEST_F(JEXHomeCoordinatorTest, BackOnHomeTheContinueWatchingCardResumesFromThePlaceJustSaved) {
    // The app's own user-data layer against the fake session: the service keeps EP1 at 100 s.
    auto manager = testing::WithAppManagers<testing::CoordinatorFixture>::kolvo;
    userData = manager;
    testing::keepRecentPlace(*fake, *manager, "EP1", 100, "/show/doctors/video/EP1");
    testing::answerShowLookUps(*fake);
    coordinator = make();
    loadHome();
    const auto titles = railTitles();
    const auto at = std::find(titles.begin(), titles.end(), "Continue Watching");
    ASSERT_NE(at, titles.end()) << ::testing::PrintToString(titles);
    const int section = static_cast<int>(at - titles.begin());
    const auto cardPath = [&] {
        const auto link = model()->cardLink(section, {0, 0});
        return link ? link->path() : std::string("none");
    };
    EXPECT_EQ(cardPath(), "/show/doctors/video/EP1?play=1&resumeTime=100");

    // The player saved 600 s as it closed; the save and home's own reads are still on their way (the card's link
    // is made with a catalogue look-up, so it is read once nothing but the save is held).
    const auto place = [&] { return model()->progressValuesProvider()->progressTime(std::string("EP1")); };
    // Out of the window meanwhile: the focus engine asks for the focused card's link, whose look-up would be held.
    h().setRoot(ui::make<ui::ViewController>());
    settle();
    fake->setHoldMode(true);
    manager->updateVideoProgress("EP1", 345, 600, false, {});
    advance(2.5);
    coordinator->homeVcViewDidAppear();
    settle();
    EXPECT_EQ(place(), 600u);

    // The service answers home's read with the old place: it does not come back. Until nothing but the save is
    // asked: the history, then the catalogue's videos.
    ASSERT_TRUE(testing::answerReadsUntilQuiet(*fake, [&] { settle(); }));
    EXPECT_EQ(coordinator->refreshCount(), 1);
    EXPECT_EQ(testing::sentTo(*fake, "/v2/videos/"), 2u);
    settle();
    EXPECT_EQ(place(), 600u);
    fake->setHoldMode(false);
    EXPECT_EQ(cardPath(), "/show/doctors/video/EP1?play=1&resumeTime=600");
    for (const auto& p : fake->pending()) fake->respondFromRoutes(p.id);
    ASSERT_TRUE(runUntil([&] { return manager->writesUnderWay().empty(); }));
}

}  // namespace
}  // namespace orvio
