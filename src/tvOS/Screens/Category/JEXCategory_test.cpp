// A category page: its model's sections and analytics values, and its coordinator on the virtual clock (the two
// requests joined, a failing first load, a failing reload that keeps the earlier page, no recommendations module).
#include <gtest/gtest.h>

#include <algorithm>

#include "analytics/Core/TestSupport/RecordingEmitter.h"

#include "shared/Core/JEXScreenCoordinatorTable.h"
#include "shared/Testing/CoordinatorTestSupport.h"
#include "tvOS/Components/HeadingView/JEXReusableHeadingView.h"
#include "tvOS/Components/Testing/BrowsePageFixtures.h"
#include "tvOS/Components/Testing/ScriptedRecommendations.h"
#include "tvOS/Screens/Category/CategoryScreens.h"
#include "tvOS/Screens/Category/JEXCategoryCoordinator.h"
#include "tvOS/Testing/AppManagersTest.h"
#include "ui/toolkit/AlertController.h"
#include "ui/toolkit/CollectionViewLayout.h"

namespace orvio {
namespace {

using testing::collectionJson;
using testing::pageJson;
using testing::videoJson;

// Only "Latest" (101) holds a video. "Classics" and "Comedy" are empty yet still expected as
// rails, unlike an empty recommendations collection, which yields none.
std::string categoryTestPage(const std::string& title = "Drama") {
    return pageJson(title, "/category/drama", collectionJson("Featured", "100", {}),
                    {collectionJson("Latest", "101", {videoJson("E1")}), collectionJson("Classics", "102", {}),
                     collectionJson("Comedy", "103", {})},
                    "drama");
}

// Flattens the sections to strings so that one comparison checks order, kind and title: a featured
// section gets a leading "*", and a section that is not a mixed collection reads "?".
std::vector<std::string> categoryTitles(const JEXCategoryViewModel& vm) {
    std::vector<std::string> out;
    for (const auto& s : vm.sections()) {
        const auto* c = s.asMixedCollection();
        out.push_back((s.isFeatured() ? "*" : "") + (c ? c->title : std::string("?")));
    }
    return out;
}

class JEXCategoryTest : public testing::WithAppManagers<testing::CoordinatorFixture> {
protected:
    void SetUp() override {
        WithAppManagers::SetUp();
        // Every screen view runs the re-consent check, which asks for the link status.
        fake->route([](const foundation::URLRequest& r) { return r.url().path().ends_with("/ctv/status"); },
                    Answer::json(404, R"({"message":"device not linked"})"));
        // The defaults are a page and a recommendation that both succeed; a test that needs a
        // failure replaces them before it loads.
        routeCategory(Answer::json(200, categoryTestPage()));
        recs->result = RecommendationsResult{
            std::nullopt, restkit::MixedCollection("Recommended", std::nullopt, testing::videoItems(1, "R"))};
    }
    void TearDown() override {
        // The coordinator goes before the base teardown, so it does not outlive what the base
        // fixture set up.
        coordinator.reset();
        WithAppManagers::TearDown();
    }
    // Tests call this again to change the answer between loads, so they rely on the newest route
    // for the path winning over the one from `SetUp`.
    void routeCategory(Answer answer) {
        fake->route([](const foundation::URLRequest& r) { return r.url().path() == "/v2/category/drama"; },
                    std::move(answer));
    }
    // Needs `coordinator` to be set. It reads the model from the screen, so it shows what was
    // really handed over and not just what was loaded.
    std::shared_ptr<JEXCategoryViewModel> model() const {
        return coordinator->categoryViewController()->categoryViewModel();
    }
    /// A page load, to its end: the spinner goes 0.4 s after the answers.
    void load() {
        // Serves first loads, reloads and failing loads alike. The first check runs once the
        // answers have been handled, which proves that the spinner outlasts them; 0.5 s on the
        // virtual clock then passes the 0.4 s delay.
        coordinator->start();
        settle();
        EXPECT_TRUE(coordinator->categoryViewController()->isSpinnerShown());
        advance(0.5);
        settle();
        EXPECT_FALSE(coordinator->categoryViewController()->isSpinnerShown());
    }

