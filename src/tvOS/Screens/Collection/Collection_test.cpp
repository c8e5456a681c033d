// The full-screen card grids: the model of a collection or a list, the grid screen (layout, heading, screen views,
// choice, dismissal), the catalogue collection's coordinator and the watchlist / continue-watching coordinator, with
// the place the player has just saved on a continue-watching card.
#include <gtest/gtest.h>

#include "shared/Components/CardView/JEXCardCollectionCell.h"
#include "shared/Testing/CoordinatorTestSupport.h"
#include "tvOS/Application/ReconsentCheckController.h"
#include "tvOS/Components/Aggregation/JEXAggregationDataSource.h"
#include "tvOS/Components/HeadingView/JEXReusableHeadingView.h"
#include "tvOS/Components/Testing/GridTestSupport.h"
#include "tvOS/Components/Testing/SavedPlaceRoutes.h"
#include "tvOS/Screens/Collection/CollectionScreens.h"
#include "tvOS/Screens/Collection/JEXCollectionCoordinator.h"
#include "tvOS/Screens/Collection/JEXKolvoCollectionCoordinator.h"
#include "tvOS/Testing/AppManagersTest.h"
#include "ui/terminal/ViewerLines.h"

namespace orvio {
namespace {

using Item = restkit::MixedCollection::Item;

// Gives both title fields the same words, so a test finds "Title A" whichever of them is read. An
// empty deeplink and a missing one are different inputs, and both are used below.
Item video(const std::string& id, std::optional<std::string> deeplink, std::optional<std::string> houseNumber = {}) {
    restkit::Video::Fields f;
    f.videoId = id;
    f.title = "Title " + id;
    f.displayTitle = "Title " + id;
    f.deeplinkHref = std::move(deeplink);
    f.houseNumber = std::move(houseNumber);
    return std::make_shared<const restkit::Video>(std::move(f));
}

std::vector<std::string> titles(const std::vector<Item>& items) {
    std::vector<std::string> out;
    // An item without a title shows up as "?", so it fails a comparison visibly and does not shift
    // the others.
    for (const auto& i : items) out.push_back(i->title().value_or("?"));
    return out;
}

// The highlight may be null, which stands for a collection without one. Title and description are
// fixed as "Drama" and "Stories", which the tests below look for.
restkit::MixedCollection collection(std::optional<std::string> href, Item highlight, std::vector<Item> items) {
    restkit::MixedCollection c("Drama", std::move(href), std::move(items));
    c.description = "Stories";
    c.highlightItem = std::move(highlight);
    return c;
}

// MARK: The model

/// The models read the app environment.
using CollectionViewModelTest = testing::AppTest;

TEST_F(CollectionViewModelTest, CardsAreTheHighlightThenTheItemsDuplicatesKept) {
    auto h = video("H", "/h");
    auto a = video("A", "/a");
    auto b = video("B", "");
    EXPECT_EQ(titles(JEXCollectionViewModel(collection("/drama", h, {a, b})).sections()),
              (std::vector<std::string>{"Title H", "Title A", "Title B"}));
    EXPECT_EQ(titles(JEXCollectionViewModel(collection("/drama", nullptr, {a, b})).sections()),
              (std::vector<std::string>{"Title A", "Title B"}));
    // The highlight is also the first item here, and it appears twice: the model does not merge
    // the two.
    EXPECT_EQ(titles(JEXCollectionViewModel(collection("/drama", a, {a, b})).sections()),
              (std::vector<std::string>{"Title A", "Title A", "Title B"}));

    // Four cards at indices 0 to 3: the highlight H, A with a link, B with an empty link and C
    // with none.
    JEXCollectionViewModel model(collection("/drama", h, {a, b, video("C", std::nullopt)}));
    EXPECT_EQ(model.cardLink(1)->path(), "/a");
    EXPECT_FALSE(model.cardLink(2)) << "an empty link path";
    EXPECT_FALSE(model.cardLink(3)) << "no link path";
    EXPECT_TRUE(model.cardDataSource(3)) << "a card without a link still has a view model";
    // One index before the first card and one past the last; both give nothing rather than reading
    // out of range.
    for (int index : {-1, 4}) {
        EXPECT_FALSE(model.cardLink(index));
        EXPECT_FALSE(model.cardDataSource(index));
    }
    EXPECT_EQ(model.titleItem()->text, "Drama");
    EXPECT_EQ(model.titleItem()->styleName, design::VELTextStyleName::headlineMedium);
    EXPECT_EQ(model.descriptionItem()->styleName, design::VELTextStyleName::body);
    EXPECT_EQ(model.cellItemSize(), (ui::Size{375, 340}));
    EXPECT_EQ(model.cellItemSpacing(), 48);
}

// The path is the href without its leading slash, and the other values are built from it. "/drama"
// gives the path "drama" and the screen type "Drama". The href "/" gives an empty path that still
// counts as present, so the addresses exist and end in a slash. Without an href all four are
// missing, while the title and content type remain.
TEST_F(CollectionViewModelTest, AnalyticsContextFollowsTheCollectionsHref) {
    struct Case {
        std::optional<std::string> href;
        std::optional<std::string> path, canonical, uri, screenType;
    };
    const std::string base = JEXConfig::analyticsBaseUri;
    const std::vector<Case> cases{
        {"/drama", "drama", base + "/drama", "app://screen/drama", "Drama"},
        {"/", "", base + "/", "app://screen/", ""},
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.href.value_or("(none)"));
        JEXCollectionViewModel model(collection(c.href, nullptr, {}));
        // The cast gives access to path(), and it fails the test if the model hands out another
        // kind of context.
        auto context = std::dynamic_pointer_cast<const JEXCollectionGridAnalyticsContext>(model.analyticsContext());
        ASSERT_TRUE(context);
        EXPECT_EQ(context->path(), c.path);
        EXPECT_EQ(context->canonicalUrl(), c.canonical);
        EXPECT_EQ(context->uri(), c.uri);
        EXPECT_EQ(context->screenType(), c.screenType);
        EXPECT_EQ(context->gTitle(), std::string("Drama"));
        EXPECT_EQ(context->contentType(), std::string("collection"));
    }
}

TEST_F(CollectionViewModelTest, ListModelsAlwaysHaveHeadingsAndShowProgressOnlyWithAProvider) {
    // The provider holds no values: its presence alone turns the progress display on.
    auto progress = std::make_shared<const JEXProgressValuesModel>();
    JEXCollectionViewModel withProgress({video("A", "/a")}, "", "", progress, nullptr, nullptr);
    ASSERT_TRUE(withProgress.titleItem());
    // An empty title still makes a title item, unlike the placeholder below, which has none.
    EXPECT_EQ(withProgress.titleItem()->text, "");
    auto card = std::dynamic_pointer_cast<const JEXAggregationDataSource>(withProgress.cardDataSource(0));
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->displayProgress());
    // A model built from a collection is given no provider, so its cards show no progress.
    JEXCollectionViewModel catalogue(collection("/x", nullptr, {video("A", "/a")}));
    EXPECT_FALSE(
        std::dynamic_pointer_cast<const JEXAggregationDataSource>(catalogue.cardDataSource(0))->displayProgress());

