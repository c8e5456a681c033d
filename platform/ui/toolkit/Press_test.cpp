/*
 * Tests the route of a remote press: tap recognizers come first, then the responders from the
 * focused view outwards, and at the end of the chain a menu press goes back or leaves the app.
 * Logging subclasses write to one shared list, so the expected order can be compared across views
 * and controllers. The fixture resets the shared application before every test, since the tests
 * read its state and its count of background requests.
 */
#include <gtest/gtest.h>

#include "ui/toolkit/Application.h"
#include "ui/toolkit/Control.h"
#include "ui/toolkit/GestureRecognizer.h"
#include "ui/toolkit/NavigationController.h"
#include "ui/toolkit/UiTestSupport.h"

namespace ui {
namespace {

using test::Events;
using test::UiTest;

// Wraps a view, control or controller so that it logs a press before handling it. Calling the base
// handler is what lets the press climb further; with consumes set, that call is skipped and the
// climb ends here.
template <class Base>
class Chain : public Base {
public:
    template <class... A>
    explicit Chain(std::shared_ptr<Events> log, std::string name, A&&... a)
        : Base(std::forward<A>(a)...), log_(std::move(log)), name_(std::move(name)) {}
    bool consumes = false;
    void pressesBegan(const Press& p) override {
        log_->push_back(name_ + " began " + toString(p.type));
        if (!consumes) Base::pressesBegan(p);
    }
    void pressesEnded(const Press& p) override {
        log_->push_back(name_ + " ended " + toString(p.type));
        if (!consumes) Base::pressesEnded(p);
    }

private:
    std::shared_ptr<Events> log_;
    std::string name_;
};

class PressTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Application::shared().resetForTesting();
        // Without the reset, the background request made by the last test would carry over into
        // tests that expect a count of zero.
        Application::shared().setKeyWindow(h().window());
    }
    std::shared_ptr<Events> log = std::make_shared<Events>();
};

TEST_F(PressTest, APressClimbsFromTheFocusedViewThroughControllersToTheApplication) {
    auto parent = make<Chain<ViewController>>(log, "Parent");
    h().setRoot(parent);
    auto child = make<Chain<ViewController>>(log, "Child");
    parent->addChild(child);
    auto holder = make<Chain<View>>(log, "Holder", Rect{{0, 0}, {800, 800}});
    parent->view()->addSubview(holder);
    // The child's view hangs in the holder, not directly in the parent's view. A controller
    // follows its own view and precedes that view's superview, which gives the order Leaf, Child,
    // Holder, Parent. The plain views between them log nothing.
    holder->addSubview(child->view());
    child->view()->setFrame({{0, 0}, {800, 800}});
    auto leaf = make<Chain<Control>>(log, "Leaf", Rect{{10, 10}, {100, 100}});
    child->view()->addSubview(leaf);
    h().settle();
    ASSERT_TRUE(h().focus(leaf));
    h().press(PressType::playPause);
    EXPECT_EQ(*log, (Events{"Leaf began playPause", "Child began playPause", "Holder began playPause",
                            "Parent began playPause", "Leaf ended playPause", "Child ended playPause",
                            "Holder ended playPause", "Parent ended playPause"}));
    log->clear();
    // The holder still logs the press but no longer passes it on, so Parent is missing from both
    // the began and the ended entries.
    holder->consumes = true;
    h().press(PressType::menu);
    EXPECT_EQ(*log, (Events{"Leaf began menu", "Child began menu", "Holder began menu", "Leaf ended menu",
                            "Child ended menu", "Holder ended menu"}));
    EXPECT_EQ(Application::shared().backgroundRequests(), 0) << "a consumed menu never reaches the end of the chain";
}

