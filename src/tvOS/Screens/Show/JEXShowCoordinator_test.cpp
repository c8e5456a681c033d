// The show page's coordinator on the virtual clock with the fake session: the two catalogue loads and what they
// build, failures (also requests that cannot be built), the watchlist and progress from the user-data layer,
// series switching, the watchlist button with its events, play routing, and the place the player has just saved
// offered as the page comes back.
#include <gtest/gtest.h>

#include <functional>

#include "analytics/Core/TestSupport/RecordingEmitter.h"
#include "rest-kit/kolvo/Kolvo.h"
#include "shared/Components/CardView/JEXCardCollectionCell.h"
#include "shared/Testing/CoordinatorTestSupport.h"
#include "shared/Testing/RoutingTestSupport.h"
#include "tvOS/Application/JEXLinkAccountManager.h"
#include "tvOS/Screens/Show/JEXShowCoordinator.h"
#include "tvOS/Screens/Show/ShowTestSupport.h"
#include "tvOS/Testing/AppManagersTest.h"
#include "ui/toolkit/Accessibility.h"
#include "ui/toolkit/Label.h"
#include "ui/toolkit/TestSeams.h"

namespace orvio {
namespace {

using showtest::relatedJson;
using showtest::ScriptedKolvo;
using showtest::standardShowJson;
using testing::kCatalogue;

// Stands in for routing: a root screen and a root coordinator hold the page, the fake session
// answers its requests, and the scripted user-data layer records what the coordinator asks of it.
// Tests set their routes and scripted answers first, then call open(), since open() starts the
// loads at once.
class ShowCoordinatorTest : public testing::WithAppManagers<testing::CoordinatorFixture> {
protected:
    // The root screen has to be in place before the root coordinator is made from it and before
    // open() presents on it. The three rows cover the screens the page can route to here; what
    // gets routed is then found in `built`.
    void SetUp() override {
        WithAppManagers::SetUp();
        rootScreen = ui::make<ui::ViewController>();
        h().setRoot(rootScreen);
        root = std::make_shared<testing::TestRootCoordinator>(rootScreen);
        addRow(JEXScreenType::Tag::player, "player");
        addRow(JEXScreenType::Tag::linkAccount, "link");
        addRow(JEXScreenType::Tag::reconsent, "reconsent");
        routeLinkStatus();
    }
    /// Every screen view runs the re-consent check, which asks for the link status.
    void routeLinkStatus() {
        // removeAllRoutes drops this route as well, so a test that clears the routes calls this
        // again before it opens the next page.
        fake->route([](const foundation::URLRequest& r) { return r.url().path().ends_with("/ctv/status"); },
                    Answer::status(500));
    }
    // The page's coordinator goes first, then the root that kept it, and the base fixture last,
    // because both were set up on top of what the base fixture provides.
    void TearDown() override {
        coordinator.reset();
        root.reset();
        WithAppManagers::TearDown();
    }

    /// Answers the catalogue requests whose path (with query) starts with `prefix`.
    void routeCatalogue(const std::string& prefix, Answer answer) {
        // The prefix is compared with the whole address, so a trailing "?" matters:
        // "v2/show/doctors?" matches the plain show with its embed query but not
        // "v2/show/doctors/video/doc101?embed=...". A test that opens a video or series path adds
        // its own route.
        fake->route(
            [prefix](const foundation::URLRequest& r) {
                return r.url().absoluteString().starts_with(std::string(kCatalogue) + prefix);
            },
            std::move(answer));
    }
    void routeStandardPage(const std::string& related = R"({"items":[)" + relatedJson(7, "nurses") + "]}") {
        routeCatalogue("v2/show/doctors?", Answer::json(200, standardShowJson()));
        routeCatalogue("v2/related/show/doctors", Answer::json(200, related));
    }
    /// The catalogue requests, as paths with their queries.
    std::vector<std::string> requested() const {
        // Keeps the order in which the requests were made and leaves out those to other addresses,
        // such as the link-status check, so tests can compare counts and whole lists of catalogue
        // requests.
        std::vector<std::string> out;
        for (const auto& r : fake->requests()) {
            const auto text = r.url().absoluteString();
            if (text.starts_with(kCatalogue)) out.push_back(text.substr(std::strlen(kCatalogue)));
        }
        return out;
    }

    /// Makes the page's coordinator as routing would (kept by the root, which is its dismissal delegate), shows
    /// its page and starts it.
    std::shared_ptr<JEXShowCoordinator> open(std::vector<std::string> components = {"doctors"},
                                             std::optional<JEXLink> playLink = std::nullopt) {
        // The layer in `userData` wins over the scripted one when a test has set it. The other
        // seams capture the fixture and read its fields at the moment they are called, so a test
        // can change `linked` or `consent` while the page is open.
        JEXShowCoordinator::Dependencies d;
        d.kolvo = userData ? userData : kolvo;
        d.isLinked = [this] { return linked; };
        d.consentModel = [this] { return consent; };
        d.channelFilter = [this] { return channelFilter; };
        d.emitter = recorder.emitter();
        coordinator = JEXShowCoordinator::make(JEXScreenType::show(std::move(components), testing::referrer()), d);
        // The root must own the coordinator and be its dismissal delegate before anything can
        // fail: tapping OK on the load error closes the page and relies on the root to drop the
        // coordinator.
        root->add(coordinator);
        coordinator->setParentCoordinator(root);
        root->setAsDismissalDelegate(*coordinator);
        rootScreen->present(coordinator->rootViewController(), false);
        h().settle();
        // Handed over before start(), so the link is already there whenever the show's answer
        // arrives.
        if (playLink) coordinator->setPresentPlayerLink(*playLink);
        coordinator->start();
        return coordinator;
    }
    /// Closes the page as the menu button would, and lets its coordinator go.
    void close() {
        // The root and the fixture both own the coordinator, so both have to let go before it can
        // be destroyed. The dismissal settles first, while the coordinator is still alive to take
        // part in it.
        rootScreen->dismiss(false);
        settle();
        if (coordinator) root->remove(*coordinator);
        coordinator.reset();
    }
    JEXShowViewController& page() { return *coordinator->showViewController(); }
    // Needs an open page: after close() the coordinator is null, and neither page() nor this may
    // be called.
    JEXShowViewModel& model() { return *page().viewModel(); }
    bool rendered() {
        // The model stays empty until the load has ended with a show, so this also waits for the
        // related request. It gives false when that never happens, which is why callers assert it.
        return runUntil([&] { return !model().isEmpty(); });
    }
    std::vector<std::string> events() const {
        std::vector<std::string> out;
        for (const auto& p : recorder.posted) out.push_back(p.event);
        return out;
    }

