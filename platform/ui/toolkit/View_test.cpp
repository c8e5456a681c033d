/*
 * Checks the behaviour of the view toolkit: tree ownership, coordinate conversion, safe areas,
 * tint, layers, animation timing, reading order and button states. The tests build views with
 * `make`, attach them to the harness window where a result depends on one, and compare with values
 * worked out by hand. Time and queued work are stepped on explicitly through `advance`, `runTurn`
 * and `settle`, so a test can look at the state both before and after deferred work has run.
 */
#include <gtest/gtest.h>

#include "ui/toolkit/Animation.h"
#include "ui/toolkit/Button.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/Label.h"
#include "ui/toolkit/Layer.h"
#include "ui/toolkit/UiTestSupport.h"

namespace ui {
namespace {

using test::Events;
using test::UiTest;

class ViewTest : public UiTest {};

TEST_F(ViewTest, TheTreeOwnsSubviewsAndReAddingMoves) {
    auto parent = make<View>();
    auto other = make<View>();
    std::weak_ptr<View> weakChild;
    {
        // These strong references end with the block, so afterwards only the superviews can keep
        // the three views alive.
        auto a = make<View>(), b = make<View>(), c = make<View>();
        weakChild = a;
        parent->addSubview(a);
        parent->addSubview(b);
        // Below `a`, which is at index 0, so `c` takes the front of the list and the order becomes
        // c, a, b.
        parent->insertSubviewBelow(c, a);
        EXPECT_EQ(parent->subviews(), (std::vector<std::shared_ptr<View>>{c, a, b}));
        parent->addSubview(c);
        EXPECT_EQ(parent->subviews(), (std::vector<std::shared_ptr<View>>{a, b, c})) << "re-adding moves to the top";
        // A view has one superview at a time: adding `b` here must also take it out of the first
        // parent's list.
        other->addSubview(b);
        EXPECT_EQ(parent->subviews(), (std::vector<std::shared_ptr<View>>{a, c}));
        EXPECT_EQ(b->superview(), other);
    }
    EXPECT_FALSE(weakChild.expired()) << "the superview owns it";
    // The front view is `a` by now, the one `weakChild` watches, so dropping it from the tree
    // releases its last owner.
    parent->subviews().front()->removeFromSuperview();
    EXPECT_TRUE(weakChild.expired());
}

TEST_F(ViewTest, ConversionsFollowTheSuperviewChainsAndSubtractScrollOffsetsButNotTransforms) {
    auto outer = make<View>(Rect{{100, 100}, {800, 800}});
    auto scroller = make<View>(Rect{{50, 50}, {400, 400}});
    // A bounds origin of 300 moves the content up by 300. The item's window y is therefore 100 +
    // 50 + 320 - 300 = 170, and its x is 100 + 50 + 10 = 160.
    scroller->setBounds({{0, 300}, {400, 400}});  // scrolled down by 300
    auto item = make<View>(Rect{{10, 320}, {50, 50}});
    auto other = make<View>(Rect{{500, 20}, {10, 10}});
    other->setTransform(AffineTransform::scale(2, 2));
    outer->addSubview(scroller);
    scroller->addSubview(item);
    outer->addSubview(other);
    h().window()->addSubview(outer);
    EXPECT_EQ(item->convert(Point{0, 0}, nullptr), (Point{160, 170}));
    EXPECT_EQ(item->frameInWindow(), (Rect{{160, 170}, {50, 50}}));
    // Goes through window coordinates: (5, 5) in the item is (165, 175) in the window, and
    // subtracting the other view's origin (600, 120) gives (-435, 55).
    EXPECT_EQ(item->convert(Point{5, 5}, other.get()), (Point{-435, 55}));
    EXPECT_EQ(other->convertFrom(Point{5, 5}, item.get()), (Point{-435, 55}));
    // The reverse direction, down into a descendant: the corner (1, 2) is (101, 102) in the
    // window, less the item's (160, 170). The size passes through unchanged.
    EXPECT_EQ(outer->convert(Rect{{1, 2}, {3, 4}}, item.get()), (Rect{{-59, -68}, {3, 4}}));
    EXPECT_EQ(other->frameInWindow(), (Rect{{600, 120}, {10, 10}})) << "the transform is recorded only";
    // The scrolled view's own coordinates are its content's: its offset counts when converting from or to it.
    EXPECT_EQ(item->convert(Point{0, 0}, scroller.get()), (Point{10, 320}));
    EXPECT_EQ(scroller->convert(Point{10, 320}, nullptr), (Point{160, 170}));
    EXPECT_EQ(scroller->convertFrom(Point{160, 170}, nullptr), (Point{10, 320}));
    // A view's own scroll offset moves its content and not its own frame, so 300 plays no part
    // here: 100 + 50 on both axes.
    EXPECT_EQ(scroller->frameInWindow(), (Rect{{150, 150}, {400, 400}}));
}

TEST_F(ViewTest, SafeAreaInsetsAreTheWindowsWhereTheViewOverlapsThem) {
    struct Case {
        Rect frame;
        EdgeInsets expected;
    };
    // Insets read top, left, bottom, right, and each is the depth by which the frame reaches into
    // the window's margin. The third frame spans y 0 to 30, so its top inset is its whole height,
    // 30 of 60, and it starts at x 40, leaving 80 - 40 = 40 on the left. The fourth ends in the
    // bottom right corner and gets the full 60 and 80 there.
    const Case cases[] = {
        {{{0, 0}, {1920, 1080}}, {60, 80, 60, 80}},
        {{{100, 100}, {400, 400}}, {0, 0, 0, 0}},
        {{{40, 0}, {200, 30}}, {30, 40, 0, 0}},
        {{{1800, 1000}, {120, 80}}, {0, 0, 60, 80}},
    };
    for (const auto& tc : cases) {
        auto v = make<View>(tc.frame);
        h().window()->addSubview(v);
        EXPECT_EQ(v->safeAreaInsets(), tc.expected);
        v->removeFromSuperview();
    }
    EXPECT_EQ(make<View>()->safeAreaInsets(), (EdgeInsets{})) << "outside a window";
}

TEST_F(ViewTest, TintIsInheritedUntilAViewSetsItsOwn) {
    auto parent = make<View>();
    auto child = make<View>();
    parent->addSubview(child);
    const Color red = Color::rgb(1, 0, 0);
    parent->setTintColor(red);
    EXPECT_EQ(child->tintColor(), red);
    child->setTintColor(Color::white());
    EXPECT_EQ(child->tintColor(), Color::white());
}

TEST_F(ViewTest, LayersRecordTheirStateSublayersAndAnimationsUntilTheyAreOver) {
    auto view = make<View>(Rect{{0, 0}, {100, 100}});
    view->layer().setCornerRadius(12);
    view->setBackgroundColor(Color::black());
    view->setClipsToBounds(true);
    EXPECT_EQ(view->layer().backgroundColor(), Color::black());
    EXPECT_TRUE(view->layer().masksToBounds());
    auto gradient = make<GradientLayer>();
    gradient->setColors({Color::clear(), Color::black()});
    auto ring = make<ShapeLayer>();
    ring->setPath(BezierPath::oval({{0, 0}, {40, 40}}));
    ring->setStrokeEnd(0.25);
    view->layer().addSublayer(gradient);
    view->layer().addSublayer(ring);
    // The gradient was added first and sits below the ring, so this second add must reorder the
    // list without making it longer.
    view->layer().addSublayer(gradient);
    ASSERT_EQ(view->layer().sublayers().size(), 2u);
    EXPECT_EQ(view->layer().sublayers().back(), gradient) << "adding an existing sublayer moves it to the top";
    EXPECT_EQ(ring->path()->bounds(), (Rect{{0, 0}, {40, 40}}));
    ring->removeFromSuperlayer();
    EXPECT_EQ(view->layer().sublayers().size(), 1u);

    BasicAnimation spin{"transform.rotation", 0.0, 6.28, 1.0};
    view->layer().addAnimation(spin, "spin");
    BasicAnimation pulse{"opacity", 1.0, 0.5, 0.5};
    pulse.repeatForever = true;
    view->layer().addAnimation(pulse, "pulse");
    // The keys are expected in alphabetical order, although "spin" was added before "pulse".
    EXPECT_EQ(view->layer().animationKeys(), (std::vector<std::string>{"pulse", "spin"}));
    EXPECT_EQ(view->layer().opacity(), 1.0) << "an animation never changes the model value";
    // Exactly the duration of `spin`, which counts as over at that moment. `pulse` lasts only 0.5
    // but repeats forever, so it stays until it is removed by key.
    advance(1.0);
    EXPECT_FALSE(view->layer().animation("spin")) << "over once its duration has passed";
    EXPECT_TRUE(view->layer().animation("pulse"));
    view->layer().removeAnimation("pulse");
    EXPECT_TRUE(view->layer().animationKeys().empty());
}

TEST_F(ViewTest, AnimationsApplyAtOnceAndCompleteInTheNextTurn) {
    auto view = make<View>();
    Events events;
    // Drops what was recorded during set-up, so the indexes into `animations()` below count only
    // this test's calls.
    h().clearRecords();
    animate(
        0.4, 0.1, AnimationOptions::curveEaseOut,
        [&] {
            view->setAlpha(0.5);
            events.push_back("inherited " + std::to_string(inheritedAnimationDuration()));
        },
        [&](bool finished) { events.push_back(finished ? "finished" : "cut"); });
    // The block has already run when `animate` returns, so the new alpha is in place although the
    // duration is 0.4 and the delay 0.1. Only the completion is still outstanding.
    EXPECT_EQ(view->alpha(), 0.5);
    EXPECT_EQ(events, (Events{"inherited 0.400000"}));
    EXPECT_EQ(inheritedAnimationDuration(), 0) << "outside any block";
    // With animations disabled the block still runs at once and the completion still waits for the
    // next turn. The call is recorded too, with `animated` false.
    setAnimationsEnabled(false);
    animate(
        10, [&] { events.push_back("disabled block"); }, [&](bool) { events.push_back("disabled completion"); });
    setAnimationsEnabled(true);
    performWithoutAnimation([&] { events.push_back("without " + std::to_string(inheritedAnimationDuration())); });
    h().runTurn();
    // The three blocks log in call order, and both completions follow in the order their
    // animations were started, since they arrive only with `runTurn`.
    EXPECT_EQ(events,
              (Events{"inherited 0.400000", "disabled block", "without 0.000000", "finished", "disabled completion"}));
    // Two records for three calls: `performWithoutAnimation` runs its block but leaves no record.
    ASSERT_EQ(h().animations().size(), 2u);
    EXPECT_EQ(h().animations()[0].duration, 0.4);
    EXPECT_EQ(h().animations()[0].delay, 0.1);
    EXPECT_EQ(h().animations()[0].curve, AnimationCurve::easeOut);
    EXPECT_FALSE(h().animations()[1].animated);
}

TEST_F(ViewTest, TheReadingOrderFollowsElementsExplicitOrdersAndTheTree) {
    auto screen = make<View>(Rect{{0, 0}, {1920, 1080}});
    auto title = make<Label>();
    title->setText(std::string("Title"));
    auto row = make<View>();
    auto first = make<Button>();
    first->setTitle(std::string("First"));
    auto second = make<Button>();
    second->setTitle(std::string("Second"));
    second->setAccessibilityLabel(std::string("Second, 2 of 2"));
    auto decoration = make<View>();
    auto silent = make<Label>();
    silent->setText(std::string("Hidden"));
    silent->setHidden(true);
    row->addSubview(first);
    row->addSubview(second);
    screen->addSubview(title);
    screen->addSubview(row);
    screen->addSubview(decoration);
    screen->addSubview(silent);
    // The plain view has nothing to read and the hidden label is skipped. An accessibility label
    // replaces the button's title in the result.
    EXPECT_EQ(testing::Harness::accessibilityOrder(*screen),
              (std::vector<std::string>{"Title", "First", "Second, 2 of 2"}));
    // The explicit list reorders only what is inside `row`; the title before it keeps its place in
    // the tree order.
    row->setAccessibilityElements(std::vector<std::shared_ptr<View>>{second, first});
    EXPECT_EQ(testing::Harness::accessibilityOrder(*screen),
              (std::vector<std::string>{"Title", "Second, 2 of 2", "First"}));
    EXPECT_EQ(second->accessibilityTraits(), AccessibilityTraits::button);
    EXPECT_EQ(title->accessibilityTraits(), AccessibilityTraits::staticText);

    struct Card : View {
        int focusedByReader = 0;
        void accessibilityElementDidBecomeFocused() override { ++focusedByReader; }
    };
    auto card = make<Card>();
    testing::Harness::screenReaderFocus(*card);
    EXPECT_EQ(card->focusedByReader, 1);
}

TEST_F(ViewTest, ButtonsLookUpTheExactStateThenNormal) {
    auto b = make<Button>();
    b->setTitle(std::string("Play"));
    b->setTitle(std::string("Focused"), ControlState::focused);
    b->setTitleColor(Color::white());
    b->setImage(Image::withSize({20, 20}).withName("play"));
    // Focused and selected together is a state of its own: with no title set for the pair, the
    // lookup goes straight to normal and does not try "Focused".
    EXPECT_EQ(b->title(ControlState::focused | ControlState::selected), "Play")
        << "no exact match falls back to normal";
    EXPECT_EQ(b->title(ControlState::focused), "Focused");
    EXPECT_EQ(b->titleLabel()->text(), "Play");
    AttributedString styled("Styled");
    b->setAttributedTitle(styled);
    EXPECT_EQ(b->title(ControlState::normal), "Play") << "the attributed title is kept apart";
    EXPECT_EQ(b->currentTitle(), "Styled");
    EXPECT_EQ(b->titleLabel()->attributedText(), styled);
    EXPECT_EQ(b->imageView()->image()->name(), "play");
    auto root = make<ViewController>();
    h().setRoot(root);
    b->setFrame({{0, 0}, {200, 80}});
    // An attributed title wins over the plain ones, so it has to be cleared before the label can
    // show the plain title for the focused state.
    b->setAttributedTitle(std::nullopt);
    // The button has to be in the window's tree and laid out before `focus` can move to it;
    // gaining focus changes its state and so its title.
    root->view()->addSubview(b);
    h().settle();
    ASSERT_TRUE(h().focus(b));
    EXPECT_EQ(b->titleLabel()->text(), "Focused") << "the title label follows the state";
}

TEST_F(ViewTest, ButtonsOfEveryTypeTitleInThePlatformsCaptionAtTelevisionSizeUntilTheAppSetsAFont) {
    // Guards the checks below: if a plain label already started at 38 points, the button's caption
    // size would prove nothing.
    ASSERT_LT(make<Label>()->font().pointSize(), 38) << "a plain label's default is smaller";
    for (const ButtonType type : {ButtonType::system, ButtonType::plain, ButtonType::custom}) {
        auto b = make<Button>(type);
        b->setTitle(std::string("Yes, it\u2019s for a child"));
        EXPECT_EQ(b->titleLabel()->font().pointSize(), 38) << static_cast<int>(type);
        EXPECT_EQ(b->titleLabel()->font().weight(), FontWeight::medium);
        EXPECT_GE(b->intrinsicContentSize().height, 38) << "the button fits its caption";
        b->titleLabel()->setFont(Font::system(24));
        // Setting a title again must not put the 38 point caption font back over the 24 point one
        // chosen by the app.
        b->setTitle(std::string("No, it\u2019s for an adult"));
        EXPECT_EQ(b->titleLabel()->font().pointSize(), 24) << "the app's font stays";
    }
}

}  // namespace
}  // namespace ui
