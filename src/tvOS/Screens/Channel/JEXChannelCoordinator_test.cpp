// A channel page's coordinator on the virtual clock: which requests each kind of profile makes, the playlist rail's
// request, the failure alert, the appearance refresh of a child profile, and how page loads and refreshes that
// overlap supersede one another without cancelling each other, and the place the player has just saved on a child's
// Continue Watching card.
#include "tvOS/Screens/Channel/JEXChannelCoordinator.h"

#include <gtest/gtest.h>

#include "shared/Core/JEXScreenCoordinatorTable.h"
#include "shared/Testing/CoordinatorTestSupport.h"
#include "shared/Testing/RoutingTestSupport.h"
#include "tvOS/Components/Testing/BrowsePageFixtures.h"
#include "tvOS/Components/Testing/SavedPlaceRoutes.h"
#include "tvOS/Components/Testing/ScriptedKolvo.h"
#include "tvOS/Components/Testing/ScriptedRecommendations.h"
#include "tvOS/Screens/Channel/ChannelScreens.h"
#include "tvOS/Testing/AppManagersTest.h"
#include "ui/toolkit/AlertController.h"

namespace orvio {
namespace {

using testing::collectionJson;
using testing::pageJson;
using testing::videoJson;

std::string channelCoordinatorPage(const std::string& title) {
    return pageJson(title, "/channel/jex4wumbly", collectionJson("Featured", "100", {videoJson("HERO1")}),
                    {collectionJson("Latest", "101", {videoJson("E1")})}, "jex4wumbly");
}

restkit::Subprofile channelProfile(bool child) {
    return testing::flaggedProfile("p-1", child);
}

class JEXChannelCoordinatorTest : public testing::WithAppManagers<testing::CoordinatorFixture> {
protected:
    void SetUp() override {
        WithAppManagers::SetUp();
        // Every screen view runs the re-consent check, which asks for the link status.
        fake->route([](const foundation::URLRequest& r) { return r.url().path().ends_with("/ctv/status"); },
                    Answer::json(404, R"({"message":"device not linked"})"));
        routeChannel(Answer::json(200, channelCoordinatorPage("Kids")));
        fake->route([](const foundation::URLRequest& r) { return r.url().path() == "/v3/category/kids-playlists"; },
                    Answer::json(200, pageJson("Playlists", "/category/kids-playlists", collectionJson("F", "1", {}),
                                               {}, "kids-playlists")));
        recs->result = RecommendationsResult{
            std::nullopt, restkit::MixedCollection("Recommended", std::nullopt, testing::videoItems(1, "R"))};
    }
    void TearDown() override {
        coordinator.reset();
        WithAppManagers::TearDown();
    }
    void routeChannel(Answer answer) {
        fake->route([](const foundation::URLRequest& r) { return r.url().path() == "/v3/channel/jex4wumbly"; },
                    std::move(answer));
    }
    std::shared_ptr<JEXChannelCoordinator> make(JEXScreenType type = JEXScreenType::channel("jex4wumbly", "Wumbly",
                                                                                            true)) {
        JEXChannelCoordinator::Dependencies d;
        d.kolvo = userData ? userData : kolvo;
        d.nowNextUpdater = NowNextUpdater::make();
        d.activeSubprofile = [this] { return profile; };
        d.config = channelConfig;
        auto c = JEXChannelCoordinator::make(type, recs, std::move(d));
        return c;
    }
    void show() {
        h().setRoot(coordinator->rootViewController());
        h().settle();
    }
    std::shared_ptr<JEXChannelViewModel> model() const {
        return coordinator->channelViewController()->channelViewModel();
    }
    void loadPage() {
        auto before = model();
        coordinator->start();
        ASSERT_TRUE(runUntil([&] { return model() != before; }));
        settle();
    }
    std::vector<std::string> titles() const {
        std::vector<std::string> out;
        for (const auto& s : model()->sections()) {
            if (s.isHeader()) {
                out.push_back("<header>");
            } else if (s.asCategory()) {
                out.push_back("<playlist>");
            } else if (const auto* c = s.asMixedCollection()) {
                out.push_back(c->title);
            }
        }
        return out;
    }
    /// The catalogue requests (the screen view's link-status check left out).
    std::vector<std::string> paths() const {
        std::vector<std::string> out;
        for (const auto& r : fake->requests()) {
            if (!r.url().path().ends_with("/ctv/status")) out.push_back(r.url().path());
        }
        return out;
    }

