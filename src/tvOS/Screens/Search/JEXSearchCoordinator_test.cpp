// The search tab's coordinator on the virtual clock with the hosted-search fake: the typing pause (0.5 s, then
// 0.1 s), the change rule, clearing, paging (one next page at a time, a failed page asked again, a new search
// starting without paging state), first-page failures, the search event, clicks, the child restriction, the
// foreground rebuild and a coordinator released with work pending.
#include "tvOS/Screens/Search/JEXSearchCoordinator.h"

#include <gtest/gtest.h>

#include "analytics/Core/MediaEvents/MediaEventContext.h"
#include "analytics/Core/TestSupport/RecordingEmitter.h"
#include "hostedsearch/Insights.h"
#include "shared/Testing/CoordinatorTestSupport.h"
#include "tvOS/Screens/Search/JEXSearchContainerViewController.h"
#include "tvOS/Screens/Search/SearchTestSupport.h"
#include "tvOS/Testing/AppManagersTest.h"
#include "ui/graphics/Traits.h"
#include "ui/toolkit/Application.h"
#include "ui/toolkit/TabBarController.h"
#include "ui/toolkit/TestSeams.h"

namespace orvio {
namespace {

using hostedsearch::FakeHostedSearch;
using testing::searchHits;
using testing::searchResponse;

// The fixture puts one coordinator on screen per test and drives it through its search bar, its
// delegate methods and virtual time. What went out is read back from the search fake with sent()
// and from the recorder with searchEvents(), and the state of the grid with shown().
class SearchCoordinatorTest : public testing::WithAppManagers<testing::CoordinatorFixture> {
protected:
    void SetUp() override {
        WithAppManagers::SetUp();
        // The container's re-consent check asks for the link status.
        fake->route([](const foundation::URLRequest& r) { return r.url().path().ends_with("/ctv/status"); },
                    Answer::json(404, R"({"message":"device not linked"})"));
        // The reset is a static call, so the state it clears is shared by the whole process. It is
        // cleared here and again in TearDown, so that clicks set up by one test do not reach the
        // next.
        hostedsearch::Insights::resetForTesting();
        // The filter callback captures the fixture and reads channels when it is called, so a test
        // can switch to a child's profile after the coordinator exists.
        coordinator = JEXSearchCoordinator::make(
            JEXScreenType(JEXScreenType::Search{}),
            {.emitter = recorder.emitter(), .activeChannelFilter = [this] { return channels; }});
        // A fatal failure here leaves SetUp before the null pointer is used on the next line, and
        // GoogleTest then skips the test body.
        ASSERT_TRUE(coordinator);
        h().setRoot(coordinator->rootViewController());
    }
    void TearDown() override {
        // The coordinator goes first, while the recorder, the channel setting and the managers it
        // was built on still exist.
        coordinator.reset();
        hostedsearch::Insights::resetForTesting();
        WithAppManagers::TearDown();
    }

    /// The viewer's search bar shows `text` (each change tells the coordinator, as typing does).
    void type(const std::string& text) { coordinator->searchController()->searchBar()->setText(text); }
    /// Types and waits out the typing pause and the delayed search.
    void typeAndWait(const std::string& text) {
        type(text);
        // The two delays run one after the other: the text is taken at 0.5 s and its search starts
        // at 0.6 s, the very end of this advance. Answers are not waited for, so tests that look
        // at the grid call settle() next.
        advance(JEXSearchCoordinator::kTypingDelay + JEXSearchCoordinator::kSearchDelay);
    }
    std::vector<std::pair<std::string, std::uint64_t>> sent() const {
        std::vector<std::pair<std::string, std::uint64_t>> out;
        for (const auto& s : searchBackend->searches())
            out.emplace_back(s.query.query.value_or("?"), s.query.page.value_or(0));
        return out;
    }
    // Zero means either the cleared grid or a search that found nothing. Tests that care also
    // check results(), which is unset only for the former.
    int shown() const { return coordinator->searchResultsVC()->viewModel()->rowCount(); }
    /// The search events sent, as (query, page, uri).
    std::vector<std::tuple<std::string, std::string, std::string>> searchEvents() const {
        using EK = analytics::MediaEventContext::EventKey;
        using IK = analytics::MediaEventContext::InfoKey;
        std::vector<std::tuple<std::string, std::string, std::string>> out;
        for (const auto& p : recorder.posted) {
            if (p.event != "Search.Queried") continue;
            auto text = [&](std::string_view key) {
                const auto* v = analytics::get_as<std::string>(p.context, key);
                return v ? *v : std::string("<none>");
            };
            out.emplace_back(text(toRaw(EK::Query)), text(toRaw(EK::SearchPage)), text(toRaw(IK::URI)));
        }
        return out;
    }

