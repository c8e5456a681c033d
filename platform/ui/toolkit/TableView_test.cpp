// Table views: row and header frames from rowHeight and the delegate's answers, reuse, visible-only queries, focus
// that skips rows which cannot take focus and scrolls to off-screen rows, selection and remembered focus.
#include <gtest/gtest.h>

#include "ui/toolkit/Button.h"
#include "ui/toolkit/Label.h"
#include "ui/toolkit/TableView.h"
#include "ui/toolkit/UiTestSupport.h"

namespace ui::test {
namespace {

// Plays both roles for the table and records what it is told, so tests can compare the calls with
// the log. Changing rows or unfocusable alters the answers, but the table learns of new counts
// only when it asks again.
class Settings : public TableViewDataSource, public TableViewDelegate {
public:
    static constexpr const char* kReuseId = "SettingsCell";
    // One entry per section, holding its row count: section 0 has 3 rows and section 1 has 10.
    std::vector<int> rows{3, 10};
    std::set<IndexPath> unfocusable;
    Events log;
    // Counts factory runs, which lets a test tell a reused cell from a new one.
    int made = 0;

    int numberOfSections(TableView&) override { return static_cast<int>(rows.size()); }
    int numberOfRowsInSection(TableView&, int s) override { return rows[static_cast<std::size_t>(s)]; }
    std::shared_ptr<TableViewCell> cellForRowAt(TableView& table, IndexPath ip) override {
        // Relies on SetUp having registered a factory under this identifier, as the result is used
        // without a null check.
        auto cell = table.dequeueReusableCell(kReuseId, ip);
        cell->textLabel()->setText("Row " + std::to_string(ip.section) + "." + std::to_string(ip.row()));
        return cell;
    }
    std::optional<double> heightForRowAt(TableView&, IndexPath ip) override {
        // One row answers 100 and the rest answer nothing, so both the delegate's height and the
        // rowHeight fallback are exercised.
        return ip == IndexPath{0, 1} ? std::optional<double>(100) : std::nullopt;
    }
    std::optional<double> heightForHeaderInSection(TableView&, int) override { return 40; }
    std::shared_ptr<View> viewForHeaderInSection(TableView&, int section) override {
        // A label is not a reusable view, so this takes the adapter's wrapping path.
        auto label = make<Label>();
        label->setText("Section " + std::to_string(section));
        return label;
    }
    bool canFocusRowAt(TableView&, IndexPath ip) override { return !unfocusable.count(ip); }
    void didSelectRowAt(TableView&, IndexPath ip) override {
        log.push_back("select " + std::to_string(ip.section) + "," + std::to_string(ip.row()));
    }
    void didEndDisplaying(TableView&, TableViewCell&, IndexPath ip) override {
        log.push_back("end " + std::to_string(ip.section) + "," + std::to_string(ip.row()));
    }
};

class TableViewTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        settings = std::make_shared<Settings>();
        table = make<TableView>(Rect{{100, 100}, {800, 400}});
        // Registration comes before the data source is set, because setting it reloads the table
        // and cellForRowAt dequeues by this identifier.
        table->registerCell(
            [s = settings.get()] {
                ++s->made;
                return make<TableViewCell>();
            },
            Settings::kReuseId);
        table->setDataSource(settings);
        table->setDelegate(settings);
        button = make<Button>();
        // The table spans x from 100 to 900 and the button starts at 1000, level with the table's
        // top, so the right arrow can move focus out of the table.
        button->setFrame({{1000, 100}, {200, 80}});
        auto vc = make<ViewController>();
        vc->view()->addSubview(table);
        vc->view()->addSubview(button);
        h().setRoot(vc);
    }
    // Gives nullopt when focus is on something other than a table cell, such as the button.
    std::optional<IndexPath> focusedRow() {
        auto cell = std::dynamic_pointer_cast<TableViewCell>(h().focusedItem());
        return cell ? table->indexPathForRowOfCell(*cell) : std::nullopt;
    }
    std::shared_ptr<Settings> settings;
    std::shared_ptr<TableView> table;
    std::shared_ptr<Button> button;
};

