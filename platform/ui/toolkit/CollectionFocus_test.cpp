// Focus in collection views: moves by layout frame into off-screen items (made by the scroll's display pass),
// focus-driven scrolling of nested rails (a column of horizontal rails: the home screen's shape), remembered and
// preferred focus, items that cannot take focus, selection, and describe's cell lines.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "ui/toolkit/Button.h"
#include "ui/toolkit/CollectionView.h"
#include "ui/toolkit/Describe.h"
#include "ui/toolkit/UiTestSupport.h"

namespace ui::test {
namespace {

std::string str(std::optional<IndexPath> ip) {
    return ip ? std::to_string(ip->section) + "," + std::to_string(ip->item) : "-";
}

class CardCell : public CollectionViewCell {
public:
    static constexpr const char* kReuseId = "CardCell";
    std::string typeName() const override { return "CardCell"; }
};

/// A row of the column: a horizontal rail of cards.
class RailCell : public CollectionViewCell {
public:
    static constexpr const char* kReuseId = "RailCell";
    std::string typeName() const override { return "RailCell"; }
    void setUp() override {
        CollectionViewCell::setUp();
        auto layout = make<CollectionViewFlowLayout>();
        layout->setScrollDirection(ScrollDirection::horizontal);
        layout->setItemSize({400, 250});
        layout->setMinimumLineSpacing(50);
        layout->setSectionInset({25, 90, 25, 90});
        rail = make<CollectionView>(Rect{{0, 0}, {1920, 300}}, layout);
        rail->registerCell([] { return make<CardCell>(); }, CardCell::kReuseId);
        contentView()->addSubview(rail);
    }
    std::shared_ptr<CollectionView> rail;
};

/// A rail cell that sizes its rail when it is laid out (as one pinned by constraints is) and starts over for each row
/// it shows: a reused cell holds an empty rail until its next layout.
class RailCellSizedByLayout : public RailCell {
public:
    void setUp() override {
        RailCell::setUp();
        rail->setFrame({});
    }
    void prepareForReuse() override {
        RailCell::prepareForReuse();
        rail->setFrame({});
        setNeedsLayout();
    }
    void layoutSubviews() override {
        RailCell::layoutSubviews();
        rail->setFrame({{0, 0}, {bounds().size.width, 300}});
    }
};

/// Data source and delegate of the column and of every rail in it.
class Home : public CollectionViewDataSource, public CollectionViewDelegate {
public:
    std::shared_ptr<CollectionView> column;
    Events log;
    std::map<const CollectionView*, int> rowOfRail;
    std::function<void(Point&)> railTarget;

    /// Cards in a row's rail (20 unless given).
    std::map<int, int> cardsInRow;
    /// The column's preferred row, when it has one.
    std::optional<int> preferredRow;

    int numberOfItemsInSection(CollectionView& cv, int) override {
        if (&cv == column.get()) return 10;
        const auto row = rowOfRail.find(&cv);
        const auto cards = row == rowOfRail.end() ? cardsInRow.end() : cardsInRow.find(row->second);
        return cards == cardsInRow.end() ? 20 : cards->second;
    }
    std::shared_ptr<CollectionViewCell> cellForItemAt(CollectionView& cv, IndexPath ip) override {
        return cv.dequeueCell(&cv == column.get() ? RailCell::kReuseId : CardCell::kReuseId, ip);
    }
    void willDisplay(CollectionView& cv, CollectionViewCell& cell, IndexPath ip) override {
        if (&cv != column.get()) return;
        auto& rail = *static_cast<RailCell&>(cell).rail;
        rowOfRail[&rail] = ip.item;
        rail.setDataSource(weakSelf);
        rail.setDelegate(weakSelf);
        rail.reloadData();
        rail.setContentOffset({0, 0});
    }
    bool canFocusItemAt(CollectionView& cv, IndexPath) override { return &cv != column.get(); }
    std::optional<IndexPath> indexPathForPreferredFocusedView(CollectionView& cv) override {
        if (&cv != column.get() || !preferredRow) return std::nullopt;
        return IndexPath{0, *preferredRow};
    }
    void didSelectItemAt(CollectionView& cv, IndexPath ip) override {
        log.push_back("select row " + std::to_string(rowOfRail[&cv]) + " card " + str(ip));
    }
    void willEndDragging(ScrollView& s, Point, Point& target) override {
        if (&s != column.get() && railTarget) railTarget(target);
    }
    std::weak_ptr<Home> weakSelf;
};

class CollectionFocusTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        show(std::make_shared<Home>(), [] { return make<RailCell>(); });
    }
    /// A screen of the column with `model`'s rows, made by `makeRailCell`.
    void show(std::shared_ptr<Home> model, std::function<std::shared_ptr<CollectionViewCell>()> makeRailCell) {
        home = std::move(model);
        home->weakSelf = home;
        auto layout = make<CollectionViewFlowLayout>();
        layout->setItemSize({1920, 300});
        layout->setMinimumLineSpacing(40);  // rows at y = 340 r
        home->column = make<CollectionView>(Rect{{0, 0}, {1920, 1080}}, layout);
        home->column->registerCell(std::move(makeRailCell), RailCell::kReuseId);
        home->column->setDataSource(home);
        home->column->setDelegate(home);
        auto vc = make<ViewController>();
        vc->view()->addSubview(home->column);
        h().setRoot(vc);
    }
    std::shared_ptr<CollectionView> railOfRow(int row) {
        auto cell = std::dynamic_pointer_cast<RailCell>(home->column->cellForItem({0, row}));
        return cell ? cell->rail : nullptr;
    }
    /// "row,card" of the focused card.
    std::string focused() {
        auto card = std::dynamic_pointer_cast<CardCell>(h().focusedItem());
        if (!card) return "none";
        auto rail = card->collectionView();
        return std::to_string(home->rowOfRail[rail.get()]) + "," + std::to_string(card->displayedIndexPath()->item);
    }
    std::shared_ptr<Home> home;
};

