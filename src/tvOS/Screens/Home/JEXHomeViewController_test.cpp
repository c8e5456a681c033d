// The Home screen in the UI harness: its hero carousel and rails on screen, focus starting in the carousel and
// moving across rails, selection handed to the delegate by link, one screen view per appearance (never for the
// placeholder), rail impressions once per title per appearance.
#include "tvOS/Screens/Home/JEXHomeViewController.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "analytics/Core/TestSupport/RecordingEmitter.h"
#include "shared/Models/JEXProgressValuesModel.h"
#include "shared/Testing/CoordinatorTestSupport.h"
#include "tvOS/Components/CollectionRailCell/JEXCollectionRailCell.h"
#include "tvOS/Components/Testing/AggregationFocus.h"
#include "tvOS/Components/Testing/BrowsePageFixtures.h"
#include "tvOS/Testing/AppManagersTest.h"
#include "ui/terminal/ViewerLines.h"
#include "ui/toolkit/Describe.h"
#include "ui/toolkit/NavigationController.h"

namespace orvio {
namespace {

using testing::collectionJson;
using testing::pageJson;
using testing::videoJson;

class RecordingHomeDelegate final : public JEXHomeViewControllerDelegate {
public:
    void didSelectNavigationLink(const JEXLink& link) override { links.push_back(link.path()); }
    void homeVcViewDidAppear() override { ++appearances; }
    void didDismissViewController(ui::ViewController&) override { ++dismissals; }
    std::vector<std::string> links;
    int appearances = 0;
    int dismissals = 0;
};

class JEXHomeViewControllerTest : public testing::WithAppManagers<testing::CoordinatorFixture> {
protected:
    void SetUp() override {
        WithAppManagers::SetUp();
        fake->route([](const foundation::URLRequest& r) { return r.url().path().ends_with("/ctv/status"); },
                    Answer::json(404, R"({"message":"device not linked"})"));
        vc = ui::make<JEXHomeViewController>();
        vc->emitter = recorder.emitter();
        vc->delegate = delegate;
    }
    void TearDown() override {
        vc.reset();
        WithAppManagers::TearDown();
    }
    std::shared_ptr<JEXHomeViewModel> loadedModel() {
        auto page = testing::decodeFixture<restkit::Category>(
            pageJson("Home", "/home", collectionJson("Featured", "100", {videoJson("HERO1"), videoJson("HERO2")}),
                     {collectionJson("Latest", "101", {videoJson("E1"), videoJson("E2"), videoJson("E3")}),
                      collectionJson("Drama", "102", {videoJson("D1"), videoJson("D2")})}));
        auto model = JEXHomeViewModel::make(std::move(page), nullptr, NowNextUpdater::make());
        model->update(std::nullopt, std::nullopt, nullptr, {}, std::nullopt, std::nullopt);
        return model;
    }
    int count(const std::string& event) const {
        return static_cast<int>(std::count_if(recorder.posted.begin(), recorder.posted.end(),
                                              [&](const auto& p) { return p.event == event; }));
    }
    void show() {
        h().setRoot(vc);
        h().settle();
        settle();
    }
    /// A page of a carousel of one video and `count` rails of one video each ("Rail 1"...), shown.
    void showPageOfRails(int count) {
        std::vector<std::string> rails;
        for (int i = 1; i <= count; ++i) {
            const auto n = std::to_string(i);
            rails.push_back(collectionJson("Rail " + n, std::to_string(200 + i), {videoJson("R" + n)}));
        }
        auto page = testing::decodeFixture<restkit::Category>(
            pageJson("Home", "/home", collectionJson("Featured", "100", {videoJson("HERO1")}), rails));
        auto model = JEXHomeViewModel::make(std::move(page), nullptr, NowNextUpdater::make());
        model->update(std::nullopt, std::nullopt, nullptr, {}, std::nullopt, std::nullopt);
        vc->setHomeViewModel(model);
        show();
    }
    /// Where focus is: "<hero>" for the carousel, else the title of the rail holding the focused card.
    std::string focusedPlace() {
        for (auto v = h().focusedItem(); v; v = v->superview()) {
            if (v == vc->featuredRailView()) return "<hero>";
            if (v->typeName() != "JEXCollectionRailCell") continue;
            const auto text = ui::describe(*v);
            const auto label = text.find("VELTextStyledLabel \"");
            if (label == std::string::npos) return "<untitled rail>";
            const auto open = label + 20;
            return text.substr(open, text.find('"', open) - open);
        }
        return "<none>";
    }
    void leave() {
        h().setRoot(ui::make<ui::ViewController>());
        h().settle();
    }
    std::string focusedCardLink() { return testing::focusedCardLink(h().focusedItem(), *vc); }
    /// The title the main cell of `section`, displayed or made ahead, shows (from its own label); "" when it has
    /// none or there is no such cell.
    std::string shownRailTitle(int section) {
        const auto cell = railCell(section);
        const auto title = cell ? cell->titleLabel() : nullptr;
        return title && !title->isHidden() ? title->text().value_or("") : "";
    }
    /// The main cell of `section`, displayed or made ahead.
    std::shared_ptr<JEXCollectionRailCell> railCell(int section) {
        for (const auto& view : vc->mainCV()->subviews()) {
            auto cell = std::dynamic_pointer_cast<JEXCollectionRailCell>(view);
            if (cell && cell->displayedIndexPath() == ui::IndexPath{section, 0}) return cell;
        }
        return nullptr;
    }
    /// The terminal's lines of the whole window.
    std::string terminalWords() {
        std::string read;
        for (const auto& line : ui::describeForViewer(*h().window())) read += line.text + "\n";
        return read;
    }