    std::shared_ptr<testing::ScriptedKolvo> kolvo = std::make_shared<testing::ScriptedKolvo>();
    /// When set, the page's user-data layer instead of the scripted one.
    std::shared_ptr<JEXKolvoInteractable> userData;
    std::shared_ptr<testing::ScriptedRecommendations> recs = std::make_shared<testing::ScriptedRecommendations>();
    std::shared_ptr<JEXConfig> channelConfig = configFixture.make({.unitTestHost = false, .withRemote = true});
    std::optional<restkit::Subprofile> profile;
    std::shared_ptr<JEXChannelCoordinator> coordinator;
};

TEST_F(JEXChannelCoordinatorTest, OnlyAChannelScreenTypeMakesOneAndItsTitleFollowsThePage) {
    EXPECT_FALSE(make(JEXScreenType::category("drama")));
    registerChannelScreens(JEXScreenCoordinatorTable::shared());
    EXPECT_TRUE(std::dynamic_pointer_cast<JEXChannelCoordinator>(
        JEXScreenCoordinatorTable::shared().instantiate(JEXScreenType::channel("jex3"))));

    coordinator = make(JEXScreenType::channel("jex4wumbly"));
    EXPECT_EQ(coordinator->rootViewController()->title(), std::nullopt);  // pushed: no title until loaded
    coordinator = make();
    EXPECT_EQ(coordinator->rootViewController()->title(), "Wumbly");  // a tab: its default title at once
    show();
    loadPage();
    EXPECT_EQ(coordinator->viewController()->title(), "Kids");
    EXPECT_EQ(coordinator->rootViewController()->title(), "Kids");  // the tab root, which names the tab
    advance(0.5);
    EXPECT_FALSE(coordinator->channelViewController()->isSpinnerShown());
}

TEST_F(JEXChannelCoordinatorTest, AnAdultProfileRequestsNoUserDataAndNothingOnAppearance) {
    profile = channelProfile(false);
    coordinator = make();
    show();
    loadPage();
    EXPECT_EQ(titles(), (std::vector<std::string>{"<header>", "Latest", "Recommended"}));
    EXPECT_EQ(kolvo->watchlistCalls.load() + kolvo->recentCalls.load(), 0);
    EXPECT_EQ(paths(), (std::vector<std::string>{"/v3/channel/jex4wumbly"}));  // no playlist configured
    EXPECT_EQ(recs->calls, 1);
    EXPECT_EQ(model()->progressValuesProvider(), nullptr);

    h().setRoot(ui::make<ui::ViewController>());
    h().setRoot(coordinator->rootViewController());
    h().settle();
    settle();
    EXPECT_EQ(kolvo->watchlistCalls.load() + kolvo->recentCalls.load(), 0);
}

TEST_F(JEXChannelCoordinatorTest, AChildProfileAddsItsUserDataRailsAndThePlaylistWhenConfigured) {
    profile = channelProfile(true);
    configFixture.remote->set("playlistConfigs",
                              R"([{"channelID":"jex4wumbly","playlistID":"kids-playlists","position":0}])");
    kolvo->watchlist = testing::videoItems(8);
    kolvo->recent = JEXProgressValuesModel({{"CW1", {10, false}}}, testing::videoItems(1, "CW"));
    coordinator = make();
    loadPage();
    EXPECT_EQ(titles(), (std::vector<std::string>{"<header>", "Continue Watching", "Watchlist", "<playlist>", "Latest",
                                                  "Recommended"}));
    const auto* watchlist = model()->sections()[2].asMixedCollection();
    EXPECT_TRUE(watchlist->href.has_value());  // 8 items link to the full list
    EXPECT_EQ(kolvo->lastRecentLimit.load(), 8u);
    bool askedWithImages = false;
    for (const auto& r : fake->requests()) {
        if (r.url().path() == "/v3/category/kids-playlists") {
            askedWithImages = r.url().absoluteString().find("include=images") != std::string::npos;
        }
    }
    EXPECT_TRUE(askedWithImages);

    // A failing watchlist still builds the page, without its rail.
    kolvo->watchlist.reset();
    loadPage();
    EXPECT_EQ(titles(),
              (std::vector<std::string>{"<header>", "Continue Watching", "<playlist>", "Latest", "Recommended"}));
}

TEST_F(JEXChannelCoordinatorTest, AFailedChannelRequestAlertsOnceAndKeepsWhatWasShown) {
    routeChannel(Answer::status(500));
    coordinator = make();
    show();
    coordinator->start();
    ASSERT_TRUE(runUntil([&] { return h().presentedAlert() != nullptr; }));
    settle();
    EXPECT_EQ(h().presentedAlert()->title(), "Something went wrong");
    EXPECT_EQ(model(), JEXChannelViewModel::empty());
    advance(0.5);
    EXPECT_FALSE(coordinator->channelViewController()->isSpinnerShown());
}

TEST_F(JEXChannelCoordinatorTest, ARefreshBeforeThePageHasLoadedIsIgnoredAndDoesNotCancelTheLoad) {
    profile = channelProfile(true);
    coordinator = make();
    fake->setHoldMode(true);
    coordinator->start();
    ASSERT_TRUE(runUntil([&] { return fake->pending().size() == 1; }));
    // The first appearance comes while the page is still loading.
    show();
    ASSERT_TRUE(runUntil([&] { return kolvo->watchlistCalls.load() == 2; }));
    settle();
    EXPECT_EQ(model(), JEXChannelViewModel::empty());

    fake->respondFromRoutes(fake->pending().front().id);
    fake->setHoldMode(false);
    ASSERT_TRUE(runUntil([&] { return model() != JEXChannelViewModel::empty(); }));
    settle();
    EXPECT_EQ(titles().front(), "<header>");
}

TEST_F(JEXChannelCoordinatorTest, ANewerPageLoadSupersedesAnOlderOne) {
    coordinator = make();
    fake->setHoldMode(true);
    // Each load sends its request from a queue of its own: the second starts once the first is on the wire, so
    // the oldest held request is the older load's.
    coordinator->start();
    ASSERT_TRUE(runUntil([&] { return fake->pending().size() == 1; }));
    coordinator->start();
    ASSERT_TRUE(runUntil([&] { return fake->pending().size() == 2; }));
    const auto older = fake->pending()[0].id;
    const auto newer = fake->pending()[1].id;
    fake->respond(newer, Answer::json(200, channelCoordinatorPage("Newer")));
    ASSERT_TRUE(runUntil([&] { return model() != JEXChannelViewModel::empty(); }));
    settle();
    fake->respond(older, Answer::json(200, channelCoordinatorPage("Older")));
    settle();
    EXPECT_EQ(model()->model()->title, "Newer");
    EXPECT_EQ(coordinator->viewController()->title(), "Newer");
}

TEST_F(JEXChannelCoordinatorTest, EachAppearanceOfAChildsPageRebuildsOnlyItsUserData) {
    profile = channelProfile(true);
    coordinator = make();
    loadPage();
    EXPECT_EQ(titles(), (std::vector<std::string>{"<header>", "Latest", "Recommended"}));
    const auto loaded = model();
    kolvo->watchlist = testing::videoItems(3);
    show();  // appears: the refresh runs
    ASSERT_TRUE(runUntil([&] { return model() != loaded; }));
    settle();
    EXPECT_EQ(titles(), (std::vector<std::string>{"<header>", "Watchlist", "Latest", "Recommended"}));
    EXPECT_EQ(paths().size(), 1u);  // the page was not requested again
    EXPECT_EQ(recs->calls, 1);
}

TEST_F(JEXChannelCoordinatorTest, BackOnAChildsPageTheContinueWatchingCardResumesFromThePlaceJustSaved) {
    // The app's own user-data layer against the fake session: the service keeps EP1 at 100 s.
    profile = channelProfile(true);
    auto manager = testing::WithAppManagers<testing::CoordinatorFixture>::kolvo;
    userData = manager;
    testing::keepRecentPlace(*fake, *manager, "EP1", 100, "/show/doctors/video/EP1");
    // The card's link is resolved with a catalogue look-up, answered at once.
    testing::answerShowLookUps(*fake);
    coordinator = make();
    loadPage();
    const auto all = titles();
    const auto at = std::find(all.begin(), all.end(), "Continue Watching");
    ASSERT_NE(at, all.end()) << ::testing::PrintToString(all);
    const int section = static_cast<int>(at - all.begin());
    const auto cardPath = [&] {
        const auto link = model()->cardLink(section, {0, 0});
        return link ? link->path() : std::string("none");
    };
    EXPECT_EQ(cardPath(), "/show/doctors/video/EP1?play=1&resumeTime=100");

    // The player saved 600 s as it closed; the save and the page's own reads are still on their way.
    fake->setHoldMode(true);
    manager->updateVideoProgress("EP1", 345, 600, false, {});
    settle();
    const auto readsBefore = testing::sentTo(*fake, "/v2/history/video/recent");
    coordinator->channelVCViewDidAppear();
    settle();
    fake->setHoldMode(false);  // those held stay held; the look-up is answered
    EXPECT_EQ(model()->progressValuesProvider()->progressTime(std::string("EP1")), 600u);
    EXPECT_EQ(cardPath(), "/show/doctors/video/EP1?play=1&resumeTime=600");

    // The service answers the page's read with the old place: it does not come back.
    ASSERT_TRUE(testing::answerReadsUntilQuiet(*fake, [&] { settle(); }));
    EXPECT_EQ(testing::sentTo(*fake, "/v2/history/video/recent"), readsBefore + 1);
    EXPECT_EQ(cardPath(), "/show/doctors/video/EP1?play=1&resumeTime=600");
    for (const auto& p : fake->pending()) fake->respondFromRoutes(p.id);
    ASSERT_TRUE(runUntil([&] { return manager->writesUnderWay().empty(); }));
}

}  // namespace
}  // namespace orvio