TEST_F(CollectionFocusTest, MovesAcrossRailsAndIntoOffScreenItemsScrollBySmallestChange) {
    EXPECT_EQ(focused(), "0,0");
    EXPECT_EQ(home->column->indexPathsForVisibleItems(), (std::vector<IndexPath>{{0, 0}, {0, 1}, {0, 2}, {0, 3}}));
    // Cards at x = 90 + 450 i, 400 wide; the rail shows 1920 points.
    struct Step {
        PressType press;
        std::string focus;
        Point railOffset;  // of the focused card's rail
        double columnOffset;
    };
    const Step steps[] = {
        {PressType::rightArrow, "0,1", {0, 0}, 0},
        {PressType::rightArrow, "0,2", {0, 0}, 0},
        {PressType::rightArrow, "0,3", {0, 0}, 0},
        {PressType::rightArrow, "0,4", {370, 0}, 0},  // 1890..2290 ends at the right edge
        {PressType::rightArrow, "0,5", {820, 0}, 0},  // off screen before the press
        {PressType::downArrow, "1,3", {0, 0}, 0},     // the card below overlapping the most (nearest centre)
        {PressType::downArrow, "2,3", {0, 0}, 0},
        {PressType::downArrow, "3,3", {0, 0}, 240},  // row 3 (1020..1320) comes whole into view
        {PressType::downArrow, "4,3", {0, 0}, 580},  // row 4 was not displayed: made by the scroll
        {PressType::upArrow, "3,3", {0, 0}, 580},
        {PressType::upArrow, "2,3", {0, 0}, 580},
        {PressType::upArrow, "1,3", {0, 0}, 340},
        {PressType::upArrow, "0,3", {0, 0}, 0},
        {PressType::leftArrow, "0,2", {0, 0}, 0},
    };
    for (const auto& s : steps) {
        h().press(s.press);
        ASSERT_EQ(focused(), s.focus) << toString(s.press);
        auto card = std::dynamic_pointer_cast<CardCell>(h().focusedItem());
        EXPECT_EQ(card->collectionView()->contentOffset(), s.railOffset) << s.focus;
        EXPECT_EQ(home->column->contentOffset(), (Point{0, s.columnOffset})) << s.focus;
    }
    // The column's display pass reused row 0's cell for row 4 on the way down and made row 0 again on the way up.
    EXPECT_EQ(home->column->indexPathsForVisibleItems(), (std::vector<IndexPath>{{0, 0}, {0, 1}, {0, 2}, {0, 3}}));
}

