/*
 * Drives a view controller's life: its root view is created on first use, child controllers are
 * linked under it, and appearance, presentation and dismissal move it on and off screen.
 * Presentations and dismissals start from the top of the parent chain, so a nested child acts
 * through its outermost container. Each transition has two halves: the begin half changes state
 * and runs the will-callbacks at once, and the end half runs the did-callbacks from a block queued
 * on the main queue. Strong references run down, to the view, children and presented controller,
 * while the links back up are weak. Many methods call shared_from_this, so a controller must
 * already be owned by a shared_ptr when they run.
 */
#include "ui/toolkit/ViewController.h"

#include <algorithm>
#include <cstdio>

#include "core/Misuse.h"
#include "dispatch/Queue.h"
#include "ui/toolkit/CollectionViewCell.h"
#include "ui/toolkit/FocusEngine.h"
#include "ui/toolkit/NavigationController.h"
#include "ui/toolkit/TabBarController.h"
#include "ui/toolkit/View.h"
#include "ui/toolkit/Window.h"

namespace ui {

ViewController::~ViewController() = default;

// The view ----------------------------------------------------------------------------------------------------------

std::shared_ptr<View> ViewController::view() {
    // While loadView runs, a nested call to view() skips this block and returns whatever is set so
    // far, possibly null, instead of recursing.
    if (!view_ && !loadingView_) {
        detail::requireMainThread("ui::ViewController::view");
        loadingView_ = true;
        loadView();
        // Covers an override of loadView that returns without setting a view.
        if (!view_) setView(make<View>(Screen::main().bounds()));
        // Cleared before viewDidLoad, where view_ is already set, so calling view() from that
        // callback simply returns it.
        loadingView_ = false;
        viewDidLoad();
    }
    return view_;
}

void ViewController::loadView() {
    setView(make<View>(Screen::main().bounds()));
}

void ViewController::setView(std::shared_ptr<View> view) {
    detail::requireMainThread("ui::ViewController::setView");
    // The old view's back-reference is cleared before the new one is linked, so passing the
    // current view again still leaves it linked.
    if (view_) view_->controller_.reset();
    view_ = std::move(view);
    if (view_) view_->controller_ = std::static_pointer_cast<ViewController>(shared_from_this());
}

void ViewController::unloadView() {
    detail::requireMainThread("ui::ViewController::unloadView");
    if (!view_) return;
    // Emptying view_ first means that code run by the removal already sees this controller as
    // having no loaded view. The local keeps the old view alive until its links are cut.
    auto old = std::move(view_);
    view_.reset();
    old->removeFromSuperview();
    old->controller_.reset();
}

// Decides whether the presenter goes through disappearance and reappearance. With overFullScreen
// or blurOverFullScreen the answer is false and the presenter's appearance state stays as it was.
bool ViewController::coversPresenter() const {
    return presentationStyle_ == ModalPresentationStyle::automatic ||
           presentationStyle_ == ModalPresentationStyle::fullScreen;
}

// Containment -------------------------------------------------------------------------------------------------------

void ViewController::addChild(const std::shared_ptr<ViewController>& child) {
    detail::requireMainThread("ui::ViewController::addChild");
    if (!child || child.get() == this || child->parent().get() == this) return;
    // A child has one parent at a time, so moving it first removes it from the old one. Its
    // didMoveToParent(nullptr) therefore runs before willMoveToParent(this).
    if (child->parent()) child->removeFromParent();
    // Runs before the link is made: inside this callback the child's parent() is still null.
    child->willMoveToParent(this);
    children_.push_back(child);
    child->parent_ = std::static_pointer_cast<ViewController>(shared_from_this());
}

void ViewController::removeFromParent() {
    detail::requireMainThread("ui::ViewController::removeFromParent");
    auto p = parent();
    if (!p) return;
    // The parent's list may hold the last owner. Without this reference, the erase could destroy
    // the controller before the lines below use it.
    auto keep = std::static_pointer_cast<ViewController>(shared_from_this());
    auto& list = p->children_;
    list.erase(std::remove(list.begin(), list.end(), keep), list.end());
    parent_.reset();
    didMoveToParent(nullptr);
}

// The search starts at the parent, so a navigation controller asking for its own gets an enclosing
// one or null, never itself.
std::shared_ptr<NavigationController> ViewController::navigationController() const {
    for (auto p = parent(); p; p = p->parent())
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(p)) return nav;
    return nullptr;
}

