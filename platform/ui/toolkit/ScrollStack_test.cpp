// Scroll views (offset observable, range, the focus-driven scroll and the delegate's replacement) and stack views
// (arrangement tables over axes, alignments, distributions, hidden views, margins).
#include <gtest/gtest.h>

#include <functional>

#include "ui/toolkit/ConstraintMaker.h"
#include "ui/toolkit/Control.h"
#include "ui/toolkit/Label.h"
#include "ui/toolkit/ScrollView.h"
#include "ui/toolkit/StackView.h"
#include "ui/toolkit/TabBarController.h"
#include "ui/toolkit/TextView.h"
#include "ui/toolkit/UiTestSupport.h"

namespace ui::test {
namespace {

// A view that asks for exactly the size a test gives it, so the expected frames can be worked out
// by hand.
class Box : public View {
public:
    explicit Box(Size intrinsic) : intrinsic_(intrinsic) {}
    Size intrinsicContentSize() const override { return intrinsic_; }
    void setIntrinsic(Size size) {
        intrinsic_ = size;
        // Without this the containers would not learn of the new size and would keep the layout
        // made for the old one.
        invalidateIntrinsicContentSize();
    }

private:
    Size intrinsic_;
};

// Keeps each offset reported after a scroll and each target proposed before a focus-driven one.
// With a replacement set it also changes the target, as a paging delegate would.
struct RecordingScrollDelegate : ScrollViewDelegate {
    std::vector<Point> scrolled;
    std::vector<Point> proposed;
    std::optional<Point> replacement;
    void didScroll(ScrollView& s) override { scrolled.push_back(s.contentOffset()); }
    void willEndDragging(ScrollView&, Point, Point& target) override {
        // Noted before the replacement is written, so the list holds the scroll view's own choice
        // even when the delegate overrides it.
        proposed.push_back(target);
        if (replacement) target = *replacement;
    }
};

class ScrollViewTest : public UiTest {};

TEST_F(ScrollViewTest, OffsetIsObservedOnEveryChangeWithoutAnInitialCallAndMovesTheBounds) {
    auto scroll = make<ScrollView>(Rect{{0, 0}, {400, 300}});
    auto delegate = std::make_shared<RecordingScrollDelegate>();
    scroll->setDelegate(delegate);
    std::vector<Point> seen;
    // The false asks for no call with the current value at subscription; the check below depends
    // on it.
    auto sub = scroll->contentOffsetObservable().observe([&](const Point& p) { seen.push_back(p); }, false);
    EXPECT_TRUE(seen.empty());
    // The animated flag does not delay anything: the offset is set at once, so the checks need no
    // waiting.
    scroll->setContentOffset({0, 120}, true);
    scroll->setContentOffset({0, 120}, false);  // no change, nothing said
    scroll->setContentOffset({10, 20});
    EXPECT_EQ(seen, (std::vector<Point>{{0, 120}, {10, 20}}));
    EXPECT_EQ(delegate->scrolled, (std::vector<Point>{{0, 120}, {10, 20}}));
    // The offset and the bounds' origin are one value seen two ways; setting either moves both.
    EXPECT_EQ(scroll->bounds().origin, (Point{10, 20}));
    auto child = make<View>(Rect{{50, 100}, {10, 10}});
    scroll->addSubview(child);
    EXPECT_EQ(child->convert(Point{0, 0}, scroll.get()), (Point{50, 100}));  // content coordinates
}

// The minimum is minus the left and top insets. The maximum is the content size less the bounds
// plus the right or bottom inset, but never less than the minimum.
TEST_F(ScrollViewTest, ScrollableRangeFollowsContentBoundsAndInsets) {
    struct Case {
        Size content;
        EdgeInsets inset;
        Point min, max;
    };
    // Insets read top, left, bottom, right. In the second row the end is 1000 - 400 + 40 = 640
    // across and 2000 - 300 + 30 = 1730 down. In the last row 100 - 400 + 8 = -292 lies before the
    // start, so the maximum is held at -6.
    const Case cases[] = {
        {{1000, 2000}, {}, {0, 0}, {600, 1700}},
        {{1000, 2000}, {10, 20, 30, 40}, {-20, -10}, {640, 1730}},
        {{100, 100}, {}, {0, 0}, {0, 0}},                // smaller than the bounds: no range
        {{100, 100}, {5, 6, 7, 8}, {-6, -5}, {-6, -5}},  // never below its start
    };
    for (const auto& c : cases) {
        auto scroll = make<ScrollView>(Rect{{0, 0}, {400, 300}});
        scroll->setContentSize(c.content);
        scroll->setContentInset(c.inset);
        EXPECT_EQ(scroll->minimumContentOffset(), c.min);
        EXPECT_EQ(scroll->maximumContentOffset(), c.max);
        // One axis is pushed past each end, so a single call checks both limits: in the first row
        // {-1000, 5000} becomes {0, 1700}.
        EXPECT_EQ(scroll->clampedOffset({-1000, 5000}), (Point{c.min.x, c.max.y}));
    }
}

TEST_F(ScrollViewTest, AnInsetKeepsContentAtRestAtItsStartAndLeavesScrolledContentWhereItIs) {
    // A grid given side margins before it is shown starts after the left margin; an axis already scrolled stays.
    struct Case {
        EdgeInsets before;
        Point offset;  // under the inset before
        EdgeInsets inset;
        Point after;
    };
    // Each axis is judged alone by comparing the offset with the start under the old inset. In the
    // second row x is 0, its old start, and moves to -90, while y is 300 and stays. In the third
    // both axes sit at the old start {-90, -24} and move to the new one, {0, -60}.
    const Case cases[] = {
        {{}, {0, 0}, {24, 90, 0, 90}, {-90, -24}},
        {{}, {0, 300}, {24, 90, 0, 90}, {-90, 300}},             // scrolled down: only x was at its start
        {{24, 90, 0, 90}, {-90, -24}, {60, 0, 0, 0}, {0, -60}},  // from one inset's start to the next one's
        {{}, {35, 0}, {}, {35, 0}},
    };
    for (const auto& c : cases) {
        auto scroll = make<ScrollView>(Rect{{0, 0}, {400, 300}});
        scroll->setContentSize({2000, 2000});
        scroll->setContentInset(c.before);
        scroll->setContentOffset(c.offset);
        // Attached only after the setup, so that the scrolling done to reach the starting offset
        // is not counted.
        auto delegate = std::make_shared<RecordingScrollDelegate>();
        scroll->setDelegate(delegate);
        scroll->setContentInset(c.inset);
        EXPECT_EQ(scroll->contentOffset(), c.after);
        // The inset change moves the bounds through the base class, past the scroll view's own
        // setter, so the delegate hears nothing although the offset may have changed.
        EXPECT_TRUE(delegate->scrolled.empty()) << "nobody scrolled";
    }
}

// A scroll view under the tab bar's place adds the part of the bar it lies under to its top inset, as its
// behaviour allows; the bar coming and going changes nothing, and content at rest starts below the bar.
TEST_F(ScrollViewTest, AScrollViewUnderTheTabBarAddsTheBarToItsTopInset) {
    struct Case {
        const char* name;
        ContentInsetAdjustmentBehavior behaviour;
        double top;  // the scroll view's top in the tab's content
        double contentHeight;
        bool nested;  // inside another scroll view's content
        bool inTab;
        double expectedAdjustment;
    };
    using B = ContentInsetAdjustmentBehavior;
    // The table needs a bar taller than 100 points and no taller than 300; otherwise the rows
    // placed at 100 and 300 would no longer lie partly under it and below it.
    const double bar = TabBarController::kTabBarHeight;
    const Case cases[] = {
        {"automatic, at the top of the tab", B::automatic, 0, 0, false, true, bar},
        {"always", B::always, 0, 0, false, true, bar},
        {"never", B::never, 0, 5000, false, true, 0},
        {"scrollable axes, content taller than the view", B::scrollableAxes, 0, 5000, false, true, bar},
        {"scrollable axes, content that does not scroll", B::scrollableAxes, 0, 100, false, true, 0},
        {"partly under the bar: the part it lies under", B::automatic, 100, 0, false, true, bar - 100},
        {"below the bar", B::automatic, 300, 0, false, true, 0},
        {"inside another scroll view's content", B::automatic, 0, 0, true, true, 0},
        {"not in a tab", B::automatic, 0, 0, false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = make<ViewController>();
        auto scroll = make<ScrollView>(Rect{{0, c.top}, {1920, 800}});
        scroll->setContentInsetAdjustmentBehavior(c.behaviour);
        // A top inset of its own shows that the bar is added to it rather than put in its place.
        scroll->setContentInset({10, 90, 60, 90});
        scroll->setContentSize({1920, c.contentHeight});
        if (c.nested) {
            auto outer = make<ScrollView>(Rect{{0, 0}, {1920, 1080}});
            // The outer view takes no adjustment, so its content starts at the very top and the
            // inner view lies where the bar would cover it. The zero expected then comes from the
            // nesting and not from the position.
            outer->setContentInsetAdjustmentBehavior(B::never);
            outer->addSubview(scroll);
            screen->view()->addSubview(outer);
        } else {
            screen->view()->addSubview(scroll);
        }
        auto tabs = make<TabBarController>();
        if (c.inTab) {
            tabs->setViewControllers({screen, make<ViewController>()});
            h().setRoot(tabs);
        } else {
            h().setRoot(screen);
        }
        // Setting the content size does not work the adjustment out again, so the scrollable axes
        // rows get their answer from the layout done here: 5000 is taller than the 800-point view
        // and 100 is not.
        h().settle();
        EXPECT_EQ(scroll->adjustedContentInset(), (EdgeInsets{10 + c.expectedAdjustment, 90, 60, 90}));
        // The content was at its start before the bar was counted, so it follows the start as the
        // top inset grows, from -10 to -10 less the adjustment.
        EXPECT_EQ(scroll->contentOffset(), (Point{-90, -10 - c.expectedAdjustment})) << "at rest at its start";
        EXPECT_EQ(scroll->minimumContentOffset(), scroll->contentOffset());
        EXPECT_EQ(scroll->contentInset(), (EdgeInsets{10, 90, 60, 90})) << "the inset set is kept apart";
        // What follows toggles the bar, which only the rows placed in a tab have.
        if (!c.inTab) continue;
        tabs->setTabBarHidden(!tabs->isTabBarHidden());
        h().settle();
        EXPECT_EQ(scroll->adjustedContentInset().top, 10 + c.expectedAdjustment) << "the same with the bar away";
    }
}

// The adjustment follows the view: a scroll view moved out from under the bar gives it up, and content scrolled
// away from its start stays where it is.
TEST_F(ScrollViewTest, TheAdjustmentIsWorkedOutAgainWhenTheViewMoves) {
    // Moves the view out from under the bar and back. The adjustment must change both times, but
    // the offset must not, because 700 is the start of neither position.
    auto screen = make<ViewController>();
    auto scroll = make<ScrollView>(Rect{{0, 0}, {1920, 800}});
    scroll->setContentSize({1920, 5000});
    screen->view()->addSubview(scroll);
    auto tabs = make<TabBarController>();
    tabs->setViewControllers({screen});
    h().setRoot(tabs);
    h().settle();
    // Stops here if the bar was never added, since the zero expected after the move would then
    // prove nothing.
    ASSERT_EQ(scroll->adjustedContentInset().top, TabBarController::kTabBarHeight);
    scroll->setContentOffset({0, 700});
    // Only the frame changes; setting it is enough to have the overlap with the bar worked out
    // again, without touching the content size or the behaviour.
    scroll->setFrame({{0, 200}, {1920, 800}});
    h().settle();
    EXPECT_EQ(scroll->adjustedContentInset().top, 0);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 700})) << "scrolled content stays";
    scroll->setFrame({{0, 0}, {1920, 800}});
    h().settle();
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 700}));
    EXPECT_EQ(scroll->minimumContentOffset(), (Point{0, -TabBarController::kTabBarHeight})) << "under the bar again";
}

