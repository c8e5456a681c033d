#pragma once
// A navigation stack. The stack changes at once; the top controller's view is the only one in the container's
// view. The delegate (weak) is asked synchronously: `willShow`, then `animationControllerFor` on every push (push)
// and every pop (pop; `from` = the controller leaving the top, `to` = the new top), once for `popToRoot` and
// `popTo`; `didShow` follows at the end of the transition (next turn). `setViewControllers` never asks it.
#include <memory>
#include <vector>

#include "ui/toolkit/ViewController.h"

namespace ui {

class NavigationController;

enum class NavigationOperation { none, push, pop };

class NavigationControllerDelegate {
public:
    virtual ~NavigationControllerDelegate() = default;
    virtual void willShow(NavigationController&, ViewController&, bool animated) { (void)animated; }
    virtual void didShow(NavigationController&, ViewController&, bool animated) { (void)animated; }
    /// A custom transition object, or null for the default; only asked, never run.
    virtual std::shared_ptr<void> animationControllerFor(NavigationController&, NavigationOperation,
                                                         ViewController& from, ViewController& to) {
        (void)from;
        (void)to;
        return nullptr;
    }
};

class NavigationController : public ViewController {
public:
    NavigationController() = default;
    explicit NavigationController(std::shared_ptr<ViewController> root) : initialRoot_(std::move(root)) {}
    void setUp() override;
    std::string typeName() const override { return "NavigationController"; }

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
    std::shared_ptr<ViewController> topViewController() const { return stack_.empty() ? nullptr : stack_.back(); }
    /// What the navigation controller presents, else the top.
    std::shared_ptr<ViewController> visibleViewController() const;

    virtual void pushViewController(const std::shared_ptr<ViewController>& controller, bool animated);
    /// Pops the top (not the root); answers it.
    virtual std::shared_ptr<ViewController> popViewController(bool animated);
    virtual std::vector<std::shared_ptr<ViewController>> popToRootViewController(bool animated);
    virtual std::vector<std::shared_ptr<ViewController>> popToViewController(const std::shared_ptr<ViewController>& c,
                                                                             bool animated);
    virtual void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated);

    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated = false) {
        (void)animated;
        barHidden_ = hidden;
    }
    std::shared_ptr<NavigationControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<NavigationControllerDelegate>& d) {
        detail::requireMainThread("ui::NavigationController::setDelegate");
        delegate_ = d;
    }

    void loadView() override;
    std::vector<std::shared_ptr<FocusEnvironment>> preferredFocusEnvironments() const override;

private:
    /// Shows `next` as the top (views, appearance, focus); `operation` tells the delegate, when not none.
    void transition(const std::shared_ptr<ViewController>& previousTop, NavigationOperation operation, bool animated);

    std::shared_ptr<ViewController> initialRoot_;
    std::vector<std::shared_ptr<ViewController>> stack_;
    std::weak_ptr<NavigationControllerDelegate> delegate_;
    bool barHidden_ = false;
};

}  // namespace ui
