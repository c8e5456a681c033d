// The Watch Live tab: its model (cards, links with the referrer, live card models fed with now/next, analytics),
// the saved channel order, the screen (loads on every appearance, first card selected, events) and the
// coordinator's joined load on the fake session and a scripted user-data layer.
#include <gtest/gtest.h>

#include "rx/PassthroughSubject.h"
#include "shared/Testing/CoordinatorTestSupport.h"
#include "tvOS/Application/ReconsentCheckController.h"
#include "tvOS/Components/Testing/GridTestSupport.h"
#include "tvOS/Screens/WatchLive/JEXWatchLiveCoordinator.h"
#include "tvOS/Screens/WatchLive/WatchLiveScreens.h"
#include "tvOS/Testing/AppManagersTest.h"

namespace orvio {
namespace {

using Item = restkit::MixedCollection::Item;

// Builds a video item whose id, title and display title are all the same text, so that ids() can
// read the id back from the title. A missing house number or link stays missing, while an empty
// link is kept as an empty text.
Item channel(const std::string& id, std::optional<std::string> houseNumber, std::optional<std::string> link) {
    restkit::Video::Fields f;
    f.videoId = id;
    f.title = id;
    f.displayTitle = id;
    f.houseNumber = std::move(houseNumber);
    f.deeplinkHref = std::move(link);
    return std::make_shared<const restkit::Video>(std::move(f));
}

// A now/next source under the test's control: `data` answers the immediate lookup and `subject`
// drives the stream. The two are independent, so sending an update does not change what a later
// lookup returns.
class FakeNowNext final : public JEXNowNextSource {
public:
    std::optional<restkit::NowNext> nowNextData(const std::string& houseNumber) const override {
        auto it = data.find(houseNumber);
        // The explicit optional gives both branches of the conditional a common type. An unknown
        // house number yields no value.
        return it == data.end() ? std::nullopt : std::optional<restkit::NowNext>(it->second);
    }
    NowNextPublisher nowNextPublisher() const override { return subject.publisher(); }
    std::map<std::string, restkit::NowNext> data;
    // A passthrough subject keeps no past value, so a card model must exist before an update is
    // sent or it will miss it.
    rx::PassthroughSubject<NowNextUpdate, rx::Never> subject;
};

// Fills just the current programme, which is enough for the assertions on `now->displayTitle`.
restkit::NowNext onAir(const std::string& houseNumber, const std::string& title) {
    restkit::NowNext n;
    restkit::NowNextContainer now;
    now.houseNumber = houseNumber;
    now.displayTitle = title;
    n.now = now;
    return n;
}

// Reads titles, which equal the ids for items made by channel(); "?" marks an item without a
// title.
std::vector<std::string> ids(const std::vector<Item>& items) {
    std::vector<std::string> out;
    for (const auto& i : items) out.push_back(i->title().value_or("?"));
    return out;
}

// The key is matched against a channel's house number, not its id, and a lower order comes first.
restkit::SavedData saved(std::string key, std::int64_t order) {
    restkit::SavedData s;
    s.key = std::move(key);
    s.order = order;
    return s;
}

// MARK: The model and the order

class WatchLiveModelTest : public testing::AppTest {};

// Walks one model through four channels, each different in what it has: complete with known
// now/next, without a house number, with an empty link, and complete without known now/next.
TEST_F(WatchLiveModelTest, CardsLinksAndLiveModelsFollowTheChannels) {
    auto source = std::make_shared<FakeNowNext>();
    // Only LIVE1 has a value before the models are made, so card 0 shows the snapshot path and
    // card 3 the stream path.
    source->data["LIVE1"] = onAir("LIVE1", "News at six");
    // The null configuration makes the constructor fall back to the shared one, which the
    // collection id checked below depends on.
    JEXWatchLiveViewModel model({channel("one", "LIVE1", "/live/one"), channel("nohouse", std::nullopt, "/live/x"),
                                 channel("two", "LIVE2", ""), channel("three", "LIVE3", "/live/three")},
                                nullptr, source);
    EXPECT_EQ(model.numberOfItems(), 4);
    EXPECT_EQ(model.cellItemSize(), (ui::Size{777, 276}));
    EXPECT_EQ(model.cellItemSpacing(), 48);

    auto link = model.cardLink(3);
    ASSERT_TRUE(link);
    EXPECT_EQ(link->path(), "/live/three");
    const auto* referrer = link->userInfoAs<analytics::LinkReferrer>();
    ASSERT_TRUE(referrer);
    // Position 3 is the index in the full list. The cards before it count even when they lack a
    // house number or a link.
    EXPECT_EQ(referrer->itemPosition(), 3);
    EXPECT_EQ(referrer->listPosition(), 0);
    EXPECT_EQ(referrer->contentId(), "watchlive");
    EXPECT_EQ(referrer->moduleLabel(), "Watch Live");
    EXPECT_TRUE(model.cardLink(1)) << "a card without a house number can still be chosen";
    EXPECT_FALSE(model.cardDataSource(1)) << "but has no live card model";
    EXPECT_FALSE(model.cardLink(2)) << "an empty link path";
    // These are the nearest invalid indexes on either side of the valid range 0 to 3.
    for (int index : {-1, 4}) {
        EXPECT_FALSE(model.cardLink(index));
        EXPECT_FALSE(model.cardDataSource(index));
    }

    auto first = model.cardDataSource(0);
    ASSERT_TRUE(first);
    ASSERT_TRUE(first->nowNext());
    EXPECT_EQ(first->nowNext()->now->displayTitle, "News at six") << "the latest known now/next at once";
    auto third = model.cardDataSource(3);
    ASSERT_TRUE(third);
    // LIVE3 is not in `data`, so the card model exists but starts without now/next.
    EXPECT_FALSE(third->nowNext());
    // Sent after the card model was made, since the subject does not replay. The house number in
    // the update ties it to this card.
    source->subject.send(NowNextUpdate{"LIVE3", onAir("LIVE3", "Late show")});
    ASSERT_TRUE(runUntil([&] { return third->nowNext().has_value(); })) << "later results follow the stream";
    EXPECT_EQ(third->nowNext()->now->displayTitle, "Late show");

    // The model exposes the context through its base type, so the grid's own fields need a cast.
    auto context = std::dynamic_pointer_cast<const JEXCollectionGridAnalyticsContext>(model.analyticsContext());
    ASSERT_TRUE(context);
    EXPECT_EQ(context->uri(), std::string("app://screen/watchlive"));
    EXPECT_EQ(context->gTitle(), std::string("Watch Live"));
    EXPECT_EQ(context->screenType(), std::string("Watchlive"));
    EXPECT_EQ(context->canonicalUrl(), std::string(JEXConfig::analyticsBaseUri) + "/watchlive");
    auto collection = model.collectionContext();
    EXPECT_EQ(collection.collectionId(), "959") << "the unit-test host's Watch Live collection";
    EXPECT_EQ(collection.moduleContext(), "orvio://screen/watchlive");
    // All four channels are reported: neither a missing house number nor an empty link keeps a
    // card out of the collection.
    EXPECT_EQ(collection.items().size(), 4u);

    // The placeholder has no analytics context, yet its collection context can still be built
    // because it holds a configuration.
    const auto& empty = *JEXWatchLiveViewModel::empty();
    EXPECT_EQ(empty.numberOfItems(), 0);
    EXPECT_FALSE(empty.analyticsContext());
    EXPECT_TRUE(empty.collectionContext().items().empty());
}

// Checks the ordering alone, without a screen or a session, as orderedStreams() is static and
// works on plain values.
TEST(WatchLiveOrderTest, SavedChannelsComeFirstInTheirSavedOrder) {
    // Ids are lower case and house numbers upper case, so a match on the id instead of the house
    // number would fail the cases. The last channel has no house number and can never match a
    // saved key.
    const std::vector<Item> items{channel("a", "A", "/a"), channel("b", "B", "/b"), channel("c", "C", "/c"),
                                  channel("none", std::nullopt, "/n")};
    struct Case {
        const char* name;
        std::vector<restkit::SavedData> saved;
        std::vector<std::string> expected;
    };
    // In the second case A, C and B have orders 5, 1 and 3; ascending order puts C first, then B,
    // then A, with the unmatched channel last. In the third, ZZ matches nothing despite having the
    // lowest order, B moves to the front, and the rest keep their original order.
    const std::vector<Case> cases{
        {"nothing saved", {}, {"a", "b", "c", "none"}},
        {"orders 5, 1, 3", {saved("A", 5), saved("C", 1), saved("B", 3)}, {"c", "b", "a", "none"}},
        {"unknown keys ignored", {saved("ZZ", 0), saved("B", 2)}, {"b", "a", "c", "none"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ids(JEXWatchLiveCoordinator::orderedStreams(items, c.saved)), c.expected);
    }
}

// MARK: The screen and the coordinator

constexpr const char* kLiveCollection = R"({"id":959,"title":"Live","items":[
  {"_entity":"video","id":"L1","displayTitle":"Main","houseNumber":"LIVE1","_links":{"deeplink":{"href":"/live/main"}}},
  {"_entity":"video","id":"L2","displayTitle":"Plus","houseNumber":"LIVE2","_links":{"deeplink":{"href":"/live/plus"}}},
  {"_entity":"video","id":"L3","displayTitle":"Kids","houseNumber":"LIVE3","_links":{"deeplink":{"href":"/live/kids"}}}],
  "_links":{"self":{"href":"/collection/959"}}})";