    // Held by the fixture so that a test can change `result` between loads and read `calls`; a
    // reset `result` stands for a failing request.
    std::shared_ptr<testing::ScriptedRecommendations> recs = std::make_shared<testing::ScriptedRecommendations>();
    std::shared_ptr<JEXCategoryCoordinator> coordinator;
};

TEST_F(JEXCategoryTest, SectionsPutRecommendationsSecondAmongTheRails) {
    // The same configuration object serves all the cases. They differ in the remote value set
    // before `make`, so the block list has to be read when the model is built.
    auto filter = configFixture.make({.unitTestHost = false, .withRemote = true});
    const auto page = testing::decodeFixture<restkit::Category>(categoryTestPage());
    const auto recommended = restkit::MixedCollection("Recommended", std::nullopt, testing::videoItems(1, "R"));
    struct Case {
        const char* name;
        const char* blocked;
        std::optional<restkit::MixedCollection> recommendations;
        std::vector<std::string> titles;
    };
    // The recommendations follow the first rail that survives the block list. With 101 blocked,
    // "Classics" moves up to first and "Recommended" comes after it; with 101 to 103 blocked no
    // catalogue rail is left, and "Recommended" directly follows the featured one.
    const Case cases[] = {
        {"all", "", recommended, {"*Featured", "Latest", "Recommended", "Classics", "Comedy"}},
        {"no recommendations", "", std::nullopt, {"*Featured", "Latest", "Classics", "Comedy"}},
        {"empty recommendations",
         "",
         restkit::MixedCollection("Recommended", std::nullopt, {}),
         {"*Featured", "Latest", "Classics", "Comedy"}},
        {"first blocked",
         R"({"collectionIds":["101"]})",
         recommended,
         {"*Featured", "Classics", "Recommended", "Comedy"}},
        {"all blocked", R"({"collectionIds":["101","102","103"]})", recommended, {"*Featured", "Recommended"}},
    };
    for (const auto& c : cases) {
        configFixture.remote->set("blockedCollections", c.blocked);
        auto vm = JEXCategoryViewModel::make(page, c.recommendations, std::nullopt, filter, NowNextUpdater::make());
        EXPECT_EQ(categoryTitles(*vm), c.titles) << c.name;
    }
    // Clears the last case's list, which blocks all three catalogue rails and would leave two
    // sections instead of five.
    configFixture.remote->set("blockedCollections", "");
    auto vm = JEXCategoryViewModel::make(page, recommended, std::nullopt, filter, NowNextUpdater::make());
    ASSERT_EQ(vm->sections().size(), 5u);
    EXPECT_EQ(vm->uri(), "app://screen/category/drama");
    EXPECT_EQ(vm->href(), "/category/drama");
    EXPECT_EQ(vm->canonicalUrl(), std::string(JEXConfig::analyticsBaseUri) + "/category/drama");
    EXPECT_EQ(vm->gTitle(), "Drama");
    EXPECT_EQ(vm->contentType(), "category");
    // Index 2 is the recommendations rail, after the featured one (0) and "Latest" (1). It has a
    // recommendation context even though `make` was given no module, and that context then carries
    // none.
    const auto& context = vm->sections()[2].analyticsContext();
    ASSERT_TRUE(context && context->asRecommendation());
    EXPECT_FALSE(context->asRecommendation()->module.has_value());
    // The placeholder has no page, so it has neither sections nor a URI to report.
    EXPECT_TRUE(JEXCategoryViewModel::empty()->sections().empty());
    EXPECT_EQ(JEXCategoryViewModel::empty()->uri(), std::nullopt);
}

TEST_F(JEXCategoryTest, OnlyACategoryScreenTypeMakesOneTitledCategoriesUntilLoaded) {
    EXPECT_FALSE(JEXCategoryCoordinator::make(JEXScreenType::channel("jex3"), recs));
    registerCategoryScreens(JEXScreenCoordinatorTable::shared());
    // The table hands back a base pointer, hence the cast. This coordinator is never started, so
    // it adds nothing to the request count checked below.
    EXPECT_TRUE(std::dynamic_pointer_cast<JEXCategoryCoordinator>(
        JEXScreenCoordinatorTable::shared().instantiate(JEXScreenType::category("film"))));

    coordinator = JEXCategoryCoordinator::make(JEXScreenType::category("drama"), recs, NowNextUpdater::make());
    EXPECT_EQ(coordinator->rootViewController()->title(), "Categories");
    load();
    EXPECT_EQ(coordinator->rootViewController()->title(), "Drama");
    EXPECT_EQ(categoryTitles(*model()),
              (std::vector<std::string>{"*Featured", "Latest", "Recommended", "Classics", "Comedy"}));
    // The recommendations come from the scripted service and not over the fake network, so the
    // category page is the single request counted here, and `calls` covers the other one.
    EXPECT_EQ(fake->requestCount(), 1u);
    EXPECT_EQ(recs->calls, 1);
}

TEST_F(JEXCategoryTest, WithoutARecommendationsModuleOneRequestBuildsThePage) {
    // A null service is a valid argument: the load still ends, and the page merely lacks the
    // "Recommended" rail.
    coordinator = JEXCategoryCoordinator::make(JEXScreenType::category("drama"), nullptr, NowNextUpdater::make());
    load();
    EXPECT_EQ(categoryTitles(*model()), (std::vector<std::string>{"*Featured", "Latest", "Classics", "Comedy"}));
    EXPECT_EQ(fake->requestCount(), 1u);
}

TEST_F(JEXCategoryTest, AFailingFirstLoadAlertsButAFailingReloadKeepsTheEarlierPage) {
    routeCategory(Answer::status(500));
    recs->result.reset();  // a failing recommendations request does not prevent anything
    coordinator = JEXCategoryCoordinator::make(JEXScreenType::category("drama"), recs, NowNextUpdater::make());
    // The screen has to be in the harness before the load, because the alert is looked up there.
    h().setRoot(coordinator->rootViewController());
    h().settle();
    load();
    ASSERT_NE(h().presentedAlert(), nullptr);
    EXPECT_EQ(h().presentedAlert()->title(), "Something went wrong");
    // A failed first load has no earlier page to fall back on, so the screen keeps the placeholder
    // and the default title.
    EXPECT_EQ(model(), JEXCategoryViewModel::empty());
    EXPECT_EQ(coordinator->rootViewController()->title(), "Categories");
    // Closes the alert; if it stayed up, the later check that the failing reload presents none
    // could not pass.
    h().tapAction("OK");
    settle();

    routeCategory(Answer::json(200, categoryTestPage()));
    recs->result = RecommendationsResult{
        std::nullopt, restkit::MixedCollection("Recommended", std::nullopt, testing::videoItems(1, "R"))};
    h().setRoot(coordinator->rootViewController());
    h().settle();
    load();
    // Keeps the loaded model alive, so its address cannot be reused and the pointer comparison
    // after the reload stays meaningful.
    const auto first = model();
    ASSERT_NE(first, JEXCategoryViewModel::empty());

    routeCategory(Answer::status(500));
    recs->result.reset();
    load();
    EXPECT_EQ(h().presentedAlert(), nullptr);
    // The failing reload still builds a new model from the stored page, so the pointer differs
    // while the titles are equal.
    EXPECT_NE(model(), first);
    // The stored recommendations of the earlier load stay.
    EXPECT_EQ(categoryTitles(*model()), categoryTitles(*first));
}

}  // namespace
}  // namespace orvio

