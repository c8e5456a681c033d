/*
 * Keeps a stack of child view controllers and shows the view of the last one inside its own.
 * Pushing, popping and replacing edit the stack first, then hand the former top to one shared step
 * that swaps views, resets focus and tells the delegate. Parent callbacks are split around that
 * step: leaving controllers hear willMoveToParent before it and are removed after it, while
 * arriving ones are added before it and get didMoveToParent after it. While no view is loaded the
 * swap is skipped, and loadView later installs whichever controller is on top.
 */
#include "ui/toolkit/NavigationController.h"

#include <algorithm>

#include "dispatch/Queue.h"
#include "ui/toolkit/FocusEngine.h"
#include "ui/toolkit/View.h"
#include "ui/toolkit/Window.h"

namespace ui {

// The root given to the constructor is adopted here, since shared_from_this works only after
// construction. No transition runs, so the delegate hears nothing of it.
void NavigationController::setUp() {
    ViewController::setUp();
    if (initialRoot_) {
        auto root = std::move(initialRoot_);
        initialRoot_.reset();
        addChild(root);
        stack_.push_back(root);
        root->didMoveToParent(this);
    }
}

void NavigationController::loadView() {
    setView(make<View>(Screen::main().bounds()));
    if (auto top = topViewController()) {
        auto v = top->view();
        v->setFrame(view()->bounds());
        v->setAutoresizingMask(Autoresizing::flexibleWidth | Autoresizing::flexibleHeight);
        viewIfLoaded()->addSubview(v);
    }
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
    if (auto presented = presentedViewController()) return presented;
    return topViewController();
}

std::vector<std::shared_ptr<FocusEnvironment>> NavigationController::preferredFocusEnvironments() const {
    if (auto top = topViewController()) return {top};
    return ViewController::preferredFocusEnvironments();
}

void NavigationController::transition(const std::shared_ptr<ViewController>& previousTop, NavigationOperation operation,
                                      bool animated) {
    auto top = topViewController();
    auto d = delegate();
    if (d && operation != NavigationOperation::none && top) {
        d->willShow(*this, *top, animated);
        if (previousTop) d->animationControllerFor(*this, operation, *previousTop, *top);
    }
    // Asking viewIfLoaded avoids loading the container just to swap views. The superview check
    // leaves the former top's view alone if it sits elsewhere.
    if (View* container = viewIfLoaded()) {
        // The leaving view goes first (it disappears), then the new top's view comes in (it appears).
        if (previousTop && previousTop != top && previousTop->viewIfLoaded() &&
            previousTop->viewIfLoaded()->superviewRaw() == container)
            previousTop->view()->removeFromSuperview();
        if (top) {
            auto v = top->view();
            // When setViewControllers keeps the same top, its view is already in place and must
            // not leave and reappear.
            if (v->superviewRaw() != container) {
                v->setFrame(container->bounds());
                v->setAutoresizingMask(Autoresizing::flexibleWidth | Autoresizing::flexibleHeight);
                container->addSubview(v);
            }
        }
        if (auto w = container->window()) {
            // The closure holds the uncovered controller weakly, so a waiting reset does not keep
            // it alive; null is answered once it is gone.
            if (operation == NavigationOperation::pop && top && top->restoresFocusAfterTransition())
                w->focusSystem().setNeedsReset([weak = std::weak_ptr<ViewController>(top)]() -> std::shared_ptr<View> {
                    auto uncovered = weak.lock();
                    return uncovered ? uncovered->focusToRestore() : nullptr;
                });
            else
                w->focusSystem().setNeedsReset();
        }
    }
    if (d && operation != NavigationOperation::none && top) {
        std::weak_ptr<NavigationController> weakSelf =
            std::static_pointer_cast<NavigationController>(shared_from_this());
        std::weak_ptr<ViewController> weakTop = top;
        // Queued so that the caller finishes its parent callbacks first. The delegate is read
        // again when the block runs, so one set in the meantime gets the call; nothing is sent if
        // either controller is gone.
        dispatch::Queue::main().async([weakSelf, weakTop, animated] {
            auto self = weakSelf.lock();
            auto shown = weakTop.lock();
            if (!self || !shown) return;
            if (auto delegate = self->delegate()) delegate->didShow(*self, *shown, animated);
        });
    }
}

void NavigationController::pushViewController(const std::shared_ptr<ViewController>& controller, bool animated) {
    detail::requireMainThread("ui::NavigationController::pushViewController");
    // A controller may stand in the stack once; null or a repeat is ignored without a delegate
    // call.
    if (!controller || std::find(stack_.begin(), stack_.end(), controller) != stack_.end()) return;
    auto previous = topViewController();
    // Focus is noted before the transition takes the old top's view out of the container.
    if (previous) previous->rememberFocusBeforeTransition();
    addChild(controller);
    stack_.push_back(controller);
    transition(previous, NavigationOperation::push, animated);
    controller->didMoveToParent(this);
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated) {
    detail::requireMainThread("ui::NavigationController::popViewController");
    if (stack_.size() < 2) return nullptr;
    auto popped = stack_.back();
    stack_.pop_back();
    popped->willMoveToParent(nullptr);
    transition(popped, NavigationOperation::pop, animated);
    popped->removeFromParent();
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(
    const std::shared_ptr<ViewController>& target, bool animated) {
    detail::requireMainThread("ui::NavigationController::popToViewController");
    auto it = std::find(stack_.begin(), stack_.end(), target);
    // Nothing is popped when the target is absent or already on top. With A, B, C, D and target B,
    // popped is C, D, the stack keeps A, B, and one transition leads from D to B.
    if (it == stack_.end() || it + 1 == stack_.end()) return {};
    std::vector<std::shared_ptr<ViewController>> popped(it + 1, stack_.end());
    auto previous = stack_.back();
    stack_.erase(it + 1, stack_.end());
    for (auto& c : popped) c->willMoveToParent(nullptr);
    transition(previous, NavigationOperation::pop, animated);
    for (auto& c : popped) c->removeFromParent();
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewController(bool animated) {
    if (stack_.empty()) return {};
    return popToViewController(stack_.front(), animated);
}

// Nulls and repeats are dropped, keeping the first occurrence. Replacing A, B with B, C, B gives
// B, C: A leaves, C is added, B keeps its parent, and the transition goes from B to C.
void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated) {
    detail::requireMainThread("ui::NavigationController::setViewControllers");
    auto previous = topViewController();
    auto old = std::move(stack_);
    stack_.clear();
    for (auto& c : controllers) {
        if (!c || std::find(stack_.begin(), stack_.end(), c) != stack_.end()) continue;
        stack_.push_back(c);
    }
    for (auto& c : old)
        if (std::find(stack_.begin(), stack_.end(), c) == stack_.end()) c->willMoveToParent(nullptr);
    for (auto& c : stack_)
        if (c->parent().get() != this) addChild(c);
    transition(previous, NavigationOperation::none, animated);
    for (auto& c : old)
        if (std::find(stack_.begin(), stack_.end(), c) == stack_.end()) c->removeFromParent();
    for (auto& c : stack_)
        if (std::find(old.begin(), old.end(), c) == old.end()) c->didMoveToParent(this);
}

}  // namespace ui
