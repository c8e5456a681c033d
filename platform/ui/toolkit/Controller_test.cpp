/*
 * Exercises view controllers, navigation stacks, tab bars and alerts through the harness that h()
 * returns, largely by comparing logged lifecycle events with exact expected lists. Controllers
 * made by the fixture's vc() write to one shared log and take() drains it, so an expectation
 * covers just what happened since the last drain. h().runTurn() separates the effects of a call
 * from those of the following turn, while h().settle() serves where only the end state matters.
 * Tests about release drop their own shared pointers first, because a local reference would keep
 * the controller alive.
 */
#include <gtest/gtest.h>

#include "ui/graphics/Font.h"
#include "ui/toolkit/AlertController.h"
#include "ui/toolkit/Application.h"
#include "ui/toolkit/Label.h"
#include "ui/toolkit/NavigationController.h"
#include "ui/toolkit/TabBarController.h"
#include "ui/toolkit/UiTestSupport.h"
#include "ui/toolkit/Window.h"

namespace ui {
namespace {

using test::Events;
using test::LoggingController;
using test::UiTest;

// Sharing one log between the controllers of a test makes the order of events across controllers
// testable, not just the order within one of them.
class ControllerTest : public UiTest {
protected:
    std::shared_ptr<LoggingController> vc(const std::string& name) { return make<LoggingController>(name, log); }
    /// A controller titled `title`, as a tab shows it.
    std::shared_ptr<LoggingController> titled(const std::string& title) {
        // The title doubles as the log name, so events of a titled controller start with the text
        // that its tab shows.
        auto controller = vc(title);
        controller->setTitle(title);
        return controller;
    }
    /// A tab bar controller with these tabs as the window's root, settled.
    std::shared_ptr<TabBarController> showTabs(std::vector<std::shared_ptr<ViewController>> controllers) {
        auto tabs = make<TabBarController>();
        tabs->setViewControllers(std::move(controllers));
        // Callers read the frames of the tab items straight after this returns, so pending work is
        // settled before handing the controller back.
        h().window()->setRootViewController(tabs);
        h().settle();
        return tabs;
    }
    /// The width a tab's title takes, in the tab bar's font.
    double tabTitleWidth(const std::string& title) {
        // Measuring a real label keeps the width checks free of hard-coded text widths. The size
        // and weight have to match the tab bar's own font, or the bounds computed from this stop
        // meaning anything.
        auto probe = make<Label>();
        probe->setFont(Font::system(29, FontWeight::medium));
        probe->setText(title);
        return probe->intrinsicContentSize().width;
    }
    /// The events logged since the last call.
    Events take() {
        // The contents are moved out, not the pointer, so controllers that hold the log keep
        // writing to the same object. A moved-from container is in an unspecified state, hence the
        // explicit clear().
        Events out = std::move(*log);
        log->clear();
        return out;
    }
    std::shared_ptr<Events> log = std::make_shared<Events>();
};

// Appearance sequences ---------------------------------------------------------------------------------------------

TEST_F(ControllerTest, AppearanceSequences) {
    // One row of the table: `sameTurn` lists what is logged by the time `act` returns, `nextTurn`
    // what a single further turn adds.
    struct Step {
        const char* name;
        std::function<void()> act;
        Events sameTurn;
        Events nextTurn;
    };
    // The steps capture these locals by reference, so that a step can reset one and give up the
    // test's ownership. B, T1 and T2 stay held here and N1 stays in `nav`, which is why no
    // "released" event is expected for them.
    auto a = vc("A");
    auto b = vc("B");
    auto nav = make<NavigationController>(vc("N1"));
    auto pushed = vc("N2");
    auto modal = vc("M");
    auto tabs = make<TabBarController>();
    auto t1 = vc("T1");
    auto t2 = vc("T2");
    std::weak_ptr<LoggingController> weakA = a;
    // The steps build on each other and can't be reordered: each starts from the screen its
    // predecessor left. "push", for instance, expects "N1 willDisappear" because the step before
    // made N1 visible.
    const Step steps[] = {
        {"first root", [&] { h().window()->setRootViewController(a); }, {"A didLoad", "A willAppear"}, {"A didAppear"}},
        {"root change",
         [&] {
             // The new root loads its view before the old one is told to disappear. A outlives the
             // reset below until the transition ends, so "A released" follows "A didDisappear" in
             // the next turn.
             h().window()->setRootViewController(b);
             a.reset();
         },
         {"B didLoad", "A willDisappear", "B willAppear"},
         {"A didDisappear", "B didAppear", "A released"}},
        {"a navigation root",
         [&] { h().window()->setRootViewController(nav); },
         {"N1 didLoad", "B willDisappear", "N1 willAppear"},
         {"B didDisappear", "N1 didAppear"}},
        {"push",
         [&] {
             // Unlike a root change, a push first tells the old top to disappear and loads the new
             // view after that, so "N2 didLoad" comes second.
             nav->pushViewController(pushed, true);
             pushed.reset();
         },
         {"N1 willDisappear", "N2 didLoad", "N2 willAppear"},
         {"N1 didDisappear", "N2 didAppear"}},
        {"full-screen present",
         [&] {
             // The call goes to the navigation controller, yet the events belong to N2, the
             // controller on top of its stack.
             nav->present(modal, true);
             modal.reset();
         },
         {"M didLoad", "N2 willDisappear", "M willAppear"},
         {"N2 didDisappear", "M didAppear"}},
        {"dismiss",
         [&] { nav->dismiss(true); },
         {"M willDisappear", "N2 willAppear"},
         {"M didDisappear", "N2 didAppear", "M released"}},
        {"pop",
         [&] { nav->popViewController(true); },
         {"N2 willDisappear", "N1 willAppear"},
         {"N2 didDisappear", "N2 released", "N1 didAppear"}},
        {"tabs as root",
         [&] {
             // Only the selected tab loads its view: "T2 didLoad" is missing here and turns up in
             // the tab switch below.
             tabs->setViewControllers({t1, t2});
             h().window()->setRootViewController(tabs);
         },
         {"T1 didLoad", "N1 willDisappear", "T1 willAppear"},
         {"N1 didDisappear", "T1 didAppear"}},
        {"tab switch",
         [&] { tabs->setSelectedIndex(1); },
         {"T1 willDisappear", "T2 didLoad", "T2 willAppear"},
         {"T1 didDisappear", "T2 didAppear"}},
    };
    for (const auto& step : steps) {
        // Drops leftovers, so that the first comparison sees the events of `act` alone.
        take();
        step.act();
        EXPECT_EQ(take(), step.sameTurn) << step.name;
        h().runTurn();
        EXPECT_EQ(take(), step.nextTurn) << step.name;
        // Lets the transition finish completely before the next step; whatever is logged this late
        // belongs to neither list and is discarded.
        h().settle();
        take();
    }
    EXPECT_TRUE(weakA.expired()) << "the old root was released once the window let go";
}

/// A controller that takes its panel off its view when it is released.
class ControllerTestPanelController : public ViewController {
public:
    // The destructor body runs before the members are destroyed, so `panel` is still valid here.
    // The view hierarchy may already be coming apart at this point, which is the situation the
    // next test sets up.
    ~ControllerTestPanelController() override { panel->removeFromSuperview(); }
    void viewDidLoad() override { view()->addSubview(panel); }
    std::shared_ptr<View> panel = make<View>();
};

TEST_F(ControllerTest, ReleasingAWindowReleasesItsControllersWhileTheWindowIsWhole) {
    // As the app quits: the window goes while a presented controller shows a child that removes its panel when
    // it is released; that removal still reaches the window's focus system.
    auto window = make<Window>();
    // The window has to be visible and key first, so that the controllers below go through a real
    // on-screen presentation.
    window->makeKeyAndVisible();
    auto root = vc("R");
    window->setRootViewController(root);
    auto modal = vc("M");
    auto child = make<ControllerTestPanelController>();
    modal->addChild(child);
    // Asking for child->view() loads it, and viewDidLoad() then adds the panel, so the panel is in
    // the modal's tree before the presentation starts.
    modal->view()->addSubview(child->view());
    child->didMoveToParent(modal.get());
    root->present(modal, false);
    h().settle();
    take();
    // Guards the setup: if the panel never reached this window, its removal on release would not
    // touch the window and the test would prove nothing.
    ASSERT_EQ(child->panel->window(), window);
    std::weak_ptr<ControllerTestPanelController> weakChild = child;
    std::weak_ptr<View> weakPanel = child->panel;
    // With these three references gone, what the window holds is all that keeps the controllers
    // alive. A forgotten one would make the expired() checks fail.
    child.reset();
    modal.reset();
    root.reset();
    // Hands key status back to the harness's window before the other one is released.
    Application::shared().setKeyWindow(h().window());
    window.reset();
    EXPECT_TRUE(weakChild.expired());
    EXPECT_TRUE(weakPanel.expired());
    // The presenter goes before the controller it presents, and the exact list also rules out any
    // disappearance events during teardown.
    EXPECT_EQ(take(), (Events{"R released", "M released"}));
}

TEST_F(ControllerTest, OverFullScreenPresentationsLeaveThePresenterAppeared) {
    auto root = vc("R");
    h().setRoot(root);
    auto overlay = vc("O");
    // With this style the presenter stays visible beneath the overlay, so R logs nothing on the
    // way in or out. In AppearanceSequences, a presentation without it makes N2 disappear and
    // appear again.
    overlay->setModalPresentationStyle(ModalPresentationStyle::overFullScreen);
    take();
    root->present(overlay, false);
    h().settle();
    EXPECT_EQ(take(), (Events{"O didLoad", "O willAppear", "O didAppear"}));
    overlay->dismiss(false);
    h().settle();
    EXPECT_EQ(take(), (Events{"O willDisappear", "O didDisappear"}));
}

TEST_F(ControllerTest, AChildViewAddedUnderAVisibleParentAppearsAndParentsForwardToChildren) {
    auto parent = vc("P");
    h().setRoot(parent);
    auto child = vc("C");
    take();
    parent->addChild(child);
    // Adding the view under a visible parent is what loads the child and starts its appearance. "C
    // willAppear" is logged within the call, while "C didAppear" needs a later turn.
    parent->view()->addSubview(child->view());
    child->didMoveToParent(parent.get());
    EXPECT_EQ(take(), (Events{"C didLoad", "C willAppear"}));
    h().settle();
    EXPECT_EQ(take(), (Events{"C didAppear"}));
    auto modal = vc("M");
    parent->present(modal, false);
    h().settle();
    // In each phase the parent is told before its child, and both have had willDisappear before M
    // gets willAppear.
    EXPECT_EQ(take(), (Events{"M didLoad", "P willDisappear", "C willDisappear", "M willAppear", "P didDisappear",
                              "C didDisappear", "M didAppear"}));
}

// Presentation -----------------------------------------------------------------------------------------------------

TEST_F(ControllerTest, PresentationsAreRefusedWhileTheContainerPresentsOrOutsideAWindow) {
    auto root = vc("R");
    h().setRoot(root);
    auto child = vc("C");
    root->addChild(child);
    root->view()->addSubview(child->view());
    auto first = vc("First");
    auto second = vc("Second");
    auto detached = vc("Detached");
    // The refusal reason quotes the type name of the controller already presented, so this has to
    // match the text expected in the table below.
    first->setTypeName("FirstController");
    int completions = 0;

    child->present(first, true, [&] { ++completions; });
    EXPECT_EQ(root->presentedViewController(), first) << "the presentation belongs to the top container";
    EXPECT_EQ(child->presentedViewController(), first);
    EXPECT_EQ(first->presentingViewController(), root);
    EXPECT_EQ(completions, 0) << "the completion waits for the next turn";
    h().runTurn();
    EXPECT_EQ(completions, 1);

    // An attempt that has to fail, with the exact reason that the harness should record for it.
    struct Refusal {
        const char* name;
        std::function<void()> act;
        const char* reason;
    };
    const Refusal refusals[] = {
        {"the container presents already", [&] { root->present(second, true, [&] { ++completions; }); },
         "it is already presenting FirstController"},
        {"from a child of a presenting container", [&] { child->present(second, true, [&] { ++completions; }); },
         "it is already presenting FirstController"},
        {"from a controller outside any window", [&] { detached->present(second, true, [&] { ++completions; }); },
         "it is not in a window"},
    };
    for (const auto& r : refusals) {
        // Clearing the records makes the size check below count this attempt alone. The completion
        // counter is deliberately not reset: it must stay at the 1 left by the first presentation.
        h().clearRecords();
        r.act();
        h().settle();
        ASSERT_EQ(h().refusedPresentations().size(), 1u) << r.name;
        EXPECT_EQ(h().refusedPresentations().front().reason, r.reason) << r.name;
        EXPECT_EQ(completions, 1) << r.name << ": a refused presentation runs no completion";
    }
    EXPECT_EQ(root->presentedViewController(), first);
}

TEST_F(ControllerTest, DismissalTakesEffectInTheNextTurnAndReleasesTheControllers) {
    auto root = vc("R");
    h().setRoot(root);
    auto modal = vc("M");
    auto above = vc("Above");
    root->present(modal, false);
    h().settle();
    modal->present(above, false);
    h().settle();
    std::weak_ptr<LoggingController> weakModal = modal, weakAbove = above;
    // From here on only the presentation chain keeps M and Above alive, so their weak pointers
    // tell when the chain lets go.
    modal.reset();
    above.reset();

    std::vector<std::string> seen;
    root->dismiss(true, [&] {
        // Both facts are sampled inside the completion, which pins the order: the link from R is
        // cleared and M is released before the completion runs.
        seen.push_back(root->presentedViewController() ? "still presenting" : "cleared");
        seen.push_back(weakModal.expired() ? "released" : "alive");
    });
    EXPECT_EQ(root->presentedViewController(), weakModal.lock()) << "until the end of the transition";
    EXPECT_TRUE(seen.empty());
    // Drops the events of the dismiss call itself, so that the list below holds only those of the
    // following turn.
    take();
    h().runTurn();
    EXPECT_EQ(seen, (std::vector<std::string>{"cleared", "released"}));
    EXPECT_TRUE(weakAbove.expired()) << "everything above the dismissed controller goes with it";
    // M had disappeared under Above (full screen), so only Above disappears now.
    EXPECT_EQ(take(), (Events{"Above didDisappear", "R didAppear", "Above released", "M released"}));

    int ran = 0;
    // No turn runs between this call and the check, so the completion must have run before
    // dismiss() returned.
    root->dismiss(true, [&] { ++ran; });
    EXPECT_EQ(ran, 1) << "nothing to dismiss: the completion runs at once";
}

TEST_F(ControllerTest, APresentedControllerDismissesItselfAndAnOverrideSeesThePendingState) {
    // The override looks at the presented controller right after the base call. Dismissal takes
    // effect a turn later, so it must still find the modal there, not null.
    struct Overriding : LoggingController {
        using LoggingController::LoggingController;
        std::shared_ptr<ViewController> seenAfterBase;
        void dismiss(bool animated, std::function<void()> completion) override {
            ViewController::dismiss(animated, std::move(completion));
            seenAfterBase = presentedViewController();
        }
    };
    auto root = make<Overriding>("R", log);
    h().setRoot(root);
    auto modal = vc("M");
    root->present(modal, false);
    h().settle();
    // The empty completion is spelled out because default arguments come from the static type, and
    // the override declares none.
    root->dismiss(false, {});
    EXPECT_EQ(root->seenAfterBase, modal);
    h().settle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
    auto again = vc("Again");
    root->present(again, false);
    h().settle();
    // `again` presents nothing itself, so its dismiss() applies to its own presentation and clears
    // the link in R.
    again->dismiss(false);
    h().settle();
    EXPECT_EQ(root->presentedViewController(), nullptr) << "a presented container dismisses itself";
}

TEST_F(ControllerTest, ReplacingTheRootDismissesItsPresentedChainAtOnce) {
    auto root = vc("R");
    h().setRoot(root);
    auto modal = vc("M");
    root->present(modal, false);
    h().settle();
    take();
    h().window()->setRootViewController(vc("New"));
    // Checked without running a turn: both the link from R and the modal's place in the view tree
    // must be gone as soon as setRootViewController() returns.
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(modal->viewIfLoaded()->superview(), nullptr);
    h().settle();
    EXPECT_EQ(take(), (Events{"New didLoad", "M willDisappear", "New willAppear", "M didDisappear", "New didAppear"}))
        << "R had disappeared under its full-screen presentation";
}

// Navigation and tabs ----------------------------------------------------------------------------------------------

struct NavDelegate : NavigationControllerDelegate {
    std::shared_ptr<Events> log;
    // The cast is unchecked, so this delegate may only serve stacks made up entirely of
    // LoggingController objects.
    std::string name(ViewController& c) { return static_cast<LoggingController&>(c).name(); }
    void willShow(NavigationController&, ViewController& c, bool) override { log->push_back("willShow " + name(c)); }
    void didShow(NavigationController&, ViewController& c, bool) override { log->push_back("didShow " + name(c)); }
    std::shared_ptr<void> animationControllerFor(NavigationController&, NavigationOperation op, ViewController& from,
                                                 ViewController& to) override {
        // Writes the operation with both ends, such as "push A->B". Any operation other than push
        // is written as "pop".
        log->push_back(std::string(op == NavigationOperation::push ? "push " : "pop ") + name(from) + "->" + name(to));
        return nullptr;
    }
};

TEST_F(ControllerTest, TheNavigationDelegateIsAskedOnEveryPushAndPopButNotOnReplacement) {
    auto nav = make<NavigationController>(vc("A"));
    auto delegate = std::make_shared<NavDelegate>();
    auto events = std::make_shared<Events>();
    delegate->log = events;
    nav->setDelegate(delegate);
    h().setRoot(nav);
    auto b = vc("B"), c = vc("C"), d = vc("D");
    // No turn runs between these calls. The willShow and operation events are logged during each
    // call, while the didShow events wait for settle() and then arrive together, one per
    // operation, in the order B, C, D, C, A.
    nav->pushViewController(b, true);
    nav->pushViewController(c, true);
    nav->pushViewController(d, true);
    EXPECT_EQ(nav->viewControllers().size(), 4u) << "the stack changes at once";
    EXPECT_EQ(nav->popViewController(true), d);
    auto popped = nav->popToRootViewController(true);
    // The removed controllers come back in stack order, bottom first, and the whole jump counts as
    // one operation: "pop C->A".
    EXPECT_EQ(popped, (std::vector<std::shared_ptr<ViewController>>{b, c}));
    h().settle();
    // Puts E on top by replacing the list. The expected events end with "didShow A", so the
    // replacement must add none.
    nav->setViewControllers({nav->viewControllers().front(), vc("E")}, false);
    h().settle();
    EXPECT_EQ(*events, (Events{"willShow B", "push A->B", "willShow C", "push B->C", "willShow D", "push C->D",
                               "willShow C", "pop D->C", "willShow A", "pop C->A", "didShow B", "didShow C",
                               "didShow D", "didShow C", "didShow A"}));
    EXPECT_EQ(nav->topViewController()->typeName(), "LoggingController");
    EXPECT_EQ(b->navigationController(), nullptr) << "a popped controller has left the stack";
}

TEST_F(ControllerTest, APoppedControllerIsReleasedAndItsDestructorSeesTheStackLeft) {
    // Logs the depth of the stack at the moment of its own destruction. A derived destructor's
    // body runs before its base's, so "stack 1" comes ahead of "W released".
    struct Watcher : LoggingController {
        using LoggingController::LoggingController;
        // Weak, because the stack owns this controller; a strong pointer back would form a cycle
        // and neither would be released.
        std::weak_ptr<NavigationController> nav;
        ~Watcher() override {
            if (auto n = nav.lock()) log2->push_back("stack " + std::to_string(n->viewControllers().size()));
        }
        std::shared_ptr<Events> log2;
    };
    auto nav = make<NavigationController>(vc("A"));
    h().setRoot(nav);
    auto w = make<Watcher>("W", log);
    w->nav = nav;
    // Must be set before the watcher can be destroyed with the stack still alive, as the
    // destructor uses it without a null check.
    w->log2 = log;
    nav->pushViewController(w, false);
    w.reset();
    h().settle();
    take();
    nav->popViewController(false);
    h().settle();
    // "stack 1" shows that W had already left the stack, with only A remaining, when its
    // destructor ran.
    EXPECT_EQ(take(),
              (Events{"W willDisappear", "A willAppear", "W didDisappear", "stack 1", "W released", "A didAppear"}));
}

struct TabDelegate : TabBarControllerDelegate {
    std::shared_ptr<Events> log;
    void didSelect(TabBarController&, ViewController& c) override {
        // As in NavDelegate, the unchecked cast requires that each tab is a LoggingController.
        log->push_back("didSelect " + static_cast<LoggingController&>(c).name());
    }
};

TEST_F(ControllerTest, TheTabDelegateHearsOfTheInitialSelectionOnceInTheNextTurnButNotOfCodeSelections) {
    auto tabs = make<TabBarController>();
    auto delegate = std::make_shared<TabDelegate>();
    auto events = std::make_shared<Events>();
    delegate->log = events;
    tabs->setDelegate(delegate);
    tabs->setViewControllers({vc("T1"), vc("T2"), vc("T3")});
    h().window()->setRootViewController(tabs);
    EXPECT_TRUE(events->empty());
    h().runTurn();
    EXPECT_EQ(*events, (Events{"didSelect T1"}));
    h().settle();
    tabs->setSelectedIndex(2);
    h().settle();
    // The count is still 1, so selecting index 2 from code was not reported.
    EXPECT_EQ(events->size(), 1u);
    // T3, selected at index 2, sits at index 1 of the new pair. The selection moves with it, and
    // replacing the list does reach the delegate, whose last event names T3.
    tabs->setViewControllers({vc("U1"), tabs->viewControllers()[2]});
    h().settle();
    EXPECT_EQ(events->back(), "didSelect T3") << "the selection follows its controller";
    EXPECT_EQ(tabs->selectedIndex(), 1);
}

TEST_F(ControllerTest, ATabIsAsWideAsItsTitleAndTheRowIsCentred) {
    auto tabs = showTabs({titled("TV"), titled("Channels & Categories")});
    const Rect first = tabs->tabItemView(0)->frameInWindow();
    const Rect second = tabs->tabItemView(1)->frameInWindow();
    // The long title and the platter's insets (12 the renderer keeps, and more) fit; a short title keeps the least.
    EXPECT_GE(second.width(), tabTitleWidth("Channels & Categories") + 2 * 12);
    // "TV" gets exactly the minimum width of 120, not a width derived from its text.
    EXPECT_EQ(first.width(), 120);
    EXPECT_EQ(second.minX() - first.maxX(), 8);
    EXPECT_DOUBLE_EQ(first.minX(), 1920 - second.maxX()) << "the row is centred";
}

TEST_F(ControllerTest, AnAdultsTabsLeaveTheBandsTopRightCornerToTheAppsLogo) {
    // An adult's tabs, the profile's own last with its 48-point avatar; an app's logo takes the band's top right
    // corner (225 wide, 30 in from the edge), and the row keeps a clear gap from it.
    std::vector<std::shared_ptr<ViewController>> controllers;
    for (const char* title : {"Home", "Search", "Watch Live", "Channels & Categories", "JEX Wumbly", "Alex"})
        controllers.push_back(titled(title));
    // Set before showTabs(), so the first layout already makes room for the image.
    controllers.back()->tabBarItem().image = Image::withSize({48, 48});
    auto tabs = showTabs(controllers);
    const Rect last = tabs->tabItemView(static_cast<int>(controllers.size()) - 1)->frameInWindow();
    // The row must end by 1920 - 30 - 225 - 24 = 1641, where 24 is the clear gap. The check below
    // mirrors it on the left, at 30 + 225 + 24 = 279.
    EXPECT_LE(last.maxX(), 1920 - 30 - 225 - 24);
    EXPECT_GE(tabs->tabItemView(0)->frameInWindow().minX(), 30 + 225 + 24) << "and the top left corner alike";
}

TEST_F(ControllerTest, ATabFollowsItsControllersTitleUnlessItsItemHasOne) {
    auto page = titled("Default");
    auto named = vc("Named");
    TabBarItem item;
    item.title = "Robin";
    named->setTabBarItem(item);
    auto tabs = showTabs({page, named});
    // Focus goes to the first tab now, so that the later check can tell an item relabelled in
    // place from one rebuilt, which would have lost focus.
    ASSERT_TRUE(h().focus(tabs->tabItemView(0)));

    page->setTitle(std::string("Loaded"));  // the page's own title, once its content arrived
    named->setTitle(std::string("Settings"));
    const auto screen = h().describe();
    EXPECT_NE(screen.find("TabBarItem \"Loaded\""), std::string::npos) << screen;
    EXPECT_EQ(screen.find("TabBarItem \"Default\""), std::string::npos) << screen;
    EXPECT_NE(screen.find("TabBarItem \"Robin\""), std::string::npos) << "an item title wins: " << screen;
    item.title = "Sky";
    named->setTabBarItem(item);
    EXPECT_NE(h().describe().find("TabBarItem \"Sky\""), std::string::npos) << h().describe();
    EXPECT_EQ(h().focusedItem(), tabs->tabItemView(0)) << "relabelled in place";

    // A tab's image shows after its title: the asset name, else the size.
    item.image = Image::withSize({48, 48}).withName("disc");
    named->setTabBarItem(item);
    EXPECT_NE(h().describe().find("TabBarItem \"Sky\" image=disc"), std::string::npos) << h().describe();
    // Unequal sides show that the width is printed first.
    item.image = Image::withSize({48, 40});
    named->setTabBarItem(item);
    EXPECT_NE(h().describe().find("TabBarItem \"Sky\" image=48x40"), std::string::npos) << h().describe();
}

TEST_F(ControllerTest, ATabWidensForATitleOrImageThatArrivesLaterAndTheRowIsCentredAgain) {
    auto home = titled("Home");
    auto settings = vc("Settings");
    TabBarItem item;
    item.title = "Alex";
    settings->setTabBarItem(item);
    auto tabs = showTabs({home, settings});
    const Rect before = tabs->tabItemView(1)->frameInWindow();

    // The profile's avatar arrives once loaded: the tab now holds it, the gap and the whole title.
    item.image = Image::withSize({48, 48});
    settings->setTabBarItem(item);
    // Read with no turn in between, so the new width must be in effect as soon as the item is set.
    const Rect withImage = tabs->tabItemView(1)->frameInWindow();
    EXPECT_GE(withImage.width(), before.width() + 48);
    // 48 for the image, 12 for the gap, the title, and 12 of inset on each side.
    EXPECT_GE(withImage.width(), 48 + 12 + tabTitleWidth("Alex") + 2 * 12);
    EXPECT_DOUBLE_EQ(tabs->tabItemView(0)->frameInWindow().minX(), 1920 - withImage.maxX()) << "centred again";

    home->setTitle(std::string("Channels & Categories"));  // a page titled once its content arrived
    EXPECT_GT(tabs->tabItemView(0)->frameInWindow().width(), 200);
    // Both frames are read afresh, because widening the first tab moves the second one too.
    EXPECT_DOUBLE_EQ(tabs->tabItemView(0)->frameInWindow().minX(), 1920 - tabs->tabItemView(1)->frameInWindow().maxX());
}

// Alerts -----------------------------------------------------------------------------------------------------------

TEST_F(ControllerTest, AnAlertActionDismissesThenRunsItsHandlerInTheFollowingTurn) {
    auto root = vc("R");
    h().setRoot(root);
    std::vector<std::string> seen;
    auto alert = make<AlertController>(std::string("Sign out?"), std::string("You can sign in again later."));
    alert->addAction(AlertAction::make("Cancel", AlertAction::Style::cancel, [&](AlertAction& a) {
        seen.push_back(a.title() + (root->presentedViewController() ? " while presented" : " after dismissal"));
    }));
    auto ok = AlertAction::make("Sign out", AlertAction::Style::destructive, [&](AlertAction& a) {
        seen.push_back(a.title() + (root->presentedViewController() ? " while presented" : " after dismissal"));
    });
    alert->addAction(ok);
    // The preferred action is the very object added above, which is why it is kept in a local.
    alert->setPreferredAction(ok);
    root->present(alert, true);
    h().settle();
    EXPECT_EQ(h().presentedAlert(), alert);
    EXPECT_EQ(h().focusedItem()->accessibilityLabel(), "Sign out") << "focus starts on the preferred action";

    // The two halves of the press are sent by hand, so that the state can be checked before the
    // next turn: the alert is still up and no handler has run.
    h().pressBegan(PressType::select);
    h().pressEnded(PressType::select);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(root->presentedViewController(), alert);
    h().runTurn();
    EXPECT_EQ(seen, (std::vector<std::string>{"Sign out after dismissal"}));
    EXPECT_EQ(h().presentedAlert(), nullptr);
}

TEST_F(ControllerTest, MenuOnAnAlertChoosesTheCancelActionOrNothing) {
    auto root = vc("R");
    h().setRoot(root);
    // The pass with a cancel action comes first and ends with the alert dismissed, which leaves R
    // free to present the second one.
    for (bool withCancel : {true, false}) {
        std::vector<std::string> chosen;
        auto alert = make<AlertController>(std::string("Oops"), std::nullopt);
        alert->addAction(
            AlertAction::make("OK", AlertAction::Style::defaultStyle, [&](auto& a) { chosen.push_back(a.title()); }));
        if (withCancel)
            alert->addAction(
                AlertAction::make("Back", AlertAction::Style::cancel, [&](auto& a) { chosen.push_back(a.title()); }));
        root->present(alert, false);
        h().settle();
        h().press(PressType::menu);
        if (withCancel) {
            EXPECT_EQ(chosen, (std::vector<std::string>{"Back"}));
            EXPECT_EQ(h().presentedAlert(), nullptr);
        } else {
            EXPECT_TRUE(chosen.empty());
            EXPECT_EQ(h().presentedAlert(), alert) << "menu does nothing without a cancel action";
            // The ignored press must not turn into a request to leave the app either.
            EXPECT_EQ(Application::shared().backgroundRequests(), 0);
            // The alert still works after the ignored press: choosing OK runs its handler.
            EXPECT_TRUE(h().tapAction("OK"));
            EXPECT_EQ(chosen, (std::vector<std::string>{"OK"}));
        }
    }
}

// Views and ownership ----------------------------------------------------------------------------------------------

TEST_F(ControllerTest, UnloadingAViewReloadsItOnTheNextAccess) {
    auto c = vc("C");
    // The second call finds the view loaded and adds no event. Only the call after unloadView()
    // loads again, so three calls give two "C didLoad" events.
    c->view();
    c->view();
    c->unloadView();
    EXPECT_FALSE(c->isViewLoaded());
    c->view();
    EXPECT_EQ(take(), (Events{"C didLoad", "C didLoad"}));
}

TEST_F(ControllerTest, AttachmentsLiveAndDieWithTheirOwner) {
    // The address is the key, not the value; being static, it stays the same and unique for the
    // whole run.
    static const char key = 0;
    auto token = std::make_shared<int>(7);
    std::weak_ptr<int> weakToken = token;
    {
        auto c = vc("C");
        c->setAttachment(&key, token);
        c->view()->setAttachment(&key, std::string("pending"));
        // Leaves the controller's attachment as the sole owner of the integer, so the weak pointer
        // expires only if the attachment goes with the controller.
        token.reset();
        ASSERT_NE(c->attachment<std::shared_ptr<int>>(&key), nullptr);
        // Dereferenced twice: attachment() returns a pointer to the stored shared_ptr, which in
        // turn points to the integer.
        EXPECT_EQ(**c->attachment<std::shared_ptr<int>>(&key), 7);
        EXPECT_EQ(*c->view()->attachment<std::string>(&key), "pending");
        EXPECT_EQ(c->view()->attachment<int>(&key), nullptr) << "another type answers nothing";
    }
    EXPECT_TRUE(weakToken.expired());
}

}  // namespace
}  // namespace ui
