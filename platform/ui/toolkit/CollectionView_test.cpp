// Collection views: flow-layout frames pinned by tables, reuse and the display pass through an event log, the
// queries, scrolling to items, selection, remembered focus, and focus moves across rails and into off-screen items.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>

#include "ui/toolkit/Button.h"
#include "ui/toolkit/CollectionView.h"
#include "ui/toolkit/Describe.h"
#include "ui/toolkit/FocusEngine.h"
#include "ui/toolkit/UiTestSupport.h"

namespace ui::test {
namespace {

// The form index paths take in the event log, such as "0,3" for item 3 of section 0.
std::string str(IndexPath ip) {
    return std::to_string(ip.section) + "," + std::to_string(ip.item);
}

/// A cell that logs when it is made and reused, and knows its serial number.
class LogCell : public CollectionViewCell {
public:
    // Registration in `makeCollection` and dequeuing in `Source` share this identifier; the two
    // must agree for a cell to be made.
    static constexpr const char* kReuseId = "LogCell";
    LogCell(std::shared_ptr<Events> log, int serial) : name("c" + std::to_string(serial)), log_(std::move(log)) {
        // Goes through the member, because the parameter `log` was moved from in the initialiser
        // list.
        log_->push_back("new " + name);
    }
    std::string typeName() const override { return "LogCell"; }
    // Tells a cell taken from the pool from a newly made one: "reuse c1" against "new c1".
    void prepareForReuse() override { log_->push_back("reuse " + name); }
    std::string name;

private:
    std::shared_ptr<Events> log_;
};

/// Data source and delegate in one: counts, optional flow-layout answers, and a log of what it was asked and told.
class Source : public CollectionViewDataSource, public CollectionViewDelegate {
public:
    explicit Source(std::shared_ptr<Events> log = std::make_shared<Events>()) : log(std::move(log)) {}
    // Shared with the cells `makeCollection` registers, so that requests, cell creation and
    // display events land in one list and their relative order can be compared.
    std::shared_ptr<Events> log;
    // One entry per section. Changing it does not tell the collection view, which is what the
    // tests of cached counts rely on.
    std::vector<int> counts{0};
    bool logCounts = true;
    // An empty function, here and in those below, makes the delegate answer nothing, so the
    // layout's own property applies.
    std::function<std::optional<Size>(IndexPath)> size;
    std::function<std::optional<EdgeInsets>(int)> insets;
    std::function<std::optional<double>(int)> lineSpacing, itemSpacing;
    std::function<std::optional<Size>(int)> header, footer;
    std::function<bool(IndexPath)> canFocus;
    std::optional<IndexPath> preferred;
    std::function<void(Point&)> replaceTarget;