    analytics::testing_support::RecordingEmitter recorder;
    std::shared_ptr<RecordingHomeDelegate> delegate = std::make_shared<RecordingHomeDelegate>();
    std::shared_ptr<JEXHomeViewController> vc;
};

TEST_F(JEXHomeViewControllerTest, TheScreenViewWaitsForALoadedModelAndIsSentOncePerAppearance) {
    show();
    EXPECT_EQ(count("Screen.Viewed"), 0);  // the placeholder
    EXPECT_EQ(delegate->appearances, 1);
    vc->setHomeViewModel(loadedModel());
    EXPECT_EQ(count("Screen.Viewed"), 1);
    vc->setHomeViewModel(loadedModel());  // a new model while visible: nothing more
    EXPECT_EQ(count("Screen.Viewed"), 1);
    leave();
    show();
    EXPECT_EQ(count("Screen.Viewed"), 2);
    EXPECT_EQ(delegate->appearances, 2);

    // Shown and left before the model arrives: the screen view goes out with the model.
    auto other = ui::make<JEXHomeViewController>();
    other->emitter = recorder.emitter();
    h().setRoot(other);
    h().settle();
    leave();
    other->setHomeViewModel(loadedModel());
    EXPECT_EQ(count("Screen.Viewed"), 3);
}

TEST_F(JEXHomeViewControllerTest, RailsRenderAndFocusMovesFromTheHeroAcrossRails) {
    vc->setHomeViewModel(loadedModel());
    show();
    vc->refreshAll();
    h().settle();
    const auto screen = h().describe();
    EXPECT_NE(screen.find("JEXFeaturedRailView"), std::string::npos) << screen;
    EXPECT_NE(screen.find("PageControl [page 1/2]"), std::string::npos) << screen;
    EXPECT_NE(screen.find("\"Latest\""), std::string::npos) << screen;

    // Focus starts in the hero carousel and goes down the rails (the page scrolls) and back up.
    EXPECT_EQ(focusedPlace(), "<hero>") << h().describe();
    std::vector<std::string> visited;
    for (int i = 0; i < 4 && focusedPlace() != "Drama"; ++i) {
        h().press(ui::PressType::downArrow);
        visited.push_back(focusedPlace());
    }
    EXPECT_EQ(focusedPlace(), "Drama");
    EXPECT_EQ(std::count(visited.begin(), visited.end(), "<hero>"), 0);
    h().press(ui::PressType::upArrow);
    EXPECT_EQ(focusedPlace(), "Latest");

    // Selecting a card hands its link to the delegate.
    h().press(ui::PressType::select);
    ASSERT_EQ(delegate->links.size(), 1u);
    EXPECT_EQ(delegate->links.front().rfind("/video/", 0), 0u) << delegate->links.front();

    // Up from the first rail returns to the carousel.
    h().press(ui::PressType::upArrow);
    EXPECT_EQ(focusedPlace(), "<hero>") << h().describe();
}

TEST_F(JEXHomeViewControllerTest, TheTerminalReadsEveryRailOfALongPageUnderTheHero) {
    // A tall terminal has room for a page of a dozen rails and more: each is made ahead with its cards' words.
    showPageOfRails(14);
    std::string read;
    for (const auto& line : ui::describeForViewer(*h().window())) read += line.text + "\n";
    for (int i = 1; i <= 14; ++i) {
        const auto title = "Rail " + std::to_string(i) + "\n";
        EXPECT_NE(read.find(title), std::string::npos) << title << read;
    }
}

TEST_F(JEXHomeViewControllerTest, TheHeroScrolledAwayIsReadAboveTheRailsWithNoRowLeftBlank) {
    // Focus on the last rail of a short page: the carousel above the screen, wholly scrolled away, is made and its
    // words read there (not counted, over rows the terminal would leave blank), and focus goes back up to it.
    showPageOfRails(6);
    for (int i = 0; i < 6; ++i) h().press(ui::PressType::downArrow);
    ASSERT_EQ(focusedPlace(), "Rail 6") << h().describe();
    const auto lines = ui::describeForViewer(*h().window());
    std::string read;
    for (const auto& line : lines) read += line.text + "\n";
    EXPECT_NE(read.find("[Play]"), std::string::npos) << read;
    EXPECT_EQ(read.find("more above"), std::string::npos) << read;
    for (int i = 0; i < 6; ++i) h().press(ui::PressType::upArrow);
    EXPECT_EQ(focusedPlace(), "<hero>") << h().describe();
}

TEST_F(JEXHomeViewControllerTest, RailImpressionsAreSentOncePerTitleAndAgainAfterComingBack) {
    vc->setHomeViewModel(loadedModel());
    show();
    h().press(ui::PressType::downArrow);
    h().press(ui::PressType::downArrow);
    h().press(ui::PressType::upArrow);
    const int once = count("Collection.View");
    EXPECT_GE(once, 1);
    h().press(ui::PressType::downArrow);
    h().press(ui::PressType::upArrow);
    EXPECT_EQ(count("Collection.View"), once);  // the same rails: nothing more
    leave();
    show();
    h().press(ui::PressType::downArrow);
    EXPECT_GT(count("Collection.View"), once);  // the register was emptied on leaving
}

TEST_F(JEXHomeViewControllerTest, AfterTheUserDataRailsReloadFocusIsOnTheCardItWasOn) {
    // The viewer comes back to home (a card opened, the watchlist changed, a programme played) and the user-data
    // rails reload: rails above the focused one come and go, or the focused rail is one of them and its cards move.
    struct Case {
        const char* name;
        std::vector<std::string> watchlistBefore;  // empty: no watchlist rail
        std::string rail;                          // where focus goes first
        int item;
        std::vector<std::string> watchlistAfter;
        std::string expectedLink;
    };
    const Case cases[] = {
        {"a rail appears above", {}, "Drama", 1, {"W1", "W2"}, "/video/D2"},
        {"a rail goes away above", {"W1", "W2"}, "Drama", 1, {}, "/video/D2"},
        {"its own cards move", {"W1", "W2", "W3"}, "Watchlist", 1, {"W2", "W1", "W3"}, "/video/W2"},
        {"its own card goes", {"W1", "W2", "W3"}, "Watchlist", 2, {"W1", "W2"}, "/video/W2"},
    };
    const auto watchlist = [](const std::vector<std::string>& ids) -> std::optional<restkit::MixedCollection> {
        if (ids.empty()) return std::nullopt;
        std::vector<restkit::MixedCollection::Item> items;
        for (const auto& id : ids) items.push_back(testing::videoItem(id));
        return restkit::MixedCollection("Watchlist", std::nullopt, std::move(items));
    };
    for (const auto& c : cases) {
        vc = ui::make<JEXHomeViewController>();
        vc->emitter = recorder.emitter();
        auto model = loadedModel();
        model->update(std::nullopt, watchlist(c.watchlistBefore), nullptr, {}, std::nullopt, std::nullopt);
        vc->setHomeViewModel(model);
        show();
        for (int i = 0; i < 5 && focusedPlace() != c.rail; ++i) h().press(ui::PressType::downArrow);
        for (int i = 0; i < c.item; ++i) h().press(ui::PressType::rightArrow);
        ASSERT_EQ(focusedPlace(), c.rail) << c.name;
        const auto before = focusedCardLink();

        model->update(std::nullopt, watchlist(c.watchlistAfter), nullptr, {}, std::nullopt, std::nullopt);
        vc->refreshKolvoContent();
        h().settle();
        settle();
        EXPECT_EQ(focusedPlace(), c.rail) << c.name << "\n" << h().describe();
        EXPECT_EQ(focusedCardLink(), c.expectedLink) << c.name << " (was on " << before << ")";
        // On screen, with its rail's heading.
        const auto focused = h().focusedItem();
        ASSERT_TRUE(focused) << c.name;
        const auto frame = focused->frameInWindow();
        EXPECT_GE(frame.minY(), 0) << c.name;
        EXPECT_LE(frame.maxY(), 1080) << c.name;
        EXPECT_NE(h().describe().find("\"" + c.rail + "\""), std::string::npos) << c.name;
    }
}

/// A home whose user-data rail comes as a blocked rail goes: the page's rails keep their count and move by one.
class JEXHomeRailsChangeTest : public JEXHomeViewControllerTest {
protected:
    void SetUp() override {
        JEXHomeViewControllerTest::SetUp();
        // The live rail's channels are polled for what is on.
        fake->route([](const foundation::URLRequest& r) { return r.url().path().rfind("/v2/nownext/", 0) == 0; },
                    Answer::status(404));
        build();
    }
    /// A new screen in a navigation stack, on the page built with nothing blocked and no user data.
    void build() {
        configFixture.remote->set("blockedCollections", R"({"collectionIds":[]})");
        vc = ui::make<JEXHomeViewController>();
        vc->emitter = recorder.emitter();
        auto page = testing::decodeFixture<restkit::Category>(
            pageJson("Home", "/home", collectionJson("Featured", "100", {videoJson("HERO1")}),
                     {collectionJson("Watch Live", "959", {videoJson("L1")}),
                      collectionJson("New Episodes", "101", {videoJson("N1"), videoJson("N2")}),
                      collectionJson("Popular Shows", "102", {videoJson("P1"), videoJson("P2")}),
                      collectionJson("Films", "103", {videoJson("F1")}),
                      collectionJson("Hidden Rail", "990", {videoJson("H1")})}));
        model = JEXHomeViewModel::make(std::move(page), filterConfig, NowNextUpdater::make());
        model->update(std::nullopt, std::nullopt, nullptr, {}, recommended(), std::nullopt);
        vc->setHomeViewModel(model);
        nav = ui::make<ui::NavigationController>(vc);
        h().setRoot(nav);
        h().settle();
        settle();
    }
    static std::optional<restkit::MixedCollection> recommended() {
        return restkit::MixedCollection("Recommended", std::nullopt, testing::videoItems(3, "R"));
    }
    /// The fetched values block "Hidden Rail" and the viewer has watched something: Continue Watching comes.
    void blockTheHiddenRailAndAddContinueWatching() {
        configFixture.remote->set("blockedCollections", R"({"collectionIds":["990"]})");
        const auto progress = std::make_shared<const JEXProgressValuesModel>(
            std::map<std::string, ProgressValue>{{"CW1", {23, false}}}, testing::videoItems(1, "CW"));
        model->update(progress->asAggregationModel(), std::nullopt, progress, {}, recommended(), std::nullopt);
    }
    std::vector<std::string> modelRailTitles() const {
        std::vector<std::string> out;
        for (int s = 0; s < static_cast<int>(model->sections().size()); ++s) {
            if (auto title = model->preferredRailTitleText(s)) out.push_back(*title);
        }
        return out;
    }
    /// Every rail the model has, read from its own cell (each section's cell shows that section's rail), and in
    /// the terminal's words; the blocked rail nowhere.
    void expectEveryRailShownAndRead(const std::string& where) {
        const auto read = terminalWords();
        for (int s = 1; s < static_cast<int>(model->sections().size()); ++s) {
            const auto title = model->preferredRailTitleText(s).value_or("?");
            EXPECT_EQ(shownRailTitle(s), title) << where << ": section " << s;
            EXPECT_NE(read.find("\n" + title + "\n"), std::string::npos) << where << ": " << title << "\n" << read;
        }
        const auto titles = modelRailTitles();
        if (std::find(titles.begin(), titles.end(), "Hidden Rail") == titles.end())
            EXPECT_EQ(read.find("Hidden Rail"), std::string::npos) << where << "\n" << read;
    }