    analytics::testing_support::RecordingEmitter recorder;
    // Unset means no channel restriction; a value is a comma-separated list of channels.
    std::optional<std::string> channels;
    // Declared last and so destroyed first, before the recorder and the channel setting that its
    // options refer to.
    std::shared_ptr<JEXSearchCoordinator> coordinator;
};

TEST_F(SearchCoordinatorTest, SearchesOnlyAfterThePauseAndOnlyForTwoCharactersOrMore) {
    type("a");
    // 0.6 s covers both delays, so the missing search is due to the length of the text and not to
    // the clock.
    advance(0.6);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(coordinator->filterString(), "a");
    EXPECT_FALSE(coordinator->searchResultsVC()->viewModel()->results()) << "the empty model";

    // Each keystroke restarts the 0.5 s wait; the search goes 0.1 s after the text is taken.
    type("ha");
    advance(0.3);
    type("har");
    // The clock is now 0.75 s after "ha" and 0.45 s after "har". Had the second keystroke not
    // restarted the wait, "ha" would have been taken at 0.5 s.
    advance(0.45);
    EXPECT_EQ(coordinator->filterString(), "a") << "still waiting for the pause";
    advance(0.05);
    EXPECT_EQ(coordinator->filterString(), "har");
    EXPECT_TRUE(coordinator->isSearchScheduled());
    // These two steps pin the second delay: nothing at 99 ms, the search at exactly 100 ms.
    advance(0.099);
    EXPECT_TRUE(sent().empty());
    advance(0.001);
    EXPECT_EQ(sent(), (std::vector<std::pair<std::string, std::uint64_t>>{{"har", 0}}));
}

TEST_F(SearchCoordinatorTest, ALetterCaseChangeStartsNothingAndCancelsNothing) {
    searchBackend->setHoldMode(true);
    type("ab");
    // Stops right where "ab" has been taken and its search is scheduled but not yet sent.
    advance(0.5);
    // Between the taken text and its delayed search, capitals only: the search still goes, with the text in force.
    coordinator->setFilterString("AB");
    EXPECT_TRUE(coordinator->isSearchScheduled());
    advance(0.1);
    ASSERT_EQ(sent().size(), 1u);
    // The search reads the text in force when it runs, not when it was scheduled, so the later
    // capitals are what is sent.
    EXPECT_EQ(sent()[0].first, "AB") << "sent as typed";

    type("Ab");
    // One second is longer than both delays together, so a second search would have shown up by
    // now. The first is still held by the fake, so a cancellation would show up too.
    advance(1);
    EXPECT_EQ(sent().size(), 1u);
    EXPECT_TRUE(searchBackend->cancellations().empty());
}

TEST_F(SearchCoordinatorTest, ClearingShowsTheEmptyGridAndCancelsTheSearchUnderWay) {
    searchBackend->script("harbour", 0,
                          FakeHostedSearch::Answer::withResponse(searchResponse(searchHits("h", 3), 0, 1)));
    typeAndWait("harbour");
    settle();
    ASSERT_EQ(shown(), 3);

    // A search under way when the bar is cleared never replaces the empty grid.
    searchBackend->setHoldMode(true);
    // In hold mode the fake keeps the search unanswered, so the bar can be cleared while it is
    // under way.
    typeAndWait("harbours");
    ASSERT_EQ(searchBackend->pending().size(), 1u);
    const auto held = searchBackend->pending().front();
    type("");
    advance(0.5);
    EXPECT_EQ(coordinator->filterString(), "");
    EXPECT_FALSE(coordinator->searchResultsVC()->viewModel()->results());
    EXPECT_EQ(searchBackend->cancellations(), std::vector<std::uint64_t>{held});
    // Releasing a cancelled search returns false: there is nothing left to deliver.
    EXPECT_FALSE(searchBackend->release(held));
    settle();
    EXPECT_EQ(shown(), 0);
    EXPECT_FALSE(coordinator->prevSearchPage()) << "no paging state for the empty grid";

    // A delayed search not yet run is cancelled by a text too short.
    type("qu");
    advance(0.5);
    ASSERT_TRUE(coordinator->isSearchScheduled());
    // Set directly, without the typing pause, to land in the 0.1 s between taking "qu" and
    // searching for it.
    coordinator->setFilterString("q");
    EXPECT_FALSE(coordinator->isSearchScheduled());
    advance(1);
    // The two are "harbour" and "harbours"; neither "qu" nor "q" was sent.
    EXPECT_EQ(sent().size(), 2u);
}

TEST_F(SearchCoordinatorTest, PagesOneAtATimeUntilTheLastWithAnEventForEach) {
    // Pages count from 0 and the last argument is the number of pages, so page 2 of 3 is the last.
    // The hits add up as 2, then 4, then 5.
    searchBackend->script("harbour", 0,
                          FakeHostedSearch::Answer::withResponse(searchResponse(searchHits("p0", 2), 0, 3)));
    searchBackend->script("harbour", 1,
                          FakeHostedSearch::Answer::withResponse(searchResponse(searchHits("p1", 2), 1, 3)));
    searchBackend->script("harbour", 2,
                          FakeHostedSearch::Answer::withResponse(searchResponse(searchHits("p2", 1), 2, 3)));
    typeAndWait("harbour");
    settle();
    ASSERT_EQ(shown(), 2);

    // Holding starts after the first page has arrived, so that the next page stays under way while
    // the second request is made.
    searchBackend->setHoldMode(true);
    coordinator->fetchNextpage();
    coordinator->fetchNextpage();
    EXPECT_TRUE(coordinator->isFetchingNextPage());
    ASSERT_EQ(searchBackend->pending().size(), 1u) << "one next page at a time";
    searchBackend->release(searchBackend->pending().front());
    settle();
    EXPECT_EQ(shown(), 4) << "appended";
    EXPECT_FALSE(coordinator->isFetchingNextPage());

    coordinator->fetchNextpage();
    searchBackend->release(searchBackend->pending().front());
    settle();
    EXPECT_EQ(shown(), 5);
    // With page 2 of 3 delivered there is no page 3 to ask for, so the call must leave the fake
    // with nothing pending.
    coordinator->fetchNextpage();
    EXPECT_TRUE(searchBackend->pending().empty()) << "the last page says there is no next one";

    EXPECT_EQ(sent(),
              (std::vector<std::pair<std::string, std::uint64_t>>{{"harbour", 0}, {"harbour", 1}, {"harbour", 2}}));
    using Event = std::tuple<std::string, std::string, std::string>;
    // One event per delivered page: the second, ignored request on page 1 adds none. The page
    // number travels as text and counts from 0.
    EXPECT_EQ(searchEvents(), (std::vector<Event>{{"harbour", "0", "app://screen/search"},
                                                  {"harbour", "1", "app://screen/search"},
                                                  {"harbour", "2", "app://screen/search"}}));
}

TEST_F(SearchCoordinatorTest, AFailedNextPageIsAskedForAgainSilently) {
    searchBackend->script("harbour", 0,
                          FakeHostedSearch::Answer::withResponse(searchResponse(searchHits("p0", 2), 0, 3)));
    typeAndWait("harbour");
    settle();
    searchBackend->script("harbour", 1, FakeHostedSearch::Answer::failure(foundation::Error::make("net", -1001)));
    coordinator->fetchNextpage();
    settle();
    // The page number moves on only for a delivered page. Were it left at 1 after the failure, the
    // retry would ask for page 2 and the hits of page 1 would be missing from the grid.
    EXPECT_EQ(coordinator->searchPage(), 0u) << "the failed page is the next one again";
    EXPECT_FALSE(h().presentedAlert());
    EXPECT_EQ(shown(), 2);

    // Scripting the same text and page again replaces the failure, so the retry succeeds.
    searchBackend->script("harbour", 1,
                          FakeHostedSearch::Answer::withResponse(searchResponse(searchHits("p1", 2), 1, 3)));
    coordinator->fetchNextpage();
    settle();
    EXPECT_EQ(sent(),
              (std::vector<std::pair<std::string, std::uint64_t>>{{"harbour", 0}, {"harbour", 1}, {"harbour", 1}}));
    EXPECT_EQ(shown(), 4);
    EXPECT_EQ(coordinator->searchPage(), 1u);
}

TEST_F(SearchCoordinatorTest, ANewSearchStartsWithoutPagingStateAndPagesItsOwnText) {
    searchBackend->script("harbour", 0,
                          FakeHostedSearch::Answer::withResponse(searchResponse(searchHits("h", 2), 0, 3)));
    typeAndWait("harbour");
    settle();
    searchBackend->setHoldMode(true);
    // Leaves page 1 of the old text under way, so that the new search has something to withdraw.
    coordinator->fetchNextpage();
    const auto nextPage = searchBackend->pending().front();

    typeAndWait("quay");
    EXPECT_EQ(searchBackend->cancellations(), std::vector<std::uint64_t>{nextPage}) << "the next page is withdrawn";
    // The flag has to be cleared with the withdrawn page. Left set, it would block the next pages
    // of the new text, since one request at a time is allowed.
    EXPECT_FALSE(coordinator->isFetchingNextPage());
    EXPECT_FALSE(coordinator->prevSearchPage()) << "the old text's paging is gone";
    EXPECT_EQ(coordinator->searchPage(), 0u);
    coordinator->fetchNextpage();
    // The one pending search is the first page of "quay"; the call above added nothing because
    // there is no paging state yet.
    EXPECT_EQ(searchBackend->pending().size(), 1u) << "no page before the new text's first page";

    searchBackend->respond(searchBackend->pending().front(),
                           FakeHostedSearch::Answer::withResponse(searchResponse(searchHits("q", 1), 0, 2)));
    settle();
    EXPECT_EQ(shown(), 1) << "the new text replaces the grid";
    coordinator->fetchNextpage();
    ASSERT_EQ(searchBackend->pending().size(), 1u);
    // Paging continues from the new text's own first page, so page 1 is asked for with "quay".
    EXPECT_EQ(sent().back(), (std::pair<std::string, std::uint64_t>{"quay", 1}));
}

TEST_F(SearchCoordinatorTest, AFailedFirstPageAlertsAndKeepsTheGridWithoutPaging) {
    searchBackend->script("harbour", 0,
                          FakeHostedSearch::Answer::withResponse(searchResponse(searchHits("h", 2), 0, 3)));
    typeAndWait("harbour");
    settle();
    // The event for "harbour" is already recorded, so the count is kept to show that the failed
    // page adds none.
    const auto events = searchEvents().size();
    searchBackend->script("quay", 0, FakeHostedSearch::Answer::failure(foundation::Error::make("net", -1009)));
    typeAndWait("quay");
    settle();

    auto alert = h().presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Something went wrong");
    EXPECT_EQ(alert->message(), "Please try again later");
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0]->title(), "OK");
    EXPECT_EQ(shown(), 2) << "the previous hits stay";
    EXPECT_EQ(searchEvents().size(), events);

