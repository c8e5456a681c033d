// The search results screen through the UI harness: cards for the hits, selections (the link first, then the
// click at the card's place from 1, none without a query id), the next-page trigger at the 550-point boundary,
// reloads in place and appends to the empty model; the container's screen view on every appearance.
#include "tvOS/Screens/Search/JEXSearchResultsViewController.h"

#include <gtest/gtest.h>

#include "analytics/Core/Context/ContextReaders.h"
#include "analytics/Core/TestSupport/RecordingEmitter.h"
#include "shared/Components/CardView/JEXCardCollectionCell.h"
#include "shared/Testing/AppTest.h"
#include "tvOS/Screens/Search/JEXSearchContainerViewController.h"
#include "tvOS/Screens/Search/SearchTestSupport.h"
#include "tvOS/Testing/AppManagersTest.h"
#include "ui/toolkit/Harness.h"

namespace orvio {
namespace {

// Every callback goes into one list as plain text, so a test can check the order between different
// callbacks as well as their arguments.
class SearchResultsLog final : public JEXSearchResultsViewControllerDelegate {
public:
    void didSelectNavigationLink(const JEXLink& link) override { calls.push_back("open " + link.path()); }
    void fetchNextpage() override { calls.push_back("next page"); }
    void sendAlgoliaClickEvent(const coresearch::Hit& hit, std::int64_t position, const std::string& queryId) override {
        const auto* id = hit.find("objectID");
        // A hit without an objectID is logged as "?", so the null pointer is not followed and the
        // gap shows up in the failure text.
        calls.push_back("click " + (id ? id->asString() : "?") + " at " + std::to_string(position) + " " + queryId);
    }
    void didDismissViewController(ui::ViewController&) override {}
    std::vector<std::string> calls;
};

// Turns generated raw hits into the records a model holds, each carrying the same query id. A hit
// that makes no record is skipped without a failure, so the list can be shorter than `count`. Pass
// std::nullopt to get records whose selection should report no click.
JEXSearchViewModel::Results searchScreenRecords(const std::string& prefix, int count,
                                                std::optional<std::string> queryId = "q-1") {
    JEXSearchViewModel::Results results;
    for (const auto& hit : testing::searchHits(prefix, count)) {
        if (auto record = JEXAlgoliaSearchResult::make(hit.asObject(), queryId))
            results.push_back(std::make_shared<const JEXAlgoliaSearchResult>(std::move(*record)));
    }
    return results;
}

class SearchResultsScreenTest : public testing::WithAppManagers<testing::AppTest> {
protected:
    void SetUp() override {
        WithAppManagers::SetUp();
        // The container's re-consent check asks for the link status.
        fake->route([](const foundation::URLRequest& r) { return r.url().path().ends_with("/ctv/status"); },
                    Answer::json(404, R"({"message":"device not linked"})"));
        harness.emplace();
        screen = ui::make<JEXSearchResultsViewController>();
        screen->setDelegate(log);
        harness->setRoot(screen);
    }
    void TearDown() override {
        // Teardown runs in the reverse order of SetUp: the harness goes before the managers that
        // were set up ahead of it.
        harness.reset();
        WithAppManagers::TearDown();
    }
    // Replaces the whole model and settles the harness, so the checks that follow see the grid
    // after the reload.
    void show(JEXSearchViewModel::Results results) {
        screen->setViewModel(std::make_shared<JEXSearchViewModel>(std::move(results)));
        harness->settle();
    }

