/*
 * Implements the window's lifetime, root controller changes, deferred layout and press routing.
 * Windows register themselves weakly in a shared list, and a hook at the end of each main run loop
 * turn walks that list, running pending layout and then pending focus updates. Code that changes
 * the tree therefore only marks work as pending. A press goes through the keyboard, then gesture
 * recognizers, then the responder chain, and stops at the first that takes it.
 */
#include "ui/toolkit/Window.h"

#include <algorithm>
#include <map>

#include "dispatch/Queue.h"
#include "dispatch/RunLoop.h"
#include "ui/toolkit/Application.h"
#include "ui/toolkit/FocusEngine.h"
#include "ui/toolkit/GestureRecognizer.h"
#include "ui/toolkit/Keyboard.h"
#include "ui/toolkit/Layout.h"
#include "ui/toolkit/ViewController.h"

namespace ui {

namespace {
std::vector<std::weak_ptr<Window>>& windowList() {
    static std::vector<std::weak_ptr<Window>> list;
    return list;
}

/// Recognizers that took the began phase of a press, by press type, until its end.
std::map<PressType, std::weak_ptr<GestureRecognizer>>& capturedPresses() {
    // One map serves all windows, so a press type has at most one capturing recognizer at a time.
    static std::map<PressType, std::weak_ptr<GestureRecognizer>> map;
    return map;
}
}  // namespace

std::vector<std::shared_ptr<Window>> allWindows() {
    std::vector<std::shared_ptr<Window>> out;
    auto& list = windowList();
    // Dead windows are cleared out here, on each call. The result holds strong references, so the
    // windows survive the caller's loop even if a callback drops one.
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& w) { return w.expired(); }), list.end());
    for (const auto& w : list)
        if (auto window = w.lock()) out.push_back(window);
    return out;
}

namespace detail {
void installEndOfTurnHooks() {
    // The static's initializer runs once per process, which keeps the hook single however many
    // windows are set up.
    static const int installed = dispatch::RunLoop::main().addEndOfTurnHook([] {
        for (const auto& window : allWindows()) {
            // Layout comes first so that the focus update works with the new frames.
            window->layoutIfPending();
            if (window->focusSystem().hasPending()) window->focusSystem().runPending();
        }
    });
    (void)installed;
}
}  // namespace detail

Window::Window(Rect frame) : View(frame), focus_(std::make_unique<FocusSystem>(*this)) {}

Window::~Window() {
    // The controllers let go first, while the focus system is still there: a view they remove from its superview
    // as they are released tells the focus system that it left.
    root_.reset();
}

// Registration needs `shared_from_this()`, which does not work in a constructor because no shared
// pointer owns the object yet.
void Window::setUp() {
    View::setUp();
    windowList().push_back(std::static_pointer_cast<Window>(shared_from_this()));
    detail::installEndOfTurnHooks();
    window_ = this;
}

void Window::makeKeyAndVisible() {
    detail::requireMainThread("ui::Window::makeKeyAndVisible");
    auto self = std::static_pointer_cast<Window>(shared_from_this());
    Application::shared().setKeyWindow(self);
    setHidden(false);
    // The root's appear callbacks run only on the first call; later calls still make the window
    // key, reset focus and request layout.
    if (!visible_) {
        visible_ = true;
        if (root_) root_->runAppearanceTransition(true, false);
    }
    focus_->setNeedsReset();
    markLayoutPending();
}