    // The hits on screen belong to another text: no page of either is asked for.
    coordinator->fetchNextpage();
    // "harbour" had two more pages, but the text in force is now "quay", so the count stays at one
    // search for each text.
    EXPECT_EQ(sent().size(), 2u);
}

TEST_F(SearchCoordinatorTest, AnEmptyFirstPageSendsTheEmptyResultEvent) {
    searchBackend->script("zzz", 0, FakeHostedSearch::Answer::withResponse(searchResponse({}, 0, 0, "")));
    typeAndWait("zzz");
    settle();
    EXPECT_EQ(shown(), 0);
    // The results are set but hold no hits, unlike the cleared grid, where they are unset.
    ASSERT_TRUE(coordinator->searchResultsVC()->viewModel()->results());
    using Event = std::tuple<std::string, std::string, std::string>;
    // An empty first page is still reported as page 0, but under a screen address of its own.
    EXPECT_EQ(searchEvents(), (std::vector<Event>{{"zzz", "0", "app://screen/search/empty-result"}}));
    const auto& context = recorder.posted.back().context;
    const auto* index =
        analytics::get_as<std::string>(context, toRaw(analytics::MediaEventContext::EventKey::SearchIndex));
    ASSERT_TRUE(index);
    EXPECT_EQ(*index, "JEX_production_orvio_TV");
}