    const auto& empty = *JEXCollectionViewModel::empty();
    EXPECT_TRUE(empty.sections().empty());
    EXPECT_FALSE(empty.titleItem());
    EXPECT_FALSE(empty.descriptionItem());
    EXPECT_FALSE(empty.analyticsContext());
}

// MARK: The screen

class RecordingGridDelegate final : public JEXCollectionViewControllerDelegate {
public:
    // Writes into the log it is given, so delegate calls and entries made by a test itself fall
    // into one sequence whose order can be compared.
    explicit RecordingGridDelegate(std::shared_ptr<testing::EventLog> log) : log_(std::move(log)) {}
    void didSelectNavigationLink(const JEXLink& link) override { log_->push_back("link " + link.path()); }
    void viewDidAppear() override { log_->push_back("appeared"); }
    void didDismissViewController(ui::ViewController&) override { log_->push_back("dismissed"); }

private:
    std::shared_ptr<testing::EventLog> log_;
};

// Builds the grid screen without a coordinator and watches it through two channels: the delegate's
// log and the emitter's recorded events. Each test decides when the screen is shown.
class CollectionScreenTest : public testing::WithAppManagers<testing::CoordinatorFixture> {
protected:
    void SetUp() override {
        WithAppManagers::SetUp();
        ReconsentCheckController().setLastCheckTime(now());  // screen views run no account check here
        registerCollectionScreens(JEXScreenCoordinatorTable::shared());
        screen = ui::make<JEXCollectionViewController>(recorder.emitter());
        delegate = std::make_shared<RecordingGridDelegate>(log);
        screen->setDelegate(delegate);
    }
    void TearDown() override {
        // The screen is let go before the base class takes down the surroundings it was built in.
        screen.reset();
        WithAppManagers::TearDown();
    }
    // Makes the given number of cards without a highlight. Card i is titled "Title i" and links to
    // "/show/s/video/i", so a link in the log tells which card was chosen.
    std::shared_ptr<const JEXCollectionViewModel> model(int cards) {
        std::vector<Item> items;
        for (int i = 0; i < cards; ++i) items.push_back(video(std::to_string(i), "/show/s/video/" + std::to_string(i)));
        return std::make_shared<const JEXCollectionViewModel>(collection("/drama", nullptr, std::move(items)));
    }
    analytics::testing_support::RecordingEmitter recorder;
    std::shared_ptr<JEXCollectionViewController> screen;
    std::shared_ptr<RecordingGridDelegate> delegate;
};