    std::shared_ptr<ScriptedKolvo> kolvo = std::make_shared<ScriptedKolvo>();
    /// When set, the page's user-data layer instead of the scripted one.
    std::shared_ptr<JEXKolvoInteractable> userData;
    // Linked and without a consent record is the state in which the watchlist button goes straight
    // to the user-data layer; tests change one of the two to reach the other screens.
    bool linked = true;
    std::optional<devicelink::LinkedAccountConsent> consent;
    std::optional<std::string> channelFilter;
    analytics::testing_support::RecordingEmitter recorder;
    std::shared_ptr<ui::ViewController> rootScreen;
    std::shared_ptr<testing::TestRootCoordinator> root;
    std::shared_ptr<JEXShowCoordinator> coordinator;
};

// A path may name a series or a video besides the show. A numeric series becomes part of the show
// request, "two" is no number and is dropped, and a video replaces the series altogether. The
// filter appears on the related request alone, and an empty one adds no channel parameter.
TEST_F(ShowCoordinatorTest, RequestsTheShowWithoutChannelAndTheRelatedShowsWithTheProfilesFilter) {
    struct Case {
        std::vector<std::string> components;
        std::optional<std::string> filter;
        std::string show;
        std::string related;
    };
    const std::string embed = "?embed=highlightVideo,selectedSeries,seriesList";
    const std::vector<Case> cases{
        {{"doctors"}, std::nullopt, "v2/show/doctors" + embed, "v2/related/show/doctors"},
        {{"doctors", "series", "2"},
         "main",
         "v2/show/doctors/series/2" + embed,
         "v2/related/show/doctors?channel=main"},
        {{"doctors", "series", "two"}, "", "v2/show/doctors" + embed, "v2/related/show/doctors"},
        {{"doctors", "series", "2", "video", "DOC201"},
         "kids,main",
         "v2/show/doctors/video/DOC201" + embed,
         "v2/related/show/doctors?channel=kids,main"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.show);
        fake->clearRequests();
        fake->removeAllRoutes();
        routeLinkStatus();
        // Both requests fail on purpose: the test is about the addresses asked, and the resulting
        // alert gives it a fixed point at which the load has ended.
        routeCatalogue("v2/", Answer::json(404, R"({"error":{}})"));
        channelFilter = c.filter;
        open(c.components);
        ASSERT_TRUE(runUntil([&] { return requested().size() == 2; }));
        auto urls = requested();
        // Sorting makes the comparison independent of which request goes out first; "v2/related"
        // sorts before "v2/show", hence the order of the expected pair.
        std::sort(urls.begin(), urls.end());
        EXPECT_EQ(urls, (std::vector<std::string>{c.related, c.show}));
        ASSERT_TRUE(runUntil([&] { return h().presentedAlert() != nullptr; }));
        // Closes the failed page, so that the next case presents its own on a free root screen.
        EXPECT_TRUE(h().tapAction("OK"));
        settle();
    }
}

TEST_F(ShowCoordinatorTest, RendersOnceBothHaveAnsweredThenReadsWatchlistAndProgress) {
    // Has to be on before open(), so that both catalogue requests stay unanswered and the test can
    // choose the order of their answers.
    fake->setHoldMode(true);
    routeStandardPage();
    kolvo->watchlist = std::vector<std::string>{"12", "345"};
    // DOC101 is the page's highlight. A place of 600 s that is not done is what turns the first
    // button from "Watch" into "Resume" further down.
    JEXProgressValuesModel progress({{"DOC101", ProgressValue{600, false}}}, std::nullopt);
    kolvo->progress = progress;
    open();
    ASSERT_TRUE(runUntil([&] { return fake->pending().size() == 2; }));
    EXPECT_TRUE(page().spinnerView()->isAnimating());

    // The show answers first: nothing renders until the related shows have answered too.
    EXPECT_TRUE(fake->respondFromRoutes(fake->pending()[1].id));
    // The answer hops to the main queue before it is stored; without settling, the checks below
    // would hold merely because nothing had run yet.
    settle();
    EXPECT_TRUE(model().isEmpty());
    EXPECT_TRUE(page().spinnerView()->isAnimating());
    EXPECT_TRUE(fake->respondFromRoutes(fake->pending()[0].id));
    ASSERT_TRUE(rendered());
    // Turning the hold off affects later requests only; those already held still need their
    // answers, which the loop below gives.
    fake->setHoldMode(false);
    // The screen view's link-status check was held too.
    ASSERT_TRUE(runUntil([&] { return !fake->pending().empty(); }));
    for (const auto& held : fake->pending()) fake->respondFromRoutes(held.id);
    EXPECT_FALSE(page().spinnerView()->isAnimating());
    EXPECT_EQ(model().moreLikeThisRail().count, 1);
    EXPECT_FLOAT_EQ(page().heroGradientImageView()->gradientHeight(), 0.74f) << "related shows exist";

    ASSERT_TRUE(runUntil([&] { return model().isOnWatchlist() && model().progressProvider() != nullptr; }));
    // The exact list shows that rendering asks for each once, watchlist first, and that progress
    // is asked for by the numeric show id and not by the "doctors" of the path.
    EXPECT_EQ(kolvo->calls(), (std::vector<std::string>{"watchlist", "progress 345"}));
    const auto buttons = model().summary().buttons;
    ASSERT_TRUE(buttons);
    EXPECT_EQ(buttons->links.front().title(), "Resume");
    EXPECT_EQ(buttons->links.back().title(), "Remove from Watchlist");
}

// The show's id is 345. "3450" starts with it and "34" is the start of it, so a comparison by
// prefix or by substring would get one of these cases wrong.
TEST_F(ShowCoordinatorTest, WatchlistMembershipComparesWholeIds) {
    for (const auto& [ids, expected] : std::vector<std::pair<std::vector<std::string>, bool>>{
             {{"12", "345"}, true}, {{"12", "3450"}, false}, {{"34"}, false}}) {
        fake->removeAllRoutes();
        routeLinkStatus();
        routeStandardPage();
        // The wait below counts two calls, watchlist and progress, so those of the page before
        // must be gone.
        kolvo->clearCalls();
        kolvo->watchlist = ids;
        open();
        ASSERT_TRUE(rendered());
        ASSERT_TRUE(runUntil([&] { return kolvo->calls().size() == 2; }));
        settle();
        EXPECT_EQ(model().isOnWatchlist(), expected) << ids.back();
        close();
    }
}

// The show decides whether there is a page, the related shows merely whether there is a rail. A
// related request that fails and one that answers with an empty list both give zero rows but
// differ in the gradient: 0.74 after the failure, full height after the empty answer.
TEST_F(ShowCoordinatorTest, PartialFailures) {
    struct Case {
        const char* name;
        std::vector<std::string> components;
        std::optional<Answer> show;
        std::optional<Answer> related;
        bool rendersPage;
        bool fullScreenGradient;
        int requests;
    };
    const auto good = Answer::json(200, standardShowJson());
    const std::vector<Case> cases{
        {"related fail", {"doctors"}, good, Answer::status(500), true, false, 2},
        {"related empty", {"doctors"}, good, Answer::json(200, R"({"items":[]})"), true, true, 2},
        {"show fails", {"doctors"}, Answer::status(500), Answer::json(200, R"({"items":[]})"), false, false, 2},
        {"both fail",
         {"doctors"},
         Answer::urlError(foundation::URLErrorCode::NotConnectedToInternet),
         Answer::status(404),
         false,
         false,
         2},
        // ".." names no resource: no request can be built, and that counts as a failed load.
        {"no request", {".."}, std::nullopt, std::nullopt, false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake->clearRequests();
        fake->removeAllRoutes();
        routeLinkStatus();
        if (c.show) routeCatalogue("v2/show/", *c.show);
        if (c.related) routeCatalogue("v2/related/", *c.related);
        recorder.posted.clear();
        open(c.components);
        // The spinner stops however the load ends, so it serves as the end mark for the rendered,
        // the failed and the never requested cases alike.
        ASSERT_TRUE(runUntil([&] { return !page().spinnerView()->isAnimating(); }));
        settle();
        EXPECT_EQ(requested().size(), static_cast<std::size_t>(c.requests));
        if (c.rendersPage) {
            EXPECT_FALSE(model().isEmpty());
            EXPECT_EQ(h().presentedAlert(), nullptr);
            EXPECT_EQ(model().mainRowCount(JEXShowSectionType::moreLikeThis()), 0);
            EXPECT_FLOAT_EQ(page().heroGradientImageView()->gradientHeight(), c.fullScreenGradient ? 1.0f : 0.74f);
            close();
            continue;
        }
        EXPECT_TRUE(model().isEmpty());
        auto alert = h().presentedAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->title(), "Something went wrong");
        EXPECT_EQ(alert->message(), "Please try again later");
        // Counted while the alert is up, with the page's coordinator still among the root's
        // children; after OK there must be exactly one fewer.
        const auto before = root->childCoordinators().size();
        EXPECT_TRUE(h().tapAction("OK"));
        settle();
        EXPECT_EQ(root->childCoordinators().size(), before - 1) << "OK closes the page and drops its coordinator";
    }
}

// With no components there is no show id to ask for. This path has its own alert, untitled and
// with the reason after a fixed beginning, unlike the generic one shown for a request that failed
// or could not be built.
TEST_F(ShowCoordinatorTest, APathWithoutShowIdRequestsNothingAndSaysSo) {
    open({});
    settle();
    EXPECT_TRUE(requested().empty());
    EXPECT_FALSE(page().spinnerView()->isAnimating());
    auto alert = h().presentedAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_FALSE(alert->title());
    EXPECT_TRUE(alert->message().value_or("").starts_with("Unable to load data:\n ")) << alert->message().value_or("");
}

TEST_F(ShowCoordinatorTest, SeriesSwitchingLoadsTheHrefAndKeepsThePageOnFailure) {
    routeStandardPage();
    open();
    ASSERT_TRUE(rendered());
    settle();

    coordinator->presentSeriesSelector();
    settle();
    const auto& selector = coordinator->seriesSelectorViewController();
    EXPECT_EQ(page().presentedViewController(), selector);
    EXPECT_EQ(selector->modalPresentationStyle(), ui::ModalPresentationStyle::blurOverFullScreen);
    EXPECT_EQ(selector->viewModel()->railItemCount(), 2);
    // Nothing it shows touches the screen's top edge: the heading keeps the television's top margin.
    std::function<void(const ui::View&)> visit = [&](const ui::View& view) {
        // A hidden view ends the walk for its whole subtree, since labels below it are not on
        // screen whatever their own flags say.
        if (view.isHidden()) return;
        if (const auto* label = dynamic_cast<const ui::Label*>(&view); label && !label->text().value_or("").empty()) {
            EXPECT_GE(label->frameInWindow().minY(), 60) << *label->text();
        }
        for (const auto& sub : view.subviews()) visit(*sub);
    };
    visit(*selector->view());

    // The same show, 345, with a different selected series: two videos instead of the first
    // load's, and DOC201 as the highlight, so the rail, the subtitle and the highlight can each be
    // seen to change.
    const auto series2 = showtest::showJson(
        R"("id":345)",
        R"("highlightVideo":)" + showtest::videoJson("DOC201") + R"(,"selectedSeries":)" +
            showtest::seriesJson("2", showtest::videoJson("DOC201") + "," + showtest::videoJson("DOC202")));
    // The double slash is intended: the href begins with a slash and is appended to "v2/"
    // unchanged.
    routeCatalogue("v2//show/doctors/series/2", Answer::json(200, series2));
    coordinator->didSelectSeries(*selector->viewModel()->link(1));
    EXPECT_TRUE(page().spinnerView()->isAnimating());
    // Both conditions are awaited, as a count of two alone would not show which series the rail
    // belongs to.
    ASSERT_TRUE(runUntil([&] {
        return model().seriesRail(JEXShowSeriesType::episodes).count == 2 &&
               model().displayedSeries()->fields().displaySubtitle == "Series 2";
    }));
    settle();
    EXPECT_FALSE(page().spinnerView()->isAnimating());
    EXPECT_EQ(page().presentedViewController(), nullptr) << "the selector closes";
    EXPECT_EQ(requested().back(), "v2//show/doctors/series/2") << "the href as received, below v2/";
    EXPECT_EQ(model().displayedHighlightVideo()->fields().houseNumber, "DOC201");
    EXPECT_EQ(coordinator->showModel()->fields().showId, 345u) << "the show of the first load stays";

    // A failing series and one that names no resource both leave the page as it is, with the generic alert.
    routeCatalogue("v2//show/doctors/series/3", Answer::status(500));
    for (const std::string href : {"/show/doctors/series/3", "/show/../series/3"}) {
        SCOPED_TRACE(href);
        coordinator->didSelectSeries(JEXLink(href));
        // The two hrefs reach this alert by different ways. Series 3 is requested and answered
        // with 500, while ".." prevents a request from being built, so nothing is sent; the
        // spinner must have stopped in both.
        ASSERT_TRUE(runUntil([&] { return h().presentedAlert() != nullptr; }));
        EXPECT_FALSE(page().spinnerView()->isAnimating());
        EXPECT_EQ(h().presentedAlert()->title(), "Something went wrong");
        EXPECT_EQ(model().displayedSeries()->fields().displaySubtitle, "Series 2");
        // The alert has to go before the next href is tried, or the wait for an alert would be met
        // by the old one.
        EXPECT_TRUE(h().tapAction("OK"));
        settle();
    }
}

// One link serves for adding and removing: what a press does depends on whether the model has the
// show on the watchlist at that moment. The first press therefore adds, the second removes, and
// the third tries to add again.
TEST_F(ShowCoordinatorTest, WatchlistButtonAddsAndRemovesWithItsEvents) {
    routeStandardPage();
    open();
    ASSERT_TRUE(rendered());
    settle();
    kolvo->clearCalls();
    recorder.posted.clear();
    // This button is not on the page. The coordinator is just handed it as the element to
    // announce, so the label set here is the text the accessibility notification must carry.
    auto button = ui::make<JEXCaptionButtonView>();
    button->setAccessibilityLabel(std::string("Remove from Watchlist"));
    ui::testing::clearAccessibilityLog();

    coordinator->didSelectWatchlistAction(JEXLink("/updateWatchlistSetting"), button);
    EXPECT_EQ(events(), std::vector<std::string>{"Module.Interact"}) << "emitted without waiting";
    ASSERT_TRUE(runUntil([&] { return model().isOnWatchlist(); }));
    EXPECT_EQ(kolvo->calls(), std::vector<std::string>{"add 345"});
    // The announcement comes later than the change of state: nothing is posted when the model
    // turns, and one notification has arrived once a further second has passed.
    EXPECT_TRUE(ui::testing::accessibilityLog().empty());
    advance(1.0);
    ASSERT_EQ(ui::testing::accessibilityLog().size(), 1u);
    EXPECT_EQ(ui::testing::accessibilityLog()[0].kind, ui::AccessibilityNotification::layoutChanged);
    EXPECT_EQ(ui::testing::accessibilityLog()[0].text(), "Remove from Watchlist");

    coordinator->didSelectWatchlistAction(JEXLink("/updateWatchlistSetting"), button);
    ASSERT_TRUE(runUntil([&] { return !model().isOnWatchlist(); }));
    EXPECT_EQ(kolvo->calls(), (std::vector<std::string>{"add 345", "remove 345"}));
    ASSERT_EQ(recorder.posted.size(), 2u);
    const auto* added = analytics::get_as<std::string>(recorder.posted[0].context, "ModulePropertyKey");
    const auto* removed = analytics::get_as<std::string>(recorder.posted[1].context, "ModulePropertyKey");
    // get_as gives a null pointer when the key is absent or holds another type, so both are
    // asserted before they are dereferenced.
    ASSERT_TRUE(added && removed);
    EXPECT_EQ(*added, "added");
    EXPECT_EQ(*removed, "removed");

    // A refused change shows the generic alert and keeps the state; its event has gone already.
    kolvo->change = core::fail(JEXKolvoInteractError::general("refused"));
    coordinator->didSelectWatchlistAction(JEXLink("/updateWatchlistSetting"), button);
    ASSERT_TRUE(runUntil([&] { return h().presentedAlert() != nullptr; }));
    EXPECT_EQ(h().presentedAlert()->title(), "Something went wrong");
    EXPECT_FALSE(model().isOnWatchlist());
    EXPECT_EQ(recorder.posted.size(), 3u);
}

TEST_F(ShowCoordinatorTest, TheFocusStaysOnTheButtonPressedWhenThePageReloadsAfterIt) {
    // The page reloads whole when it is shown again with the focus on a summary button (0.8 s after it appears)
    // and when another series arrives; the viewer may have moved along the buttons and pressed one just before.
    // The focus stays on the button pressed, so that a second press does the same thing again.
    struct Case {
        const char* name;
        std::function<void()> beforePress;  // what schedules the reload
        int rightPresses;                   // from the first button to the one pressed
        std::function<void()> afterPress;   // what brings the reload, and the press's answer
        const char* focusedTitle;           // the pressed button, as it reads afterwards
    };
    // Keeps the id of the first load and names no highlight video, so what changes here is the
    // series on display.
    const auto series2 = showtest::showJson(
        R"("id":345)", R"("selectedSeries":)" + showtest::seriesJson("2", showtest::videoJson("DOC201")));
    // From "Watch", two steps right reach the watchlist button and one step reaches the series
    // button. The titles expected are those after the reload: the first button pressed has changed
    // to "Remove from Watchlist", while "2 Series" reads the same.
    const std::vector<Case> cases{
        {"shown again after a screen over it",
         [&] {
             auto over = ui::make<ui::ViewController>();
             page().present(over, false);
             settle();
             over->dismiss(false);
             settle();
         },
         2,
         [&] {
             ASSERT_TRUE(runUntil([&] { return model().isOnWatchlist(); }));
             advance(0.8);  // 0.3 s on the page, then 0.5 s in the coordinator
             ASSERT_TRUE(runUntil([&] { return kolvo->calls().size() == 4; }));  // + add, progress
         },
         "Remove from Watchlist"},
        {"another series chosen", [] {}, 1,
         [&] {
             routeCatalogue("v2//show/doctors/series/2", Answer::json(200, series2));
             // Shows that the press really opened the selector; calling didSelectSeries without it
             // would reload the page with the focus never having been on the series button.
             ASSERT_EQ(page().presentedViewController(), coordinator->seriesSelectorViewController());
             coordinator->didSelectSeries(JEXLink("/show/doctors/series/2"));
             ASSERT_TRUE(runUntil([&] { return model().displayedSeries()->fields().displaySubtitle == "Series 2"; }));
         },
         "2 Series"},
    };
    // Looks the focused item up anew at each call, because the reload may have put another button
    // object in place of the one pressed.
    const auto focusedTitle = [&] {
        auto button = std::dynamic_pointer_cast<JEXCaptionButtonView>(h().focusedItem());
        return button ? button->title().value_or("(untitled)") : "(no button)";
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        routeStandardPage();
        open();
        ASSERT_TRUE(rendered());
        // The reads that follow rendering are awaited first, so the later count of four is these
        // two plus the add and the delayed progress read.
        ASSERT_TRUE(runUntil([&] { return kolvo->calls().size() == 2; }));
        settle();
        EXPECT_EQ(focusedTitle(), "Watch") << "the page's first button takes the focus when it shows";
        c.beforePress();
        for (int i = 0; i < c.rightPresses; ++i) h().press(ui::PressType::rightArrow);
        h().press(ui::PressType::select);
        settle();
        c.afterPress();
        settle();
        EXPECT_EQ(focusedTitle(), c.focusedTitle) << h().describe();
        close();
        kolvo->clearCalls();
    }
}

// The checks run in order, linking first and consent second. Either one ends the action before the
// user-data layer is asked and before an event is sent, and the button is not needed on these
// ways, so null is passed.
TEST_F(ShowCoordinatorTest, WatchlistButtonAsksToLinkOrToConsentFirst) {
    routeStandardPage();
    open();
    ASSERT_TRUE(rendered());
    settle();
    kolvo->clearCalls();
    recorder.posted.clear();
    const auto before = built.size();

    linked = false;
    coordinator->didSelectWatchlistAction(JEXLink("/updateWatchlistSetting"), nullptr);
    settle();
    // `built` holds weak pointers and grows by one for each routed screen; counting from `before`
    // proves that one press routes one screen.
    ASSERT_EQ(built.size(), before + 1);
    EXPECT_EQ(built.back().lock()->screenType().tag(), JEXScreenType::Tag::linkAccount);

    linked = true;
    devicelink::LinkedAccountConsent refused;
    refused.isConsentGranted = false;
    consent = refused;
    coordinator->didSelectWatchlistAction(JEXLink("/updateWatchlistSetting"), nullptr);
    settle();
    ASSERT_EQ(built.size(), before + 2);
    EXPECT_EQ(built.back().lock()->screenType().tag(), JEXScreenType::Tag::reconsent);
    EXPECT_TRUE(kolvo->calls().empty());
    EXPECT_TRUE(recorder.posted.empty());
}

TEST_F(ShowCoordinatorTest, PlaysTheHandedOverLinkOnceTheShowHasLoaded) {
    routeStandardPage();
    // The video path needs this route of its own, as the standard page's prefix ends in "?" right
    // after the show's name.
    routeCatalogue("v2/show/doctors/video/doc101", Answer::json(200, standardShowJson()));
    open({"doctors", "video", "doc101"}, JEXLink("/video/DOC101?play=1"));
    ASSERT_TRUE(rendered());
    settle();
    ASSERT_FALSE(built.empty());
    // Held strongly to the end of the test, so the last check compares against a living object and
    // a second player cannot turn up at the same address.
    auto player = built.back().lock();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->screenType().tag(), JEXScreenType::Tag::player);
    EXPECT_FALSE(coordinator->presentPlayerLink()) << "cleared once routed";