TEST_F(SearchCoordinatorTest, SendsTheProgrammeFilterAndTheChildsChannels) {
    typeAndWait("harbour");
    // Changed between two searches of the same coordinator: the filter is worked out anew for each
    // one.
    channels = "jex4wumbly,Jex3";
    typeAndWait("moon");
    const auto searches = searchBackend->searches();
    ASSERT_EQ(searches.size(), 2u);
    EXPECT_EQ(searches[0].indexName, "JEX_production_orvio_TV");
    EXPECT_EQ(searches[0].query.hitsPerPage, 40u);
    EXPECT_EQ(searches[0].query.filters, R"((docType:"Program") AND (playable:"true"))");
    // The list is split at the comma and put in lower case, so "Jex3" becomes "jex3". The tags are
    // joined with OR inside their own brackets, so a hit needs one of the channels as well as both
    // other conditions.
    EXPECT_EQ(searches[1].query.filters,
              R"((docType:"Program") AND (playable:"true") AND (tags:"jex4wumbly" OR tags:"jex3"))");
}

TEST_F(SearchCoordinatorTest, OpeningAResultEndsEditingSoThePressesReachTheNextScreen) {
    addRow(JEXScreenType::Tag::show, "show");
    settle();
    const auto field = coordinator->searchController()->searchBar()->searchTextField();
    // Checked first, since the expectations after the selection would prove nothing if the field
    // had not been editing.
    ASSERT_TRUE(field->isEditing()) << "the field edits while search is on screen";
    ASSERT_TRUE(ui::testing::keyboard().isVisible());
    typeAndWait("harbour");
    coordinator->didSelectNavigationLink(JEXLink("/show/harbour-lights"));
    settle();
    ASSERT_EQ(built.size(), 1u) << "the result was opened";
    EXPECT_FALSE(field->isEditing());
    EXPECT_FALSE(ui::testing::keyboard().isVisible()) << "play/pause, q and Back go to the show page, not the keyboard";
    EXPECT_EQ(field->text(), "harbour") << "the query stays";
}