    std::shared_ptr<JEXConfig> filterConfig = configFixture.make({.unitTestHost = false, .withRemote = true});
    std::shared_ptr<JEXHomeViewModel> model;
    std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(JEXHomeRailsChangeTest, ARailComingAsAnotherGoesReloadsEverySectionAndBackKeepsTheFocusedCard) {
    // The user-data refresh comes when home is back (it appeared again), or while the page the card opened still
    // covers it (the fetched configuration arrived meanwhile).
    for (const bool whileCovered : {false, true}) {
        const std::string name = whileCovered ? "refreshed while covered" : "refreshed after Back";
        build();
        ASSERT_EQ(modelRailTitles(), (std::vector<std::string>{"Watch Live", "Recommended", "New Episodes",
                                                               "Popular Shows", "Films", "Hidden Rail"}));
        // Recommended's second card, opened; the page it opened, left with Back.
        for (int i = 0; i < 5 && focusedPlace() != "Recommended"; ++i) h().press(ui::PressType::downArrow);
        h().press(ui::PressType::rightArrow);
        ASSERT_EQ(focusedPlace(), "Recommended") << name << "\n" << h().describe();
        ASSERT_EQ(focusedCardLink(), "/video/R2") << name;
        nav->pushViewController(ui::make<ui::ViewController>(), false);
        h().settle();

        // As many sections as before, every one from the first another rail.
        const auto refresh = [&] {
            const auto sectionsBefore = model->sections().size();
            blockTheHiddenRailAndAddContinueWatching();
            ASSERT_EQ(model->sections().size(), sectionsBefore);
            ASSERT_EQ(modelRailTitles(), (std::vector<std::string>{"Continue Watching", "Watch Live", "Recommended",
                                                                   "New Episodes", "Popular Shows", "Films"}));
            vc->refreshKolvoContent();
            h().settle();
            settle();
        };
        if (whileCovered) refresh();
        nav->popViewController(false);
        h().settle();
        if (!whileCovered) {
            ASSERT_EQ(focusedCardLink(), "/video/R2") << name << "\n" << h().describe();
            refresh();
        }

        EXPECT_EQ(focusedPlace(), "Recommended") << name << "\n" << h().describe();
        EXPECT_EQ(focusedCardLink(), "/video/R2") << name;
        expectEveryRailShownAndRead(name + ", focus on Recommended");
        // The words stay whole wherever the focus goes.
        for (int i = 0; i < 2; ++i) {
            h().press(ui::PressType::upArrow);
            expectEveryRailShownAndRead(name + ", focus on " + focusedPlace());
        }
        EXPECT_EQ(focusedPlace(), "Continue Watching") << name;
        for (int i = 0; i < 5; ++i) {
            h().press(ui::PressType::downArrow);
            expectEveryRailShownAndRead(name + ", focus on " + focusedPlace());
        }
        EXPECT_EQ(focusedPlace(), "Films") << name;
    }
}

TEST_F(JEXHomeRailsChangeTest, TheSameRailsWithOtherCardsReloadOnlyTheUserDataRails) {
    const auto progress = [](int count) {
        std::map<std::string, ProgressValue> values;
        for (int i = 1; i <= count; ++i) values["CW" + std::to_string(i)] = {23, false};
        return std::make_shared<const JEXProgressValuesModel>(values, testing::videoItems(count, "CW"));
    };
    model->update(progress(1)->asAggregationModel(), std::nullopt, progress(1), {}, recommended(), std::nullopt);
    vc->refreshKolvoContent();
    h().settle();
    settle();
    const auto popular = railCell(5);
    ASSERT_TRUE(popular);
    ASSERT_EQ(shownRailTitle(5), "Popular Shows");
    model->update(progress(2)->asAggregationModel(), std::nullopt, progress(2), {}, recommended(), std::nullopt);
    EXPECT_EQ(vc->userDataSectionsReloadedInPlace(*vc->mainCV()), (std::set<int>{1, 2}));
    vc->refreshKolvoContent();
    h().settle();
    settle();
    EXPECT_EQ(railCell(5), popular);  // not reloaded
    expectEveryRailShownAndRead("two cards to continue");
}

}  // namespace
}  // namespace orvio
