/*
 * Runs the constraint solver on small view trees and compares the resulting frames, and often the
 * diagnostics list, with numbers worked out by hand. The fixture puts a container with two
 * subviews in the test window; a test adds constraints through the maker or through plain anchors,
 * forces a layout pass and reads the frames back. A pass comes either from layoutIfNeeded() on the
 * container, or from the harness, which settles or runs one turn. Frames are in the coordinates of
 * the superview, so the container's own origin does not show up in its children's numbers. The
 * diagnostics list is shared by the views of a test, which is why the fixture empties it once its
 * own tree has settled.
 */
#include <gtest/gtest.h>

#include <functional>

#include "ui/toolkit/ConstraintMaker.h"
#include "ui/toolkit/ContentViews.h"
#include "ui/toolkit/Label.h"
#include "ui/toolkit/Layout.h"
#include "ui/toolkit/UiTestSupport.h"

namespace ui {
namespace {

using test::UiTest;

// One row of the table test: the callback adds constraints to freshly built views, and the child's
// frame after one pass must equal the expected rectangle, given in the container's coordinates.
struct ConstraintCase {
    const char* name;
    std::function<void(View& container, View& child, View& sibling)> constrain;
    Rect expected;
};

// Holds the tree that the tests share: a 1000 by 800 container, with a 200 by 100 sibling at (10,
// 10) and a 30 by 40 child at (1, 2). The expected numbers below depend on these sizes.
class LayoutTest : public UiTest {
protected:
    void SetUp() override {
        // The base set-up comes first because rebuild() needs the harness window to attach the
        // container to.
        UiTest::SetUp();
        rebuild();
    }
    // Replaces the whole tree, so that constraints, margins or frames changed by an earlier table
    // row cannot leak into the next one. The old container is taken out of the window first; on
    // the first call there is none, hence the null check.
    void rebuild() {
        if (container) container->removeFromSuperview();
        container = make<View>(Rect{{100, 50}, {1000, 800}});
        sibling = make<View>(Rect{{10, 10}, {200, 100}});
        child = make<View>(Rect{{1, 2}, {30, 40}});
        container->addSubview(sibling);
        container->addSubview(child);
        h().window()->addSubview(container);
        h().settle();
        // Cleared after settling, so that a test sees only the messages its own constraints
        // produce.
        constraintDiagnostics().clear();
    }
    std::shared_ptr<View> container, sibling, child;
};

TEST_F(LayoutTest, RequiredEqualitiesPlaceAndSizeAView) {
    const ConstraintCase cases[] = {
        {"edges inset",
         [](View&, View& c, View&) { constraints::make(c, [](auto& m) { m.edges().equalToSuperview().inset(20); }); },
         {{20, 20}, {960, 760}}},
        {"edges with per-side insets",
         [](View&, View& c, View&) {
             // The insets run top, left, bottom, right: x is 2, y is 1, the width is 1000 - 2 - 4
             // = 994 and the height is 800 - 1 - 3 = 796.
             constraints::make(c, [](auto& m) { m.edges().equalToSuperview().inset(EdgeInsets{1, 2, 3, 4}); });
         },
         {{2, 1}, {994, 796}}},
        {"centred with a fixed size",
         [](View&, View& c, View&) {
             constraints::make(c, [](auto& m) {
                 // Centre and size together fix both axes: x = (1000 - 100) / 2 = 450 and y = (800
                 // - 60) / 2 = 370.
                 m.center().equalToSuperview();
                 m.size().equalTo(Size{100, 60});
             });
         },
         {{450, 370}, {100, 60}}},
        {"half the superview's width, offset centre",
         [](View&, View& c, View&) {
             constraints::make(c, [](auto& m) {
                 m.width().equalToSuperview().multipliedBy(0.5);
                 // The offset moves the centre, not the left edge: the centre is 500 + 100 = 600,
                 // and half of the 500 width to its left gives x = 350.
                 m.centerX().equalToSuperview().offset(100);
                 m.top().equalTo(30.0);
                 m.height().equalTo(10.0);
             });
         },
         {{350, 30}, {500, 10}}},
        {"below a sibling, trailing pinned: the width comes from both edges",
         [](View&, View& c, View& s) {
             constraints::make(c, [&](auto& m) {
                 // The sibling ends at 10 + 100 = 110, so the top is 122. The trailing edge is
                 // 1000 - 40 = 960, which leaves a width of 950 from x = 10, and the bottom edge
                 // leaves a height of 800 - 122 = 678.
                 m.top().equalTo(s.anchors().bottom()).offset(12);
                 m.leading().equalTo(s.anchors().leading());
                 m.trailing().equalToSuperview().offset(-40);
                 m.bottom().equalToSuperview();
             });
         },
         {{10, 122}, {950, 678}}},
        {"plain anchors alongside, trailing and width give the leading edge",
         [](View& k, View& c, View&) {
             // No leading or top edge is given, so both are derived backwards: trailing 1000 - 10
             // = 990 less 300 gives x = 690, and bottom 800 less a height of 800 * 0.25 = 200
             // gives y = 600.
             Constraint::activate({c.trailingAnchor().constraintEqualTo(k.trailingAnchor(), -10),
                                   c.widthAnchor().constraintEqualToConstant(300),
                                   c.bottomAnchor().constraintEqualTo(k.bottomAnchor()),
                                   c.heightAnchor().constraintEqualTo(k.heightAnchor(), 0.25, 0)});
         },
         {{690, 600}, {300, 200}}},
        {"the safe area of a view that covers the screen edge",
         [](View& k, View& c, View&) {
             // The container now fills the 1920 by 1080 screen, so its guide carries the full safe
             // area, 80 at the sides and 60 at the top and bottom.
             k.setFrame({{0, 0}, {1920, 1080}});
             constraints::make(c, [&](auto& m) { m.edges().equalTo(k.safeAreaLayoutGuide()); });
         },
         {{80, 60}, {1760, 960}}},
        {"the margins guide adds the view's margins to its safe area (10 at the top here)",
         [](View& k, View& c, View&) {
             // The container starts at y = 50, so the 60 high safe area at the top reaches 10 into
             // it, and the top becomes 10 + 10 = 20. Its other sides lie within the safe area and
             // get the margins alone: x = 20, width 1000 - 20 - 40 = 940, height 800 - 20 - 30 =
             // 750.
             k.setLayoutMargins({10, 20, 30, 40});
             constraints::make(c, [&](auto& m) { m.edges().equalTo(k.layoutMarginsGuide()); });
         },
         {{20, 20}, {940, 750}}},
        {"a constraint stated from the container's side",
         [](View& k, View& c, View&) {
             // The child is on the right-hand side here, so the solver has to invert the equation:
             // 800 = bottom + 25 gives a bottom of 775 and, with the kept height of 40, y = 735.
             // Likewise 0 = left - 5 gives x = 5.
             Constraint::activate({k.bottomAnchor().constraintEqualTo(c.bottomAnchor(), 25),
                                   k.leftAnchor().constraintEqualTo(c.leftAnchor(), -5)});
         },
         {{5, 735}, {30, 40}}},
        {"an aspect ratio: the height from the view's own width, solved in the same pass",
         [](View&, View& c, View&) {
             constraints::make(c, [&](auto& m) {
                 m.right().equalToSuperview().offset(-30);
                 m.centerY().equalToSuperview();
                 m.width().equalTo(200.0);
                 // The height crosses from one axis to the other: 200 * 0.25 = 50, after which the
                 // centre at 400 gives y = 375. The right edge at 970 less 200 gives x = 770.
                 m.height().equalTo(c.widthAnchor()).multipliedBy(0.25);
             });
         },
         {{770, 375}, {200, 50}}},
        {"an aspect ratio the other way: the width from the view's own height",
         [](View&, View& c, View&) {
             constraints::make(c, [&](auto& m) {
                 m.top().leading().equalToSuperview();
                 m.height().equalTo(100.0);
                 // The reverse dependency, where the vertical axis must be known before the
                 // horizontal one: 100 * 1.5 = 150.
                 m.width().equalTo(c.heightAnchor()).multipliedBy(1.5);
             });
         },
         {{0, 0}, {150, 100}}},
        {"no constraint on an axis keeps the frame set by code",
         [](View&, View& c, View&) { constraints::make(c, [](auto& m) { m.top().equalToSuperview().offset(7); }); },
         {{1, 7}, {30, 40}}},
    };
    for (const auto& tc : cases) {
        // The set-up's tree is replaced even for the first row, so each row starts from the same
        // frames and with an empty diagnostics list.
        rebuild();
        tc.constrain(*container, *child, *sibling);
        container->layoutIfNeeded();
        EXPECT_EQ(child->frame(), tc.expected) << tc.name;
        for (const auto& line : constraintDiagnostics()) ADD_FAILURE() << tc.name << ": " << line;
    }
}

// Neither view can be finished before the other: the label needs the icon's trailing edge, 4 + 16
// = 20, to start at 24, and the icon needs the label's vertical centre, 4 + 792 / 2 = 400, to get
// y = 392. The solver must therefore order its work by axis and not by view, without reporting a
// false conflict on the way.
TEST_F(LayoutTest, SiblingsThatDependOnEachOtherAcrossAxesSettleWithoutConflicts) {
    // A badge: the icon is centred on the label vertically, the label starts after the icon.
    constraints::make(*child, [&](auto& m) {
        m.leading().equalToSuperview().offset(4);
        m.centerY().equalTo(sibling->centerYAnchor());
        m.size().equalTo(Size{16, 16});
    });
    constraints::make(*sibling, [&](auto& m) {
        m.leading().equalTo(child->trailingAnchor()).offset(4);
        m.top().equalToSuperview().offset(4);
        m.trailing().bottom().equalToSuperview().inset(4);
    });
    container->layoutIfNeeded();
    EXPECT_EQ(child->frame(), (Rect{{4, 392}, {16, 16}}));
    EXPECT_EQ(sibling->frame(), (Rect{{24, 4}, {972, 792}}));
    EXPECT_TRUE(constraintDiagnostics().empty());
}

// Order of creation decides between equalities of the same priority. The ignored right edge would
// have put the child's right side at 1000 instead of 110, and the message must name the constraint
// that lost.
TEST_F(LayoutTest, TheFirstOfTwoConflictingEqualitiesWinsAndTheSecondIsLogged) {
    constraints::make(*child, [](auto& m) {
        m.left().equalToSuperview().offset(10);
        m.width().equalTo(100.0);
        m.right().equalToSuperview();  // left 10 + width 100 already fix the right edge at 110
        m.top().height().equalTo(0.0);
    });
    container->layoutIfNeeded();
    EXPECT_EQ(child->frame(), (Rect{{10, 0}, {100, 0}}));
    ASSERT_EQ(constraintDiagnostics().size(), 1u);
    EXPECT_EQ(constraintDiagnostics().front(),
              "Conflicting constraint ignored: View.right == View.right (an earlier one wins)");
}

// Three inequalities differ in outcome: one is broken and required, one holds, and one is broken
// but below required priority. Only the first may reach the diagnostics list.
TEST_F(LayoutTest, InequalitiesAreCheckedNotSolvedAndAViolatedRequiredOneIsADiagnostic) {
    constraints::make(*child, [&](auto& m) {
        m.left().top().equalToSuperview();
        m.width().equalTo(100.0);
        m.height().equalTo(50.0);
        m.right().lessThanOrEqualTo(sibling->anchors().left());                       // 100 <= 10: violated
        m.bottom().greaterThanOrEqualTo(10.0).priority(LayoutPriority::defaultLow);   // holds anyway
        m.width().greaterThanOrEqualTo(500.0).priority(LayoutPriority::defaultHigh);  // violated, not required
    });
    container->layoutIfNeeded();
    EXPECT_EQ(child->frame(), (Rect{{0, 0}, {100, 50}})) << "inequalities never move frames";
    ASSERT_EQ(constraintDiagnostics().size(), 1u);
    EXPECT_EQ(constraintDiagnostics().front(), "Unsatisfied constraint: View.right <= View.left");
}

// With no equality for the width, the label's intrinsic width is used and then raised to the
// constant minimum of 380. The height has no bound, so it stays at the intrinsic 24.
TEST_F(LayoutTest, AnUndeterminedSizeFallsBackToTheIntrinsicSizeClampedByConstantBounds) {
    auto label = make<Label>();
    label->setFont(Font::system(20));
    label->setText("Hello");  // narrower than the bound, 24 high
    container->addSubview(label);
    constraints::make(*label, [](auto& m) {
        m.leading().top().equalToSuperview();
        m.width().greaterThanOrEqualTo(380.0);
    });
    container->layoutIfNeeded();
    EXPECT_EQ(label->frame(), (Rect{{0, 0}, {380, 24}}));
    label->setText(std::string(50, 'x'));  // above the bound
    // Read from the label after the text change, so the test does not depend on exact glyph
    // widths. The assertion that follows makes sure that the lower bound no longer has any effect.
    const Size wide = label->intrinsicContentSize();
    ASSERT_GT(wide.width, 380);
    h().settle();
    EXPECT_EQ(label->frame().size, wide) << "the end-of-turn pass follows the new intrinsic size";
}

// A left edge and an upper bound do not determine a width, so the dots supply it: seven dots, the
// six gaps between them and the padding on both sides. The bound of 1000 comes from another view's
// width and must not be taken for the width itself.
TEST_F(LayoutTest, APageControlPinnedByItsLeftEdgeTakesTheWidthOfItsDots) {
    auto pages = make<PageControl>();
    container->addSubview(pages);
    pages->widthAnchor().constraintLessThanOrEqualTo(container->widthAnchor())->setActive(true);
    pages->leftAnchor().constraintEqualTo(container->leftAnchor(), 95)->setActive(true);
    pages->bottomAnchor().constraintEqualTo(container->bottomAnchor(), -380)->setActive(true);
    pages->setNumberOfPages(7);
    container->layoutIfNeeded();
    const double dots = 7 * PageControl::kDotDiameter + 6 * PageControl::kDotSpacing;
    EXPECT_EQ(pages->frame().origin.x, 95);
    EXPECT_EQ(pages->frame().size.width, dots + 2 * PageControl::kPadding) << "its dots lie inside it, right of 95";
    // Changing the count has to invalidate the intrinsic size by itself, since no constraint is
    // touched before the next pass.
    pages->setNumberOfPages(3);
    h().settle();
    EXPECT_EQ(pages->frame().size.width,
              3 * PageControl::kDotDiameter + 2 * PageControl::kDotSpacing + 2 * PageControl::kPadding);
}

TEST_F(LayoutTest, AnIntrinsicSizeGivesWayToARequiredBoundOnAnotherItemsSize) {
    // A carousel's first pass, before it has a width: its page control may be no wider than it, and so is 0 wide
    // rather than wider than its container (which would be reported as unsatisfiable).
    container->setFrame({{0, 0}, {0, 1080}});
    auto pages = make<PageControl>();
    container->addSubview(pages);
    pages->widthAnchor().constraintLessThanOrEqualTo(container->widthAnchor())->setActive(true);
    pages->leftAnchor().constraintEqualTo(container->leftAnchor())->setActive(true);
    pages->topAnchor().constraintEqualTo(container->topAnchor())->setActive(true);
    pages->setNumberOfPages(7);
    container->layoutIfNeeded();
    EXPECT_EQ(pages->frame().size.width, 0);
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(constraintDiagnostics().empty()) << constraintDiagnostics().front();

    const double natural = pages->intrinsicContentSize().width;
    container->setFrame({{0, 0}, {1920, 1080}});
    container->layoutIfNeeded();
    EXPECT_EQ(pages->frame().size.width, natural) << "with room, its dots' width";
    // Half the natural width makes the bound effective again, which shows that the earlier full
    // width was not kept as a minimum.
    container->setFrame({{0, 0}, {natural / 2, 1080}});
    container->layoutIfNeeded();
    EXPECT_EQ(pages->frame().size.width, natural / 2) << "a narrower container bounds it";
    // A lower bound on another item's size lifts a small intrinsic size the same way.
    auto label = make<Label>();
    label->setText(std::string("7"));
    container->addSubview(label);
    label->leftAnchor().constraintEqualTo(container->leftAnchor())->setActive(true);
    label->topAnchor().constraintEqualTo(container->topAnchor())->setActive(true);
    // The multiplier is 0.5 and the constant 0, so the least width is 200 * 0.5 = 100, more than
    // the single digit needs.
    label->widthAnchor()
        .constraint(LayoutRelation::greaterThanOrEqual, sibling->widthAnchor(), 0, 0.5)
        ->setActive(true);
    container->layoutIfNeeded();
    EXPECT_EQ(label->frame().size.width, sibling->frame().width() / 2);
    EXPECT_TRUE(constraintDiagnostics().empty()) << constraintDiagnostics().front();
}

TEST_F(LayoutTest, TheMakerRemakesUpdatesAndRemovesOnlyItsOwnConstraints) {
    // Made through an anchor and not through the maker, so the maker's update, remake and remove
    // calls have to leave it alone.
    auto plain = child->heightAnchor().constraintEqualToConstant(44);
    plain->setActive(true);
    std::shared_ptr<constraints::MadeConstraint> top;
    constraints::make(*child, [&](auto& m) {
        top = m.top().equalToSuperview().offset(10).constraint();
        m.left().equalToSuperview();
        m.width().equalTo(100.0);
    });
    container->layoutIfNeeded();
    EXPECT_EQ(child->frame(), (Rect{{0, 10}, {100, 44}}));

    // An update matches the existing width constraint and changes it to 120 in place of adding a
    // second one, so the count of made constraints stays at three: top, left and width.
    constraints::update(*child, [](auto& m) { m.width().equalTo(120.0); });
    top->updateOffset(30);
    container->layoutIfNeeded();
    EXPECT_EQ(child->frame(), (Rect{{0, 30}, {120, 44}}));
    EXPECT_EQ(constraints::made(*child).size(), 3u);

    constraints::remake(*child, [](auto& m) { m.edges().equalToSuperview(); });
    container->layoutIfNeeded();
    EXPECT_EQ(constraints::made(*child).size(), 4u) << "the earlier three were dropped";
    EXPECT_TRUE(plain->isActive()) << "a plain anchor constraint is not the facility's";
    EXPECT_EQ(child->frame().origin, (Point{0, 0}));
    // The plain height is older than the new edges. Top 0 and height 44 already fix the bottom at
    // 44, so the bottom edge at 800 is the one equality too many.
    ASSERT_EQ(constraintDiagnostics().size(), 1u) << "height 44 against top and bottom edges conflicts";

    constraints::remove(*child);
    EXPECT_TRUE(constraints::made(*child).empty());
    // What is left on the child is the plain height constraint.
    EXPECT_EQ(child->constraints().size(), 1u);
}

// The width follows 0.5 * container width + constant: 500 at first, 520 once the constant is 20,
// and 600 * 0.5 + 20 = 320 after the container shrinks. Changing the constant only marks layout as
// needed; the frame moves when the turn runs.
TEST_F(LayoutTest, ConstantChangesRelayoutAtTheEndOfTheTurnAndFramesFollowTheContainer) {
    auto width = child->widthAnchor().constraintEqualTo(container->widthAnchor(), 0.5, 0);
    Constraint::activate({width, child->leftAnchor().constraintEqualTo(container->leftAnchor()),
                          child->topAnchor().constraintEqualTo(container->topAnchor()),
                          child->heightAnchor().constraintEqualToConstant(10)});
    h().settle();
    EXPECT_EQ(child->frame().size.width, 500);
    width->setConstant(20);
    EXPECT_EQ(child->frame().size.width, 500) << "not before the pass";
    h().runTurn();
    EXPECT_EQ(child->frame().size.width, 520);
    container->setFrame({{0, 0}, {600, 600}});
    h().runTurn();
    EXPECT_EQ(child->frame().size.width, 320);
}

TEST_F(LayoutTest, AutoresizingMasksAdjustViewsWithoutConstraints) {
    struct MaskCase {
        unsigned mask;
        Rect expected;
    };
    const MaskCase cases[] = {
        {Autoresizing::none, {{100, 100}, {200, 100}}},
        {Autoresizing::flexibleWidth | Autoresizing::flexibleHeight, {{100, 100}, {400, 300}}},
        {Autoresizing::flexibleLeftMargin | Autoresizing::flexibleTopMargin, {{300, 300}, {200, 100}}},
        {Autoresizing::flexibleLeftMargin | Autoresizing::flexibleRightMargin,
         {{200, 100}, {200, 100}}},  // shared by size
    };
    // The box grows by 200 on both axes. A flexible size takes all of it, as in 200 + 200 = 400,
    // and a flexible left margin pushes x from 100 to 300. With both side margins flexible, each
    // 100 wide, they share the 200 equally and x becomes 200. No pass is run here: the frames must
    // be right as soon as setFrame() returns.
    for (const auto& tc : cases) {
        auto box = make<View>(Rect{{0, 0}, {400, 400}});
        auto inner = make<View>(Rect{{100, 100}, {200, 100}});
        inner->setAutoresizingMask(tc.mask);
        box->addSubview(inner);
        box->setFrame({{0, 0}, {600, 600}});
        EXPECT_EQ(inner->frame(), tc.expected) << tc.mask;
    }
}

TEST_F(LayoutTest, LayoutSubviewsRunsTopDownAfterTheSolveOncePerPass) {
    struct Recorder : View {
        std::shared_ptr<test::Events> log;
        std::string name;
        Rect seenChildFrame;
        void layoutSubviews() override {
            log->push_back(name);
            // Captures the first child's frame at the moment of the call, which shows whether the
            // solve came before layoutSubviews() or after it.
            if (!subviews().empty()) seenChildFrame = subviews().front()->frame();
        }
    };
    auto log = std::make_shared<test::Events>();
    auto outer = make<Recorder>();
    outer->log = log;
    outer->name = "outer";
    auto inner = make<Recorder>();
    inner->log = log;
    inner->name = "inner";
    outer->setFrame({{0, 0}, {300, 300}});
    outer->addSubview(inner);
    constraints::make(*inner, [](auto& m) { m.edges().equalToSuperview().inset(10); });
    h().window()->addSubview(outer);
    h().settle();
    EXPECT_EQ(*log, (test::Events{"outer", "inner"}));
    EXPECT_EQ(outer->seenChildFrame, (Rect{{10, 10}, {280, 280}})) << "the children are solved before layoutSubviews";
    // Settling again without a change must not call layoutSubviews(), so the log stays at two
    // entries.
    h().settle();
    EXPECT_EQ(log->size(), 2u) << "nothing pending, no pass";
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

// The guide belongs to the container but depends on a button two levels down, whose position is
// known only after the column is laid out. In container coordinates the button is at (100 + 20,
// 100 + 300) = (120, 400), and the guide reaches from there to (1000, 800), hence 880 by 400.
TEST_F(LayoutTest, AGuideConstrainedToAViewDeeperInsideIsSolvedOnceThatViewIsPlaced) {
    // A focus guide of the container from a button inside a column to the container's bottom-right corner.
    auto column = make<View>();
    container->addSubview(column);
    constraints::make(*column, [](auto& m) {
        m.left().top().equalToSuperview().offset(100);
        m.size().equalTo(Size{400, 600});
    });
    auto button = make<View>();
    column->addSubview(button);
    auto top = button->topAnchor().constraintEqualTo(column->topAnchor(), 300);
    top->setActive(true);
    constraints::make(*button, [](auto& m) {
        m.left().equalToSuperview().offset(20);
        m.size().equalTo(Size{156, 144});
    });
    auto guide = std::make_shared<FocusGuide>();
    container->addLayoutGuide(guide);
    Constraint::activate({
        guide->anchors().top().constraintEqualTo(button->topAnchor()),
        guide->anchors().leading().constraintEqualTo(button->leadingAnchor()),
        guide->anchors().bottom().constraintEqualTo(container->bottomAnchor()),
        guide->anchors().trailing().constraintEqualTo(container->trailingAnchor()),
    });
    h().settle();
    EXPECT_EQ(guide->layoutFrame(), (Rect{{120, 400}, {880, 400}}));
    EXPECT_TRUE(constraintDiagnostics().empty()) << constraintDiagnostics().front();

    // The button moves on a later pass that lays out only its column: the guide follows.
    top->setConstant(350);
    h().settle();
    EXPECT_EQ(guide->layoutFrame(), (Rect{{120, 450}, {880, 350}}));
    EXPECT_TRUE(constraintDiagnostics().empty()) << constraintDiagnostics().front();
}

}  // namespace
}  // namespace ui