TEST_F(SearchCoordinatorTest, ClicksGoToTheServiceAsInteract) {
    auto hit = testing::searchHit("show-9", "Show 9").asObject();
    // The position is passed on unchanged, because the results screen already counts from 1. The
    // object id is read from the hit itself.
    coordinator->sendAlgoliaClickEvent(hit, 3, "query-5");
    settle();
    const auto clicks = searchBackend->clicks();
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].eventName, "interact");
    EXPECT_EQ(clicks[0].objectIds, std::vector<std::string>{"show-9"});
    EXPECT_EQ(clicks[0].positions, std::vector<std::int64_t>{3});
    EXPECT_EQ(clicks[0].queryId, "query-5");
}

TEST_F(SearchCoordinatorTest, ComingBackToTheForegroundRebuildsOnlyInTheLightStyle) {
    auto tabs = ui::make<ui::TabBarController>();
    auto other = ui::make<ui::ViewController>();
    // The search tab is placed second, so that a rebuilt screen put at the front or added at the
    // end would be noticed.
    tabs->setViewControllers({other, coordinator->rootViewController()});
    h().setRoot(tabs);
    const auto firstNav = coordinator->searchNavVc();
    // One character becomes the text in force without a search, so a search seen later can come
    // only from the rebuild.
    type("h");
    advance(0.5);
    ASSERT_TRUE(sent().empty());

    auto post = [] {
        foundation::NotificationCenter::defaultCenter()->post(ui::Application::kWillEnterForegroundNotification);
    };
    post();
    settle();
    EXPECT_EQ(coordinator->searchNavVc(), firstNav) << "dark: nothing happens";
    EXPECT_TRUE(sent().empty());

    // The current traits are shared by the process. They are put back once the rebuild has settled
    // and before the checks, so that a fatal failure below cannot leave the light style on for
    // other tests.
    auto traits = ui::TraitCollection::current();
    auto light = traits;
    light.userInterfaceStyle = ui::UserInterfaceStyle::light;
    ui::TraitCollection::setCurrent(light);
    post();
    settle();
    ui::TraitCollection::setCurrent(traits);

    EXPECT_NE(coordinator->searchNavVc(), firstNav);
    ASSERT_EQ(tabs->viewControllers().size(), 2u);
    EXPECT_EQ(tabs->viewControllers()[1], coordinator->searchNavVc()) << "at the same tab position";
    // The screen around it is new, but the results screen is the same object.
    EXPECT_EQ(coordinator->searchController()->searchResultsController(), coordinator->searchResultsVC());
    EXPECT_EQ(coordinator->searchController()->searchBar()->text(), "h");
    EXPECT_EQ(sent(), (std::vector<std::pair<std::string, std::uint64_t>>{{"h", 0}})) << "no length check";
}