    // A card's play link goes the same way.
    coordinator->didSelectNavigationLink(
        *model().videoLink(1, JEXShowSectionType::seriesContainer(JEXShowSeriesType::episodes)));
    // The link of the second episode card was passed to the coordinator directly; the checks below
    // require a new player screen, not the one from the opening link.
    settle();
    EXPECT_EQ(built.back().lock()->screenType().tag(), JEXScreenType::Tag::player);
    EXPECT_NE(built.back().lock(), player);
}

TEST_F(ShowCoordinatorTest, ThePlayerClosingGivesTheWatchedCardItsBarAndItsSpokenProgressTogether) {
    // Opened to play an episode; the episode is watched to its end while the player is in front, then the player
    // closes with the focus back on the summary's buttons: the page reloads, and the card speaks the progress
    // and draws it.
    routeStandardPage();
    routeCatalogue("v2/show/doctors/video/doc101", Answer::json(200, standardShowJson()));
    open({"doctors", "video", "doc101"}, JEXLink("/video/DOC101?play=1"));
    ASSERT_TRUE(rendered());
    ASSERT_TRUE(runUntil([&] { return kolvo->calls().size() == 2; }));
    settle();
    const auto player = built.back().lock();
    ASSERT_TRUE(player && player->screen()->presentingViewController() == coordinator->showViewController());
    // Finds the card through the section, the series container and its inner collection each time
    // it is called, since a reload may replace the cells. Null means one of these is not on
    // screen.
    const auto firstCard = [&]() -> std::shared_ptr<JEXCardViewStandard> {
        const auto sections =
            model().sectionIndexSet({JEXShowSectionType::seriesContainer(JEXShowSeriesType::episodes)});
        if (sections.empty()) return nullptr;
        auto container =
            std::dynamic_pointer_cast<JEXShowSeriesContainer>(page().mainCV()->cellForItem({sections.front(), 0}));
        auto cell =
            container
                ? std::dynamic_pointer_cast<JEXCardCollectionCell>(container->collectionView()->cellForItem({0, 0}))
                : nullptr;
        return cell ? cell->card() : nullptr;
    };
    const auto spoken = [&] { return firstCard() ? firstCard()->accessibilityLabel().value_or("") : ""; };
    ASSERT_TRUE(firstCard());
    EXPECT_EQ(spoken().find("progress"), std::string::npos) << spoken();
    EXPECT_TRUE(firstCard()->progressBar()->isHidden());

    kolvo->clearCalls();
    // 1800 s is 30 minutes, the figure expected in the spoken label; "done" is what the full bar
    // stands for, whatever the video's length.
    kolvo->progress = JEXProgressValuesModel({{"DOC101", ProgressValue{1800, true}}}, std::nullopt);
    player->screen()->dismiss(false);
    settle();
    ASSERT_TRUE(std::dynamic_pointer_cast<JEXCaptionButtonView>(h().focusedItem())) << h().describe();
    advance(0.8);  // the page asks 0.3 s after it has appeared, the coordinator reads 0.5 s later
    ASSERT_TRUE(
        runUntil([&] { return model().progressProvider()->progressIsDone(std::string("DOC101")).value_or(false); }));
    settle();
    // Coming back reads the progress but not the watchlist; the latter is read after rendering and
    // when the TV becomes linked.
    EXPECT_EQ(kolvo->calls(), std::vector<std::string>{"progress 345"});
    EXPECT_NE(spoken().find("progress, 30 minutes"), std::string::npos) << spoken();
    const auto bar = firstCard()->progressBar();
    EXPECT_FALSE(bar->isHidden());
    EXPECT_FLOAT_EQ(bar->progress(), 1.0F);
    EXPECT_GT(bar->frame().width(), 0.0);
    EXPECT_DOUBLE_EQ(bar->fillWidth(), bar->frame().width()) << "the fill laid out over the whole bar";
}

// The link is kept rather than cleared, because clearing belongs to routing it. `before` is taken
// ahead of open(), so a screen routed at any point of the load would be counted.
TEST_F(ShowCoordinatorTest, AHandedOverLinkThatIsNoPlayerStaysUnrouted) {
    routeStandardPage();
    const auto before = built.size();
    open({"doctors"}, JEXLink("/category/drama"));
    ASSERT_TRUE(rendered());
    settle();
    EXPECT_EQ(built.size(), before);
    EXPECT_TRUE(coordinator->presentPlayerLink());
}

TEST_F(ShowCoordinatorTest, ReappearanceRefreshesProgressHalfASecondLater) {
    routeStandardPage();
    open();
    ASSERT_TRUE(rendered());
    ASSERT_TRUE(runUntil([&] { return kolvo->calls().size() == 2; }));
    settle();
    kolvo->clearCalls();
    kolvo->progress = JEXProgressValuesModel({{"DOC102", ProgressValue{300, false}}}, std::nullopt);
    bool called = false;
    // Called on the coordinator directly, which leaves out the page's own 0.3 s; only the
    // coordinator's 0.5 s remain. At 0.4 s nothing may have been asked, and the further 0.1 s
    // completes the delay.
    coordinator->viewDidAppear([&] { called = true; });
    advance(0.4);
    settle();
    EXPECT_TRUE(kolvo->calls().empty());
    advance(0.1);
    ASSERT_TRUE(runUntil([&] { return called; }));
    EXPECT_EQ(kolvo->calls(), std::vector<std::string>{"progress 345"});
    EXPECT_EQ(model().progressProvider()->progressTime(std::string("DOC102")), 300u);

    // A failing progress read keeps the provider and still calls back.
    called = false;
    kolvo->progress = core::fail(JEXKolvoInteractError::general("down"));
    coordinator->viewDidAppear([&] { called = true; });
    advance(0.5);
    ASSERT_TRUE(runUntil([&] { return called; }));
    // The 300 s come from the read before: the failure replaced nothing, though the callback still
    // ran.
    EXPECT_EQ(model().progressProvider()->progressTime(std::string("DOC102")), 300u);
}

TEST_F(ShowCoordinatorTest, AProgressRefreshDueWhenThePageClosesStillAsksButCallsNothingBack) {
    // The delayed work holds the coordinator until it has run; the answer holds it weakly.
    routeStandardPage();
    open();
    ASSERT_TRUE(rendered());
    ASSERT_TRUE(runUntil([&] { return kolvo->calls().size() == 2; }));
    settle();
    kolvo->clearCalls();
    bool called = false;
    coordinator->viewDidAppear([&] { called = true; });
    // Taken before the owners let go. Once the page is dismissed and the root and the fixture have
    // dropped theirs, a pointer that has not expired can only be kept by the delayed work.
    std::weak_ptr<JEXShowCoordinator> weak = coordinator;
    rootScreen->dismiss(false);
    root->remove(*coordinator);
    coordinator.reset();
    settle();
    EXPECT_FALSE(weak.expired());
    advance(0.5);
    ASSERT_TRUE(runUntil([&] { return weak.expired(); }));
    settle();
    // The read is sent when the delay ends, and the coordinator is released right after; the
    // answer then finds nobody, so the callback given above stays uncalled.
    EXPECT_EQ(kolvo->calls(), std::vector<std::string>{"progress 345"});
    EXPECT_FALSE(called);
}

// Progress is asked for by the show's id, so without one the refresh stops before the request and
// its callback never runs, even after twice the 0.5 s delay. The watchlist read does not need the
// id and still happens.
TEST_F(ShowCoordinatorTest, AShowWithoutIdNeverReadsProgress) {
    routeCatalogue("v2/show/doctors?", Answer::json(200, showtest::showJson("")));
    routeCatalogue("v2/related/show/doctors", Answer::json(200, R"({"items":[]})"));
    open();
    ASSERT_TRUE(rendered());
    settle();
    bool called = false;
    coordinator->viewDidAppear([&] { called = true; });
    advance(1);
    settle();
    EXPECT_FALSE(called);
    EXPECT_EQ(kolvo->calls(), std::vector<std::string>{"watchlist"});
}

TEST_F(ShowCoordinatorTest, LinkingTheTvRefreshesWatchlistAndProgressWhileThePageLives) {
    routeStandardPage();
    open();
    ASSERT_TRUE(rendered());
    ASSERT_TRUE(runUntil([&] { return kolvo->calls().size() == 2; }));
    settle();
    kolvo->clearCalls();
    // Changed after the first read has ended, so the model can only learn of it through a new one.
    kolvo->watchlist = std::vector<std::string>{"345"};
    // Posted from another thread, as the link manager may: the refresh still runs on the main queue.
    dispatch::Queue::global().async(
        [] { foundation::NotificationCenter::defaultCenter()->post(JEXLinkAccountManager::kLinkedNotification); });
    ASSERT_TRUE(runUntil([&] { return model().isOnWatchlist() && kolvo->calls().size() == 2; }));

    // Once the page has closed, the notification does nothing.
    std::weak_ptr<JEXShowCoordinator> weak = coordinator;
    kolvo->clearCalls();
    rootScreen->dismiss(false);
    root->remove(*coordinator);
    coordinator.reset();
    settle();
    // Expiry shows that the notification observer does not keep the coordinator alive; the post
    // below then has nobody to reach.
    ASSERT_TRUE(weak.expired());
    foundation::NotificationCenter::defaultCenter()->post(JEXLinkAccountManager::kLinkedNotification);
    settle();
    EXPECT_TRUE(kolvo->calls().empty());
}

/// The page over the app's own user-data layer, against the fake session: the history of show 345 keeps a place
/// for the highlight DOC101 or none.
class ShowPlacesTest : public ShowCoordinatorTest {
protected:
    void SetUp() override {
        ShowCoordinatorTest::SetUp();
        restkit::Kolvo::shared().setAuth(restkit::Auth{"at-1", now().addingTimeInterval(3600), "rt-1", "Bearer"});
        // The plain name `kolvo` means the scripted layer, which hides the base fixture's member
        // of that name, so the app's own layer has to be reached by its qualified name.
        manager = testing::WithAppManagers<testing::CoordinatorFixture>::kolvo;
        // The user's id has to agree with the "uid" in the history entries that keep() builds.
        manager->setUser(KolvoUser{"p-robin", "", ""});
        userData = manager;
        fake->route(
            [](const foundation::URLRequest& r) { return r.url().path().find("/progress/") != std::string::npos; },
            Answer::json(200, R"({"meta":{"status_code":200},"data":[]})"));
        fake->route(
            [](const foundation::URLRequest& r) { return r.url().path().ends_with("/v2/saved/watchlist/show"); },
            Answer::json(200, R"({"data":[]})"));
        // A progress read takes two steps: after the history it asks the catalogue for the videos
        // named there, so both episodes need an answer here.
        routeCatalogue("v2/videos/", Answer::json(200, R"({"items":[)" + showtest::videoJson("DOC101") + "," +
                                                           showtest::videoJson("DOC102") + "]}"));
    }
    void TearDown() override {
        // The hold goes off before the held requests are answered, so that requests following from
        // those answers are not held in their turn.
        fake->setHoldMode(false);
        answerHeld();
        ShowCoordinatorTest::TearDown();
    }
    /// The service keeps DOC101 at `seconds` (none: no place), and DOC102 at 50 s.
    void keep(std::optional<int> seconds) {
        const auto entry = [](const std::string& key, int progress) {
            return R"({"source":"orvio","uid":"p-robin","oid":"h)" + key +
                   R"(","slug":"watchlist",)"
                   R"("namespace":"video","key":")" +
                   key + R"(","progress":)" + std::to_string(progress) +
                   R"(,"done":false,"lastAccessed":"2024-05-02T09:30:12.345Z"})";
        };
        // DOC102 is in the history in either case, so with no place for DOC101 the read still
        // brings back progress, just none for the highlight.
        std::string data = entry("DOC102", 50);
        if (seconds) data += "," + entry("DOC101", *seconds);
        fake->route([](const foundation::URLRequest& r) { return r.url().path().ends_with("/v2/history/show/345"); },
                    Answer::json(200, R"({"meta":{"status_code":200},"data":[)" + data + "]}"));
    }
    /// Answers the held requests but the progress saves.
    void answerReads() {
        for (const auto& p : fake->pending()) {
            // Leaving the saves unanswered keeps the service at the old place while the page reads
            // it again, which is the race under test.
            if (p.request.url().path().find("/progress/") == std::string::npos) fake->respondFromRoutes(p.id);
        }
    }
    /// Answers the held requests but the progress saves until nothing else is asked.
    void answerReadsUntilQuiet() {
        // One answer can bring the next request, as the history brings the videos, so it takes
        // several rounds. The single request allowed to remain is the held save; the limit of 20
        // turns an endless chain into a failure.
        for (int round = 0; round < 20; ++round) {
            answerReads();
            settle();
            if (fake->pending().size() <= 1) return;
        }
        ADD_FAILURE() << "the reads go on";
    }
    /// Progress reads made: each is the history, then the catalogue's videos.
    std::size_t reads() const {
        std::size_t n = 0;
        for (const auto& r : fake->requests()) n += r.url().path().find("/v2/videos/") != std::string::npos ? 1 : 0;
        return n;
    }
    void answerHeld() {
        for (const auto& p : fake->pending()) fake->respondFromRoutes(p.id);
        settle();
    }
    /// Select on the focused summary button: the resume time of the player link it routed.
    std::optional<std::int64_t> selectResumeTime() {
        // Exactly one screen must have been routed. An empty result normally means a player
        // without a resume time; when no player came up, the failure has been recorded as well, so
        // the two can be told apart.
        const auto before = built.size();
        h().press(ui::PressType::select);
        settle();
        if (built.size() != before + 1) {
            ADD_FAILURE() << "no player\n" << h().describe();
            return std::nullopt;
        }
        // Kept in the fixture because `built` holds it weakly and the test still has to dismiss
        // its screen.
        player = built.back().lock();
        const auto params = player ? player->screenType().toPlayerParams() : std::nullopt;
        return params ? params->resumeTime : std::nullopt;
    }
    std::optional<std::uint64_t> heldPlace() {
        // There is no provider until the first progress read has ended; that gives an empty
        // result, as does a video without a place.
        const auto& provider = model().progressProvider();
        return provider ? provider->progressTime(std::string("DOC101")) : std::nullopt;
    }

    std::shared_ptr<JEXKolvoManager> manager;
    std::shared_ptr<testing::TestScreenCoordinator> player;
};