TEST_F(CollectionScreenTest, GridLaysOutRowsUnderTheHeadingWithinTheInsets) {
    h().setRoot(screen);
    screen->setViewModel(model(6));
    settle();
    auto cv = screen->mainCV();
    auto header = cv->layoutAttributesForSupplementaryElement(ui::kElementKindSectionHeader, {0, 0});
    ASSERT_TRUE(header);
    EXPECT_EQ(header->frame.size.height, 200);
    EXPECT_EQ(cv->contentInset().left, 90);
    EXPECT_EQ(cv->contentInset().right, 90);
    EXPECT_EQ(cv->contentInset().bottom, 60);
    auto first = cv->layoutAttributesForItem({0, 0});
    ASSERT_TRUE(first);
    EXPECT_EQ(first->frame.size, (ui::Size{375, 340}));
    // The header is 200 points high, so the first row may not start above that.
    EXPECT_GE(first->frame.origin.y, 200);
    // The next row starts 48 points below the first.
    for (int i = 1; i < 6; ++i) {
        auto a = cv->layoutAttributesForItem({0, i});
        // The first card that lies lower than card 0 starts the second row, so the test needs no
        // count of cards per row. That row begins 340 + 48 = 388 points further down.
        if (a->frame.origin.y > first->frame.origin.y) {
            EXPECT_EQ(a->frame.origin.y, first->frame.origin.y + 340 + 48);
            break;
        }
    }
    auto heading =
        std::dynamic_pointer_cast<JEXReusableHeadingView>(cv->supplementaryView(ui::kElementKindSectionHeader, {0, 0}));
    ASSERT_TRUE(heading);
    EXPECT_EQ(heading->titleLabel->text(), std::string("Drama"));
    EXPECT_FALSE(heading->titleLabel->isHidden());
    // The collection is headed by its title alone, so the heading's picture stays hidden.
    EXPECT_TRUE(heading->imageView->isHidden());
    auto cell = std::dynamic_pointer_cast<JEXCardCollectionCell>(cv->cellForItem({0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_NE(h().describe().find("Title 0"), std::string::npos) << h().describe();

    // Focus starts on card 0; one press to the right moves it to card 1, whose link the select
    // press then reports.
    h().press(ui::PressType::rightArrow);
    h().press(ui::PressType::select);
    EXPECT_EQ(log->back(), "link /show/s/video/1") << "focus moves between the cards and select chooses";
}

TEST_F(CollectionScreenTest, TheTerminalReadsTheRowsBelowTheScreenWhosePicturesWaitForTheirDisplay) {
    std::vector<Item> items;
    for (int i = 0; i < 24; ++i) {
        // Built by hand because video() sets no thumbnail, and this test follows the picture
        // requests. The numbered file names tell which card asked for one.
        restkit::Video::Fields f;
        f.videoId = std::to_string(i);
        f.title = f.displayTitle = "Title " + std::to_string(i);
        f.thumbnail = "https://img.example/i/v" + std::to_string(i) + ".jpg";
        items.push_back(std::make_shared<const restkit::Video>(std::move(f)));
    }
    h().setRoot(screen);
    screen->setViewModel(
        std::make_shared<const JEXCollectionViewModel>(collection("/drama", nullptr, std::move(items))));
    settle();
    auto cv = screen->mainCV();
    // The grid returns no cell for the last card, yet its words must be found in the text read for
    // the terminal just below. The two checks together show that cards are made ahead without
    // being on display.
    ASSERT_FALSE(cv->cellForItem({0, 23})) << "the last row lies below the screen";
    std::string read;
    for (const auto& line : ui::describeForViewer(*h().window())) read += line.text + "\n";
    EXPECT_NE(read.find("Title 23"), std::string::npos) << read;
    EXPECT_TRUE(pictureRequested("/v0.jpg"));
    // Making a cell ahead sets its words but must not fetch its picture; the first card, which is
    // on display, has already asked for its own.
    EXPECT_FALSE(pictureRequested("/v23.jpg")) << "no picture for an unseen card";
    cv->scrollToItem({0, 23}, ui::ScrollPosition::top);
    settle();
    EXPECT_TRUE(pictureRequested("/v23.jpg")) << "its picture loads as it comes into view";
}

// The count of events runs 0 with the placeholder, 1 at the first model, still 1 at the second
// model and 2 at the next appearance. The model may also come before the appearance, and then the
// event waits for the screen to be shown.
TEST_F(CollectionScreenTest, OneScreenViewPerAppearanceOnceAModelHasAContext) {
    h().setRoot(screen);
    EXPECT_EQ(*log, std::vector<std::string>{"appeared"});
    EXPECT_TRUE(recorder.posted.empty()) << "the placeholder has no analytics context";
    screen->setViewModel(model(1));
    EXPECT_EQ(testing::eventNames(recorder), std::vector<std::string>{"Screen.Viewed"});
    screen->setViewModel(model(2));
    EXPECT_EQ(recorder.posted.size(), 1u);
    // Called directly to stand for a return to the screen; the model is already there, so the
    // event goes out at once.
    screen->viewDidAppear(false);
    EXPECT_EQ(recorder.posted.size(), 2u) << "a return to the screen owes one more";

    // This second screen posts to the same recorder, so its counts go on from 2.
    auto early = ui::make<JEXCollectionViewController>(recorder.emitter());
    early->setViewModel(model(1));
    EXPECT_EQ(recorder.posted.size(), 2u) << "no appearance yet";
    h().setRoot(early);
    EXPECT_EQ(recorder.posted.size(), 3u) << "model first, event at the appearance";
}

TEST_F(CollectionScreenTest, DismissalTellsTheDelegateBeforeTheCallersCompletion) {
    auto root = ui::make<ui::ViewController>();
    h().setRoot(root);
    root->present(screen, false);
    settle();
    // Drops the entry that presenting the screen has logged, so that only the dismissal is
    // compared.
    log->clear();
    screen->dismiss(false, [this] { log->push_back("completion"); });
    settle();
    // The order matters to the owner: the delegate has heard of the dismissal by the time the
    // caller's completion runs.
    EXPECT_EQ(*log, (std::vector<std::string>{"dismissed", "completion"}));
}

// The spinner and the model are independent. A coordinator that sets a model must also stop the
// spinner, or it keeps turning over the loaded cards.
TEST_F(CollectionScreenTest, SpinnerFollowsTheCoordinatorOnly) {
    h().setRoot(screen);
    screen->showSpinner();
    EXPECT_TRUE(screen->spinnerView()->isAnimating());
    screen->setViewModel(model(1));
    EXPECT_TRUE(screen->spinnerView()->isAnimating()) << "a model does not stop the spinner";
    screen->showSpinner(false);
    EXPECT_FALSE(screen->spinnerView()->isAnimating());
}

// MARK: The collection coordinator

constexpr const char* kCollectionJson = R"({"id":120,"title":"Drama","description":"Stories","items":[
  {"_entity":"video","id":"V1","displayTitle":"First","_links":{"deeplink":{"href":"/show/s/video/V1"}}},
  {"_entity":"video","id":"V2","displayTitle":"Second","_links":{"deeplink":{"href":"/show/s/video/V2"}}}],
  "_links":{"self":{"href":"/collection/120"}}})";

