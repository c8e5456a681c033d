#pragma once
// View controllers: the lazily loaded root view, containment, appearance callbacks, presentation and dismissal.
//
// Ownership: a controller owns its root view; it is owned by its parent, its container (navigation stack, tab
// bar), the controller that presents it, or the window whose root it is. Back-references are weak, so a controller
// is destroyed when its last owner lets go.
//
// Appearance: `viewWillAppear` runs synchronously when the view is about to enter a window (root, push,
// presentation, tab selection, or the view added under a visible parent), `viewDidAppear` at the end of the
// transition, in the next turn; disappearance mirrors it; parents forward to their children.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/graphics/Geometry.h"
#include "ui/graphics/Image.h"
#include "ui/toolkit/FocusEnvironment.h"
#include "ui/toolkit/Responder.h"

namespace ui {

class View;
class Window;
class NavigationController;
class TabBarController;

enum class ModalPresentationStyle { automatic, fullScreen, overFullScreen, blurOverFullScreen };

struct TabBarItem {
    std::string title;
    std::optional<Image> image;
    std::optional<Image> selectedImage;
    int tag = 0;
    std::optional<std::string> accessibilityIdentifier;
};

/// A presentation that was refused (recorded for tests, and printed as a diagnostic line).
struct RefusedPresentation {
    std::string presenter;
    std::string presented;
    std::string reason;
};

class ViewController : public Responder, public FocusEnvironment {
public:
    ViewController() = default;
    ~ViewController() override;

    /// The class name `describe` prints (`@Name`); subclasses return their own.
    virtual std::string typeName() const { return "ViewController"; }

    // The view ---------------------------------------------------------------------------------------------
    /// Loads on first access: `loadView`, then `viewDidLoad`.
    std::shared_ptr<View> view();
    View* viewIfLoaded() const { return view_.get(); }
    bool isViewLoaded() const { return view_ != nullptr; }
    /// Drops the view; the next access loads it again (and runs `viewDidLoad` again).
    void unloadView();
    /// Sets the root view (from `loadView`).
    void setView(std::shared_ptr<View> view);
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { (void)animated; }
    virtual void viewDidAppear(bool animated) { (void)animated; }
    virtual void viewWillDisappear(bool animated) { (void)animated; }
    virtual void viewDidDisappear(bool animated) { (void)animated; }
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    virtual void didReceiveMemoryWarning() {}
    /// The controller just became a window's root (the window's appearance callbacks follow).
    virtual void didBecomeWindowRoot() {}
    enum class AppearanceState { disappeared, appearing, appeared, disappearing };
    AppearanceState appearanceState() const { return appearance_; }
    /// Whether the view is in a window and has (or is about to have) appeared.
    bool isVisible() const {
        return appearance_ == AppearanceState::appeared || appearance_ == AppearanceState::appearing;
    }

    const std::optional<std::string>& title() const { return title_; }
    /// Sets the title; a tab bar controller holding this one as a tab lays its row out again for it.
    virtual void setTitle(std::optional<std::string> title);
    TabBarItem& tabBarItem() { return tabBarItem_; }
    const TabBarItem& tabBarItem() const { return tabBarItem_; }
    /// Sets the tab's title and images; the tab bar lays its row out again for them (an avatar loaded later).
    void setTabBarItem(TabBarItem item);
    ModalPresentationStyle modalPresentationStyle() const { return presentationStyle_; }
    void setModalPresentationStyle(ModalPresentationStyle style) {
        detail::requireMainThread("ui::ViewController::setModalPresentationStyle");
        presentationStyle_ = style;
    }
    /// Whether presenting this controller covers the presenter (full screen) or leaves it visible behind.
    bool coversPresenter() const;
    virtual std::shared_ptr<View> inputAccessoryView() const { return nullptr; }

    // Containment ------------------------------------------------------------------------------------------
    /// Adds a child (calls `willMove(toParent:)`; the caller adds its view and calls `didMove`).
    void addChild(const std::shared_ptr<ViewController>& child);
    /// Leaves the parent (the caller called `willMove(nullptr)` and removed the view).
    void removeFromParent();
    virtual void willMoveToParent(ViewController* parent) { (void)parent; }
    virtual void didMoveToParent(ViewController* parent) { (void)parent; }
    const std::vector<std::shared_ptr<ViewController>>& children() const { return children_; }
    std::shared_ptr<ViewController> parent() const { return parent_.lock(); }
    std::shared_ptr<NavigationController> navigationController() const;
    std::shared_ptr<TabBarController> tabBarController() const;
    /// The top-most ancestor (this one when it has no parent): the controller presentations belong to.
    std::shared_ptr<ViewController> topContainer();