    int numberOfSections(CollectionView&) override {
        if (logCounts) log->push_back("sections");
        return static_cast<int>(counts.size());
    }
    int numberOfItemsInSection(CollectionView&, int s) override {
        if (logCounts) log->push_back("items " + std::to_string(s));
        // Not range-checked: `s` has to be below the section count reported above.
        return counts[static_cast<std::size_t>(s)];
    }
    std::shared_ptr<CollectionViewCell> cellForItemAt(CollectionView& cv, IndexPath ip) override {
        // Logged before dequeuing, so each "cell" event is followed by the "new" or "reuse" of the
        // cell that serves it.
        log->push_back("cell " + str(ip));
        return cv.dequeueCell(LogCell::kReuseId, ip);
    }
    std::shared_ptr<CollectionReusableView> viewForSupplementaryElement(CollectionView& cv, const std::string& kind,
                                                                        IndexPath ip) override {
        // Leaves no event, and the plain view registered for it logs nothing when made either.
        // Headers show up in the log just when their display starts or ends.
        return cv.dequeueSupplementary(kind, "Header", ip);
    }
    static std::string name(CollectionReusableView& v) {
        // Takes any reusable view, so a view that is not a `LogCell` gets a fixed name instead of
        // a failed cast.
        auto* c = dynamic_cast<LogCell*>(&v);
        return c ? c->name : "header";
    }
    void willDisplay(CollectionView&, CollectionViewCell& c, IndexPath ip) override {
        log->push_back("display " + str(ip) + " " + name(c));
    }
    void didEndDisplaying(CollectionView&, CollectionViewCell& c, IndexPath ip) override {
        log->push_back("end " + str(ip) + " " + name(c));
    }
    void willDisplaySupplementaryView(CollectionView&, CollectionReusableView&, const std::string&,
                                      IndexPath ip) override {
        log->push_back("display header " + str(ip));
    }
    void didEndDisplayingSupplementaryView(CollectionView&, CollectionReusableView&, const std::string&,
                                           IndexPath ip) override {
        log->push_back("end header " + str(ip));
    }
    void didSelectItemAt(CollectionView&, IndexPath ip) override { log->push_back("select " + str(ip)); }
    bool canFocusItemAt(CollectionView&, IndexPath ip) override { return !canFocus || canFocus(ip); }
    void didUpdateFocusIn(CollectionView&, const CollectionViewFocusUpdateContext& c,
                          FocusAnimationCoordinator&) override {
        // A dash stands for a side without an index path, as when focus comes from or goes to
        // somewhere outside the items.
        log->push_back("focus " + (c.previouslyFocusedIndexPath ? str(*c.previouslyFocusedIndexPath) : "-") + " -> " +
                       (c.nextFocusedIndexPath ? str(*c.nextFocusedIndexPath) : "-"));
    }
    std::optional<IndexPath> indexPathForPreferredFocusedView(CollectionView&) override { return preferred; }
    void willEndDragging(ScrollView&, Point, Point& target) override {
        if (replaceTarget) replaceTarget(target);
    }
    std::optional<Size> sizeForItemAt(CollectionView&, CollectionViewLayout&, IndexPath ip) override {
        return size ? size(ip) : std::nullopt;
    }
    std::optional<EdgeInsets> insetForSectionAt(CollectionView&, CollectionViewLayout&, int s) override {
        return insets ? insets(s) : std::nullopt;
    }
    std::optional<double> minimumLineSpacingForSectionAt(CollectionView&, CollectionViewLayout&, int s) override {
        return lineSpacing ? lineSpacing(s) : std::nullopt;
    }
    std::optional<double> minimumInteritemSpacingForSectionAt(CollectionView&, CollectionViewLayout&, int s) override {
        return itemSpacing ? itemSpacing(s) : std::nullopt;
    }
    std::optional<Size> referenceSizeForHeaderInSection(CollectionView&, CollectionViewLayout&, int s) override {
        return header ? header(s) : std::nullopt;
    }
    std::optional<Size> referenceSizeForFooterInSection(CollectionView&, CollectionViewLayout&, int s) override {
        return footer ? footer(s) : std::nullopt;
    }
};

// Builds a collection view with a flow layout, its cells and headers registered, and `source` as
// both data source and delegate. It is not added to a window; tests that need display passes do
// that themselves.
std::shared_ptr<CollectionView> makeCollection(Rect frame, const std::shared_ptr<Source>& source,
                                               std::function<void(CollectionViewFlowLayout&)> configure) {
    auto layout = make<CollectionViewFlowLayout>();
    // Runs before the collection view exists, so the setters' invalidations reach nobody.
    configure(*layout);
    auto cv = make<CollectionView>(frame, layout);
    auto log = source->log;
    // The counter lives in the registered lambda, so every collection view numbers its cells from
    // c1 in the order they are made. The lambda holds the log and not the source.
    cv->registerCell([log, serial = 0]() mutable { return make<LogCell>(log, ++serial); }, LogCell::kReuseId);
    // Both kinds use the identifier "Header", which is the one `Source` dequeues for either.
    for (const char* kind : {kElementKindSectionHeader, kElementKindSectionFooter})
        cv->registerSupplementary(
            kind, [] { return make<CollectionReusableView>(); }, "Header");
    cv->setDataSource(source);
    cv->setDelegate(source);
    return cv;
}

// Flow layout -----------------------------------------------------------------------------------------------------

struct FlowCase {
    const char* name;
    Size bounds;
    std::function<void(CollectionViewFlowLayout&)> configure;
    // May be left empty; the layout's properties then decide everything.
    std::function<void(Source&)> answers;
    std::vector<int> counts;
    // Just the frames worth pinning: the rail has six items and lists three of them.
    std::vector<std::pair<IndexPath, Rect>> items;
    std::vector<std::pair<std::string, std::pair<IndexPath, Rect>>> supplementary;
    Size contentSize;
    /// The collection view's own inset: lines fill what its sides leave.
    EdgeInsets contentInset{};
};

class FlowLayoutTest : public UiTest {};

// Each case builds a fresh collection view and compares frames worked out by hand. No window is
// involved, so the queries themselves have to bring the layout up to date.
TEST_F(FlowLayoutTest, FramesTable) {
    const std::string H = kElementKindSectionHeader, F = kElementKindSectionFooter;
    const FlowCase cases[] = {
        {"vertical: insets, spacings, headers and footers, wrapping; a full line spreads its items to its edges, "
         "the last line too when full",
         {1000, 600},
         [](CollectionViewFlowLayout& l) {
             // Across: 1000 less 25 on each side leaves 950. Two items use 650 and a third would
             // need 1000, so the line is full; the 300 left widen the gap to 350 and the second
             // item starts at 25 + 300 + 350 = 675. Down: header 40 plus inset 10 gives 50, the
             // next line is at 50 + 200 + 20 = 270, and the footer at 470 + 30 = 500.
             l.setItemSize({300, 200});
             l.setMinimumInteritemSpacing(50);
             l.setMinimumLineSpacing(20);
             l.setSectionInset({10, 25, 30, 25});
             l.setHeaderReferenceSize({0, 40});
             l.setFooterReferenceSize({0, 15});
         },
         {},
         {4, 1},
         {{{0, 0}, {{25, 50}, {300, 200}}},
          {{0, 1}, {{675, 50}, {300, 200}}},
          {{0, 2}, {{25, 270}, {300, 200}}},
          {{0, 3}, {{675, 270}, {300, 200}}},
          {{1, 0}, {{25, 565}, {300, 200}}}},
         {{H, {{0, 0}, {{0, 0}, {1000, 40}}}},
          {F, {{0, 0}, {{0, 500}, {1000, 15}}}},
          {H, {{1, 0}, {{0, 515}, {1000, 40}}}},
          {F, {{1, 0}, {{0, 795}, {1000, 15}}}}},
         {1000, 810}},
        {"vertical: the delegate's answers win; items centred across their line",
         {500, 600},
         [](CollectionViewFlowLayout& l) {
             // These values differ from the delegate's answers below, so a property that slipped
             // through would move the frames.
             l.setItemSize({300, 200});
             l.setMinimumInteritemSpacing(50);
             l.setMinimumLineSpacing(20);
             l.setSectionInset({10, 10, 10, 10});
             l.setHeaderReferenceSize({0, 40});
         },
         [](Source& s) {
             // The first three items use 100 + 5 + 200 + 5 + 150 = 460 of 500, and the fourth does
             // not fit. The 40 left add 20 to each of two gaps, which puts the items at 0, 125 and
             // 350. The line is 100 high from 30, so the 50 high item starts at 55 and the 80 high
             // one at 40. The second line starts at 30 + 100 + 7 = 137.
             s.size = [](IndexPath ip) {
                 const Size sizes[] = {{100, 50}, {200, 100}, {150, 80}, {100, 60}};
                 // Four entries for the four items counted: the layout asks for sizes just up to
                 // the count.
                 return std::optional<Size>(sizes[ip.item]);
             };
             s.insets = [](int) { return std::optional<EdgeInsets>(EdgeInsets{}); };
             s.itemSpacing = [](int) { return std::optional<double>(5); };
             s.lineSpacing = [](int) { return std::optional<double>(7); };
             s.header = [](int) { return std::optional<Size>(Size{0, 30}); };
         },
         {4},
         {{{0, 0}, {{0, 55}, {100, 50}}},
          {{0, 1}, {{125, 30}, {200, 100}}},
          {{0, 2}, {{350, 40}, {150, 80}}},
          {{0, 3}, {{0, 137}, {100, 60}}}},
         {{H, {{0, 0}, {{0, 0}, {500, 30}}}}},
         {500, 197}},
        {"horizontal rail: one row, header at the start",
         {1000, 300},
         [](CollectionViewFlowLayout& l) {
             // The height of 300 less 25 above and below leaves 250, exactly one item, so each
             // column holds one. The first is at 80 + 60 = 140 and the next ones 240 further each:
             // item 5 is at 140 + 5 * 240 = 1340. It ends at 1540, and the right inset of 60 makes
             // 1600.
             l.setScrollDirection(ScrollDirection::horizontal);
             l.setItemSize({200, 250});
             l.setMinimumInteritemSpacing(10);
             l.setMinimumLineSpacing(40);
             l.setSectionInset({25, 60, 25, 60});
             l.setHeaderReferenceSize({80, 0});
         },
         {},
         {6},
         {{{0, 0}, {{140, 25}, {200, 250}}}, {{0, 1}, {{380, 25}, {200, 250}}}, {{0, 5}, {{1340, 25}, {200, 250}}}},
         {{H, {{0, 0}, {{0, 0}, {80, 300}}}}},
         {1600, 300}},
        {"horizontal: columns fill top to bottom, items centred across the column, a full column spread",
         {800, 500},
         [](CollectionViewFlowLayout& l) {
             // Two items use 200 + 20 + 200 = 420 of the 500; the third would need 540. The 80
             // left make the gap 100, so the second item is at 300. Being 60 wide in a column of
             // 100, it is moved in by 20. The next column starts at 100 + 30 = 130.
             l.setScrollDirection(ScrollDirection::horizontal);
             l.setMinimumInteritemSpacing(20);
             l.setMinimumLineSpacing(30);
         },
         [](Source& s) {
             s.size = [](IndexPath ip) {
                 const Size sizes[] = {{100, 200}, {60, 200}, {80, 100}};
                 return std::optional<Size>(sizes[ip.item]);
             };
         },
         {3},
         {{{0, 0}, {{0, 0}, {100, 200}}}, {{0, 1}, {{20, 300}, {60, 200}}}, {{0, 2}, {{130, 0}, {80, 100}}}},
         {},
         {210, 500}},
        {"vertical: a section's full last line lines up with the lines above; one with room keeps the spacing",
         {1000, 600},
         [](CollectionViewFlowLayout& l) {
             // Four items use 940 of 1000, and the 60 left make each of three gaps 40: 0, 260,
             // 520, 780. Section 1 ends with three items using 700. A fourth would bring that to
             // 940 and still fit, so the line counts as having room and keeps the gap of 20: 0,
             // 240, 480.
             l.setItemSize({220, 100});
             l.setMinimumInteritemSpacing(20);
             l.setMinimumLineSpacing(0);
         },
         {},
         {8, 7},
         {{{0, 3}, {{780, 0}, {220, 100}}},
          {{0, 5}, {{260, 100}, {220, 100}}},
          {{0, 7}, {{780, 100}, {220, 100}}},
          {{1, 3}, {{780, 200}, {220, 100}}},
          {{1, 5}, {{240, 300}, {220, 100}}},
          {{1, 6}, {{480, 300}, {220, 100}}}},
         {},
         {1000, 400}},
        {"vertical grid with side margins: three items fit the bounds, two what the margins leave",
         {1000, 600},
         [](CollectionViewFlowLayout& l) {
             // Three items and two gaps need exactly 1000, which the bounds offer but the 800
             // inside the margins do not. Two items use 650 of 800; the 150 left make the gap 200
             // and put the second at 500. Frames and content size are measured inside the margins.
             l.setItemSize({300, 200});
             l.setMinimumInteritemSpacing(50);
             l.setMinimumLineSpacing(0);
         },
         {},
         {3},
         {{{0, 0}, {{0, 0}, {300, 200}}}, {{0, 1}, {{500, 0}, {300, 200}}}, {{0, 2}, {{0, 200}, {300, 200}}}},
         {},
         {800, 400},
         {0, 100, 0, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = std::make_shared<Source>();
        source->counts = c.counts;
        if (c.answers) c.answers(*source);
        auto cv = makeCollection({{0, 0}, c.bounds}, source, c.configure);
        // Set after the layout is attached, so the frames must follow an inset that arrives late.
        // The other cases pass an empty one.
        cv->setContentInset(c.contentInset);
        for (const auto& [ip, frame] : c.items) {
            auto a = cv->layoutAttributesForItem(ip);
            // Stops the test here, because the next line dereferences the answer.
            ASSERT_TRUE(a) << str(ip);
            EXPECT_EQ(a->frame, frame) << str(ip);
        }
        for (const auto& [kind, place] : c.supplementary) {
            auto a = cv->layoutAttributesForSupplementaryElement(kind, place.first);
            ASSERT_TRUE(a) << kind << " " << str(place.first);
            EXPECT_EQ(a->frame, place.second) << kind << " " << str(place.first);
        }
        EXPECT_EQ(cv->contentSize(), c.contentSize);
        // No case has an item 99, so a path past the end must give an empty answer.
        EXPECT_FALSE(cv->layoutAttributesForItem({0, 99}));
    }
}

// Checks both ways a layout goes stale: a setter on the layout and a new size of the collection
// view. Neither is followed by an explicit layout pass; the next query has to see the change.
TEST_F(FlowLayoutTest, PropertyChangesAndBoundsSizeChangesLayOutAgain) {
    auto source = std::make_shared<Source>();
    source->counts = {2};  // one line with room for a third item: its items keep the minimum spacing
    auto cv = makeCollection({{0, 0}, {700, 400}}, source, [](CollectionViewFlowLayout& l) {
        l.setItemSize({200, 100});
        l.setMinimumInteritemSpacing(10);
    });
    // Two items and a gap use 410, and a third would reach 620 of 700, so the line is not spread.
    EXPECT_EQ(cv->layoutAttributesForItem({0, 1})->frame, (Rect{{210, 0}, {200, 100}}));
    auto* flow = static_cast<CollectionViewFlowLayout*>(cv->collectionViewLayout().get());
    // A third item would now reach 660, still within 700, so the second item moves by the new
    // spacing alone.
    flow->setMinimumInteritemSpacing(30);
    EXPECT_EQ(cv->layoutAttributesForItem({0, 1})->frame, (Rect{{230, 0}, {200, 100}}));
    cv->setFrame({{0, 0}, {400, 400}});  // the second item no longer fits on the first line
    EXPECT_EQ(cv->layoutAttributesForItem({0, 1})->frame, (Rect{{0, 110}, {200, 100}}));
    // Two lines of 100 with the default line spacing of 10 between them. Across, 200 + 30 + 200
    // exceeds 400.
    EXPECT_EQ(cv->contentSize(), (Size{400, 210}));
}

// Reuse and the display pass --------------------------------------------------------------------------------------

class DisplayPassTest : public UiTest {
protected:
    /// A rail 1000 wide: items 200 x 250, 50 apart, at x = 250 i.
    std::shared_ptr<CollectionView> rail(const std::shared_ptr<Source>& source, int count) {
        // The height of 300 has no room for a second item of 250, so each column holds one item at
        // y = 0.
        source->counts = {count};
        auto cv = makeCollection({{0, 0}, {1000, 300}}, source, [](CollectionViewFlowLayout& l) {
            l.setScrollDirection(ScrollDirection::horizontal);
            l.setItemSize({200, 250});
            l.setMinimumLineSpacing(50);
        });
        h().window()->addSubview(cv);
        return cv;
    }
};

// Pins the order of events in one display pass. Items 0 to 3 cover 0 to 950, and item 4 starts at
// 1000, exactly at the right edge, so it gets no cell. Each item is asked for, made and displayed
// before the next one is asked for.
TEST_F(DisplayPassTest, CellsExistOnlyForVisibleFramesAndAreReusedAfterTheirDisplayEnds) {
    auto source = std::make_shared<Source>();
    auto cv = rail(source, 10);
    h().settle();
    auto& log = *source->log;
    EXPECT_EQ(log, (Events{"sections", "items 0", "cell 0,0", "new c1", "display 0,0 c1", "cell 0,1", "new c2",
                           "display 0,1 c2", "cell 0,2", "new c3", "display 0,2 c3", "cell 0,3", "new c4",
                           "display 0,3 c4"}));
    EXPECT_EQ(cv->indexPathsForVisibleItems(), (std::vector<IndexPath>{{0, 0}, {0, 1}, {0, 2}, {0, 3}}));

    log.clear();
    cv->setContentOffset({300, 0});  // 300..1300: item 0 leaves, items 4 and 5 arrive; the display pass is at once
    // The end of item 0 has to come first: that is what lets item 4 take c1 instead of a new cell.
    // With the pool empty again, item 5 needs c5.
    EXPECT_EQ(log,
              Events({"end 0,0 c1", "cell 0,4", "reuse c1", "display 0,4 c1", "cell 0,5", "new c5", "display 0,5 c5"}));
    EXPECT_EQ(cv->numberOfSections(), 1);  // cached: not asked again
    EXPECT_EQ(cv->numberOfItems(0), 10);

    log.clear();
    cv->reloadData();  // every displayed cell ends at once; the pass comes with the layout
    EXPECT_EQ(log, Events({"end 0,1 c2", "end 0,2 c3", "end 0,3 c4", "end 0,4 c1", "end 0,5 c5"}));
    EXPECT_TRUE(cv->visibleCells().empty());
    log.clear();
    h().settle();
    // Cells leave the pool in the reverse of the order they entered it: c5, the last to end,
    // serves the first item asked for. The counts are asked for again because the reload dropped
    // them.
    EXPECT_EQ(log, Events({"sections", "items 0", "cell 0,1", "reuse c5", "display 0,1 c5", "cell 0,2", "reuse c1",
                           "display 0,2 c1", "cell 0,3", "reuse c4", "display 0,3 c4", "cell 0,4", "reuse c3",
                           "display 0,4 c3", "cell 0,5", "reuse c2", "display 0,5 c2"}));
}

// A changed source shows up only when the collection view is told. Scrolling keeps the cached
// count of 3, while reloading the section picks up 5.
TEST_F(DisplayPassTest, CountsStayCachedUntilReloadAndSectionReloadsMustKeepTheSectionCount) {
    auto source = std::make_shared<Source>();
    auto cv = rail(source, 3);
    h().settle();
    source->counts = {5};
    cv->setContentOffset({100, 0});
    EXPECT_EQ(cv->numberOfItems(0), 3);
    cv->performBatchUpdates([&] { cv->reloadSections({0}); });
    EXPECT_EQ(cv->numberOfItems(0), 5);
    source->counts = {5, 2};
    // The reload covers items within sections, so a second section appearing meanwhile is fatal.
    // The death test runs the call in a child process and matches the message it prints.
    EXPECT_DEATH(cv->reloadSections({0}), "section count differs");
}

// Separates queries about displayed cells from queries about the layout. Item 8 has no cell while
// it is off screen, yet its frame of 2000 to 2200 can be found by point.
TEST_F(DisplayPassTest, QueriesAnswerDisplayedCellsAndLayoutFramesOfAnyItem) {
    auto source = std::make_shared<Source>();
    auto cv = rail(source, 10);
    h().settle();
    auto cell = cv->cellForItem({0, 2});
    ASSERT_TRUE(cell);
    EXPECT_EQ(cv->indexPathForCell(*cell), (IndexPath{0, 2}));
    EXPECT_EQ(cell->frame(), (Rect{{500, 0}, {200, 250}}));
    EXPECT_EQ(cv->cellForItem({0, 8}), nullptr);                     // off screen
    EXPECT_EQ(cv->indexPathForItem({2010, 10}), (IndexPath{0, 8}));  // any item by its layout frame
    EXPECT_EQ(cv->indexPathForItem({220, 10}), std::nullopt);        // the gap
    EXPECT_EQ(cv->visibleCells().size(), 4u);
    // Ten items of 200 with nine gaps of 50; no gap follows the last one.
    EXPECT_EQ(cv->contentSize(), (Size{2450, 300}));

    // With bounds 1000 wide, left puts the item's start at the offset, centred gives 1100 - 500 =
    // 600, and right gives 1200 - 1000 = 200. The order of the cases matters: the last one expects
    // the offset the third left behind.
    struct Case {
        unsigned position;
        Point offset;
    };
    // Item 4 is at 1000..1200.
    const Case cases[] = {{ScrollPosition::left, {1000, 0}},
                          {ScrollPosition::centeredHorizontally, {600, 0}},
                          {ScrollPosition::right, {200, 0}},
                          {ScrollPosition::none, {200, 0}}};  // already whole in view: no change
    for (const auto& c : cases) {
        cv->scrollToItem({0, 4}, c.position);
        EXPECT_EQ(cv->contentOffset(), c.offset) << c.position;
        // The cell is there without settling, so scrolling to an item runs the display pass at
        // once.
        EXPECT_TRUE(cv->cellForItem({0, 4}));
    }
    cv->scrollToItem({0, 9}, ScrollPosition::left);  // held within the range
    // Item 9 starts at 2250, but the last offset that still fills the bounds is 2450 - 1000 =
    // 1450.
    EXPECT_EQ(cv->contentOffset(), (Point{1450, 0}));
}

// Item 0,1 covers 150 to 250 and stays in view after the scroll, so it logs nothing. Header 1,0
// was already on screen and logs nothing either.
TEST_F(DisplayPassTest, HeadersAreDisplayedAndEndedLikeCells) {
    auto source = std::make_shared<Source>();
    source->counts = {2, 2};
    auto cv = makeCollection({{0, 0}, {500, 300}}, source, [](CollectionViewFlowLayout& l) {
        l.setItemSize({500, 100});
        l.setMinimumLineSpacing(0);
        l.setHeaderReferenceSize({0, 50});
    });
    h().window()->addSubview(cv);
    h().settle();
    // Section 0: header 0..50, items 50..250; section 1: header 250..300, items 300..500.
    EXPECT_TRUE(cv->supplementaryView(kElementKindSectionHeader, {1, 0}));
    EXPECT_EQ(cv->indexPathsForVisibleItems(), (std::vector<IndexPath>{{0, 0}, {0, 1}}));
    source->log->clear();
    // 200..500: header 0 and item 0,0 leave first, so that section 1's items, asked for as they arrive, reuse them.
    cv->setContentOffset({0, 200});
    // One cell went back to the pool and two items arrive: 1,0 takes c1 and 1,1 has to be given a
    // new one.
    EXPECT_EQ(*source->log, (Events{"end 0,0 c1", "end header 0,0", "cell 1,0", "reuse c1", "display 1,0 c1",
                                    "cell 1,1", "new c3", "display 1,1 c3"}));
    EXPECT_FALSE(cv->supplementaryView(kElementKindSectionHeader, {0, 0}));
    // Subviews stay in section order: header, then the section's cells.
    std::vector<std::string> order;
    // Subviews that are not reusable views are passed over. The "h" marks headers, which would
    // otherwise read like the first item of their section.
    for (const auto& v : cv->subviews())
        if (auto* e = dynamic_cast<CollectionReusableView*>(v.get()))
            order.push_back((dynamic_cast<LogCell*>(e) ? "" : "h") + str(*e->displayedIndexPath()));
    EXPECT_EQ(order, (std::vector<std::string>{"0,1", "h1,0", "1,0", "1,1"}));
}

// Follows one header through its states: prepared and hidden, displayed, and, for another header,
// dropped when preparing is switched off and returned to the pool by a reload.
TEST_F(DisplayPassTest, AskedToItPreparesTheHeadersJustPastItsBoundsAsItDoesCells) {
    // Four sections of a 50-high header and two 100-high items: 250 each, 1000 in all, 300 on the screen.
    auto source = std::make_shared<Source>();
    source->counts = {2, 2, 2, 2};
    auto cv = makeCollection({{0, 0}, {500, 300}}, source, [](CollectionViewFlowLayout& l) {
        l.setItemSize({500, 100});
        l.setMinimumLineSpacing(0);
        l.setHeaderReferenceSize({0, 50});
    });
    // Headers have a switch of their own beside the one for cells; this test turns on both and
    // later toggles just the second.
    cv->setPreparesCellsAhead(true);
    cv->setPreparesSupplementaryViewsAhead(true);
    h().window()->addSubview(cv);
    h().settle();
    // 700..1000 on the screen, 400..700 prepared: section 2's header (500..550) is made, hidden, never displayed.
    cv->setContentOffset({0, 700});
    h().settle();
    const IndexPath second{2, 0};
    auto header = cv->preparedSupplementaryView(kElementKindSectionHeader, second);
    ASSERT_TRUE(header);
    EXPECT_TRUE(header->isPrepared());
    EXPECT_TRUE(header->isHidden());
    // A prepared header does not count as displayed, so the two queries must not answer for the
    // same header at once.
    EXPECT_FALSE(cv->supplementaryView(kElementKindSectionHeader, second));
    EXPECT_FALSE(cv->preparedSupplementaryView(kElementKindSectionHeader, {1, 0})) << "250..300 lies past 400";
    // Back to 400..700: it comes into view, asked for again and displayed.
    source->log->clear();
    cv->setContentOffset({0, 400});
    h().settle();
    // Searches for the one event, since cells arriving and leaving in the same pass log theirs
    // too.
    EXPECT_NE(std::find(source->log->begin(), source->log->end(), "display header 2,0"), source->log->end());
    EXPECT_FALSE(cv->preparedSupplementaryView(kElementKindSectionHeader, second));
    auto shown = cv->supplementaryView(kElementKindSectionHeader, second);
    ASSERT_TRUE(shown);
    EXPECT_FALSE(shown->isHidden());
    EXPECT_FALSE(shown->isPrepared());
    // Not asked to, it prepares none.
    ASSERT_TRUE(cv->preparedSupplementaryView(kElementKindSectionHeader, {1, 0}));
    // At offset 400 the screen above the bounds is 100 to 400, which holds header 1,0 at 250.
    // Switching off must drop it at the next layout.
    cv->setPreparesSupplementaryViewsAhead(false);
    h().settle();
    EXPECT_FALSE(cv->preparedSupplementaryView(kElementKindSectionHeader, {1, 0}));
    cv->setPreparesSupplementaryViewsAhead(true);
    h().settle();
    // A reload puts the prepared headers back in the pool, shown.
    ASSERT_TRUE(cv->preparedSupplementaryView(kElementKindSectionHeader, {1, 0}));
    // Held across the reload, because afterwards the collection view no longer returns it and its
    // state could not be checked. It must be visible and detached, or its next use would start out
    // hidden.
    auto above = cv->preparedSupplementaryView(kElementKindSectionHeader, {1, 0});
    cv->reloadData();
    EXPECT_FALSE(cv->preparedSupplementaryView(kElementKindSectionHeader, {1, 0}));
    EXPECT_FALSE(above->isHidden());
    EXPECT_EQ(above->superview(), nullptr);
}

/// A column of `counts` items 100 high in a 500 x 300 collection view: three on the screen.
std::shared_ptr<CollectionView> column(const std::shared_ptr<Source>& source, int items) {
    // Items are as wide as the bounds and have no spacing, so item `i` covers 100 * `i` to 100 *
    // `i` + 100.
    source->counts = {items};
    return makeCollection({{0, 0}, {500, 300}}, source, [](CollectionViewFlowLayout& l) {
        l.setItemSize({500, 100});
        l.setMinimumLineSpacing(0);
    });
}

// The behaviour without preparing ahead, which the tests below build on: the log has no request
// for item 3 until it scrolls in, and then c1, just released, serves it.
TEST_F(DisplayPassTest, TheDataSourceIsAskedOnlyForTheCellsItDisplays) {
    // Ten items, three on the screen: a scroll asks for each item as it arrives, never for one out of sight.
    auto source = std::make_shared<Source>();
    auto cv = column(source, 10);
    h().window()->addSubview(cv);
    h().settle();
    auto& log = *source->log;
    EXPECT_EQ(log, (Events{"sections", "items 0", "cell 0,0", "new c1", "display 0,0 c1", "cell 0,1", "new c2",
                           "display 0,1 c2", "cell 0,2", "new c3", "display 0,2 c3"}));
    EXPECT_TRUE(cv->indexPathsForPreparedItems().empty());
    log.clear();
    cv->setContentOffset({0, 100});
    EXPECT_EQ(log, (Events{"end 0,0 c1", "cell 0,3", "reuse c1", "display 0,3 c1"}));
}

// Preparing ahead may add requests, but no "display" or "end" event for a cell that has not come
// into view.
TEST_F(DisplayPassTest, CellsPreparedAheadAreHiddenAndAskedForAgainWhenTheyComeIntoView) {
    auto source = std::make_shared<Source>();
    auto cv = column(source, 10);
    cv->setPreparesCellsAhead(true);
    h().window()->addSubview(cv);
    h().settle();
    auto& log = *source->log;
    // Items 3..5 (300..600) lie within a screen below the bounds: made, never displayed.
    EXPECT_EQ(log, (Events{"sections", "items 0", "cell 0,0", "new c1", "display 0,0 c1", "cell 0,1", "new c2",
                           "display 0,1 c2", "cell 0,2", "new c3", "display 0,2 c3", "cell 0,3", "new c4", "cell 0,4",
                           "new c5", "cell 0,5", "new c6"}));
    EXPECT_EQ(cv->indexPathsForVisibleItems(), (std::vector<IndexPath>{{0, 0}, {0, 1}, {0, 2}}));
    EXPECT_EQ(cv->indexPathsForPreparedItems(), (std::vector<IndexPath>{{0, 3}, {0, 4}, {0, 5}}));
    // The query for displayed cells must not hand out one that is merely prepared.
    EXPECT_EQ(cv->cellForItem({0, 3}), nullptr);
    // Hidden: neither described nor focusable, whatever lies where they are.
    const std::string described = describe(*h().window());
    EXPECT_EQ(described.find("[0,3]"), std::string::npos) << described;
    for (const auto& v : cv->subviews())
        if (auto* cell = dynamic_cast<LogCell*>(v.get()); cell && cell->isPrepared()) {
            EXPECT_TRUE(cell->isHidden()) << cell->name;
            EXPECT_FALSE(h().window()->focusSystem().isFocusable(*cell)) << cell->name;
        }

    // 100..400: item 3 comes into view and is asked for again (what was made ahead may be stale by now); item 0
    // ends its display and is prepared again, above.
    log.clear();
    cv->setContentOffset({0, 100});
    // Visible items come first, then the prepared ones from top to bottom. Item 3 gets back c4,
    // the cell made for it ahead. Items 4 and 5 stay prepared and are not asked for again, so only
    // items 0 and 6 need work.
    EXPECT_EQ(log, (Events{"end 0,0 c1", "cell 0,3", "reuse c4", "display 0,3 c4", "cell 0,0", "reuse c1", "cell 0,6",
                           "new c7"}));
    auto arrived = cv->cellForItem({0, 3});
    ASSERT_TRUE(arrived);
    EXPECT_FALSE(arrived->isHidden());
    EXPECT_FALSE(arrived->isPrepared());
    EXPECT_EQ(arrived->frame(), (Rect{{0, 300}, {500, 100}}));

    // A reload ends the displayed cells' display; the prepared ones go back to the pool unannounced and shown, so
    // that a reused one is not left hidden.
    log.clear();
    cv->reloadData();
    // Items 0, 4, 5 and 6 were prepared at this point and log no end, since they had no display to
    // end.
    EXPECT_EQ(log, (Events{"end 0,1 c2", "end 0,2 c3", "end 0,3 c4"}));
    EXPECT_TRUE(cv->indexPathsForPreparedItems().empty());
    // Going back to the pool also takes a cell out of the view tree.
    for (const auto& v : cv->subviews()) EXPECT_EQ(dynamic_cast<LogCell*>(v.get()), nullptr);
    h().settle();
    // The cells now on screen come from a pool that held formerly hidden ones; none may keep that
    // state.
    for (const auto& cell : cv->visibleCells()) EXPECT_FALSE(cell->isHidden());

    // A column that fits its bounds prepares nothing.
    auto fits = std::make_shared<Source>();
    auto short_ = column(fits, 3);
    short_->setPreparesCellsAhead(true);
    h().window()->addSubview(short_);
    h().settle();
    EXPECT_TRUE(short_->indexPathsForPreparedItems().empty());
}

/// A column whose cells each hold a row of three cards, each row with its own logging source.
class Nesting : public CollectionViewDataSource, public CollectionViewDelegate {
public:
    // By item. A source outlives the rows built on it, so its log collects the events of every row
    // made for that item.
    std::map<int, std::shared_ptr<Source>> rows;
    int numberOfItemsInSection(CollectionView&, int) override { return 10; }
    std::shared_ptr<CollectionViewCell> cellForItemAt(CollectionView& cv, IndexPath ip) override {
        auto cell = cv.dequeueCell("row", ip);
        auto& source = rows[ip.item];
        if (!source) source = std::make_shared<Source>();
        source->counts = {3};
        // Built anew at each request, so the numbering of its cards starts again at c1. The three
        // cards of 100 lie at 0, 110 and 220, all within the width of 500.
        auto row = makeCollection({{0, 0}, {500, 100}}, source, [](CollectionViewFlowLayout& l) {
            l.setScrollDirection(ScrollDirection::horizontal);
            l.setItemSize({100, 100});
        });
        // A reused cell still holds the row of the item it showed before.
        for (const auto& old : cell->contentView()->subviews()) old->removeFromSuperview();
        cell->contentView()->addSubview(row);
        return cell;
    }
    std::optional<Size> sizeForItemAt(CollectionView&, CollectionViewLayout&, IndexPath) override {
        // Replaces the layout's default of 50 by 50, which the test leaves in place.
        return Size{500, 100};
    }
};

TEST_F(DisplayPassTest, ItPreparesAsManyScreensAboveItsBoundsAsBelowThem) {
    // Twenty items, three on a screen, two screens prepared: at the top the six below; scrolled to the end, the six
    // above (a reader of the page's last screen fills its rows with them).
    auto source = std::make_shared<Source>();
    auto cv = column(source, 20);
    // The second argument is the number of screens: two of 300 reach from 300 to 900, which is
    // items 3 to 8.
    cv->setPreparesCellsAhead(true, 2);
    h().window()->addSubview(cv);
    h().settle();
    EXPECT_EQ(cv->indexPathsForPreparedItems(),
              (std::vector<IndexPath>{{0, 3}, {0, 4}, {0, 5}, {0, 6}, {0, 7}, {0, 8}}));
    // The largest offset for a content height of 2000. Nothing lies below, and the 600 above it,
    // from 1100 to 1700, hold items 11 to 16.
    cv->setContentOffset({0, 1700});
    h().settle();
    EXPECT_EQ(cv->indexPathsForVisibleItems(), (std::vector<IndexPath>{{0, 17}, {0, 18}, {0, 19}}));
    EXPECT_EQ(cv->indexPathsForPreparedItems(),
              (std::vector<IndexPath>{{0, 11}, {0, 12}, {0, 13}, {0, 14}, {0, 15}, {0, 16}}));
}

// The outer cells log nothing; what is checked is how each inner row behaves, depending on whether
// the cell around it is displayed or prepared.
TEST_F(DisplayPassTest, ACollectionInAPreparedCellPreparesItsCellsUntilItsCellIsDisplayed) {
    auto nesting = std::make_shared<Nesting>();
    auto layout = make<CollectionViewFlowLayout>();
    layout->setMinimumLineSpacing(0);
    auto cv = make<CollectionView>(Rect{{0, 0}, {500, 300}}, layout);
    cv->setPreparesCellsAhead(true);
    cv->registerCell([] { return make<CollectionViewCell>(); }, "row");
    cv->setDataSource(nesting);
    cv->setDelegate(nesting);
    h().window()->addSubview(cv);
    h().settle();
    ASSERT_EQ(cv->indexPathsForPreparedItems(), (std::vector<IndexPath>{{0, 3}, {0, 4}, {0, 5}}));
    // Row 2 lies on the screen, so its cards go through the ordinary sequence. It is the reference
    // for the row below.
    EXPECT_EQ(*nesting->rows[2]->log, (Events{"sections", "items 0", "cell 0,0", "new c1", "display 0,0 c1", "cell 0,1",
                                              "new c2", "display 0,1 c2", "cell 0,2", "new c3", "display 0,2 c3"}));
    // A row below the screen makes the cards of its bounds, none displayed.
    EXPECT_EQ(*nesting->rows[3]->log,
              (Events{"sections", "items 0", "cell 0,0", "new c1", "cell 0,1", "new c2", "cell 0,2", "new c3"}));
    // The new row will write to this same log, so the events of the prepared one have to go first.
    nesting->rows[3]->log->clear();
    // Its cell comes into view (asked for again: a new row): its cards are displayed as any others.
    cv->setContentOffset({0, 100});
    h().settle();
    // Starting with "sections" and "new c1" shows that this is a fresh row and not the prepared
    // one. No "end" events appear, because the cards of the old row had not been displayed.
    EXPECT_EQ(*nesting->rows[3]->log, (Events{"sections", "items 0", "cell 0,0", "new c1", "display 0,0 c1", "cell 0,1",
                                              "new c2", "display 0,1 c2", "cell 0,2", "new c3", "display 0,2 c3"}));
}

}  // namespace
}  // namespace ui::test
