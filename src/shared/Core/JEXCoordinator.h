#pragma once
// The coordinator contract: every screen is driven by a coordinator that owns the screen's root view controller,
// loads the screen's data when started and routes the screen's intents by link.
//
// The tree: a coordinator owns its children (`childCoordinators`); a child's `parentCoordinator` is a weak
// reference. A child stays in its parent's list from the moment its screen is shown until its screen leaves a
// navigation stack; then the dismissal chain drops it:
//   JEXNavigationController → the screen's view controller (a `JEXViewControllerDismissable`) → its screen
//   coordinator (`requestDismissalFromDelegate()`) → the coordinator's dismissal `delegate` → `didRequestDismiss`,
//   which removes the child (and with it the child's own subtree).
//
// Routing (the second half of this class): a link is resolved to a screen type, the screen-coordinator table
// builds its coordinator (`JEXScreenCoordinatorTable::instantiate`), the coordinator's root view
// controller is shown (stack replaced, pushed or presented modally; the screen type's preferred presentation wins
// over the caller's), the routing coordinator keeps it as a child, becomes its dismissal delegate and starts it.
// Player links take their own road: an old player two presentation levels above the window's root is dismissed
// first, then the player is presented full screen without animation.
//
// Everything here runs on the main thread; coordinators are owned by `std::shared_ptr` (build them with
// `std::make_shared`): the tree and routing use `shared_from_this()`.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shared/Core/JEXCoordinatorError.h"
#include "shared/Routing/JEXLink.h"
#include "shared/Routing/JEXRoutingPresentType.h"
#include "shared/Routing/JEXScreenType.h"
#include "shared/Routing/JEXScreenTypeResolver.h"
#include "ui/toolkit/ViewController.h"

namespace ui {
class NavigationController;
}