TEST_F(PressTest, TheInnermostTapRecognizerTakesAMatchingPressBeforeTheResponders) {
    auto root = make<ViewController>();
    h().setRoot(root);
    auto outer = make<Chain<View>>(log, "Outer", Rect{{0, 0}, {800, 800}});
    auto leaf = make<Chain<Control>>(log, "Leaf", Rect{{10, 10}, {100, 100}});
    root->view()->addSubview(outer);
    outer->addSubview(leaf);
    // Both recognizers accept playPause, but only the outer one accepts menu, and neither accepts
    // the up arrow. The three presses below thus show the inner one winning, the outer one
    // matching alone, and the responders getting what is left.
    auto outerTap = make<TapGestureRecognizer>(std::vector<PressType>{PressType::menu, PressType::playPause},
                                               [&](TapGestureRecognizer&) { log->push_back("outer tap"); });
    auto innerTap = make<TapGestureRecognizer>(std::vector<PressType>{PressType::playPause},
                                               [&](TapGestureRecognizer&) { log->push_back("inner tap"); });
    outer->addGestureRecognizer(outerTap);
    leaf->addGestureRecognizer(innerTap);
    h().settle();
    ASSERT_TRUE(h().focus(leaf));
    h().press(PressType::playPause);
    h().press(PressType::menu);
    h().press(PressType::upArrow);
    EXPECT_EQ(*log,
              (Events{"inner tap", "outer tap", "Leaf began up", "Outer began up", "Leaf ended up", "Outer ended up"}));
    // A disabled recognizer is passed over, so the same press now goes to the outer one and still
    // does not reach the responders.
    innerTap->setEnabled(false);
    log->clear();
    h().press(PressType::playPause);
    EXPECT_EQ(*log, (Events{"outer tap"}));
}

TEST_F(PressTest, SelectOnAFocusedControlSendsThePrimaryActionOnceAndIsConsumed) {
    auto root = make<ViewController>();
    h().setRoot(root);
    auto button = make<Control>(Rect{{10, 10}, {100, 100}});
    root->view()->addSubview(button);
    int first = 0, replaced = 0, other = 0;
    button->addAction(ControlEvent::primaryActionTriggered, "play", [&](Control&) { ++first; });
    // Adding under an identifier already used for the same event replaces the earlier handler. One
    // select therefore leaves first at 0 and replaced at 1, while other stays 0 because its
    // handler waits for a different event.
    button->addAction(ControlEvent::primaryActionTriggered, "play", [&](Control&) { ++replaced; });
    button->addAction(ControlEvent::valueChanged, "value", [&](Control&) { ++other; });
    EXPECT_EQ(button->actions(ControlEvent::primaryActionTriggered), (std::vector<std::string>{"play"}));
    h().settle();
    ASSERT_TRUE(h().focus(button));
    // Began and ended are sent separately here so that the highlighted state can be seen while the
    // button is held down.
    h().pressBegan(PressType::select);
    EXPECT_EQ(button->state(), ControlState::focused | ControlState::highlighted);
    h().pressEnded(PressType::select);
    EXPECT_EQ(std::make_tuple(first, replaced, other), std::make_tuple(0, 1, 0));
    button->setEnabled(false);
    EXPECT_EQ(button->state(), ControlState::disabled | ControlState::focused)
        << "the engine moves focus at the end of the turn";
    // Settling lets the focus engine react to the disabled button, which clears the focused bit
    // that was still set just before.
    h().settle();
    EXPECT_EQ(button->state(), ControlState::disabled);
    button->removeAction("play");
    EXPECT_TRUE(button->actions(ControlEvent::primaryActionTriggered).empty());
}

TEST_F(PressTest, MenuAtTheEndOfTheChainPopsThenDismissesThenLeavesTheApp) {
    // The root is adopted during make, so the push below brings the stack to two, with a modal on
    // top. Three menu presses then undo one layer at a time: the modal goes while the stack stays
    // at two, the stack drops to one, and finally, with just the root left, the application is
    // sent to the background.
    auto nav = make<NavigationController>(make<ViewController>());
    h().setRoot(nav);
    nav->pushViewController(make<ViewController>(), false);
    h().settle();
    auto modal = make<ViewController>();
    nav->present(modal, false);
    h().settle();

    h().press(PressType::menu);
    EXPECT_EQ(nav->presentedViewController(), nullptr) << "the front-most presented controller goes first";
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    h().press(PressType::menu);
    EXPECT_EQ(nav->viewControllers().size(), 1u) << "then a stack of two pops";
    EXPECT_EQ(Application::shared().backgroundRequests(), 0);
    h().press(PressType::menu);
    EXPECT_EQ(Application::shared().backgroundRequests(), 1) << "then the app goes to the background";
    EXPECT_EQ(Application::shared().state(), Application::State::background);
}

}  // namespace
}  // namespace ui