    // Presentation -----------------------------------------------------------------------------------------
    /// Presents `controller` from this controller's top container. Refused (a diagnostic line, no completion, a
    /// record) when that container already presents or is not in a window. State changes at once; did-appear and
    /// then the completion run in the next turn.
    virtual void present(const std::shared_ptr<ViewController>& controller, bool animated,
                         std::function<void()> completion = {});
    /// Dismisses what the top container presents (and everything above it), else the container itself when it
    /// was presented, else nothing (the completion runs at once). The dismissal takes effect in the next turn.
    virtual void dismiss(bool animated, std::function<void()> completion = {});
    /// What this controller's top container presents (still answered while it is being dismissed).
    std::shared_ptr<ViewController> presentedViewController() const;
    /// The container that presented this controller's top container.
    std::shared_ptr<ViewController> presentingViewController() const;
    bool isBeingDismissed() const { return beingDismissed_; }

    // Focus and responders ---------------------------------------------------------------------------------
    /// Default: the root view.
    std::vector<std::shared_ptr<FocusEnvironment>> preferredFocusEnvironments() const override;
    std::shared_ptr<FocusEnvironment> parentFocusEnvironment() const override;
    std::shared_ptr<FocusEnvironment> focusEnvironment() override {
        return std::static_pointer_cast<ViewController>(shared_from_this());
    }
    std::shared_ptr<Window> focusWindow() const override;
    std::shared_ptr<Responder> nextResponder() const override;
    std::shared_ptr<Window> responderWindow() const override { return focusWindow(); }
    /// Whether focus goes back to the view that had it when this controller is uncovered again (the dismissal of
    /// what it presented, a pop back to it), as long as that view can still take focus; true by default.
    bool restoresFocusAfterTransition() const { return restoresFocus_; }
    void setRestoresFocusAfterTransition(bool restores) { restoresFocus_ = restores; }

    // Appearance plumbing (containers and the window drive it) ----------------------------------------------
    /// Starts appearing or disappearing (runs will-appear/disappear here and in the children showing).
    void beginAppearanceTransition(bool appearing, bool animated);
    /// Ends the transition begun (did-appear/disappear here and in the children).
    void endAppearanceTransition();
    /// Begins now and ends in the next turn.
    void runAppearanceTransition(bool appearing, bool animated);
    /// Before this controller is covered (it presents, or another is pushed over it): remembers the focused view.
    void rememberFocusBeforeTransition();
    /// When it is uncovered again: the view to give focus back to, when it restores focus.
    std::shared_ptr<View> focusToRestore() const;

    /// Presentations refused so far in this process, oldest first (tests clear it).
    static std::vector<RefusedPresentation>& refusedPresentations();

protected:
    /// Children whose views sit inside this controller's view (they follow its appearance).
    std::vector<std::shared_ptr<ViewController>> childrenShowing() const;

private:
    friend class View;
    friend class Window;
    static void finishDismissal(std::shared_ptr<ViewController> presenter, std::shared_ptr<ViewController> target,
                                bool animated);
    /// This controller and the ones presented above it, bottom first.
    std::vector<std::shared_ptr<ViewController>> presentedChain();

    std::shared_ptr<View> view_;
    std::optional<std::string> title_;
    TabBarItem tabBarItem_;
    ModalPresentationStyle presentationStyle_ = ModalPresentationStyle::automatic;
    AppearanceState appearance_ = AppearanceState::disappeared;
    bool loadingView_ = false;

    std::vector<std::shared_ptr<ViewController>> children_;
    std::weak_ptr<ViewController> parent_;

    std::shared_ptr<ViewController> presented_;
    std::weak_ptr<ViewController> presenting_;
    bool beingDismissed_ = false;
    bool restoresFocus_ = true;
    std::weak_ptr<View> focusBeforeTransition_;
    /// The cells (reusable views) around that view and the index paths they showed: a cell reused for another item
    /// since is not given focus back.
    std::vector<std::pair<std::weak_ptr<View>, std::optional<IndexPath>>> focusCellsBeforeTransition_;
    std::vector<std::function<void()>> dismissCompletions_;
    std::weak_ptr<Window> window_;  // set for a window's root and presented controllers
};

}  // namespace ui
