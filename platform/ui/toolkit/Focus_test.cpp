/*
 * Drives focus through the test harness: each test builds a small screen, moves focus by key press
 * or by request, and checks which view then holds it. Logged wraps a view, control or controller
 * so that the focus calls it receives land in one shared list, which makes the order across
 * objects comparable. Tests settle the harness so that queued work has run before they read a
 * result. Where a log or counter is compared, it is cleared or sampled just before the step under
 * test, so that setup leaves nothing in it.
 */
#include <gtest/gtest.h>

#include "ui/toolkit/Application.h"
#include "ui/toolkit/Control.h"
#include "ui/toolkit/FocusEngine.h"
#include "ui/toolkit/LayoutCheck.h"
#include "ui/toolkit/NavigationController.h"
#include "ui/toolkit/ScrollView.h"
#include "ui/toolkit/SearchController.h"
#include "ui/toolkit/TabBarController.h"
#include "ui/toolkit/UiTestSupport.h"

namespace ui {
namespace {

using test::Events;
using test::UiTest;

/// Logs what the engine tells it; can refuse updates.
template <class Base>
class Logged : public Base {
public:
    // The log and the name come first; whatever follows is forwarded to Base, which is a frame for
    // a view or control and nothing for a controller.
    template <class... A>
    explicit Logged(std::shared_ptr<Events> log, std::string name, A&&... a)
        : Base(std::forward<A>(a)...), log_(std::move(log)), name_(std::move(name)) {}
    // Read afresh at each question, so a test can switch the refusal on and off between updates.
    bool refuse = false;
    // When set, runs inside didUpdateFocus, so a test can look at the state in the middle of an
    // update or add animations to its coordinator.
    std::function<void(FocusAnimationCoordinator&)> onUpdate;
    // The question is logged before it is answered, so a refusal still leaves its "should" entry.
    bool shouldUpdateFocus(const FocusUpdateContext&) override {
        log_->push_back("should " + name_);
        return !refuse;
    }
    // Base's version is not called, so anything Base does in this method does not happen for a
    // logged object.
    void didUpdateFocus(const FocusUpdateContext& context, FocusAnimationCoordinator& coordinator) override {
        log_->push_back("did " + name_);
        if (onUpdate) onUpdate(coordinator);
        (void)context;
    }
    std::string typeName() const override { return name_; }

private:
    // Shared with the fixture and the other logged objects of a test, so entries interleave in the
    // order the calls really came.
    std::shared_ptr<Events> log_;
    std::string name_;
};

using LView = Logged<View>;
using LControl = Logged<Control>;
using LController = Logged<ViewController>;

/// A screen whose preferred focus is the view set, when one is.
struct PreferringScreen : ViewController {
    std::shared_ptr<View> preferred;
    std::vector<std::shared_ptr<FocusEnvironment>> preferredFocusEnvironments() const override {
        // With nothing set the screen behaves like a plain ViewController, so a test can use this
        // type and set a preference later or not at all.
        if (preferred) return {preferred};
        return ViewController::preferredFocusEnvironments();
    }
};

class FocusTest : public UiTest {
protected:
    // GoogleTest makes a new fixture object for each test, so every test starts with an empty log.
    std::shared_ptr<Events> log = std::make_shared<Events>();