TEST_F(CollectionFocusTest, AFocusedCardKeepsTheContentInsetFromTheEdgesAsFarAsTheRangeAllows) {
    // Cards at x = 90 + 450 i, 400 wide; the rail keeps 60 on its left and 120 on its right.
    railOfRow(0)->setContentInset({0, 60, 0, 120});
    EXPECT_EQ(railOfRow(0)->contentOffset(), (Point{-60, 0})) << "a rail at its start stays at its start";
    const std::pair<PressType, double> steps[] = {
        {PressType::rightArrow, -60},                               // 1 and 2 lie inside the room already
        {PressType::rightArrow, -60}, {PressType::rightArrow, 40},  // 3: 1440..1840, 120 short of the right edge
        {PressType::rightArrow, 490},                               // 4
        {PressType::rightArrow, 940},                               // 5
        {PressType::leftArrow, 940},                                // 4 and 3 show with their room
        {PressType::leftArrow, 940},  {PressType::leftArrow, 930},  // 2: 990..1390, 60 in from the left edge
        {PressType::leftArrow, 480},  {PressType::leftArrow, 30},   // 0: 90..490
    };
    for (const auto& [press, offset] : steps) {
        h().press(press);
        EXPECT_EQ(railOfRow(0)->contentOffset(), (Point{offset, 0})) << focused();
    }
    for (int i = 0; i < 19; ++i) h().press(PressType::rightArrow);
    ASSERT_EQ(focused(), "0,19");
    EXPECT_EQ(railOfRow(0)->contentOffset(), (Point{9040 + 120 - 1920, 0})) << "the last card ends 120 from the edge";
}

TEST_F(CollectionFocusTest, APreferredRowOutOfSightIsLaidOutBeforeFocusLooksIntoIt) {
    // Row 5 (1700..2000) is out of sight: the column scrolls to it and reuses rows 0 and 1's cells for rows 4 and 5,
    // whose rails are empty until laid out. Focus goes to row 5's first card, not to a card of a row in sight.
    auto model = std::make_shared<Home>();
    model->preferredRow = 5;
    show(model, [] { return make<RailCellSizedByLayout>(); });
    EXPECT_EQ(focused(), "5,0") << h().describe();
    EXPECT_EQ(home->column->contentOffset(), (Point{0, 920}));
}

TEST_F(CollectionFocusTest, NoItemBeyondTheEdgeMeansNoMove) {
    h().press(PressType::leftArrow);
    EXPECT_EQ(focused(), "0,0");
    h().press(PressType::upArrow);
    EXPECT_EQ(focused(), "0,0");
    for (int i = 0; i < 25; ++i) h().press(PressType::rightArrow);
    EXPECT_EQ(focused(), "0,19");
    EXPECT_EQ(railOfRow(0)->contentOffset(), (Point{9040 - 1920, 0}));  // the last card's end at the edge
}

TEST_F(CollectionFocusTest, EmptyRailsBelowAreLookedIntoAndLeftOutOfSightWhenTheyHoldNothing) {
    // Row 3 (1020..1320, out of view) has no cards, row 4 has some: down from row 2 skips to row 4. With every row
    // from 3 on empty, down finds nothing: the column stays where it was, the focused card in sight.
    struct Case {
        int emptyFrom, emptyTo;  // rows without cards
        std::string focus;
        double columnOffset;
    };
    for (const Case& c : {Case{3, 3, "4,0", 580}, Case{3, 9, "2,0", 0}}) {
        SCOPED_TRACE(c.focus);
        home->cardsInRow.clear();
        for (int row = c.emptyFrom; row <= c.emptyTo; ++row) home->cardsInRow[row] = 0;
        home->column->setContentOffset({0, 0});
        home->column->reloadData();
        settle();
        while (focused() != "0,0" && focused() != "none") h().press(PressType::upArrow);
        ASSERT_EQ(focused(), "0,0");
        for (int i = 0; i < 2; ++i) h().press(PressType::downArrow);
        ASSERT_EQ(focused(), "2,0");
        h().press(PressType::downArrow);
        EXPECT_EQ(focused(), c.focus);
        EXPECT_EQ(home->column->contentOffset(), (Point{0, c.columnOffset}));
    }
    EXPECT_EQ(home->column->indexPathsForVisibleItems(), (std::vector<IndexPath>{{0, 0}, {0, 1}, {0, 2}, {0, 3}}));
}

TEST_F(CollectionFocusTest, RightAtTheEndOfARailDoesNotJumpToACardOfAnotherRail) {
    // Rows 0 and 1 hold one card each; row 2, on screen below them, holds cards further right.
    home->cardsInRow = {{0, 1}, {1, 1}};
    home->column->reloadData();
    h().settle();
    ASSERT_TRUE(railOfRow(2));
    ASSERT_TRUE(h().focus(railOfRow(0)->cellForItem({0, 0})));
    h().press(PressType::rightArrow);
    EXPECT_EQ(focused(), "0,0");
    h().press(PressType::downArrow);
    EXPECT_EQ(focused(), "1,0");
    h().press(PressType::rightArrow);
    EXPECT_EQ(focused(), "1,0");
    h().press(PressType::downArrow);
    h().press(PressType::rightArrow);
    EXPECT_EQ(focused(), "2,1") << "inside a rail the move goes on";
}