// Shows the real screen and coordinator over a fake session, with the user-data layer and the
// now/next source supplied by the test.
class WatchLiveScreenTest : public testing::WithAppManagers<testing::CoordinatorFixture> {
protected:
    void SetUp() override {
        // Runs first because it sets up the environment and installs the managers that the
        // following lines and the tests work in.
        WithAppManagers::SetUp();
        ReconsentCheckController().setLastCheckTime(now());
        registerWatchLiveScreens(JEXScreenCoordinatorTable::shared());
    }
    std::shared_ptr<JEXWatchLiveCoordinator> showTab() {
        auto c = JEXWatchLiveCoordinator::make(JEXScreenType::WatchLive{}, kolvo, source);
        // Making the view controller the root is what brings on its first appearance, and with it
        // the first load. Routes and scripted answers must therefore be set before showTab().
        h().setRoot(c->rootViewController());
        return c;
    }
    bool loaded(const JEXWatchLiveCoordinator& c) {
        // Compares pointers, not contents, so a loaded model with no cards would count as loaded
        // too.
        return runUntil([&] { return c.watchLiveViewController()->viewModel() != JEXWatchLiveViewModel::empty(); });
    }
    // This field hides the base fixture's manager of the same name. The base still installs its
    // own, while the tests script this one and hand it to the coordinator.
    std::shared_ptr<testing::ScriptedKolvo> kolvo = std::make_shared<testing::ScriptedKolvo>();
    std::shared_ptr<FakeNowNext> source = std::make_shared<FakeNowNext>();
};