// The items are 250 wide and start every 300 points, and 1000 points show at once. The scroll view
// proposes the nearest offset that shows the focused item whole, lets the delegate change it, then
// clamps the result to the scrollable range.
TEST_F(ScrollViewTest, FocusScrollsBySmallestChangeAndTheDelegateMayReplaceTheTarget) {
    auto scroll = make<ScrollView>(Rect{{0, 0}, {1000, 400}});
    scroll->setContentSize({3000, 400});
    auto delegate = std::make_shared<RecordingScrollDelegate>();
    scroll->setDelegate(delegate);
    std::vector<std::shared_ptr<Control>> items;
    for (int i = 0; i < 10; ++i) {
        auto c = make<Control>(Rect{{i * 300.0, 0}, {250, 200}});
        scroll->addSubview(c);
        items.push_back(c);
    }
    h().window()->addSubview(scroll);
    h().settle();
    ASSERT_TRUE(h().focus(items[3]));  // 900..1150: its end must show
    // Item 3 ends at 1150, so 1150 - 1000 = 150 is the least scroll that shows its end.
    EXPECT_EQ(scroll->contentOffset(), (Point{150, 0}));
    EXPECT_EQ(delegate->proposed, (std::vector<Point>{{150, 0}}));
    ASSERT_TRUE(h().focus(items[2]));  // already whole in view: no scroll, nobody asked
    EXPECT_EQ(scroll->contentOffset(), (Point{150, 0}));
    // Item 2 spans 600 to 850, inside the visible 150 to 1150. The target equals the current
    // offset, so the scroll view returns before it asks the delegate.
    EXPECT_EQ(delegate->proposed.size(), 1u);
    ASSERT_TRUE(h().focus(items[0]));  // before the start: its start shows
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
    delegate->replacement = Point{5000, 0};  // replaced, then held within the range
    ASSERT_TRUE(h().focus(items[9]));
    // Item 9 ends at 2950, which gives 2950 - 1000 = 1950 as the proposal. The delegate answers
    // 5000, and the clamp brings that back to 3000 - 1000 = 2000.
    EXPECT_EQ(delegate->proposed.back(), (Point{1950, 0}));
    EXPECT_EQ(scroll->contentOffset(), (Point{2000, 0}));
}