    // The frame is in the parent's coordinates. The identifier lets a test name the expected view
    // in a table, where no pointer to it exists yet.
    std::shared_ptr<Control> button(View& parent, Rect frame, const std::string& id = "") {
        auto b = make<Control>(frame);
        b->setAccessibilityIdentifier(id);
        parent.addSubview(b);
        return b;
    }
};

// The logged tree is Root > Left > A and Root > Right > Child > B. Root is on both chains, yet it
// is asked once, at the end of the old chain, and told once, after both separate branches.
TEST_F(FocusTest, AnUpdateAsksBothChainsThenTellsThemInOrderThenRunsTheAnimations) {
    auto root = make<LController>(log, "Root");
    h().setRoot(root);
    auto left = make<LView>(log, "Left", Rect{{0, 0}, {900, 1080}});
    auto right = make<LView>(log, "Right", Rect{{900, 0}, {900, 1080}});
    root->view()->addSubview(left);
    root->view()->addSubview(right);
    auto a = make<LControl>(log, "A", Rect{{100, 100}, {200, 100}});
    left->addSubview(a);
    auto child = make<LController>(log, "Child");
    root->addChild(child);
    // The child's view goes into Right and not into the root's own view, which is what puts Right
    // above Child in B's chain although Root is the parent controller.
    right->addSubview(child->view());
    child->didMoveToParent(root.get());
    auto b = make<LControl>(log, "B", Rect{{100, 100}, {200, 100}});
    child->view()->addSubview(b);
    h().settle();
    ASSERT_TRUE(h().focus(a));
    // Drops the entries that focusing A produced, so the comparison below starts at the move to B.
    log->clear();

    std::vector<std::string> seenDuring;
    right->onUpdate = [&](FocusAnimationCoordinator& coordinator) {
        // Both the view's own answer and its control state are sampled, to show that they have
        // changed by the time an ancestor is told.
        seenDuring.push_back(b->isFocused() && (b->state() & ControlState::focused) ? "B focused" : "B not yet");
        // The duration is logged from within the block because that is where the inherited value
        // applies; std::to_string writes six decimals, hence "0.300000".
        coordinator.addCoordinatedFocusingAnimations(
            [&] { log->push_back("focusing animation " + std::to_string(inheritedAnimationDuration())); });
        coordinator.addCoordinatedAnimations([&] { log->push_back("plain animation"); },
                                             [&] { log->push_back("completion"); });
    };
    // Animations recorded while A took focus would otherwise add to the count of two checked
    // below.
    h().clearRecords();
    ASSERT_TRUE(h().focus(b));
    // Both animation blocks have run by the time focus() returns, but "completion" is not in the
    // list yet: that needs another turn of the run loop.
    EXPECT_EQ(*log,
              (Events{"should A", "should Left", "should Root", "should B", "should Child", "should Right",
                      // told once each: the old chain up to the common ancestor, the new one, then the common part
                      "did A", "did Left", "did B", "did Child", "did Right", "did Root", "focusing animation 0.300000",
                      "plain animation"}));
    EXPECT_EQ(seenDuring, (std::vector<std::string>{"B focused"}));
    ASSERT_EQ(h().animations().size(), 2u);
    EXPECT_EQ(h().animations()[0].kind, "focusing");
    EXPECT_EQ(h().animations()[1].kind, "focus");
    // A single turn, not a full settle, so a completion that took several turns to arrive would
    // fail here.
    h().runTurn();
    EXPECT_EQ(log->back(), "completion") << "completions run in the next turn";
    EXPECT_EQ(a->state(), ControlState::normal);
    EXPECT_EQ(b->state(), ControlState::focused);
}

// Each round makes one object refuse and tries to move from A to B three ways: a plain request, an
// arrow press and a forced request. The first two must leave focus on A, and the third must get
// through.
TEST_F(FocusTest, AnyEnvironmentOnEitherChainCanRefuse) {
    auto root = make<LController>(log, "Root");
    h().setRoot(root);
    auto left = make<LView>(log, "Left", Rect{{0, 0}, {900, 1080}});
    auto right = make<LView>(log, "Right", Rect{{900, 0}, {900, 1080}});
    root->view()->addSubview(left);
    root->view()->addSubview(right);
    auto a = make<LControl>(log, "A", Rect{{100, 100}, {200, 100}});
    auto b = make<LControl>(log, "B", Rect{{100, 100}, {200, 100}});
    left->addSubview(a);
    right->addSubview(b);
    h().settle();
    ASSERT_TRUE(h().focus(a));
    // The pointers aim at the flags inside the live objects, so the loop switches a refusal on or
    // off without knowing which object it belongs to.
    struct Case {
        const char* name;
        bool* refuse;
    };
    const Case cases[] = {{"the old leaf", &a->refuse},
                          {"an old ancestor", &left->refuse},
                          {"the new leaf", &b->refuse},
                          {"a new ancestor", &right->refuse},
                          {"a common controller", &root->refuse}};
    for (const auto& tc : cases) {
        *tc.refuse = true;
        // Cleared before the plain request, so the check for "did" entries sees that attempt
        // alone. "should" entries are allowed, since somebody has to be asked before anybody can
        // refuse.
        log->clear();
        EXPECT_FALSE(h().focus(b)) << tc.name;
        EXPECT_EQ(h().focusedItem(), a) << tc.name;
        // rfind with position 0 can match at the start alone, so a result of 0 means that the
        // entry begins with "did ".
        for (const auto& e : *log)
            EXPECT_NE(e.rfind("did ", 0), 0u) << tc.name << ": nobody is told of a refused update";
        // B is straight to the right of A: in the window A covers x 100 to 300 and B x 1000 to
        // 1200, both at y 100 to 200. Without the refusal this press would have a target.
        h().press(PressType::rightArrow);
        EXPECT_EQ(h().focusedItem(), a) << tc.name << ": a move is refused the same way";
        EXPECT_TRUE(h().focus(b, true)) << tc.name << ": a forced update skips the question";
        // The refusal is still on, so going back to A has to be forced too. The next round relies
        // on A having focus when it starts.
        ASSERT_TRUE(h().focus(a, true));
        *tc.refuse = false;
    }
}

// Each case puts candidates around one start button, sends one arrow press and compares the
// identifier of the view that ends up with focus.
TEST_F(FocusTest, DirectionalMovesAmongOddGeometries) {
    struct Case {
        const char* name;
        std::vector<Rect> others;  // ids "1", "2"...
        FocusHeading heading;
        const char* expected;  // "" = no move
    };
    // Covers x 800 to 1000 and y 500 to 600, centre (900, 550). A candidate overlaps for left and
    // right when it shares part of that y range, and for up and down when it shares part of the x
    // range.
    const Rect start{{800, 500}, {200, 100}};
    // First case: "1" shares y 520 to 600 with the start at a gap of 400, "2" has a gap of 10 but
    // lies at y 700 to 800, so "1" wins. Third case: both gaps are 100; the centres are at y 610
    // and 500, which is 60 and 50 away from 550, so "2" wins. In the first up case "1" has a gap
    // of 300 and shares the column, while "2" has a gap of 20 but starts at x 1100.
    const Case cases[] = {
        {"an overlapping candidate beats a nearer one beside the row",
         {{{1400, 520}, {100, 100}}, {{1010, 700}, {100, 100}}},
         FocusHeading::right,
         "1"},
        {"among overlapping ones the smallest gap wins",
         {{{1300, 500}, {100, 100}}, {{1100, 550}, {50, 50}}},
         FocusHeading::right,
         "2"},
        {"equal gaps: the smaller centre distance across the heading",
         {{{1100, 560}, {100, 100}}, {{1100, 450}, {100, 100}}},
         FocusHeading::right,
         "2"},
        {"a full tie goes to tree order",
         {{{1100, 480}, {100, 140}}, {{1100, 480}, {100, 140}}},
         FocusHeading::right,
         "1"},
        {"a view straddling the edge is not beyond it", {{{950, 500}, {200, 100}}}, FocusHeading::right, ""},
        {"touching the edge counts as beyond", {{{1000, 500}, {10, 10}}}, FocusHeading::right, "1"},
        {"up prefers the row above over a closer diagonal",
         {{{820, 100}, {100, 100}}, {{1100, 380}, {100, 100}}},
         FocusHeading::up,
         "1"},
        {"down with nothing below does not move", {{{0, 0}, {100, 100}}}, FocusHeading::down, ""},
        {"left picks the non-overlapping one when it is alone", {{{0, 900}, {100, 100}}}, FocusHeading::left, "1"},
    };
    for (const auto& tc : cases) {
        // A new root for each case takes the previous case's buttons off the window, so they
        // cannot be candidates here.
        auto root = make<ViewController>();
        h().setRoot(root);
        auto from = button(*root->view(), start, "start");
        // The position in the table plus one becomes the identifier; adding the buttons in that
        // order is also what gives the full tie its tree order.
        for (std::size_t i = 0; i < tc.others.size(); ++i) button(*root->view(), tc.others[i], std::to_string(i + 1));
        h().settle();
        ASSERT_TRUE(h().focus(from)) << tc.name;
        const PressType press = tc.heading == FocusHeading::right  ? PressType::rightArrow
                                : tc.heading == FocusHeading::left ? PressType::leftArrow
                                : tc.heading == FocusHeading::up   ? PressType::upArrow
                                                                   : PressType::downArrow;
        h().press(press);
        // An empty expectation is read as "start", because a press that moves nothing leaves focus
        // on the start button.
        EXPECT_EQ(h().focusedItem()->accessibilityIdentifier(), *tc.expected ? tc.expected : "start") << tc.name;
    }
}

// The start button ends at x 200. To its right, in the same row, come three buttons that cannot
// take focus, at x 300, 400 and 500, then the guide at x 700 and the usable button "next" at x
// 900.
TEST_F(FocusTest, UnfocusableCandidatesAreSkippedAndGuidesRedirect) {
    auto root = make<ViewController>();
    h().setRoot(root);
    auto& v = *root->view();
    auto from = button(v, {{100, 500}, {100, 100}}, "start");
    auto hidden = button(v, {{300, 500}, {100, 100}}, "hidden");
    hidden->setHidden(true);
    auto disabled = button(v, {{400, 500}, {100, 100}}, "disabled");
    disabled->setEnabled(false);
    auto faded = button(v, {{500, 500}, {100, 100}}, "faded");
    // The view is not fully transparent, yet at this alpha it has to be passed over like the
    // hidden one.
    faded->setAlpha(0.01);
    // Lies at y 900 to 1000, outside the start button's row. With "next" in the row, a plain move
    // right would not pick this one, so landing here shows that the guide redirected the move.
    auto far = button(v, {{1500, 900}, {100, 100}}, "far");
    auto next = button(v, {{900, 500}, {100, 100}}, "next");
    auto guide = make<FocusGuide>();
    v.addLayoutGuide(guide);
    // Gives the guide x 700 to 750 and y 400 to 700, so it overlaps the start button's row with a
    // gap of 500, against 700 for "next".
    Constraint::activate({guide->anchors().left().constraintEqualTo(v.leftAnchor(), 700),
                          guide->anchors().top().constraintEqualTo(v.topAnchor(), 400),
                          guide->anchors().width().constraintEqualToConstant(50),
                          guide->anchors().height().constraintEqualToConstant(300)});
    guide->setPreferredFocusEnvironments({far});
    h().settle();
    ASSERT_TRUE(h().focus(from));
    h().press(PressType::rightArrow);
    EXPECT_EQ(h().focusedItem(), far) << "the guide is the nearest candidate and sends focus to its preference";
    ASSERT_TRUE(h().focus(from));
    // Focus went back to the start button first, so the same press is repeated with the guide's
    // state as the one difference.
    guide->setEnabled(false);
    h().press(PressType::rightArrow);
    EXPECT_EQ(h().focusedItem(), next) << "a disabled guide is skipped";
}

TEST_F(FocusTest, AFocusedViewThatLeavesAndComesBackElsewhereTakesFocusAfreshInView) {
    // As a reload reuses the focused cell for another item: the focused view leaves its scroll view and comes back
    // at another place, out of view, where the screen's preferred focus is. It takes focus again as a new view
    // would (told it lost focus, then that it has it; its chain told) and the scroll view brings it into view.
    using LControl = Logged<Control>;
    auto screen = make<PreferringScreen>();
    h().setRoot(screen);
    // The visible part is 1080 high and the content 5000, so a card at y 3000 to 3200 is out of
    // view until the offset reaches at least 2120.
    auto scroll = make<ScrollView>(Rect{{0, 0}, {1920, 1080}});
    scroll->setContentSize({1920, 5000});
    screen->view()->addSubview(scroll);
    auto card = make<LControl>(log, "Card", Rect{{100, 3000}, {300, 200}});
    scroll->addSubview(card);
    ASSERT_TRUE(h().focus(card));
    ASSERT_GE(scroll->contentOffset().y, 3200 - 1080) << "focus scrolled the card into view";
    log->clear();

    // The card is removed, moved and added again before anything settles, so the engine meets the
    // finished change and not the steps in between.
    card->removeFromSuperview();
    card->setFrame({{100, 100}, {300, 200}});
    scroll->addSubview(card);
    // Without this preference the refocus would follow the base controller's choice, and the card
    // getting focus would say less.
    screen->preferred = card;
    h().settle();
    EXPECT_EQ(h().focusedItem(), card);
    EXPECT_TRUE(card->isFocused());
    // The log holds no "should Card": the card is told of this update without having been asked.
    EXPECT_EQ(*log, (Events{"did Card"})) << "focus arrives afresh";
    // The card's top is now at y 100, so a larger offset would cut it off. The offset from before,
    // 2120 or more, would leave the card wholly out of view.
    EXPECT_LE(scroll->contentOffset().y, 100) << "the card is in view again";
}

// Takes focus away in turn by hiding the view, pushing, popping, presenting, dismissing and
// removing, and checks where it lands each time. The steps build on each other: b stays hidden
// from the first one on, so a is the one candidate left on the first screen.
TEST_F(FocusTest, FocusResetsWhenTheFocusedViewStopsBeingFocusableOrTheScreenChanges) {
    auto first = make<PreferringScreen>();
    auto nav = make<NavigationController>(first);
    h().setRoot(nav);
    auto a = button(*first->view(), {{100, 100}, {100, 100}}, "a");
    auto b = button(*first->view(), {{300, 100}, {100, 100}}, "b");
    first->preferred = b;
    h().settle();
    // The buttons and the preference came after the screen was installed, so a fresh update is
    // requested to have the preference looked at.
    first->setNeedsFocusUpdate();
    h().settle();
    EXPECT_EQ(h().focusedItem(), b) << "the preferred view of the screen";
    b->setHidden(true);
    h().settle();
    EXPECT_EQ(h().focusedItem(), a) << "a hidden view loses focus";

    // No preference is set here, so this screen takes the base controller's path and c is the one
    // button it can lead to.
    auto second = make<PreferringScreen>();
    auto c = button(*second->view(), {{100, 600}, {100, 100}}, "c");
    nav->pushViewController(second, true);
    h().settle();
    EXPECT_EQ(h().focusedItem(), c) << "push";
    nav->popViewController(true);
    h().settle();
    EXPECT_EQ(h().focusedItem(), a) << "pop";

    auto modal = make<ViewController>();
    auto d = button(*modal->view(), {{100, 600}, {100, 100}}, "d");
    nav->present(modal, true);
    h().settle();
    EXPECT_EQ(h().focusedItem(), d) << "presentation";
    // The button a on the covered screen is straight above d, at y 100 against 600 and in the same
    // column, so it would win this move if covered screens counted.
    h().press(PressType::upArrow);
    EXPECT_EQ(h().focusedItem(), d) << "only the front-most presented controller can take focus";
    nav->dismiss(true);
    h().settle();
    EXPECT_EQ(h().focusedItem(), a) << "dismissal";
    // With b still hidden and a gone, the focused item has to become null instead of a stale
    // pointer to the removed button.
    a->removeFromSuperview();
    h().settle();
    EXPECT_EQ(h().focusedItem(), nullptr) << "nothing focusable is left";
}

TEST_F(FocusTest, FocusComesBackToTheViewThatHadItWhenACoveringScreenGoes) {
    auto page = make<PreferringScreen>();
    auto nav = make<NavigationController>(page);
    h().setRoot(nav);
    auto first = button(*page->view(), {{100, 100}, {100, 100}}, "first");
    auto played = button(*page->view(), {{300, 100}, {100, 100}}, "played");
    // The preferred button is a different one from the button that gets focus below, so the result
    // tells a restored focus ("played") from a fresh choice by preference ("first").
    page->preferred = first;
    h().settle();

    struct Step {
        const char* name;
        bool push;              // pushed and popped, else presented and dismissed
        bool restores;          // restoresFocusAfterTransition of the page (pop) or of its container (dismissal)
        bool hideWhileCovered;  // the view that had focus cannot take it any more
        const char* expected;
    };
    const Step steps[] = {
        {"pop", true, true, false, "played"},
        {"dismissal", false, true, false, "played"},
        {"pop, the view hidden meanwhile", true, true, true, "first"},
        {"dismissal, the view hidden meanwhile", false, true, true, "first"},
        {"pop, restoring off", true, false, false, "first"},
        {"dismissal, restoring off", false, false, false, "first"},
    };
    for (const auto& step : steps) {
        // Both switches go back on first, because an earlier step may have turned one off; then
        // the one that matters for this step is set. The cast gives both branches of the
        // conditional the same pointer type.
        page->setRestoresFocusAfterTransition(true);
        nav->setRestoresFocusAfterTransition(true);
        (step.push ? std::static_pointer_cast<ViewController>(page) : nav)
            ->setRestoresFocusAfterTransition(step.restores);
        // Undoes the hiding of an earlier step. This has to happen before focus is requested,
        // since a hidden button cannot take it.
        played->setHidden(false);
        h().settle();
        ASSERT_TRUE(h().focus(played)) << step.name;
        auto cover = make<ViewController>();
        auto inside = button(*cover->view(), {{100, 600}, {100, 100}});
        if (step.push)
            nav->pushViewController(cover, true);
        else
            nav->present(cover, true);
        h().settle();
        // Makes sure that focus really left the page; otherwise finding it on "played" later would
        // not show that anything was restored.
        ASSERT_EQ(h().focusedItem(), inside) << step.name;
        // Set while the page is covered, so the button is already unable to take focus when the
        // page comes back and a choice has to be made.
        played->setHidden(step.hideWhileCovered);
        if (step.push)
            nav->popViewController(true);
        else
            nav->dismiss(true);
        h().settle();
        ASSERT_TRUE(h().focusedItem()) << step.name;
        EXPECT_EQ(h().focusedItem()->accessibilityIdentifier(), step.expected) << step.name;
    }
}

TEST_F(FocusTest, TabItemsTakeFocusFromTheTopOfTheContentAndSelectWhenFocused) {
    struct Delegate : TabBarControllerDelegate {
        int told = 0;
        void didSelect(TabBarController&, ViewController&) override { ++told; }
    };
    auto tabs = make<TabBarController>();
    auto delegate = std::make_shared<Delegate>();
    tabs->setDelegate(delegate);
    auto t1 = make<ViewController>();
    auto t2 = make<ViewController>();
    t1->tabBarItem().title = "Home";
    t2->tabBarItem().title = "Search";
    auto top1 = button(*t1->view(), {{200, 300}, {100, 100}}, "t1 top");
    auto below1 = button(*t1->view(), {{200, 500}, {100, 100}}, "t1 below");
    auto top2 = button(*t2->view(), {{1500, 300}, {100, 100}}, "t2 top");
    tabs->setViewControllers({t1, t2});
    h().setRoot(tabs);
    // Drops the selections reported while the tabs were set up, so the count of one below belongs
    // to the arrow press along the bar.
    delegate->told = 0;
    EXPECT_EQ(h().focusedItem(), top1);
    h().press(PressType::downArrow);
    EXPECT_EQ(h().focusedItem(), below1);
    // Two presses: the first goes from the lower button at y 500 to the upper one at y 300, the
    // second from there into the bar.
    h().press(PressType::upArrow);
    h().press(PressType::upArrow);
    EXPECT_EQ(h().focusedItem(), tabs->tabItemView(0)) << "up from the content's top reaches the selected item";
    h().press(PressType::rightArrow);
    EXPECT_EQ(h().focusedItem(), tabs->tabItemView(1));
    EXPECT_EQ(tabs->selectedIndex(), 1) << "focus moving onto a tab selects it";
    EXPECT_EQ(delegate->told, 1);
    h().press(PressType::downArrow);
    EXPECT_EQ(h().focusedItem(), top2) << "down returns to the content's preferred focus";
}

// The bar slides up out of sight when focus moves into the content and comes back when focus returns to it; away,
// it is no layout fault, and up from the content's top still reaches the selected item.
TEST_F(FocusTest, TheTabBarSlidesAwayWhileFocusIsInTheContentAndBackWhenItReturns) {
    auto tabs = make<TabBarController>();
    auto t1 = make<ViewController>();
    auto t2 = make<ViewController>();
    t1->tabBarItem().title = "Home";
    t2->tabBarItem().title = "Search";
    auto top1 = button(*t1->view(), {{200, 300}, {100, 100}}, "t1 top");
    button(*t2->view(), {{1500, 300}, {100, 100}}, "t2 top");
    tabs->setViewControllers({t1, t2});
    h().setRoot(tabs);
    h().settle();
    // Three separate signs have to agree: the bar's own flag, its bottom edge at or above the
    // window's top, and a screen description without the second tab's title. No identifier in the
    // content contains "Search", so the word can come from the bar alone.
    auto away = [&] {
        return tabs->isTabBarHidden() && tabs->tabBar()->frameInWindow().maxY() <= 0 &&
               h().describe().find("Search") == std::string::npos;
    };
    // The exact opposite of away, except that the top edge must be exactly at 0: a bar stopped
    // half way satisfies neither.
    auto shown = [&] {
        return !tabs->isTabBarHidden() && tabs->tabBar()->frameInWindow().minY() == 0 &&
               h().describe().find("Search") != std::string::npos;
    };
    ASSERT_EQ(h().focusedItem(), top1);
    EXPECT_TRUE(away()) << "focus starts in the content";
    // Checked while the bar is outside the window, which is where a check for misplaced views
    // could report it.
    EXPECT_TRUE(layoutFindings(*h().window()).empty());
    h().press(PressType::upArrow);
    EXPECT_EQ(h().focusedItem(), tabs->tabItemView(0));
    EXPECT_TRUE(shown()) << "focus on a tab brings the bar back";
    h().press(PressType::rightArrow);
    EXPECT_TRUE(shown()) << "along the bar it stays";
    h().press(PressType::downArrow);
    EXPECT_NE(h().focusedItem(), tabs->tabItemView(1));
    EXPECT_TRUE(away()) << "down into the content sends it away";
}

/// A tab chosen in code while another tab has focus takes the focus, so the focus a dismissal restores is on the
/// chosen tab and does not select the old one again.
TEST_F(FocusTest, ATabChosenInCodeWhileTheBarHasFocusTakesItAndKeepsItOverADismissal) {
    auto tabs = make<TabBarController>();
    auto t1 = make<ViewController>();
    auto t2 = make<ViewController>();
    t1->tabBarItem().title = "Home";
    t2->tabBarItem().title = "Search";
    button(*t1->view(), {{200, 300}, {100, 100}}, "t1 top");
    button(*t2->view(), {{1500, 300}, {100, 100}}, "t2 top");
    tabs->setViewControllers({t1, t2});
    h().setRoot(tabs);
    ASSERT_TRUE(h().focus(tabs->tabItemView(0)));
    tabs->setSelectedIndex(1);
    h().settle();
    EXPECT_EQ(h().focusedItem(), tabs->tabItemView(1));
    // The cover has a button of its own so that focus has somewhere to go and leaves the bar;
    // without that there would be nothing to restore.
    auto cover = make<ViewController>();
    button(*cover->view(), {{100, 600}, {100, 100}});
    tabs->present(cover, false);
    h().settle();
    tabs->dismiss(false);
    h().settle();
    EXPECT_EQ(h().focusedItem(), tabs->tabItemView(1));
    EXPECT_EQ(tabs->selectedIndex(), 1) << "the restored focus keeps the chosen tab";
}

TEST_F(FocusTest, TheContentReachesTheTabBarOnlyByUpOrMenu) {
    // Two tabs: their items sit in the middle of the bar (x 710 to 1210), so the only thing right of the first
    // tab's card, or left of the second tab's, is a tab item above it.
    auto tabs = make<TabBarController>();
    auto t1 = make<ViewController>();
    auto t2 = make<ViewController>();
    t1->tabBarItem().title = "Home";
    t2->tabBarItem().title = "Search";
    // Ends at x 300, left of the tab items, while the other card starts at x 1600, right of them.
    // Each sideways press below therefore has a tab item in its direction but no other content.
    auto card1 = button(*t1->view(), {{100, 300}, {200, 100}}, "card 1");
    auto card2 = button(*t2->view(), {{1600, 300}, {200, 100}}, "card 2");
    tabs->setViewControllers({t1, t2});
    h().setRoot(tabs);
    h().settle();
    // The expected request count is 0 in every row: a press that is used up inside the tabs must
    // not reach the application as well.
    struct Case {
        int tab;
        PressType press;
        const char* expected;  // the focused view's identifier, or the selected tab item's title
        int backgroundRequests;
    };
    const Case cases[] = {
        {0, PressType::rightArrow, "card 1", 0},  // the end of a row: no climb into the bar
        {1, PressType::leftArrow, "card 2", 0},
        {0, PressType::upArrow, "Home", 0},
        {1, PressType::upArrow, "Search", 0},
        {0, PressType::menu, "Home", 0},  // nothing to pop or dismiss: menu goes up to the tab
        {1, PressType::menu, "Search", 0},
    };
    for (const auto& tc : cases) {
        tabs->setSelectedIndex(tc.tab);
        h().settle();
        // Forced, so that coming back from the bar, where an earlier case may have left focus,
        // cannot be refused.
        ASSERT_TRUE(h().focus(tc.tab == 0 ? card1 : card2, true));
        // The counter belongs to the shared application object and keeps growing, so the checks
        // compare the difference around the press.
        const int before = Application::shared().backgroundRequests();
        h().press(tc.press);
        h().settle();
        auto focused = h().focusedItem();
        ASSERT_TRUE(focused) << tc.expected;
        // The cards carry identifiers and the tab items are matched by their title, so the label
        // is used when the identifier is empty.
        const std::string name = focused->accessibilityIdentifier().empty() ? focused->accessibilityLabel().value_or("")
                                                                            : focused->accessibilityIdentifier();
        EXPECT_EQ(name, tc.expected);
        EXPECT_EQ(Application::shared().backgroundRequests() - before, tc.backgroundRequests) << tc.expected;
        EXPECT_EQ(tabs->selectedIndex(), tc.tab) << tc.expected;
    }
    // Menu on the tab bar itself goes on to the application, which goes to the background.
    const int before = Application::shared().backgroundRequests();
    // The last case left focus on the second tab item, so this press starts on the bar without
    // further setup.
    h().press(PressType::menu);
    EXPECT_EQ(h().focusedItem(), tabs->tabItemView(1));
    EXPECT_EQ(Application::shared().backgroundRequests() - before, 1);
}

TEST_F(FocusTest, ASearchTabsFieldUnderTheBarIsReachedByDownAndLeftByUp) {
    // The search field sits in the keyboard area at the top of the tab's content, partly under the bar: it lies
    // neither below the tab item nor above it, yet down and up go between them as between any content and its tab.
    struct Results : ViewController {
        std::shared_ptr<Control> hit;
        // hit is null until the view has loaded, so whatever uses it has to come after that. It
        // starts hidden, which lets the test run the same presses without and with a result to
        // land on.
        void viewDidLoad() override {
            ViewController::viewDidLoad();
            hit = make<Control>(Rect{{80, 100}, {300, 200}});
            hit->setAccessibilityIdentifier("hit");
            hit->setHidden(true);  // no results yet
            view()->addSubview(hit);
        }
    };
    auto results = make<Results>();
    auto search = make<SearchController>(results);
    auto container = make<SearchContainerViewController>(search);
    container->tabBarItem().title = "Search";
    auto home = make<ViewController>();
    home->tabBarItem().title = "Home";
    button(*home->view(), {{100, 300}, {200, 100}}, "home card");
    auto tabs = make<TabBarController>();
    tabs->setViewControllers({home, container});
    h().setRoot(tabs);
    h().settle();
    auto field = search->searchBar()->searchTextField();
    auto searchTab = tabs->tabItemView(1);
    ASSERT_TRUE(h().focus(tabs->tabItemView(0)));
    // Moving onto the second item also selects its tab, so from here on the search screen is the
    // content under the bar.
    h().press(PressType::rightArrow);
    h().settle();
    ASSERT_EQ(h().focusedItem().get(), searchTab.get());
    // If the layout changed so that field and item no longer overlapped, the presses below would
    // pass by plain geometry; this stops the test instead.
    ASSERT_TRUE(field->frameInWindow().minY() < searchTab->frameInWindow().maxY()) << "the overlap under test";

    h().press(PressType::downArrow);
    EXPECT_EQ(h().focusedItem().get(), field.get()) << "down from the tab, with no results yet, enters the field";
    h().press(PressType::downArrow);
    EXPECT_EQ(h().focusedItem().get(), field.get()) << "nothing below yet";
    h().press(PressType::upArrow);
    EXPECT_EQ(h().focusedItem().get(), searchTab.get()) << "up from the field reaches its tab";
    // Focus is on the tab item again at this point, so two presses are needed: the first enters
    // the field and the second the result that has just appeared.
    results->hit->setHidden(false);
    h().settle();
    h().press(PressType::downArrow);
    h().press(PressType::downArrow);
    EXPECT_EQ(h().focusedItem().get(), results->hit.get()) << "down from the field enters the results";
    h().press(PressType::upArrow);
    EXPECT_EQ(h().focusedItem().get(), field.get()) << "up from the results stops at the field before the tab";
}

}  // namespace
}  // namespace ui