void ViewController::setTitle(std::optional<std::string> title) {
    detail::requireMainThread("ui::ViewController::setTitle");
    title_ = std::move(title);
    // Looks at the direct parent only; a controller nested deeper inside a tab does not notify the
    // tab bar controller.
    if (auto tabs = std::dynamic_pointer_cast<TabBarController>(parent())) tabs->tabBarItemDidChange();
}

void ViewController::setTabBarItem(TabBarItem item) {
    detail::requireMainThread("ui::ViewController::setTabBarItem");
    tabBarItem_ = std::move(item);
    if (auto tabs = std::dynamic_pointer_cast<TabBarController>(parent())) tabs->tabBarItemDidChange();
}

std::shared_ptr<TabBarController> ViewController::tabBarController() const {
    for (auto p = parent(); p; p = p->parent())
        if (auto tabs = std::dynamic_pointer_cast<TabBarController>(p)) return tabs;
    return nullptr;
}

std::shared_ptr<ViewController> ViewController::topContainer() {
    auto c = std::static_pointer_cast<ViewController>(shared_from_this());
    while (auto p = c->parent()) c = p;
    return c;
}

// Returns a separate list of owning pointers, so appearance callbacks can add or remove children
// while a caller loops over it.
std::vector<std::shared_ptr<ViewController>> ViewController::childrenShowing() const {
    std::vector<std::shared_ptr<ViewController>> out;
    if (!view_) return out;
    for (const auto& child : children_)
        if (child->view_ && child->view_->isDescendant(*view_)) out.push_back(child);
    return out;
}

// Appearance --------------------------------------------------------------------------------------------------------

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    // Callbacks below may drop the last outside owner, so this reference holds the controller
    // until the method returns.
    auto keep = std::static_pointer_cast<ViewController>(shared_from_this());
    if (appearing) {
        // Repeating a direction does nothing, but reversing one midway is allowed. For example,
        // begin(true), begin(false), then two ends give will-appear, will-disappear and
        // did-disappear; did-appear is skipped because the state was already disappearing at the
        // first end.
        if (appearance_ == AppearanceState::appearing || appearance_ == AppearanceState::appeared) return;
        // Loads the view while the state is still unchanged, so viewDidLoad comes before
        // viewWillAppear.
        view();
        appearance_ = AppearanceState::appearing;
        viewWillAppear(animated);
    } else {
        if (appearance_ == AppearanceState::disappearing || appearance_ == AppearanceState::disappeared) return;
        appearance_ = AppearanceState::disappearing;
        viewWillDisappear(animated);
    }
    // The children are collected after this controller's own callback, so one whose view was added
    // there is included. Each child applies the same repeat check.
    for (const auto& child : childrenShowing()) child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition() {
    auto keep = std::static_pointer_cast<ViewController>(shared_from_this());
    if (appearance_ == AppearanceState::appearing) {
        appearance_ = AppearanceState::appeared;
        viewDidAppear(false);
    } else if (appearance_ == AppearanceState::disappearing) {
        appearance_ = AppearanceState::disappeared;
        viewDidDisappear(false);
    }
    // Forwarded even when this controller had no transition open; a child acts only if its own
    // state is appearing or disappearing.
    for (const auto& child : childrenShowing()) child->endAppearanceTransition();
}

void ViewController::runAppearanceTransition(bool appearing, bool animated) {
    beginAppearanceTransition(appearing, animated);
    dispatch::Queue::main().async(
        [self = std::static_pointer_cast<ViewController>(shared_from_this())] { self->endAppearanceTransition(); });
}