// Opens collections the way a link does, from a parent coordinator whose root controller is on
// screen. The fake session answers the requests, so each test sets its route before it calls open.
class CollectionCoordinatorTest : public testing::WithAppManagers<testing::CoordinatorFixture> {
protected:
    void SetUp() override {
        WithAppManagers::SetUp();
        ReconsentCheckController().setLastCheckTime(now());
        registerCollectionScreens(JEXScreenCoordinatorTable::shared());
        parent = std::make_shared<testing::TestRootCoordinator>(ui::make<ui::ViewController>());
        h().setRoot(parent->rootViewController());
    }
    // Gives null when routing added no child, or when the newest child is not a collection
    // coordinator. The load may still be running when it returns, so callers wait for the outcome
    // themselves.
    std::shared_ptr<JEXCollectionCoordinator> open(const std::string& id) {
        parent->performStandardNavigationRouting(JEXLink("/collection/" + id));
        settle();
        if (parent->childCoordinators().empty()) return nullptr;
        return std::dynamic_pointer_cast<JEXCollectionCoordinator>(parent->childCoordinators().back());
    }
    std::shared_ptr<testing::TestRootCoordinator> parent;
};

TEST_F(CollectionCoordinatorTest, ALoadedCollectionFillsTheGridWithItsHighlightEmbedded) {
    fake->route(testing::pathEndsWith("/v2/collection/120"), net::FakeSession::Answer::json(200, kCollectionJson));
    auto c = open("120");
    ASSERT_TRUE(c);
    // The placeholder is a shared object, so a changed pointer means that a loaded model has been
    // set.
    ASSERT_TRUE(
        runUntil([&] { return c->collectionViewController()->viewModel() != JEXCollectionViewModel::empty(); }));
    settle();
    EXPECT_FALSE(c->collectionViewController()->spinnerView()->isAnimating());
    // The answer holds two items and no highlight, so there are two cards although the highlight
    // was asked for.
    EXPECT_EQ(c->collectionViewController()->viewModel()->sections().size(), 2u);
    // One request is enough: the highlight is asked for in the collection's own query and not
    // fetched separately.
    ASSERT_EQ(fake->requests().size(), 1u);
    EXPECT_NE(fake->requests()[0].url().absoluteString().find("embed=highlightItem"), std::string::npos);
    EXPECT_FALSE(h().presentedAlert() && h().presentedAlert()->title());
}