bool Window::isKeyWindow() const {
    return Application::shared().keyWindow().get() == this;
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    detail::requireMainThread("ui::Window::setRootViewController");
    auto old = root_;
    if (old == controller) return;
    // Asks for the new view before the old tree is taken apart.
    if (controller) controller->view();
    std::vector<std::shared_ptr<ViewController>> leaving;
    if (old) {
        leaving = old->presentedChain();  // the old root and everything it presents, bottom first
        // Goes from the topmost presented controller down to the old root, and does so while their
        // views are still in the window.
        if (visible_)
            for (auto it = leaving.rbegin(); it != leaving.rend(); ++it) (*it)->beginAppearanceTransition(false, false);
        for (auto it = leaving.rbegin(); it != leaving.rend(); ++it) {
            if ((*it)->view_) (*it)->view_->removeFromSuperview();
        }
        // Cuts the links between the controllers, so none of them still reaches the old chain.
        // `leaving` keeps them alive until their end callbacks have run.
        for (auto& c : leaving) {
            c->presented_.reset();
            c->presenting_.reset();
            c->window_.reset();
            c->beingDismissed_ = false;
        }
    }
    root_ = controller;
    if (controller) {
        controller->window_ = std::static_pointer_cast<Window>(shared_from_this());
        auto view = controller->view();
        view->setFrame(bounds());
        if (visible_) controller->beginAppearanceTransition(true, false);
        // Index 0 puts the root view beneath any other subviews of the window.
        insertSubview(view, 0);
        controller->didBecomeWindowRoot();
    }
    focus_->setNeedsReset();
    if (visible_) {
        // The end callbacks wait for a later main queue task, after the caller has finished. They
        // are queued only for a visible window, matching the begin calls above.
        dispatch::Queue::main().async([leaving = std::move(leaving), controller] {
            for (auto it = leaving.rbegin(); it != leaving.rend(); ++it) (*it)->endAppearanceTransition();
            if (controller) controller->endAppearanceTransition();
        });
    }
}

std::shared_ptr<ViewController> Window::frontMostViewController() const {
    auto c = root_;
    while (c && c->presented_) c = c->presented_;
    return c;
}

std::shared_ptr<View> Window::focusedView() const {
    return focus_->focusedView();
}

std::shared_ptr<Responder> Window::nextResponder() const {
    return Application::sharedPointer();
}

void Window::layoutIfPending() {
    if (!layoutPending_) return;
    // Cleared before the pass, so a layout request made during it stays pending and is not lost.
    layoutPending_ = false;
    layoutView(*this);
}

void Window::sendPress(const Press& press) {
    detail::requireMainThread("ui::Window::sendPress");
    // Handlers may release the window; this reference keeps it alive until the routing is done.
    auto keep = shared_from_this();
    if (press.type == PressType::menu && Keyboard::shared().isVisible()) {
        // The keyboard acts when menu is released, but swallows the other phases too, so no
        // responder sees half a press.
        if (press.phase == PressPhase::ended) Keyboard::shared().handleMenu();
        return;
    }
    if (Keyboard::shared().handlePress(press)) return;  // over the keys while focus is on the edited field
    // Applies waiting focus changes first, so the press reaches the view that should have focus
    // now.
    focus_->runPending();
    auto focused = focusedView();
    auto& captured = capturedPresses();
    if (press.phase == PressPhase::began) {
        // Forgets a capture left by an earlier press of this type that never ended.
        captured.erase(press.type);
        // Searches from the focused view up through its ancestors, trying the last added
        // recognizer of each view first. A match ends the routing, so responders never get this
        // began phase.
        for (View* v = focused.get(); v; v = v->superviewRaw()) {
            for (auto it = v->gestureRecognizers().rbegin(); it != v->gestureRecognizers().rend(); ++it) {
                if ((*it)->isEnabled() && (*it)->accepts(press.type)) {
                    captured[press.type] = *it;
                    return;
                }
            }
        }
    } else if (auto it = captured.find(press.type); it != captured.end()) {
        auto recognizer = it->second.lock();
        // Removed before `recognize()` runs, since its action may send another press. A cancelled
        // press, or one whose recognizer has died, is consumed without any action.
        captured.erase(it);
        if (recognizer && press.phase == PressPhase::ended) recognizer->recognize();
        return;
    }
    std::shared_ptr<Responder> first = focused;
    if (!first) {
        auto front = frontMostViewController();
        if (front)
            first = front;
        else
            first = std::static_pointer_cast<Responder>(shared_from_this());
    }
    switch (press.phase) {
        case PressPhase::began:
            first->pressesBegan(press);
            break;
        case PressPhase::ended:
            first->pressesEnded(press);
            break;
        case PressPhase::cancelled:
            first->pressesCancelled(press);
            break;
    }
}

}  // namespace ui