TEST_F(WatchLiveScreenTest, EachAppearanceLoadsTheChannelsInTheSavedOrder) {
    fake->route(testing::pathEndsWith("/v2/collection/959"), net::FakeSession::Answer::json(200, kLiveCollection));
    // Only the third channel is saved, so it moves to the front and the other two follow in the
    // collection's order.
    kolvo->livestreams = std::vector<restkit::SavedData>{saved("LIVE3", 1)};
    auto c = showTab();
    EXPECT_EQ(c->rootViewController()->title(), std::string("Watch Live"));
    // Checked before any waiting: the user-data call is made during the appearance itself.
    EXPECT_EQ(kolvo->livestreamCalls, 1) << "the first appearance loads";
    ASSERT_TRUE(loaded(*c));
    settle();
    auto screen = c->watchLiveViewController();
    EXPECT_FALSE(screen->spinnerView()->isAnimating());
    EXPECT_EQ(screen->viewModel()->numberOfItems(), 3);
    EXPECT_EQ(screen->viewModel()->cardLink(0)->path(), "/live/kids") << "the saved channel first";
    // The first card is selected once the model is shown.
    EXPECT_EQ(screen->mainCV()->indexPathsForSelectedItems(), (std::vector<ui::IndexPath>{{0, 0}}));
    auto first = screen->mainCV()->layoutAttributesForItem({0, 0});
    ASSERT_TRUE(first);
    EXPECT_EQ(first->frame.origin.y, 0) << "no header above the first row";
    EXPECT_EQ(first->frame.size, (ui::Size{777, 276}));
    EXPECT_NE(h().describe().find("Kids"), std::string::npos) << h().describe();

    // Appearances are simulated by direct calls. Two more on top of the first give three loads, so
    // an already loaded model does not suppress a new one.
    screen->viewDidAppear(false);
    screen->viewDidAppear(false);
    EXPECT_EQ(kolvo->livestreamCalls, 3) << "every appearance loads again";
    settle();
}

// Drives the view controller directly, without a coordinator, so that the test decides exactly
// when a model arrives.
TEST_F(WatchLiveScreenTest, ScreenViewThenCollectionShownOnTheFirstModel) {
    analytics::testing_support::RecordingEmitter recorder;
    auto screen = ui::make<JEXWatchLiveViewController>(recorder.emitter());
    h().setRoot(screen);
    // The screen has appeared but still holds the placeholder, which has no analytics context, so
    // nothing is emitted yet.
    EXPECT_TRUE(recorder.posted.empty());
    // The first real model releases the delayed screen event, followed by its collection event.
    screen->setViewModel(std::make_shared<const JEXWatchLiveViewModel>(
        std::vector<Item>{channel("one", "LIVE1", "/live/one")}, nullptr, source));
    EXPECT_EQ(testing::eventNames(recorder), (std::vector<std::string>{"Screen.Viewed", "Collection.View"}));
    screen->viewDidAppear(false);
    // An empty list still makes a new model with an analytics context, so it emits a collection
    // event although it has no cards.
    screen->setViewModel(std::make_shared<const JEXWatchLiveViewModel>(std::vector<Item>{}, nullptr, source));
    EXPECT_EQ(testing::eventNames(recorder),
              (std::vector<std::string>{"Screen.Viewed", "Collection.View", "Screen.Viewed", "Collection.View"}))
        << "the return emits at the appearance, the next model only its collection event";
    EXPECT_TRUE(screen->mainCV()->indexPathsForSelectedItems().empty()) << "no cards: nothing selected";
}