// Follows a status 500 to its end: the spinner stops, the alert appears, and OK removes the alert,
// the grid and the coordinator.
TEST_F(CollectionCoordinatorTest, AFailedLoadShowsTheGenericAlertWhoseOkClosesTheGrid) {
    fake->route(testing::pathEndsWith("/v2/collection/120"), net::FakeSession::Answer::status(500));
    auto c = open("120");
    ASSERT_TRUE(c);
    ASSERT_TRUE(runUntil([&] { return h().presentedAlert() != nullptr; }));
    settle();
    auto alert = h().presentedAlert();
    EXPECT_EQ(alert->title(), std::string("Something went wrong"));
    EXPECT_EQ(alert->message(), std::string("Please try again later"));
    // The spinner must stop on failure too, or it would go on turning behind the alert.
    EXPECT_FALSE(c->collectionViewController()->spinnerView()->isAnimating());
    ASSERT_TRUE(h().tapAction("OK"));
    settle();
    EXPECT_TRUE(parent->childCoordinators().empty()) << "the grid closed and its coordinator was dropped";
    EXPECT_FALSE(parent->rootViewController()->presentedViewController());
}

TEST_F(CollectionCoordinatorTest, AnIdThatBuildsNoRequestStopsTheSpinnerAndAlertsAtOnce) {
    // The id ".." makes no usable request path, so the failure comes from building the request and
    // not from an answer.
    auto c = JEXCollectionCoordinator::make(JEXScreenType::collection(".."));
    ASSERT_TRUE(c);
    parent->add(c);
    parent->route(c->rootViewController(), false, JEXRoutingPresentType::modal());
    settle();
    // Started only after the grid has been routed and settled, because the failure is immediate
    // and the alert needs a screen to appear on.
    c->start();
    settle();
    EXPECT_FALSE(c->collectionViewController()->spinnerView()->isAnimating());
    ASSERT_TRUE(h().presentedAlert());
    EXPECT_EQ(h().presentedAlert()->title(), std::string("Something went wrong"));
    // No request left the app, which shows that the alert did not come from a failed answer.
    EXPECT_EQ(fake->requestCount(), 0u);
    // The factory refuses a screen type that is not a collection by returning null.
    EXPECT_FALSE(JEXCollectionCoordinator::make(JEXScreenType(JEXScreenType::Watchlist{})));
}

// MARK: The watchlist and continue-watching coordinator