TEST_F(TableViewTest, RowsStackUnderTheirHeadersWithRowHeightOrTheDelegatesAnswer) {
    // Section 0: header 0..40, rows 40..106, 106..206 (the delegate's 100), 206..272; section 1: header 272..312,
    // rows of 66 from 312.
    const std::pair<IndexPath, Rect> rows[] = {{{0, 0}, {{0, 40}, {800, 66}}},
                                               {{0, 1}, {{0, 106}, {800, 100}}},
                                               {{0, 2}, {{0, 206}, {800, 66}}},
                                               {{1, 0}, {{0, 312}, {800, 66}}},
                                               {{1, 9}, {{0, 906}, {800, 66}}}};
    for (const auto& [ip, frame] : rows) EXPECT_EQ(table->rectForRow(ip), frame);
    EXPECT_EQ(table->layoutAttributesForSupplementaryElement(kElementKindSectionHeader, {1, 0})->frame,
              (Rect{{0, 272}, {800, 40}}));
    // Section 1 starts at 272, adds a 40 header and ten rows of 66, and so ends at 272 + 40 + 660
    // = 972.
    EXPECT_EQ(table->contentSize(), (Size{800, 972}));
    // 0..400 shows rows 0.0 to 1.1; a query for an off-screen row answers nothing, a point anywhere its row.
    EXPECT_EQ(table->indexPathsForVisibleRows(), (std::vector<IndexPath>{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}}));
    // Row 1.1 spans 378 to 444 and is cut by the bottom edge at 400, yet it counts as visible.
    // That makes five cells, with none created for rows further down.
    EXPECT_EQ(settings->made, 5);
    EXPECT_EQ(table->cellForRow({1, 5}), nullptr);
    // Row 1.5 spans 642 to 708, which contains y = 700 although no cell is shown there.
    EXPECT_EQ(table->indexPathForRow({10, 700}), (IndexPath{1, 5}));
    EXPECT_EQ(*table->cellForRow({0, 1})->textLabel()->text(), "Row 0.1");
    EXPECT_NE(h().describe().find("TableViewHeaderFooterView\n"), std::string::npos);

    table->setRowHeight(50);  // the layout follows; cells are reused for the new frames
    h().settle();
    // The fixed heights stay: section 0 takes 40 + 50 + 100 + 50 = 240, and the 40 header puts row
    // 1.0 at 280.
    EXPECT_EQ(table->rectForRow({1, 0}), (Rect{{0, 280}, {800, 50}}));
    table->scrollToRow({1, 9}, TableScrollPosition::bottom);
    EXPECT_EQ(table->contentOffset(), (Point{0, 380}));  // 730..780 ends at the bottom edge
    EXPECT_TRUE(table->cellForRow({1, 9}));
    EXPECT_EQ(table->rowHeight(), 50);
}

TEST_F(TableViewTest, FocusSkipsRowsThatCannotTakeItAndScrollsToOffScreenRows) {
    settings->unfocusable = {{0, 1}};
    h().settle();
    h().focus(table->cellForRow({0, 0}));
    h().press(PressType::downArrow);
    EXPECT_EQ(focusedRow(), (IndexPath{0, 2}));
    // From row 0.2 the five presses pass through 1.0, 1.1, 1.2 and 1.3 to 1.4.
    for (int i = 0; i < 5; ++i) h().press(PressType::downArrow);
    EXPECT_EQ(focusedRow(), (IndexPath{1, 4}));  // 576..642: the table scrolls by 242
    // Row 1.4 ends at 642 and the table is 400 tall, so 642 - 400 = 242 is the smallest scroll
    // that shows it whole.
    EXPECT_EQ(table->contentOffset(), (Point{0, 242}));
    h().press(PressType::select);
    EXPECT_EQ(settings->log.back(), "select 1,4");
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{1, 4}));
    EXPECT_TRUE(table->cellForRow({1, 4})->isSelected());

    // With the table scrolled, row 1.4 lies at y 434 to 500 on screen, well below the button's 100
    // to 180. Coming back to it therefore shows memory rather than nearness.
    table->setRemembersLastFocusedIndexPath(true);
    h().press(PressType::rightArrow);
    EXPECT_EQ(h().focusedItem(), button);
    h().press(PressType::leftArrow);
    EXPECT_EQ(focusedRow(), (IndexPath{1, 4}));
}

TEST_F(TableViewTest, ReloadEndsTheDisplayedRowsAndAsksTheCountsAgain) {
    // Drops entries from set-up so that the comparison covers the reload alone.
    settings->log.clear();
    settings->rows = {1};
    table->reloadData();
    // Checked before settle, so the end calls must arrive during reloadData itself, in index path
    // order.
    EXPECT_EQ(settings->log, (Events{"end 0,0", "end 0,1", "end 0,2", "end 1,0", "end 1,1"}));
    h().settle();
    EXPECT_EQ(table->numberOfSections(), 1);
    EXPECT_EQ(table->indexPathsForVisibleRows(), (std::vector<IndexPath>{{0, 0}}));
    EXPECT_EQ(settings->made, 5);  // reused
}

}  // namespace
}  // namespace ui::test