TEST_F(WatchLiveScreenTest, AFailedUserDataLoadAlertsOverTheScreenAndKeepsTheGrid) {
    // The collection request is given a good answer, so the user-data failure alone must be what
    // fails the joined load.
    fake->route(testing::pathEndsWith("/v2/collection/959"), net::FakeSession::Answer::json(200, kLiveCollection));
    kolvo->livestreams = core::fail(JEXKolvoInteractError::userNotLoggedIn());
    auto c = showTab();
    ASSERT_TRUE(runUntil([&] { return h().presentedAlert() != nullptr; }));
    settle();
    auto alert = h().presentedAlert();
    EXPECT_EQ(alert->title(), std::string("Something went wrong"));
    EXPECT_EQ(alert->message(), std::string("Please try again later"));
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0]->style(), ui::AlertAction::Style::defaultStyle);
    EXPECT_FALSE(c->watchLiveViewController()->spinnerView()->isAnimating());
    // The channels are not shown without the saved order: the screen keeps the placeholder it
    // started with.
    EXPECT_EQ(c->watchLiveViewController()->viewModel(), JEXWatchLiveViewModel::empty());
    ASSERT_TRUE(h().tapAction("OK"));
    // Dismissing the alert leaves the same root in place, with no navigation away from the tab.
    EXPECT_EQ(h().window()->rootViewController(), c->rootViewController()) << "the screen stays";
}

TEST_F(WatchLiveScreenTest, ANewAppearanceDropsTheLoadStillInFlight) {
    // Requests stay pending until the test answers them, which keeps the first load open while the
    // second appearance happens.
    fake->setHoldMode(true);
    auto c = showTab();
    ASSERT_TRUE(runUntil([&] { return fake->pending().size() == 1; }));
    // The id is copied now because the pending list changes as soon as the screen appears again.
    const auto first = fake->pending()[0].id;
    c->watchLiveViewController()->viewDidAppear(false);
    ASSERT_TRUE(runUntil([&] {
        auto pending = fake->pending();
        // Both conditions matter: one pending request with a new id shows that the old one has
        // gone and that the new one has started.
        return pending.size() == 1 && pending[0].id != first;
    })) << "the first load's request is cancelled with its subscription";
    // A false result means that the session no longer has a request with that id to answer, so the
    // dropped load cannot deliver a model.
    EXPECT_FALSE(fake->respond(first, net::FakeSession::Answer::json(200, kLiveCollection)));
    fake->respond(fake->pending()[0].id, net::FakeSession::Answer::json(200, kLiveCollection));
    ASSERT_TRUE(loaded(*c));
    settle();
    EXPECT_EQ(c->watchLiveViewController()->viewModel()->numberOfItems(), 3);
    EXPECT_FALSE(c->watchLiveViewController()->spinnerView()->isAnimating());
}

// Repeats the screen setup with a configuration that is neither the unit-test host's nor given
// remote values, which leaves the collection id at its fallback.
class WatchLiveWithoutCollectionIdTest : public WatchLiveScreenTest {
protected:
    std::shared_ptr<JEXConfig> makeConfiguration() override {
        return configFixture.make({.unitTestHost = false, .withRemote = false});
    }
};

TEST_F(WatchLiveWithoutCollectionIdTest, TheOneSpaceIdIsRequestedAndItsFailureAlerts) {
    // The fallback is one space, not an empty text, so the request path still has a last segment,
    // encoded as %20.
    EXPECT_EQ(config->watchliveCollectionID(), " ");
    fake->route(
        [](const foundation::URLRequest& r) { return r.url().absoluteString().ends_with("/v2/collection/%20"); },
        net::FakeSession::Answer::status(404));
    auto c = showTab();
    ASSERT_TRUE(runUntil([&] { return h().presentedAlert() != nullptr; }));
    EXPECT_FALSE(c->watchLiveViewController()->spinnerView()->isAnimating());
}

}  // namespace
}  // namespace orvio