class KolvoCollectionTest : public CollectionCoordinatorTest {
protected:
    /// Made and loading as on its first appearance, without being shown.
    std::shared_ptr<JEXKolvoCollectionCoordinator> appear(JEXScreenType type) {
        auto c = JEXKolvoCollectionCoordinator::make(type, kolvo);
        parent->add(c);
        c->setDelegate(std::static_pointer_cast<JEXCoordinatorDismissable>(parent));
        // Calling the appearance by hand is what starts the load. The grid itself is never put on
        // screen, so tests that need a visible alert or a real dismissal use present instead.
        c->viewDidAppear();
        return c;
    }
    std::shared_ptr<JEXKolvoCollectionCoordinator> present(JEXScreenType type) {
        auto c = JEXKolvoCollectionCoordinator::make(type, kolvo);
        parent->add(c);
        c->setDelegate(std::static_pointer_cast<JEXCoordinatorDismissable>(parent));
        // The presentation mode is dereferenced unchecked, so this helper suits only screen types
        // that have a preferred one.
        parent->route(c->rootViewController(), false, *type.preferredPresentationMode());
        c->start();
        return c;
    }
    bool loaded(const JEXKolvoCollectionCoordinator& c) {
        // An empty list counts as loaded too: it gets a model of its own, which differs from the
        // placeholder by pointer even though it has no cards.
        return runUntil([&] { return c.collectionViewController()->viewModel() != JEXCollectionViewModel::empty(); });
    }
    // Hides the fixture's own member of the same name, so tests here use the scripted one by
    // default. The last test names the base class to reach the other.
    std::shared_ptr<testing::ScriptedKolvo> kolvo = std::make_shared<testing::ScriptedKolvo>();
};

TEST_F(KolvoCollectionTest, EachGridAsksForItsListAndNamesItsScreen) {
    kolvo->watchlist = std::vector<Item>{video("S", "/show/s")};
    auto watchlist = appear(JEXScreenType::Watchlist{});
    ASSERT_TRUE(loaded(*watchlist));
    EXPECT_EQ(kolvo->watchlistCalls, 1);
    // The watchlist has no progress provider, so its cards show no saved positions.
    EXPECT_FALSE(watchlist->progressValuesProvider());
    const auto& wm = *watchlist->collectionViewController()->viewModel();
    EXPECT_EQ(wm.titleItem()->text, "Watchlist");
    EXPECT_EQ(wm.descriptionItem()->text, "");

    struct Row {
        JEXKolvoCollectionCoordinator::KolvoType type;
        std::string path, uri, title, screenType, canonicalSuffix;
    };
    using K = JEXKolvoCollectionCoordinator::KolvoType;
    // The context depends on the kind of list alone, so no coordinator is made for it. The screen
    // type joins words with an underscore, as in "Continue_Watching", and the canonical address
    // does not follow from the path: "watchlist" goes with "/your/watchlist".
    for (const auto& r : std::vector<Row>{
             {K::watchlist, "watchlist", "app://screen/watchlist", "Watchlist", "Watchlist", "/your/watchlist"},
             {K::continueWatching, "continue-watching", "app://screen/continue-watching", "Continue Watching",
              "Continue_Watching", "/continue"}}) {
        auto context = JEXKolvoCollectionCoordinator::analyticsContext(r.type);
        EXPECT_EQ(context->path(), r.path);
        EXPECT_EQ(context->uri(), r.uri);
        EXPECT_EQ(context->gTitle(), r.title);
        EXPECT_EQ(context->screenType(), r.screenType);
        EXPECT_EQ(context->contentType(), std::string("screen"));
        EXPECT_EQ(context->canonicalUrl(), std::string(JEXConfig::analyticsBaseUri) + r.canonicalSuffix);
    }

    auto continueWatching = appear(JEXScreenType::ContinueWatching{});
    ASSERT_TRUE(loaded(*continueWatching));
    ASSERT_EQ(kolvo->recentCalls.size(), 1u);
    // The grid asks for at most 20 recent videos and leaves out those marked as done.
    EXPECT_EQ(kolvo->recentCalls[0].limit, 20u);
    EXPECT_EQ(kolvo->recentCalls[0].markedAsDone, std::optional<bool>(false));
    // The heading on screen has a small w, while the analytics title above is "Continue Watching";
    // they are separate texts.
    EXPECT_EQ(continueWatching->collectionViewController()->viewModel()->titleItem()->text, "Continue watching");
    EXPECT_TRUE(continueWatching->collectionViewController()->viewModel()->sections().empty())
        << "an empty list is an empty grid";
    EXPECT_FALSE(h().presentedAlert());
    // Only the two list screens are accepted; the home type yields null.
    EXPECT_FALSE(JEXKolvoCollectionCoordinator::make(JEXScreenType(JEXScreenType::Home{}), kolvo));
}