void ViewController::rememberFocusBeforeTransition() {
    auto window = focusWindow();
    auto focused = window ? window->focusSystem().focusedView() : nullptr;
    focusBeforeTransition_ = focused;
    focusCellsBeforeTransition_.clear();
    // Starts at the focused view itself and climbs to the root, so nested cells are all recorded,
    // innermost first.
    for (View* v = focused.get(); v; v = v->superviewRaw())
        if (auto* cell = dynamic_cast<CollectionReusableView*>(v))
            focusCellsBeforeTransition_.emplace_back(std::static_pointer_cast<View>(cell->shared_from_this()),
                                                     cell->displayedIndexPath());
}

std::shared_ptr<View> ViewController::focusToRestore() const {
    if (!restoresFocus_) return nullptr;
    auto view = focusBeforeTransition_.lock();
    // Only a view still inside this controller's view: what it showed, not what covered it.
    if (!view || !view_ || !view->isDescendant(*view_)) return nullptr;
    // A cell reloaded or reused meanwhile shows another item: the screen's preferred focus decides instead.
    for (const auto& [weakCell, indexPath] : focusCellsBeforeTransition_) {
        // Each recorded cell must still exist, still contain the view and still show its old index
        // path. A cell that showed item 3 and now shows item 7 yields null. With no recorded cells
        // the loop is skipped and the view is returned.
        auto cell = std::dynamic_pointer_cast<CollectionReusableView>(weakCell.lock());
        if (!cell || !view->isDescendant(*cell) || cell->displayedIndexPath() != indexPath) return nullptr;
    }
    return view;
}

// Presentation ------------------------------------------------------------------------------------------------------

std::vector<RefusedPresentation>& ViewController::refusedPresentations() {
    static std::vector<RefusedPresentation> list;
    return list;
}

std::vector<std::shared_ptr<ViewController>> ViewController::presentedChain() {
    std::vector<std::shared_ptr<ViewController>> chain;
    for (auto c = std::static_pointer_cast<ViewController>(shared_from_this()); c; c = c->presented_)
        chain.push_back(c);
    return chain;
}

void ViewController::present(const std::shared_ptr<ViewController>& controller, bool animated,
                             std::function<void()> completion) {
    detail::requireMainThread("ui::ViewController::present");
    auto container = topContainer();
    // Every refusal leaves the presentation state alone, adds a record and prints a line; the
    // completion is not called.
    auto refuse = [&](const std::string& reason) {
        const std::string presented = controller ? controller->typeName() : "nothing";
        refusedPresentations().push_back({container->typeName(), presented, reason});
        std::fprintf(stderr, "ui: %s cannot present %s: %s\n", container->typeName().c_str(), presented.c_str(),
                     reason.c_str());
    };
    if (!controller || controller == container) return refuse("nothing to present");
    auto window = container->focusWindow();
    if (!window) return refuse("it is not in a window");
    if (container->presented_) return refuse("it is already presenting " + container->presented_->typeName());
    // A controller counts as on screen if it has a live presenter, a parent, or a view inside a
    // window.
    if (!controller->presenting_.expired() || controller->parent() || controller->focusWindow())
        return refuse("the controller is already on screen");

    auto view = controller->view();
    container->presented_ = controller;
    controller->presenting_ = container;
    controller->window_ = window;
    view->setFrame(window->bounds());
    const bool covers = controller->coversPresenter();
    // Must come before the new view is added and focus is reset, while the focused view is still
    // the presenter's.
    container->rememberFocusBeforeTransition();
    if (covers) container->beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);
    window->addSubview(view);
    window->focusSystem().setNeedsReset();
    // The block owns both controllers until the transition ends, and runs the completion after the
    // did-callbacks.
    dispatch::Queue::main().async([container, controller, covers, completion = std::move(completion)] {
        if (covers) container->endAppearanceTransition();
        controller->endAppearanceTransition();
        if (completion) completion();
    });
}