TEST_F(SearchCoordinatorTest, AReleasedCoordinatorLeavesNothingBehind) {
    type("harbour");
    advance(0.5);
    ASSERT_TRUE(coordinator->isSearchScheduled());
    // Another root takes the search screen off the display, so that the display does not keep it
    // alive.
    h().setRoot(ui::make<ui::ViewController>());
    std::weak_ptr<JEXSearchCoordinator> weak = coordinator;
    coordinator.reset();
    settle();
    // The delayed search is still due at this point, so expiry also shows that the scheduled work
    // does not own the coordinator.
    EXPECT_TRUE(weak.expired());
    // Runs past the moment the search was due: it must neither send anything nor touch the
    // released coordinator.
    advance(1);
    EXPECT_TRUE(sent().empty());
}

TEST_F(SearchCoordinatorTest, OnlyTheSearchScreenTypeMakesOne) {
    EXPECT_FALSE(JEXSearchCoordinator::make(JEXScreenType(JEXScreenType::Home{})));
    // The navigation controller wraps the container, so rootViewController() and viewController()
    // return different objects: the tab's root and the screen inside it.
    EXPECT_EQ(coordinator->viewController(), coordinator->searchNavVc()->viewControllers().front())
        << "the container in front, which holds the search controller";
    EXPECT_EQ(coordinator->searchController()->searchBar()->placeholder(), "Search for a program");
    ASSERT_EQ(coordinator->searchNavVc()->viewControllers().size(), 1u);
    EXPECT_TRUE(
        std::dynamic_pointer_cast<JEXSearchContainerViewController>(coordinator->searchNavVc()->viewControllers()[0]));
}

}  // namespace
}  // namespace orvio