TEST_F(KolvoCollectionTest, AContinueWatchingCardOpensThePlayerAtTheSavedPosition) {
    // The rows for the player and the show are added here because choosing a card at the end
    // routes to one of them.
    addRow(JEXScreenType::Tag::player, "player");
    addRow(JEXScreenType::Tag::show, "show");
    fake->route([](const foundation::URLRequest& r) { return r.url().path().find("/v2/show/") != std::string::npos; },
                net::FakeSession::Answer::json(
                    200, R"({"_entity":"show","id":7,"_embedded":{"highlightVideo":{"type":"episode","_links":{}}}})"));
    const std::string link = "/show/harbour/video/ab12";
    auto c = JEXKolvoCollectionCoordinator::make(JEXScreenType::ContinueWatching{}, kolvo);
    // Before the first load there is no provider to ask, so the link has to pass through as it is.
    EXPECT_EQ(c->rewriteLinkWithResumeTime(JEXLink(link)).path(), link) << "nothing loaded yet: unchanged";

    // The saved id is "AB12" while the link says "ab12", so the match must ignore case. The second
    // entry, with 3 seconds, would give another resume time if the wrong one were picked.
    kolvo->recent = JEXProgressValuesModel({{"AB12", {754, false}}, {"other", {3, false}}}, std::vector<Item>{});
    c->viewDidAppear();
    // Waits for the provider and not for the model, since the provider is what the rewriting
    // reads.
    ASSERT_TRUE(runUntil([&] { return c->progressValuesProvider() != nullptr; }));
    EXPECT_EQ(c->rewriteLinkWithResumeTime(JEXLink(link)).path(), link + "?play=1&resumeTime=754")
        << "the position saved under capital letters is found";
    EXPECT_EQ(c->rewriteLinkWithResumeTime(JEXLink(link + "?x=1")).path(), link + "?x=1&play=1&resumeTime=754")
        << "a path that holds a query gets its items joined with &";
    // A video without a saved place and a link that names no video both stay unchanged.
    EXPECT_EQ(c->rewriteLinkWithResumeTime(JEXLink("/show/harbour/video/zz9")).path(), "/show/harbour/video/zz9");
    EXPECT_EQ(c->rewriteLinkWithResumeTime(JEXLink("/show/harbour")).path(), "/show/harbour");

    auto watchlist = present(JEXScreenType::Watchlist{});
    ASSERT_TRUE(loaded(*watchlist));
    // The same link that continue-watching rewrites above; from the watchlist it reaches the show
    // screen without a resume time.
    watchlist->didSelectNavigationLink(JEXLink(link));
    settle();
    ASSERT_FALSE(built.empty());
    // The list holds weak pointers, so the lock also checks that the routed coordinator is still
    // alive.
    auto routed = built.back().lock();
    ASSERT_TRUE(routed);
    EXPECT_TRUE(routed->screenType().is<JEXScreenType::Show>()) << "the watchlist routes its links unchanged";
}

TEST_F(KolvoCollectionTest, AFailedLoadAlertsOverTheGridAndKeepsItsCards) {
    kolvo->watchlist = std::vector<Item>{video("S", "/show/s")};
    auto c = present(JEXScreenType::Watchlist{});
    ASSERT_TRUE(loaded(*c));
    // Kept to compare by pointer later: the failed reload must leave this very model in place, not
    // an equal copy.
    auto before = c->collectionViewController()->viewModel();

    // The first load has succeeded; from here the scripted service fails, and the second
    // appearance asks it again.
    kolvo->watchlist = core::fail(JEXKolvoInteractError::userNotLoggedIn());
    c->viewDidAppear();
    ASSERT_TRUE(runUntil([&] { return c->collectionViewController()->presentedViewController() != nullptr; }));
    settle();
    auto alert =
        std::dynamic_pointer_cast<ui::AlertController>(c->collectionViewController()->presentedViewController());
    ASSERT_TRUE(alert) << "presented from the grid, where the viewer sees it";
    EXPECT_EQ(alert->title(), std::string("Something went wrong"));
    EXPECT_EQ(alert->message(), std::string("Please try again later"));
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0]->title(), std::string("OK"));
    // A failed reload keeps the cards the viewer already had, rather than going back to the
    // placeholder.
    EXPECT_EQ(c->collectionViewController()->viewModel(), before);
    ASSERT_TRUE(h().tapAction("OK"));

    // The test closes the grid itself here, unlike the catalogue collection, where the alert's OK
    // does it.
    c->collectionViewController()->dismiss(false);
    settle();
    EXPECT_TRUE(std::none_of(parent->childCoordinators().begin(), parent->childCoordinators().end(),
                             [&](const auto& child) { return child == c; }))
        << "dismissing the grid drops its coordinator";
}

