// The front view controller, the add-then-configure helpers, the item or row under a view and the safe section
// reload.
#include <gtest/gtest.h>

#include "shared/Extensions/UIKitHelpers.h"
#include "ui/toolkit/CollectionViewLayout.h"
#include "ui/toolkit/NavigationController.h"
#include "ui/toolkit/TabBarController.h"
#include "ui/toolkit/UiTestSupport.h"

namespace orvio {
namespace {

// Serves the tests of the view and list helpers too, since they need the same window from the
// harness.
class FrontControllerTest : public ui::test::UiTest {};

TEST_F(FrontControllerTest, FollowsNavigationTabsAndPresentations) {
    EXPECT_EQ(getFrontViewController(nullptr), nullptr);

    auto tabs = ui::make<ui::TabBarController>();
    h().setRoot(tabs);
    EXPECT_EQ(getFrontViewController(), tabs) << "no selection, nothing presented: the tab bar controller";
    auto presented = ui::make<ui::ViewController>();
    tabs->present(presented, false);
    // Presentations are queried only after settling, so that the transition has been carried out
    // before the search runs.
    h().settle();
    EXPECT_EQ(getFrontViewController(), presented);
    // Ends the first presentation before the root is replaced, so the next part starts without a
    // leftover modal.
    presented->dismiss(false);
    h().settle();

    auto first = ui::make<ui::ViewController>();
    auto navigation = ui::make<ui::NavigationController>(first);
    h().setRoot(navigation);
    auto modal = ui::make<ui::ViewController>();
    // Presented from the inner controller, so the search has to pass through two kinds of link:
    // navigation to `first`, then `first` to `modal`.
    first->present(modal, false);
    h().settle();
    EXPECT_EQ(getFrontViewController(), modal) << "the visible controller presents another";

    auto empty = ui::make<ui::NavigationController>();
    // The navigation branch returns whatever the search finds for its visible controller, even
    // null, and does not fall back to the navigation controller.
    EXPECT_EQ(getFrontViewController(empty), nullptr) << "a navigation controller without a visible controller";
}

TEST_F(FrontControllerTest, AddThenConfigureSeesTheSuperview) {
    auto parent = ui::make<ui::View>();
    auto child = ui::make<ui::View>();
    bool hadSuperview = false;
    // The superview is read inside the callback; checking it after `add` returned would not prove
    // that the view was attached before being configured.
    auto returned = add(*parent, child, [&](ui::View& v) { hadSuperview = v.superview() == parent; });
    EXPECT_EQ(returned, child);
    EXPECT_TRUE(hadSuperview);
}

TEST_F(FrontControllerTest, AddArrangedThenConfigureSeesTheStack) {
    auto stack = ui::make<ui::StackView>();
    // An earlier arranged view makes the expected count 2, so the test can tell appending from
    // inserting at the front.
    stack->addArrangedSubview(ui::make<ui::View>());
    auto child = ui::make<ui::View>();
    std::size_t positionSeen = 0;
    auto returned = addArranged(*stack, child, [&](ui::View&) { positionSeen = stack->arrangedSubviews().size(); });
    EXPECT_EQ(returned, child);
    EXPECT_EQ(positionSeen, 2u);
    EXPECT_EQ(stack->arrangedSubviews().back(), child);
}

/// Sections of 4 rows (tables) or 10 items (rails), logging which section counts it is asked for.
class SectionsSource : public ui::TableViewDataSource, public ui::CollectionViewDataSource {
public:
    int sections = 3;
    // Sections in the order their row counts were requested, which serves as the trace of what a
    // reload touched.
    std::vector<int> asked;
    using ui::CollectionViewDataSource::numberOfSections;
    int numberOfSections(ui::TableView&) override { return sections; }
    int numberOfRowsInSection(ui::TableView&, int section) override {
        asked.push_back(section);
        return 4;
    }
    std::shared_ptr<ui::TableViewCell> cellForRowAt(ui::TableView& table, ui::IndexPath ip) override {
        return table.dequeueReusableCell("Row", ip);
    }
    int numberOfItemsInSection(ui::CollectionView&, int) override { return 10; }
    std::shared_ptr<ui::CollectionViewCell> cellForItemAt(ui::CollectionView& cv, ui::IndexPath ip) override {
        return cv.dequeueCell("Cell", ip);
    }
};

TEST_F(FrontControllerTest, SafeReloadSectionsLeavesOutSectionsTheTableLacks) {
    auto source = std::make_shared<SectionsSource>();
    auto table = ui::make<ui::TableView>(ui::Rect{{0, 0}, {800, 600}});
    // The identifier must match the one that the source's `cellForRowAt` dequeues.
    table->registerCell([] { return ui::make<ui::TableViewCell>(); }, "Row");
    table->setDataSource(source);
    h().window()->addSubview(table);
    h().settle();

    struct Case {
        ui::IndexSet sections;
        std::vector<int> reloaded;
    };
    // The source reports three sections, so valid indices are 0 to 2. In {0, 5} only 0 passes, {7}
    // leaves nothing to reload, and {-1, 2} covers the lower bound.
    const Case cases[] = {{{0, 5}, {0}}, {{7}, {}}, {{-1, 2}, {2}}, {{0, 1, 2}, {0, 1, 2}}};
    for (const Case& c : cases) {
        // Drops the requests made by the first layout or by the case before, leaving only those
        // this reload causes.
        source->asked.clear();
        safeReloadSections(*table, c.sections);
        EXPECT_EQ(source->asked, c.reloaded);
    }
    table->removeFromSuperview();  // before its data source goes
}

TEST_F(FrontControllerTest, TheItemOrRowUnderAView) {
    auto source = std::make_shared<SectionsSource>();
    auto layout = ui::make<ui::CollectionViewFlowLayout>();
    layout->setScrollDirection(ui::ScrollDirection::horizontal);
    layout->setItemSize({200, 250});
    // Items 200 wide with gaps of 50 start at multiples of 250: item 1 covers x from 250 to 450
    // and item 2 from 500 to 700.
    layout->setMinimumLineSpacing(50);
    auto rail = ui::make<ui::CollectionView>(ui::Rect{{0, 0}, {1000, 300}}, layout);
    rail->registerCell([] { return ui::make<ui::CollectionViewCell>(); }, "Cell");
    rail->setDataSource(source);
    h().window()->addSubview(rail);
    h().settle();
    auto cell = rail->cellForItem({0, 1});
    // The test needs a live cell to put a view in; item 1 lies within the rail's width of 1000, so
    // it is on screen after settling.
    ASSERT_TRUE(cell);
    auto inside = ui::make<ui::View>(ui::Rect{{10, 10}, {20, 20}});
    cell->contentView()->addSubview(inside);
    // The view's origin is 10 into item 1, which is x = 260 in the rail.
    EXPECT_EQ(indexPathForView(*rail, inside.get()), (ui::IndexPath{0, 1}));
    // The point is in the view's own coordinates: 260 + 250 = 510, inside item 2 although far
    // outside the view's bounds.
    EXPECT_EQ(indexPathForView(*rail, inside.get(), {250, 0}), (ui::IndexPath{0, 2})) << "a point of the view";
    EXPECT_EQ(indexPathForView(*rail, nullptr), std::nullopt);

    auto table = ui::make<ui::TableView>(ui::Rect{{0, 400}, {800, 600}});
    table->registerCell([] { return ui::make<ui::TableViewCell>(); }, "Row");
    table->setDataSource(source);
    h().window()->addSubview(table);
    h().settle();
    // Uses a section and a row that are both non-zero and different, so a lookup that swapped or
    // dropped one of them would fail.
    auto row = table->cellForRow({1, 2});
    ASSERT_TRUE(row);
    auto label = ui::make<ui::View>(ui::Rect{{5, 5}, {10, 10}});
    row->contentView()->addSubview(label);
    EXPECT_EQ(indexPathForView(*table, label.get()), (ui::IndexPath{1, 2}));
    EXPECT_EQ(indexPathForView(*table, nullptr), std::nullopt);
    table->removeFromSuperview();  // before their data source goes
    rail->removeFromSuperview();
}

}  // namespace
}  // namespace orvio