TEST_F(ScrollViewTest, TextViewScrollsOverItsTextAndTellsItsDelegate) {
    auto text = make<TextView>(Rect{{0, 0}, {400, 100}});
    text->setText(std::string(200, 'a'));  // lines of 29-point text well past 100 points
    auto delegate = std::make_shared<RecordingScrollDelegate>();
    text->setDelegate(delegate);
    const Size content = text->contentSize();
    // Without more text than the view can show there would be no range, and the offset of 40 set
    // below would lie outside it.
    ASSERT_GT(content.height, 100);
    // Only the height gives room to scroll; the text adds no range across.
    EXPECT_EQ(text->maximumContentOffset(), (Point{0, content.height - 100}));
    text->setContentOffset({0, 40});
    EXPECT_EQ(delegate->scrolled, (std::vector<Point>{{0, 40}}));
    EXPECT_EQ(text->contentOffset(), (Point{0, 40}));
}

class StackViewTest : public UiTest {};

// One row of the arrangement table. The frames match the views by index, so a hidden view still
// has an entry, left empty and not compared.
struct StackCase {
    const char* name;
    LayoutAxis axis;
    StackView::Alignment alignment;
    StackView::Distribution distribution;
    double spacing;
    bool hideMiddle;
    std::vector<Rect> frames;  // of the three arranged views
};