TEST_F(KolvoCollectionTest, BackOnTheGridAContinueWatchingCardResumesFromThePlaceJustSaved) {
    // The app's own user-data layer against the fake session: the service keeps EP1 at 100 s.
    auto manager = testing::WithAppManagers<testing::CoordinatorFixture>::kolvo;
    // Starts with 100 s saved for EP1, which gives the first expected link and the first bar
    // value.
    testing::keepRecentPlace(*fake, *manager, "EP1", 100, "/show/doctors/video/EP1");
    // The card's link is resolved with a catalogue look-up, answered at once.
    fake->route(
        [](const foundation::URLRequest& r) { return r.url().path().find("/v2/show/") != std::string::npos; },
        net::FakeSession::Answer::json(
            200, R"({"_entity":"show","id":345,"_embedded":{"highlightVideo":{"type":"episode","_links":{}}}})"));
    auto c = JEXKolvoCollectionCoordinator::make(JEXScreenType::ContinueWatching{}, manager);
    c->viewDidAppear();
    ASSERT_TRUE(loaded(*c));
    settle();
    const auto cardPath = [&] {
        // Reads the model anew on each call, because a reload may replace it and a kept copy would
        // show the old place.
        const auto link = c->collectionViewController()->viewModel()->cardLink(0);
        return link ? c->rewriteLinkWithResumeTime(*link).path() : std::string("none");
    };
    // The card's progress bar, of a video of 1200 s.
    const auto bar = [&] {
        const auto card = c->collectionViewController()->viewModel()->cardDataSource(0);
        return card ? card->progressPercentage() : std::nullopt;
    };
    EXPECT_EQ(cardPath(), "/show/doctors/video/EP1?play=1&resumeTime=100");
    // 100 s of 1200 s is one twelfth of the bar.
    EXPECT_EQ(bar(), std::optional<float>(100.0f / 1200.0f));

    // The player saved 600 s as it closed; the save and the grid's own read are still on their way.
    fake->setHoldMode(true);
    // Saves 600 s for the same video while answers are held, so the service still knows only 100
    // s.
    manager->updateVideoProgress("EP1", 345, 600, false, {});
    settle();
    // Counted before the grid appears again, so that the read this appearance causes can be told
    // from earlier ones.
    const auto readsBefore = testing::sentTo(*fake, "/v2/history/video/recent");
    c->viewDidAppear();
    settle();
    fake->setHoldMode(false);  // those held stay held; the look-up is answered
    // The new place is known although neither the save nor the read has been answered, so it must
    // come from what the app itself holds.
    EXPECT_EQ(c->progressValuesProvider()->progressTime(std::string("EP1")), 600u);
    EXPECT_EQ(cardPath(), "/show/doctors/video/EP1?play=1&resumeTime=600");
    // 600 s of 1200 s fills half the bar; the bar and the link must move together.
    EXPECT_EQ(bar(), std::optional<float>(0.5f));

    // The service answers the grid's read with the old place: it does not come back.
    ASSERT_TRUE(testing::answerReadsUntilQuiet(*fake, [&] { settle(); }));
    // Exactly one more read was sent, so the old answer has really arrived and the checks below
    // are not passing for want of one.
    EXPECT_EQ(testing::sentTo(*fake, "/v2/history/video/recent"), readsBefore + 1);
    EXPECT_EQ(cardPath(), "/show/doctors/video/EP1?play=1&resumeTime=600");
    EXPECT_EQ(bar(), std::optional<float>(0.5f));
    // Answers what is still held and waits for the writes to finish, so that no save is left under
    // way when the fixture is torn down.
    for (const auto& p : fake->pending()) fake->respondFromRoutes(p.id);
    ASSERT_TRUE(runUntil([&] { return manager->writesUnderWay().empty(); }));
}

}  // namespace
}  // namespace orvio