TEST_F(ShowPlacesTest, BackFromThePlayerTheButtonResumesFromThePlaceJustSavedBeforeAnyRead) {
    // A Continue Watching card opens the page to play at the card's place: the player comes up at once.
    struct Case {
        const char* name;
        std::optional<int> kept;
        std::uint64_t played;
        bool fromContinueWatching;
    };
    const Case cases[] = {{"nothing kept, played to 300 s", std::nullopt, 300, false},
                          {"100 s kept, played to 600 s", 100, 600, false},
                          {"a card at 100 s, played to 600 s", 100, 600, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before left the hold on, and this page's load has to run through by itself.
        fake->setHoldMode(false);
        keep(c.kept);
        routeStandardPage();
        if (c.fromContinueWatching) {
            routeCatalogue("v2/show/doctors/video/doc101", Answer::json(200, standardShowJson()));
            open({"doctors", "video", "doc101"}, JEXLink("/show/doctors/video/DOC101?play=1&resumeTime=100"));
        } else {
            open();
        }
        ASSERT_TRUE(rendered());
        ASSERT_TRUE(runUntil([&] { return model().progressProvider() != nullptr; }));
        settle();
        if (c.fromContinueWatching) {
            player = built.back().lock();
            ASSERT_TRUE(player && player->screenType().toPlayerParams());
            EXPECT_EQ(player->screenType().toPlayerParams()->resumeTime, 100);
        } else {
            ASSERT_TRUE(std::dynamic_pointer_cast<JEXCaptionButtonView>(h().focusedItem())) << h().describe();
            // With nothing kept the link must carry no resume time at all, rather than zero; with
            // 100 s kept it must carry 100.
            EXPECT_EQ(selectResumeTime(), c.kept ? std::optional<std::int64_t>(*c.kept) : std::nullopt);
        }

        // The player saves where the viewer stopped as it closes; the save is still on its way.
        fake->setHoldMode(true);
        // The hold is on already, so this save stays out while the layer itself knows the new
        // place. That knowledge is all the page can draw on when the player closes.
        manager->updateVideoProgress("DOC101", 345, c.played, false, {});
        player->screen()->dismiss(false);
        settle();
        EXPECT_EQ(heldPlace(), c.played) << "from the first frame";
        // The button must agree with the model: with 100 s kept and 600 s played, the link already
        // carries 600 while no read has been answered.
        EXPECT_EQ(selectResumeTime(), static_cast<std::int64_t>(c.played));
        player->screen()->dismiss(false);
        settle();

        // The page's own read comes later and the service still has the old place: it does not come back.
        const auto readsBefore = reads();
        advance(0.8);
        answerReadsUntilQuiet();
        // Without a completed read the next check would prove nothing, as the place would simply
        // not have been touched. Here the service has answered with its old state, for example 100
        // s, and the page still holds 600.
        EXPECT_GT(reads(), readsBefore);
        EXPECT_EQ(heldPlace(), c.played);
        EXPECT_EQ(selectResumeTime(), static_cast<std::int64_t>(c.played));
        player->screen()->dismiss(false);
        settle();
        // Now the save goes through too, and the time that follows runs out the refresh set off by
        // the last dismissal before the page is closed.
        answerHeld();
        advance(0.8);
        settle();
        close();
        player.reset();
    }
}

}  // namespace
}  // namespace orvio