// Along the axis, fill gives the spare room to the last view: 600 - 100 - 80 - 2 × 10 = 400. Equal
// filling shares what the gaps leave: (600 - 2 × 30) / 3 = 180. Equal spacing widens the gaps
// instead, to (600 - 240) / 2 = 180, so the 10 asked for acts only as a lower bound. Across the
// axis, centring puts a 50-point view in 200 points at (200 - 50) / 2 = 75, and trailing puts it
// at 150.
TEST_F(StackViewTest, ArrangementTable) {
    using A = StackView::Alignment;
    using D = StackView::Distribution;
    const LayoutAxis H = LayoutAxis::horizontal, V = LayoutAxis::vertical;
    // Stack 600 x 200 (horizontal) or 200 x 600 (vertical); views ask for 100x50, 80x40 and 60x30.
    const StackCase cases[] = {
        {"h fill fill",
         H,
         A::fill,
         D::fill,
         10,
         false,
         {{{0, 0}, {100, 200}}, {{110, 0}, {80, 200}}, {{200, 0}, {400, 200}}}},
        {"h leading",
         H,
         A::leading,
         D::fill,
         10,
         false,
         {{{0, 0}, {100, 50}}, {{110, 0}, {80, 40}}, {{200, 0}, {400, 30}}}},
        {"h center",
         H,
         A::center,
         D::fill,
         0,
         false,
         {{{0, 75}, {100, 50}}, {{100, 80}, {80, 40}}, {{180, 85}, {420, 30}}}},
        {"h trailing",
         H,
         A::trailing,
         D::fill,
         0,
         false,
         {{{0, 150}, {100, 50}}, {{100, 160}, {80, 40}}, {{180, 170}, {420, 30}}}},
        {"h fill equally",
         H,
         A::fill,
         D::fillEqually,
         30,
         false,
         {{{0, 0}, {180, 200}}, {{210, 0}, {180, 200}}, {{420, 0}, {180, 200}}}},
        {"h equal spacing",
         H,
         A::leading,
         D::equalSpacing,
         10,
         false,
         {{{0, 0}, {100, 50}}, {{280, 0}, {80, 40}}, {{540, 0}, {60, 30}}}},
        {"h hidden middle", H, A::leading, D::fill, 10, true, {{{0, 0}, {100, 50}}, {}, {{110, 0}, {490, 30}}}},
        {"h hidden equal", H, A::leading, D::fillEqually, 0, true, {{{0, 0}, {300, 50}}, {}, {{300, 0}, {300, 30}}}},
        {"v fill", V, A::fill, D::fill, 10, false, {{{0, 0}, {200, 50}}, {{0, 60}, {200, 40}}, {{0, 110}, {200, 490}}}},
        {"v center equal spacing",
         V,
         A::center,
         D::equalSpacing,
         0,
         false,
         {{{50, 0}, {100, 50}}, {{60, 290}, {80, 40}}, {{70, 570}, {60, 30}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto stack = make<StackView>();
        stack->setFrame(c.axis == H ? Rect{{0, 0}, {600, 200}} : Rect{{0, 0}, {200, 600}});
        stack->setAxis(c.axis);
        stack->setAlignment(c.alignment);
        stack->setDistribution(c.distribution);
        stack->setSpacing(c.spacing);
        std::vector<std::shared_ptr<View>> views{make<Box>(Size{100, 50}), make<Box>(Size{80, 40}),
                                                 make<Box>(Size{60, 30})};
        for (auto& v : views) stack->addArrangedSubview(v);
        // A hidden view takes neither room nor a gap: with spacing 10 the last view starts at 100
        // + 10 = 110 and gets 600 - 110 = 490. With equal filling the two views left get 300 each.
        views[1]->setHidden(c.hideMiddle);
        h().window()->addSubview(stack);
        h().settle();
        for (std::size_t i = 0; i < 3; ++i) {
            // The frame of a hidden view is left open: the stack does not place it, so there is
            // nothing to compare.
            if (c.hideMiddle && i == 1) continue;
            EXPECT_EQ(views[i]->frame(), c.frames[i]) << "view " << i;
        }
        // The window is shared by all the rows, so each stack leaves before the next one comes.
        stack->removeFromSuperview();
    }
}

// Follows one stack through its own size and then its layout, so each number below builds on the
// one before.
TEST_F(StackViewTest, SizeConstraintsWinOverIntrinsicSizesAndIntrinsicSizeSumsTheVisibleViews) {
    auto stack = make<StackView>();
    stack->setSpacing(20);
    auto a = make<Box>(Size{100, 50});
    auto b = make<Box>(Size{80, 40});
    auto c = make<View>(Rect{{0, 0}, {30, 90}});  // no intrinsic size: its frame
    // The constraint asks for 150 where the view's intrinsic width is 100; the sums below use 150.
    constraints::make(*a, [](auto& m) { m.width().equalTo(150); });
    for (auto& v : std::vector<std::shared_ptr<View>>{a, b, c}) stack->addArrangedSubview(v);
    // Widths add up with a gap between neighbours, 300 in all, while the height is that of the
    // tallest view, 90.
    EXPECT_EQ(stack->intrinsicContentSize(), (Size{150 + 20 + 80 + 20 + 30, 90}));
    b->setHidden(true);
    // Hiding the middle view drops its 80 points and one of the two gaps, which leaves 200.
    EXPECT_EQ(stack->intrinsicContentSize(), (Size{150 + 20 + 30, 90}));
    stack->setLayoutMarginsRelativeArrangement(true);
    // Margins read top, left, bottom, right, so they add 6 + 8 = 14 to the width and 5 + 7 = 12 to
    // the height.
    stack->setLayoutMargins({5, 6, 7, 8});
    EXPECT_EQ(stack->intrinsicContentSize(), (Size{200 + 14, 102}));
    stack->setFrame({{0, 0}, {400, 102}});
    stack->setAlignment(StackView::Alignment::leading);
    h().window()->addSubview(stack);
    h().settle();
    EXPECT_EQ(a->frame(), (Rect{{6, 5}, {150, 50}}));
    // It starts at 6 + 150 + 20 = 176 and runs to the right margin at 400 - 8 = 392, which makes
    // 216.
    EXPECT_EQ(c->frame(), (Rect{{176, 5}, {216, 90}}));  // the last takes the extra room
    // The frame the stack gave is not a size the view asks for: the stack's own size stays...
    EXPECT_EQ(stack->intrinsicContentSize(), (Size{200 + 14, 102}));
    // ...until code gives the view a frame of its own.
    c->setFrame({{0, 0}, {40, 90}});
    // The view now asks for 40 instead of 30, so the sum is 150 + 20 + 40 = 210 before the
    // margins.
    EXPECT_EQ(stack->intrinsicContentSize(), (Size{210 + 14, 102}));
}

// The three views ask for 240 points in all. A row of 600 has 360 to hand out, a row of 200 lacks
// 40 and a row of 100 lacks 140; each case changes which view gains or loses them.
TEST_F(StackViewTest, FillHonoursRequiredSizesPrioritiesAndSizesTiedTogether) {
    struct Case {
        const char* name;
        double width;  // of the horizontal stack, 100 high; the views ask for 100x50, 80x40, 60x30 (240 wide)
        // Run once the views are arranged and before the first layout, so the frames checked come
        // from the constraints and priorities it sets.
        std::function<void(std::vector<std::shared_ptr<View>>&)> constrain;
        std::vector<Rect> frames;
    };
    const auto none = [](auto&) {};
    // Tied widths share what the others leave: (600 - 80) / 2 = 260 in the wide row and (200 -
    // 100) / 2 = 50 in the short one. A lower bound of 50 lets the last view give up only 10 of
    // the 40 missing, so the middle one gives the other 30. Index 0 of a priority is the
    // horizontal axis and index 1 the vertical.
    const Case cases[] = {
        // Room left: the view that hugs least takes it, the last among equals.
        {"the last takes the extra when all hug alike",
         600,
         none,
         {{{0, 0}, {100, 100}}, {{100, 0}, {80, 100}}, {{180, 0}, {420, 100}}}},
        {"the extra skips a last view whose width is fixed",
         600,
         [](auto& v) { constraints::make(*v[2], [](auto& m) { m.width().equalTo(60); }); },
         {{{0, 0}, {100, 100}}, {{100, 0}, {440, 100}}, {{540, 0}, {60, 100}}}},
        {"the view that hugs least takes the extra",
         600,
         [](auto& v) { v[0]->contentHuggingPriority[0] = 50; },
         {{{0, 0}, {460, 100}}, {{460, 0}, {80, 100}}, {{540, 0}, {60, 100}}}},
        {"the last of the views that hug least takes the extra",
         600,
         [](auto& v) { v[0]->contentHuggingPriority[0] = v[1]->contentHuggingPriority[0] = 50; },
         {{{0, 0}, {100, 100}}, {{100, 0}, {440, 100}}, {{540, 0}, {60, 100}}}},
        {"hugging does not decide across the axis",
         600,
         [](auto& v) { v[0]->contentHuggingPriority[1] = 50; },
         {{{0, 0}, {100, 100}}, {{100, 0}, {80, 100}}, {{180, 0}, {420, 100}}}},
        {"views whose widths are tied share it",
         600,
         [](auto& v) { constraints::make(*v[0], [&](auto& m) { m.width().equalTo(v[2]->widthAnchor()); }); },
         {{{0, 0}, {260, 100}}, {{260, 0}, {80, 100}}, {{340, 0}, {260, 100}}}},
        {"a fixed height keeps its size across a filling alignment, centred",
         600,
         [](auto& v) { constraints::make(*v[1], [](auto& m) { m.height().equalTo(40); }); },
         {{{0, 0}, {100, 100}}, {{100, 30}, {80, 40}}, {{180, 0}, {420, 100}}}},
        {"a lower bound raises a view's natural size",
         600,
         [](auto& v) { constraints::make(*v[0], [](auto& m) { m.width().greaterThanOrEqualTo(150); }); },
         {{{0, 0}, {150, 100}}, {{150, 0}, {80, 100}}, {{230, 0}, {370, 100}}}},
        // Room missing: taken from the view that resists compression least, the last among equals, not from the
        // one that hugs least; once a view is down to nothing (or its lower bound) the next gives way.
        {"the last gives way when all resist alike",
         200,
         none,
         {{{0, 0}, {100, 100}}, {{100, 0}, {80, 100}}, {{180, 0}, {20, 100}}}},
        {"the view that resists least gives way, whatever it hugs",
         200,
         [](auto& v) {
             // This puts the first view below the other two in resistance, so it alone loses the
             // missing 40 points and ends at 60.
             v[0]->contentCompressionResistancePriority[0] = 700;
             // Low hugging would win spare room, but here room is missing, so the last view keeps
             // its 60.
             v[2]->contentHuggingPriority[0] = 50;
         },
         {{{0, 0}, {60, 100}}, {{60, 0}, {80, 100}}, {{140, 0}, {60, 100}}}},
        {"a view down to nothing passes the rest to the next",
         100,
         none,
         {{{0, 0}, {100, 100}}, {{100, 0}, {0, 100}}, {{100, 0}, {0, 100}}}},
        {"a view gives way down to its lower bound",
         200,
         [](auto& v) { constraints::make(*v[2], [](auto& m) { m.width().greaterThanOrEqualTo(50); }); },
         {{{0, 0}, {100, 100}}, {{100, 0}, {50, 100}}, {{150, 0}, {50, 100}}}},
        {"a fixed view keeps its width in a short row",
         200,
         [](auto& v) { constraints::make(*v[2], [](auto& m) { m.width().equalTo(60); }); },
         {{{0, 0}, {100, 100}}, {{100, 0}, {40, 100}}, {{140, 0}, {60, 100}}}},
        {"views whose widths are tied give way together",
         200,
         [](auto& v) { constraints::make(*v[1], [&](auto& m) { m.width().equalTo(v[2]->widthAnchor()); }); },
         {{{0, 0}, {100, 100}}, {{100, 0}, {50, 100}}, {{150, 0}, {50, 100}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto stack = make<StackView>();
        stack->setFrame({{0, 0}, {c.width, 100}});
        std::vector<std::shared_ptr<View>> views{make<Box>(Size{100, 50}), make<Box>(Size{80, 40}),
                                                 make<Box>(Size{60, 30})};
        for (auto& v : views) stack->addArrangedSubview(v);
        c.constrain(views);
        h().window()->addSubview(stack);
        h().settle();
        for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(views[i]->frame(), c.frames[i]) << "view " << i;
        // Keeps the next row's stack alone in the window.
        stack->removeFromSuperview();
    }
}

TEST_F(StackViewTest, ShowingOrResizingAnArrangedViewResizesTheStackInsideItsContainer) {
    // A column centred in a row: the row sizes the column's height from the column's own size, so a line shown or
    // a view grown inside the column must reach the row.
    auto row = make<StackView>();
    // Centring lets the column keep the height it asks for. A filling alignment would stretch it
    // to the row's 300 points and hide the changes tested here.
    row->setAlignment(StackView::Alignment::center);
    row->setFrame({{0, 0}, {600, 300}});
    auto column = make<StackView>();
    column->setAxis(LayoutAxis::vertical);
    column->setSpacing(10);
    auto first = make<Box>(Size{100, 40});
    auto line = make<Label>();
    line->setText(std::string("Up next"));
    // Hidden from the start, so the column first measures 40: neither the label's height nor the
    // spacing counts.
    line->setHidden(true);
    column->addArrangedSubview(first);
    column->addArrangedSubview(line);
    row->addArrangedSubview(column);
    h().window()->addSubview(row);
    h().settle();
    EXPECT_EQ(column->frame().size.height, 40);

    line->setHidden(false);
    h().settle();
    // Asked of the label instead of written as a number, because it depends on the font.
    const double lineHeight = line->intrinsicContentSize().height;
    // A label with no height would let the checks below pass without showing that its size reached
    // the column.
    ASSERT_GT(lineHeight, 0);
    EXPECT_DOUBLE_EQ(column->frame().size.height, 40 + 10 + lineHeight);
    EXPECT_DOUBLE_EQ(line->frame().size.height, lineHeight);

    first->setIntrinsic({100, 90});
    h().settle();
    // The growth has to climb two levels: the view tells the column, whose own size changes, and
    // the row then gives the column its new height.
    EXPECT_DOUBLE_EQ(column->frame().size.height, 90 + 10 + lineHeight);
    // The column is centred again for its new height, not just lengthened from its old top.
    EXPECT_DOUBLE_EQ(column->frame().minY(), (300 - column->frame().size.height) / 2);
    EXPECT_DOUBLE_EQ(line->frame().size.height, lineHeight);
}

// Arranged views are also subviews, but the two lists can differ: a view can leave the arrangement
// and stay a subview, while one that leaves the stack loses both places.
TEST_F(StackViewTest, InsertMovesAndRemoveLeavesTheViewAsASubview) {
    auto stack = make<StackView>();
    auto a = make<View>(), b = make<View>(), c = make<View>();
    stack->addArrangedSubview(a);
    stack->addArrangedSubview(b);
    stack->insertArrangedSubview(c, 0);
    EXPECT_EQ(stack->arrangedSubviews(), (std::vector<std::shared_ptr<View>>{c, a, b}));
    // The index counts places after the view has been taken out of its old one: without c the list
    // is a, b, so 2 is the end.
    stack->insertArrangedSubview(c, 2);  // a move
    EXPECT_EQ(stack->arrangedSubviews(), (std::vector<std::shared_ptr<View>>{a, b, c}));
    stack->addArrangedSubview(a);  // moves to the end
    EXPECT_EQ(stack->arrangedSubviews(), (std::vector<std::shared_ptr<View>>{b, c, a}));
    stack->removeArrangedSubview(b);
    EXPECT_EQ(stack->arrangedSubviews(), (std::vector<std::shared_ptr<View>>{c, a}));
    // Only the arrangement lets go of it; a caller who wants it off the screen must also remove it
    // from its superview.
    EXPECT_EQ(b->superview(), stack);
    a->removeFromSuperview();  // leaving the stack leaves the arrangement
    EXPECT_EQ(stack->arrangedSubviews(), (std::vector<std::shared_ptr<View>>{c}));
    // These are b, no longer arranged, and c.
    EXPECT_EQ(stack->subviews().size(), 2u);
}

}  // namespace
}  // namespace ui::test