void ViewController::dismiss(bool animated, std::function<void()> completion) {
    detail::requireMainThread("ui::ViewController::dismiss");
    auto container = topContainer();
    std::shared_ptr<ViewController> target;
    std::shared_ptr<ViewController> presenter;
    // Suppose A presents B and B presents C. Called on A, this removes B together with C; called
    // on B or on C, it removes only C.
    if (container->presented_) {
        target = container->presented_;
        presenter = container;
    } else if (auto p = container->presenting_.lock()) {
        target = container;
        presenter = p;
    } else {
        if (completion) completion();
        return;
    }
    // Stored on the target, so a second dismiss in the meantime adds its completion to the pending
    // dismissal instead of starting another.
    if (completion) target->dismissCompletions_.push_back(std::move(completion));
    if (target->beingDismissed_) return;
    target->beingDismissed_ = true;
    auto chain = target->presentedChain();
    // Topmost first, so an upper controller starts disappearing before the one beneath it.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->beginAppearanceTransition(false, animated);
    if (target->coversPresenter()) presenter->beginAppearanceTransition(true, animated);
    // Mutable so the captures can be moved out; otherwise the block would keep both controllers
    // alive while the completions run.
    dispatch::Queue::main().async([presenter, target, animated]() mutable {
        finishDismissal(std::move(presenter), std::move(target), animated);
    });
}

void ViewController::finishDismissal(std::shared_ptr<ViewController> presenter, std::shared_ptr<ViewController> target,
                                     bool) {
    if (presenter->presented_ != target) return;  // already gone (the window's root changed)
    auto chain = target->presentedChain();
    // Read now because the loop below clears window_, and the focus reset still needs the window.
    auto window = target->window_.lock();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if ((*it)->view_) (*it)->view_->removeFromSuperview();
    presenter->presented_.reset();
    for (auto& c : chain) {
        c->presented_.reset();
        c->presenting_.reset();
        c->window_.reset();
        c->beingDismissed_ = false;
    }
    // The links are already cleared, so a did-callback sees the presenter as free to present
    // again.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->endAppearanceTransition();
    // If the presenter was never covered, its state is not in transition and it gets no callback
    // of its own.
    presenter->endAppearanceTransition();
    if (window) {
        if (presenter->restoresFocusAfterTransition())
            window->focusSystem().setNeedsReset(
                [weak = std::weak_ptr<ViewController>(presenter)]() -> std::shared_ptr<View> {
                    auto uncovered = weak.lock();
                    return uncovered ? uncovered->focusToRestore() : nullptr;
                });
        else
            window->focusSystem().setNeedsReset();
    }
    // Completions move to a local and the controller references are released first, so a dismissed
    // controller with no other owner is gone before they run.
    auto completions = std::move(target->dismissCompletions_);
    target->dismissCompletions_.clear();
    chain.clear();
    target.reset();
    presenter.reset();
    for (auto& completion : completions) completion();
}

std::shared_ptr<ViewController> ViewController::presentedViewController() const {
    const ViewController* c = this;
    while (auto p = c->parent()) c = p.get();
    return c->presented_;
}

std::shared_ptr<ViewController> ViewController::presentingViewController() const {
    const ViewController* c = this;
    while (auto p = c->parent()) c = p.get();
    return c->presenting_.lock();
}

// Focus and responders ----------------------------------------------------------------------------------------------

std::vector<std::shared_ptr<FocusEnvironment>> ViewController::preferredFocusEnvironments() const {
    // Answers with an empty list instead of calling view(), so a focus query never triggers
    // loading.
    if (!view_) return {};
    return {view_};
}

// Prefers the view's real place in the tree, then the parent controller, and falls back to the
// window when neither exists.
std::shared_ptr<FocusEnvironment> ViewController::parentFocusEnvironment() const {
    if (view_ && view_->superview()) return view_->superview();
    if (auto p = parent()) return p;
    return window_.lock();
}

// Relies on the view's actual attachment, not window_, so a loaded view outside any window gives
// null. present uses this to refuse.
std::shared_ptr<Window> ViewController::focusWindow() const {
    if (view_ && view_->windowRaw()) return view_->window();
    return nullptr;
}

std::shared_ptr<Responder> ViewController::nextResponder() const {
    if (view_ && view_->superview()) return view_->superview();
    if (auto p = parent()) return p;
    return window_.lock();
}

}  // namespace ui