    std::optional<ui::testing::Harness> harness;
    // GoogleTest builds a new fixture for each test, so the log starts empty every time.
    std::shared_ptr<SearchResultsLog> log = std::make_shared<SearchResultsLog>();
    std::shared_ptr<JEXSearchResultsViewController> screen;
};

TEST_F(SearchResultsScreenTest, ShowsACardPerHitAndReportsSelectionsInOrder) {
    auto results = searchScreenRecords("show", 3);
    // The record without a query id lands at row 3, after show-0 to show-2 at rows 0 to 2.
    results.push_back(searchScreenRecords("clip", 1, std::nullopt).front());
    show(results);
    const auto text = harness->describe();
    EXPECT_NE(text.find("show 0"), std::string::npos) << text;
    EXPECT_NE(text.find("clip 0"), std::string::npos) << text;
    auto cell = std::dynamic_pointer_cast<JEXCardCollectionCell>(screen->mainCV()->cellForItem({0, 2}));
    ASSERT_TRUE(cell) << "cards are filled as they appear";

    // Row 2 holds show-2, so its link is logged first and then a click at position 2 + 1 = 3. Row
    // 3 holds clip-0, which logs its link alone.
    screen->mainCV()->selectFromRemote({0, 2});
    screen->mainCV()->selectFromRemote({0, 3});
    // Comparing the complete list checks the order and also that no fourth entry was logged for
    // clip-0.
    EXPECT_EQ(log->calls, (std::vector<std::string>{"open /show/show-2", "click show-2 at 3 q-1", "open /show/clip-0"}))
        << "the third card is position 3; a hit without a query id reports no click";
}

TEST_F(SearchResultsScreenTest, AsksForTheNextPageBelow550PointsLeft) {
    show(searchScreenRecords("show", 40));
    auto grid = screen->mainCV();
    const double contentHeight = grid->contentSize().height;
    const double frameHeight = grid->frame().size.height;
    // The offsets below are counted back from the end of the content. With more than 1000 points
    // to scroll, the smallest of them is still above 450, and the offset of 1000 used later lies
    // within the content.
    ASSERT_GT(contentHeight - frameHeight, 1000) << "a grid taller than the screen";
    // Drops whatever was logged while the model was loading, so that only the scrolls below count.
    log->calls.clear();

    // The distance left is the content height minus the offset minus the frame height, which is
    // exactly 550 here. The boundary itself must not trigger a request.
    grid->setContentOffset({0, contentHeight - frameHeight - 550});
    EXPECT_TRUE(log->calls.empty()) << "550 points left";
    // A tenth of a point further leaves 549.9, which is under the limit and asks once.
    grid->setContentOffset({0, contentHeight - frameHeight - 549.9});
    EXPECT_EQ(log->calls, std::vector<std::string>{"next page"});
    grid->setContentOffset({0, contentHeight - frameHeight - 500});
    EXPECT_EQ(log->calls.size(), 2u) << "asked again on every scroll while near the end";

    // A new model reloads in place: the grid does not scroll back to the top (focus may move it to a card).
    grid->setContentOffset({0, 1000});
    harness->settle();
    // The new list has 40 hits like the old one, so the content is as tall as before and the old
    // offset still fits in it.
    show(searchScreenRecords("other", 40));
    EXPECT_GT(grid->contentOffset().y, 500);
}

TEST_F(SearchResultsScreenTest, AppendingToTheEmptyModelLeavesTheGridEmpty) {
    // The fixture has set no model with a list at this point, so the two hits have nothing to join
    // and are dropped.
    screen->appendSearchResults(searchScreenRecords("show", 2));
    harness->settle();
    EXPECT_EQ(screen->mainCV()->numberOfItems(0), 0);
    EXPECT_TRUE(screen->mainCV()->visibleCells().empty());

    // Once a list is in place the same call extends it: 2 shown plus 2 appended make 4 items.
    show(searchScreenRecords("show", 2));
    screen->appendSearchResults(searchScreenRecords("more", 2));
    harness->settle();
    EXPECT_EQ(screen->mainCV()->numberOfItems(0), 4);
}

TEST_F(SearchResultsScreenTest, TheContainerReportsTheSearchScreenOnEveryAppearance) {
    analytics::testing_support::RecordingEmitter recorder;
    auto search = ui::make<ui::SearchController>(screen);
    auto container = ui::make<JEXSearchContainerViewController>(search, recorder.emitter());
    // Builds one line per Screen.Viewed event from three context values and passes over other
    // events. A missing value becomes "-", so it appears in the comparison.
    auto views = [&] {
        std::vector<std::string> seen;
        for (const auto& p : recorder.posted) {
            if (p.event != "Screen.Viewed") continue;
            auto text = [&](const char* key) { return analytics::readers::text(p.context, key).value_or("-"); };
            seen.push_back(text("URI") + " " + text("TitleTitle") + " " + text("ScreenType"));
        }
        return seen;
    };
    harness->setRoot(container);
    // Another root in between takes the container off the screen, which makes the next setRoot a
    // second appearance.
    harness->setRoot(ui::make<ui::ViewController>());
    harness->setRoot(container);
    // The parenthesised vector constructor makes two equal copies of the line, one for each
    // appearance.
    EXPECT_EQ(views(), (std::vector<std::string>(2, "app://screen/search Search Search")));
}

}  // namespace
}  // namespace orvio