namespace orvio {
namespace {

// Stands in for the coordinator and keeps the path of each link the screen reports; dismissals are
// ignored.
class RecordingCategoryDelegate final : public JEXCategoryViewControllerDelegate {
public:
    void didSelectNavigationLink(const JEXLink& link) override { links.push_back(link.path()); }
    void didDismissViewController(ui::ViewController&) override {}
    std::vector<std::string> links;
};

TEST_F(JEXCategoryTest, TheScreenShowsItsHeadingAndRailsAndReportsOneScreenViewPerAppearance) {
    analytics::testing_support::RecordingEmitter recorder;
    auto delegate = std::make_shared<RecordingCategoryDelegate>();
    auto vc = ui::make<JEXCategoryViewController>();
    vc->emitter = recorder.emitter();
    vc->delegate = delegate;
    // Counts anew at each call, so the same lambda can be used after every step. Other events in
    // the recorder do not affect the number.
    auto screenViews = [&] {
        return std::count_if(recorder.posted.begin(), recorder.posted.end(),
                             [](const auto& p) { return p.event == "Screen.Viewed"; });
    };
    auto model = JEXCategoryViewModel::make(testing::decodeFixture<restkit::Category>(categoryTestPage()), std::nullopt,
                                            std::nullopt, nullptr, NowNextUpdater::make());
    vc->setCategoryViewModel(model);  // before the first appearance: nothing yet
    EXPECT_EQ(screenViews(), 0);
    h().setRoot(vc);
    h().settle();
    EXPECT_EQ(screenViews(), 1);
    vc->setCategoryViewModel(model);  // assigned again while shown: reloads, no second screen view
    h().settle();
    EXPECT_EQ(screenViews(), 1);

    const auto screen = h().describe();
    EXPECT_NE(screen.find("\"Drama\""), std::string::npos) << screen;  // the heading
    EXPECT_NE(screen.find("\"Latest\""), std::string::npos) << screen;
    EXPECT_EQ(vc->topMargin(), 60);
    ui::CollectionViewFlowLayout layout;
    // Only the first section has a heading, 181 high; the next one gets a height of 0, so no gap
    // opens between the rails.
    EXPECT_EQ(vc->referenceSizeForHeaderInSection(*vc->mainCV(), layout, 0)->height, 181);
    EXPECT_EQ(vc->referenceSizeForHeaderInSection(*vc->mainCV(), layout, 1)->height, 0);
    // The heading sits at the header's bottom, in line with the rails' titles (it was drawn at the screen's corner).
    auto header = std::dynamic_pointer_cast<JEXReusableHeadingView>(
        vc->mainCV()->supplementaryView(ui::kElementKindSectionHeader, {0, 0}));
    ASSERT_TRUE(header);
    // The label's bounds are converted to the header's coordinates, so the checks hold wherever
    // the label sits in the view tree: left edge at 90, bottom edge at 181 less the inset.
    const ui::Rect title = header->titleLabel->convert(header->titleLabel->bounds(), header.get());
    EXPECT_EQ(title.minX(), 90);
    EXPECT_EQ(title.maxY(), 181 - JEXReusableHeadingView::kBottomInset);

    h().press(ui::PressType::downArrow);
    h().press(ui::PressType::select);
    // One press of select must report exactly one link; which path it carries is not checked.
    EXPECT_EQ(delegate->links.size(), 1u);

    // Swapping in an empty root makes the screen disappear. Putting it back is a second appearance
    // with the same model and no new assignment, so the count rises from 1 to 2.
    h().setRoot(ui::make<ui::ViewController>());
    h().settle();
    h().setRoot(vc);
    h().settle();
    EXPECT_EQ(screenViews(), 2);
}

}  // namespace
}  // namespace orvio