namespace orvio {

class JEXCoordinator;
class JEXScreenCoordinator;

/// A view controller that wants to know when it has left the screen (a navigation stack tells it). Screen view
/// controllers forward the call to their coordinator.
class JEXViewControllerDismissable {
public:
    virtual ~JEXViewControllerDismissable() = default;
    /// `controller` (the adopter itself) has left its navigation stack.
    virtual void didDismissViewController(ui::ViewController& controller) = 0;
};

/// What a coordinator is told when the screen of one of its children has gone. Adopters are owned by
/// `std::shared_ptr` (screen coordinators hold their delegate weakly).
class JEXCoordinatorDismissable {
public:
    virtual ~JEXCoordinatorDismissable() = default;
    /// The child's screen has gone: drop the child.
    virtual void didRequestDismiss(const std::shared_ptr<JEXCoordinator>& coordinator) = 0;
    /// Become the dismissal delegate of `coordinator` (when it accepts one).
    virtual void setAsDismissalDelegate(JEXScreenCoordinator& coordinator) = 0;
};

/// Marks the screen coordinators whose dismissal delegate `setAsDismissalDelegate` sets: home, show, channels and
/// categories, channel, category, player, collection, settings, link-your-TV, player settings, the user-data
/// collections, re-consent, the profile list, the login prompt, the five profile steps and edit profile. The
/// search, watch-live and playlist-detail coordinators do not adopt it: their dismissal chain stops at them.
class JEXAcceptsDismissalDelegate {
public:
    virtual ~JEXAcceptsDismissalDelegate() = default;
};

/// The player screen's view controller as routing sees it: a new player link first removes the old player.
class JEXRemovablePlayer {
public:
    virtual ~JEXRemovablePlayer() = default;
    /// Stops playback and dismisses the player; `completion` runs once it has gone.
    virtual void removePlayerAndDismiss(bool animated, std::function<void()> completion) = 0;
    /// Ends playback and its analytics; the screen stays (whoever takes it away does so next).
    virtual void stopAndClearPlayer() = 0;
};

/// The show page's coordinator as the player road sees it: when a player link resolves to the show page once its
/// query is cut, the show page is told the whole link and plays it itself once it has loaded.
class JEXPresentsPlayerLink {
public:
    virtual ~JEXPresentsPlayerLink() = default;
    virtual void setPresentPlayerLink(const JEXLink& link) = 0;
};

class JEXCoordinator : public JEXScreenTypeResolver,
                       public JEXCoordinatorDismissable,
                       public std::enable_shared_from_this<JEXCoordinator> {
public:
    using Children = std::vector<std::shared_ptr<JEXCoordinator>>;
    using ViewControllers = std::vector<std::shared_ptr<ui::ViewController>>;
    using Completion = std::function<void()>;
    using CoordinatorCompletion = std::function<void(const std::shared_ptr<JEXCoordinator>&)>;

    ~JEXCoordinator() override = default;

    // MARK: Requirements

    /// The view controller that stands for the screen; routing presents, pushes or installs it.
    virtual std::shared_ptr<ui::ViewController> rootViewController() const = 0;
    /// Loads the screen's data and fills the screen; called right after the screen is shown.
    virtual void start() = 0;

    // MARK: The tree

    /// The coordinators this one owns, in the order they were added.
    const Children& childCoordinators() const { return children_; }
    /// Replaces the whole list.
    void setChildCoordinators(Children children) { children_ = std::move(children); }
    /// The coordinator that created this one by routing; none when never set or once it has ended.
    std::shared_ptr<JEXCoordinator> parentCoordinator() const { return parent_.lock(); }
    void setParentCoordinator(const std::shared_ptr<JEXCoordinator>& parent) { parent_ = parent; }

    /// Keeps a new child at the end of the list, unless a child already has the same root view controller (then
    /// the list stays as it was and `child` is not kept). Neither sets the parent nor starts the child.
    void add(const std::shared_ptr<JEXCoordinator>& child);
    /// Drops every occurrence of `child` (by identity); a coordinator that is not a child changes nothing. The
    /// child's parent reference stays as it was.
    void remove(const JEXCoordinator& child);
    /// The same as `remove`.
    void removeChild(const JEXCoordinator& child) { remove(child); }
    /// Drops each given coordinator in turn.
    void remove(const Children& children);
    /// Empties the whole subtree below this coordinator, depth first, bottom level first.
    void removeAllChildCoordinators();
    /// The coordinator of this subtree whose root view controller is `controller`: this one when it is its own
    /// root (its children are not searched), else the match in the last child's subtree that has one; none.
    std::shared_ptr<JEXCoordinator> findCoordinator(const ui::ViewController& controller);
    /// Drops the children whose root view controller is one of `removed`.
    void removeExpiredChildCoordinators(const ViewControllers& removed);
    /// Told the view controllers of a navigation stack that routing is about to replace: their children go first.
    void willReplaceNavViewControllers(const ViewControllers& controllers) {
        removeExpiredChildCoordinators(controllers);
    }

    // MARK: JEXCoordinatorDismissable (defaults)

    /// Removes `coordinator` from the children.
    void didRequestDismiss(const std::shared_ptr<JEXCoordinator>& coordinator) override;
    /// Sets `coordinator`'s dismissal delegate to this one when it adopts `JEXAcceptsDismissalDelegate`; any
    /// other coordinator is left alone.
    void setAsDismissalDelegate(JEXScreenCoordinator& coordinator) override;

    // MARK: Routing

    /// Builds and shows the screen of `link` (resolve, instantiate, parent, show in the screen type's preferred
    /// presentation or `mode`); neither keeps nor starts the new coordinator. `completion` is the showing's.
    RoutingResult route(const JEXLink& link, bool animated, const JEXRoutingPresentType& mode,
                        Completion completion = {});
    /// The same for a link already resolved to `screenType`.
    RoutingResult route(const JEXScreenType& screenType, bool animated, const JEXRoutingPresentType& mode,
                        Completion completion = {});
    /// Shows `controller`: replaces the navigation stack (dropping the children shown in the old stack first;
    /// the mode's own flag animates, `animated` is not used), presents it modally from the root view controller
    /// (wrapped in a new `JEXNavigationController` when asked; `completion` runs when the presentation has
    /// finished), or pushes it. Replacement and push call `completion` at once and fail without a navigation
    /// controller (nothing changes, `completion` is not called). On success the controller's view is loaded.
    std::optional<JEXCoordinatorError> route(const std::shared_ptr<ui::ViewController>& controller, bool animated,
                                             const JEXRoutingPresentType& mode, Completion completion = {});
    /// Keeps the new coordinator of a successful routing and calls `completion` with it; a failure is written to
    /// the console, shown as an alert when `errorMessage` is given, and `completion` gets none.
    void processRoutingResult(RoutingResult result, const std::optional<RoutingErrorMessage>& errorMessage,
                              CoordinatorCompletion completion = {});
    /// Takes `controller` away: pops it when it is the top of a navigation stack of 2 or more (`completion` at
    /// once), otherwise dismisses it modally (`completion` when the dismissal has finished).
    void dismiss(const std::shared_ptr<ui::ViewController>& controller, bool animated = true,
                 Completion completion = {});

    /// Follows a link, taking the player road for player links (then `completion` is never called). False, after
    /// an alert "Unable to perform routing request:\n " + path, when the link resolves to no screen.
    bool performDeeplinkNavigationRouting(const JEXLink& link, bool animated = true,
                                          const JEXRoutingPresentType& mode = JEXRoutingPresentType::navPush(),
                                          CoordinatorCompletion completion = {});
    /// The same for a link its caller has resolved already (`screenType`: the link's screen, or none).
    bool performDeeplinkNavigationRouting(const JEXLink& link, const std::optional<JEXScreenType>& screenType,
                                          bool animated = true,
                                          const JEXRoutingPresentType& mode = JEXRoutingPresentType::navPush(),
                                          CoordinatorCompletion completion = {});
    /// Follows a link to any screen: the new child gets this coordinator as its dismissal delegate, is started,
    /// and is handed to `completion`; a failure shows "Loading Error" and hands none.
    void performStandardNavigationRouting(const JEXLink& link, bool animated = true,
                                          const JEXRoutingPresentType& mode = JEXRoutingPresentType::navPush(),
                                          CoordinatorCompletion completion = {});

protected:
    JEXCoordinator() = default;

private:
    /// The navigation controller of this coordinator: its root view controller when that is one, else the one
    /// containing it; none.
    std::shared_ptr<ui::NavigationController> retrieveNavViewController() const;
    void removePresentedPlayerIfNeededThenPlay(const JEXLink& link);
    /// Keeps and starts the new child of a routing (see performStandardNavigationRouting).
    void startRoutedScreen(RoutingResult result, CoordinatorCompletion completion);
    void presentPlayer_tvOS(const JEXLink& link);

    Children children_;
    std::weak_ptr<JEXCoordinator> parent_;
};

/// A coordinator of one screen: the screen type it was made for, the screen's view controller and its dismissal
/// delegate (weak; set by the routing coordinator through `setAsDismissalDelegate`).
class JEXScreenCoordinator : public JEXCoordinator {
public:
    const JEXScreenType& screenType() const { return screenType_; }
    /// The screen's view controller.
    virtual std::shared_ptr<ui::ViewController> viewController() const = 0;

    std::shared_ptr<JEXCoordinatorDismissable> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<JEXCoordinatorDismissable> delegate) { delegate_ = std::move(delegate); }

    /// Asks the dismissal delegate, when it is still there, to drop this coordinator (the coordinator is kept
    /// alive until the call returns). Screen coordinators that adopt `JEXViewControllerDismissable` call it from
    /// `didDismissViewController`.
    void requestDismissalFromDelegate();

    /// Does nothing (the watch-live error alert's button calls it).
    void navigateToPreviousScreenOrAppInitialScreen() {}

protected:
    explicit JEXScreenCoordinator(JEXScreenType screenType) : screenType_(std::move(screenType)) {}

private:
    JEXScreenType screenType_;
    std::weak_ptr<JEXCoordinatorDismissable> delegate_;
};

}  // namespace orvio