TEST_F(CollectionFocusTest, TheDelegateMayReplaceTheFocusScrollTarget) {
    home->railTarget = [](Point& target) { target.x += 300; };  // keeps the focused card further in
    for (int i = 0; i < 4; ++i) h().press(PressType::rightArrow);
    EXPECT_EQ(focused(), "0,4");
    EXPECT_EQ(railOfRow(0)->contentOffset(), (Point{670, 0}));
    h().press(PressType::select);
    EXPECT_EQ(home->log, (Events{"select row 0 card 0,4"}));
    EXPECT_TRUE(std::dynamic_pointer_cast<CardCell>(h().focusedItem())->isSelected());
}

TEST_F(CollectionFocusTest, DescribeShowsTheVisibleCellsWithTheirIndexPaths) {
    h().press(PressType::rightArrow);
    const std::string text = h().describe();
    EXPECT_NE(text.find("      RailCell [0,0]\n"), std::string::npos) << text;
    EXPECT_NE(text.find("* CardCell [0,1]\n"), std::string::npos) << text;
    EXPECT_NE(text.find("RailCell [0,3]\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("RailCell [0,4]"), std::string::npos) << text;  // not displayed
    EXPECT_EQ(text.find("CardCell [0,5]"), std::string::npos) << text;  // off the window
}

// A screen-wide carousel (a page's hero row): its items cannot take focus, each holds a button. A move from a button
// scrolls the carousel by a page to reveal the next item while focus is still in the cell it leaves: that cell
// must not be reused for the revealed item.

class PageCell : public CollectionViewCell {
public:
    static constexpr const char* kReuseId = "PageCell";
    std::string typeName() const override { return "PageCell"; }
    void setUp() override {
        CollectionViewCell::setUp();
        button = make<Button>();
        button->setFrame({{90, 600}, {300, 66}});
        contentView()->addSubview(button);
    }
    std::shared_ptr<Button> button;
};

class Pages : public CollectionViewDataSource, public CollectionViewDelegate {
public:
    int numberOfItemsInSection(CollectionView&, int) override { return 7; }
    std::shared_ptr<CollectionViewCell> cellForItemAt(CollectionView& cv, IndexPath ip) override {
        return cv.dequeueCell(PageCell::kReuseId, ip);
    }
    bool canFocusItemAt(CollectionView&, IndexPath) override { return false; }
};

TEST_F(UiTest, AMoveAcrossAPagedCarouselReachesTheNextPagesButtonAndKeepsTheCellItLeaves) {
    auto pages = std::make_shared<Pages>();
    auto layout = make<CollectionViewFlowLayout>();
    layout->setScrollDirection(ScrollDirection::horizontal);
    layout->setItemSize({1920, 1080});
    layout->setMinimumLineSpacing(10);
    auto cv = make<CollectionView>(Rect{{0, 0}, {1920, 1080}}, layout);
    cv->registerCell([] { return make<PageCell>(); }, PageCell::kReuseId);
    cv->setDataSource(pages);
    cv->setDelegate(pages);
    auto vc = make<ViewController>();
    vc->view()->addSubview(cv);
    h().setRoot(vc);
    const auto page = [&] {
        auto button = std::dynamic_pointer_cast<Button>(h().focusedItem());
        auto cell = button ? std::dynamic_pointer_cast<CollectionViewCell>(button->superview()->superview()) : nullptr;
        return cell && cell->displayedIndexPath() ? cell->displayedIndexPath()->item : -1;
    };
    ASSERT_EQ(page(), 0) << h().describe();

    struct Step {
        PressType press;
        int page;
    };
    for (const auto& step :
         {Step{PressType::rightArrow, 1}, Step{PressType::rightArrow, 2}, Step{PressType::leftArrow, 1},
          Step{PressType::leftArrow, 0}, Step{PressType::leftArrow, 0}}) {
        h().press(step.press);
        EXPECT_EQ(page(), step.page) << h().describe();
        EXPECT_EQ(cv->contentOffset().x, step.page * 1930.0);
    }
    EXPECT_EQ(cv->visibleCells().size(), 1u) << "the cell focus left ends at the next pass";
}

// A grid under a button: remembered and preferred focus, unfocusable items, the delegate's focus calls.

class Grid : public CollectionViewDataSource, public CollectionViewDelegate {
public:
    Events log;
    std::optional<IndexPath> preferred;
    std::set<IndexPath> unfocusable;
    int numberOfItemsInSection(CollectionView&, int) override { return 30; }
    std::shared_ptr<CollectionViewCell> cellForItemAt(CollectionView& cv, IndexPath ip) override {
        return cv.dequeueCell(CardCell::kReuseId, ip);
    }
    bool canFocusItemAt(CollectionView&, IndexPath ip) override { return !unfocusable.count(ip); }
    std::optional<IndexPath> indexPathForPreferredFocusedView(CollectionView&) override { return preferred; }
    void didUpdateFocusIn(CollectionView&, const CollectionViewFocusUpdateContext& c,
                          FocusAnimationCoordinator&) override {
        log.push_back(str(c.previouslyFocusedIndexPath) + " -> " + str(c.nextFocusedIndexPath));
    }
};

class GridFocusTest : public UiTest {
protected:
    void build(bool remembers) {
        grid = std::make_shared<Grid>();
        grid->preferred = IndexPath{0, 2};
        auto layout = make<CollectionViewFlowLayout>();
        layout->setItemSize({300, 200});
        layout->setMinimumInteritemSpacing(40);
        layout->setMinimumLineSpacing(40);
        layout->setSectionInset({0, 90, 0, 0});  // five a line: x = 90 + 340 i
        cv = make<CollectionView>(Rect{{0, 200}, {1920, 880}}, layout);
        cv->registerCell([] { return make<CardCell>(); }, CardCell::kReuseId);
        cv->setDataSource(grid);
        cv->setDelegate(grid);
        cv->setRemembersLastFocusedIndexPath(remembers);
        button = make<Button>();
        button->setFrame({{100, 50}, {200, 80}});
        auto vc = make<ViewController>();
        vc->view()->addSubview(cv);
        vc->view()->addSubview(button);
        h().setRoot(vc);
    }
    std::optional<IndexPath> focusedPath() {
        auto cell = std::dynamic_pointer_cast<CollectionViewCell>(h().focusedItem());
        return cell ? cell->displayedIndexPath() : std::nullopt;
    }
    std::shared_ptr<Grid> grid;
    std::shared_ptr<CollectionView> cv;
    std::shared_ptr<Button> button;
};

TEST_F(GridFocusTest, PreferredThenRememberedIndexPathWhenFocusComesBack) {
    for (bool remembers : {false, true}) {
        SCOPED_TRACE(remembers);
        build(remembers);
        EXPECT_EQ(focusedPath(), (IndexPath{0, 2}));  // the delegate's preferred index path
        h().press(PressType::rightArrow);
        h().press(PressType::upArrow);  // no item above inside: the global search finds the button
        EXPECT_EQ(h().focusedItem(), button);
        h().press(PressType::downArrow);
        EXPECT_EQ(focusedPath(), (remembers ? IndexPath{0, 3} : IndexPath{0, 0}));
        EXPECT_EQ(grid->log, (Events{"- -> 0,2", "0,2 -> 0,3", "0,3 -> -", remembers ? "- -> 0,3" : "- -> 0,0"}));
        EXPECT_EQ(cv->lastFocusedIndexPath(), (remembers ? IndexPath{0, 3} : IndexPath{0, 0}));
    }
}

TEST_F(GridFocusTest, ItemsThatCannotTakeFocusAreSkippedAndMovesReachOffScreenLines) {
    build(false);
    grid->unfocusable = {{0, 3}, {0, 7}};
    h().press(PressType::rightArrow);
    EXPECT_EQ(focusedPath(), (IndexPath{0, 4}));
    // Lines at y = 240 l in the grid (880 tall): line 4 (960..1160) is off screen and gets made by the scroll.
    for (int i = 0; i < 4; ++i) h().press(PressType::downArrow);
    EXPECT_EQ(focusedPath(), (IndexPath{0, 24}));
    EXPECT_EQ(cv->contentOffset(), (Point{0, 280}));
    EXPECT_EQ(cv->contentSize(), (Size{1920, 1400}));
    h().press(PressType::leftArrow);
    h().press(PressType::leftArrow);
    EXPECT_EQ(focusedPath(), (IndexPath{0, 22}));
}

}  // namespace
}  // namespace ui::test
