/*
 * Keeps a tree of coordinators and turns links into screens on display. A link is resolved to a
 * screen type, the table makes a coordinator for it, and that coordinator's root view controller
 * is pushed, presented or put in place of the navigation stack. The result then goes through
 * processRoutingResult, which adds the coordinator to `children_`, and only after that is it given
 * its delegate and started. The shared pointers in `children_` keep the children alive, so
 * removing one may end it. Player links take a road of their own, which first clears away a player
 * already on screen.
 */
#include "shared/Core/JEXCoordinator.h"

#include <algorithm>
#include <string>

#include "foundation/Console.h"
#include "shared/Core/JEXAlertDisplayable.h"
#include "shared/Core/JEXNavigationController.h"
#include "shared/Core/JEXScreenCoordinatorTable.h"
#include "ui/toolkit/NavigationController.h"
#include "ui/toolkit/View.h"
#include "ui/toolkit/Window.h"

namespace orvio {
namespace {

// processRoutingResult writes this line whether or not an alert follows, so a failed player route,
// which asks for no alert, still leaves a trace.
void logRoutingFailure(const JEXCoordinatorError& error) {
    foundation::console::print("routing failed: " + error.localizedDescription());
}

}  // namespace

// Children are told apart by their root view controller: a second coordinator with the same root
// is not added, even when it is a different object. Null roots compare equal as well, so a second
// child without a root is left out too.
void JEXCoordinator::add(const std::shared_ptr<JEXCoordinator>& child) {
    if (!child) return;
    const auto root = child->rootViewController();
    Children children = children_;
    const bool shown = std::any_of(children.begin(), children.end(), [&](const std::shared_ptr<JEXCoordinator>& c) {
        return c->rootViewController() == root;
    });
    if (shown) return;
    children.push_back(child);
    children_ = std::move(children);
}

// Matches by address, and a coordinator that is not in the list changes nothing. If the list held
// the last owner, `child` no longer exists once this returns.
void JEXCoordinator::remove(const JEXCoordinator& child) {
    Children children = children_;
    // Erases from the copy while `children_` still owns the child, so nothing is destroyed during
    // the comparison.
    std::erase_if(children, [&](const std::shared_ptr<JEXCoordinator>& c) { return c.get() == &child; });
    // The old list goes when this function returns, so a child released here ends after the list is consistent.
    children_.swap(children);
}

// Null entries are skipped. The argument must be a separate list, not `children_` itself, since
// each removal replaces that one during the loop.
void JEXCoordinator::remove(const Children& children) {
    for (const auto& child : children) {
        if (child) remove(*child);
    }
}

// Empties the tree from the bottom up: each child first drops its own children. The local copy
// keeps the children alive through the loop and until the function returns, when `children_` is
// already empty.
void JEXCoordinator::removeAllChildCoordinators() {
    const Children children = children_;
    for (const auto& child : children) child->removeAllChildCoordinators();
    Children none;
    children_.swap(none);
}

// Searches depth first, starting with this coordinator, and returns null when no root in the tree
// is `controller`.
std::shared_ptr<JEXCoordinator> JEXCoordinator::findCoordinator(const ui::ViewController& controller) {
    if (rootViewController().get() == &controller) return shared_from_this();
    std::shared_ptr<JEXCoordinator> found;
    const Children children = children_;
    // The loop does not stop at a match: if the first and the third child both find one, the third
    // child's is returned.
    for (const auto& child : children) {
        if (auto match = child->findCoordinator(controller)) found = std::move(match);
    }
    return found;
}

// Drops the direct children whose root view controller is among the removed ones. Deeper levels
// are not searched, but a child that ends gives up its own list with it.
void JEXCoordinator::removeExpiredChildCoordinators(const ViewControllers& removed) {
    Children expired;
    for (const auto& child : children_) {
        const auto root = child->rootViewController();
        // Only collects here, because remove() replaces `children_` and would break the loop over
        // it.
        if (std::find(removed.begin(), removed.end(), root) != removed.end()) expired.push_back(child);
    }
    remove(expired);
}

// The answer to requestDismissalFromDelegate: it takes the child out of the tree but does not take
// its view controller off the screen.
void JEXCoordinator::didRequestDismiss(const std::shared_ptr<JEXCoordinator>& coordinator) {
    if (coordinator) remove(*coordinator);
}

// Only a coordinator that adopts JEXAcceptsDismissalDelegate is given a delegate here. The others
// are left as they are.
void JEXCoordinator::setAsDismissalDelegate(JEXScreenCoordinator& coordinator) {
    if (dynamic_cast<JEXAcceptsDismissalDelegate*>(&coordinator) == nullptr) return;
    coordinator.setDelegate(std::static_pointer_cast<JEXCoordinatorDismissable>(shared_from_this()));
}

void JEXScreenCoordinator::requestDismissalFromDelegate() {
    const auto self = weak_from_this().lock();  // the delegate may drop the last owner
    if (!self) return;                          // ending already
    // Without a living delegate the request has no effect. `self` goes last, so this object may
    // end as the function returns but not during the call.
    if (auto delegate = delegate_.lock()) delegate->didRequestDismiss(self);
}

// ---- Routing: following a link to its screen, the player road, taking a screen away ----

std::shared_ptr<ui::NavigationController> JEXCoordinator::retrieveNavViewController() const {
    // The root may itself be a navigation controller or merely sit inside one; null means neither
    // holds.
    const auto root = rootViewController();
    if (!root) return nullptr;
    if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(root)) return nav;
    return root->navigationController();
}

// Puts a controller on screen in one of three ways and returns an error or, on success, nothing.
// `completion` is not run when an error is returned. The view() call near the end makes sure the
// view is loaded before the caller goes on to start the coordinator.
std::optional<JEXCoordinatorError> JEXCoordinator::route(const std::shared_ptr<ui::ViewController>& controller,
                                                         bool animated, const JEXRoutingPresentType& mode,
                                                         Completion completion) {
    if (!controller) return JEXCoordinatorError::coordinatorInstantiation();
    if (const auto* replace = std::get_if<JEXRoutingPresentType::NavReplace>(&mode.mode)) {
        const auto nav = retrieveNavViewController();
        if (!nav) return JEXCoordinatorError::navigationControllerNotFound();
        // The hook receives the outgoing controllers, so it has to run before the stack is
        // replaced.
        willReplaceNavViewControllers(nav->viewControllers());
        // Follows the flag stored in the replace mode, not the `animated` argument.
        nav->setViewControllers({controller}, replace->animated);
        if (completion) completion();
    } else if (const auto* modal = std::get_if<JEXRoutingPresentType::Modal>(&mode.mode)) {
        std::shared_ptr<ui::ViewController> presented = controller;
        // From here on the wrapper is what gets presented, so the presentation style has to be set
        // on it and not on `controller`.
        if (modal->embedInNavigation) presented = ui::make<JEXNavigationController>(controller);
        presented->setModalPresentationStyle(modal->style);
        const auto root = rootViewController();
        if (root) root->present(presented, animated, std::move(completion));
    } else {
        // Push is the fallback for a mode that is neither replace nor modal. The completion runs
        // right after the call, without waiting for the animation.
        const auto nav = retrieveNavViewController();
        if (!nav) return JEXCoordinatorError::navigationControllerNotFound();
        nav->pushViewController(controller, animated);
        if (completion) completion();
    }
    (void)controller->view();
    return std::nullopt;
}

RoutingResult JEXCoordinator::route(const JEXLink& link, bool animated, const JEXRoutingPresentType& mode,
                                    Completion completion) {
    const auto screenType = resolveLinkToScreenType(link);
    // An unresolved link fails with its path in the error, before a coordinator is made.
    if (!screenType) return core::fail(JEXCoordinatorError::unresolveableLink(link.path()));
    return route(*screenType, animated, mode, std::move(completion));
}

// Makes the coordinator and shows its root, but does not add it to `children_`. The caller must
// keep the result, normally by way of processRoutingResult, or the coordinator ends.
RoutingResult JEXCoordinator::route(const JEXScreenType& screenType, bool animated, const JEXRoutingPresentType& mode,
                                    Completion completion) {
    auto coordinator = JEXScreenCoordinatorTable::shared().instantiate(screenType);
    if (!coordinator) return core::fail(JEXCoordinatorError::coordinatorInstantiation());
    // Set before the root view controller is asked for, so the parent is already known at that
    // point.
    coordinator->setParentCoordinator(shared_from_this());
    // The screen's own preference beats the caller's: a screen type that prefers push is pushed
    // even when `mode` is modal.
    const auto presentation = screenType.preferredPresentationMode().value_or(mode);
    if (auto error = route(coordinator->rootViewController(), animated, presentation, std::move(completion))) {
        return core::fail(*error);  // nobody keeps the new coordinator: it ends here
    }
    return coordinator;
}

// Runs `completion` on both outcomes, with the new child or with null.
void JEXCoordinator::processRoutingResult(RoutingResult result, const std::optional<RoutingErrorMessage>& errorMessage,
                                          CoordinatorCompletion completion) {
    if (result) {
        // Added before the completion runs, so the tree already owns the child when the completion
        // starts it.
        add(*result);
        if (completion) completion(*result);
        return;
    }
    const JEXCoordinatorError& error = result.error();
    logRoutingFailure(error);
    if (errorMessage) {
        displayAlertMessage(errorMessage->title, errorMessage->message + "\n" + error.localizedDescription());
    }
    if (completion) completion(nullptr);
}

// Takes a controller off the screen the way it got there. With a null controller nothing happens
// and `completion` is not run.
void JEXCoordinator::dismiss(const std::shared_ptr<ui::ViewController>& controller, bool animated,
                             Completion completion) {
    if (!controller) return;
    const auto nav = controller->navigationController();
    // In a stack [A, B], B is popped. A controller that is alone in its stack, or is not the top
    // one, is dismissed instead.
    if (nav && nav->viewControllers().size() >= 2 && nav->topViewController() == controller) {
        nav->popViewController(animated);
        if (completion) completion();
        return;
    }
    controller->dismiss(animated, std::move(completion));
}

void JEXCoordinator::performStandardNavigationRouting(const JEXLink& link, bool animated,
                                                      const JEXRoutingPresentType& mode,
                                                      CoordinatorCompletion completion) {
    startRoutedScreen(route(link, animated, mode), std::move(completion));
}

// Finishes a routed screen in a fixed order: add it as a child, set the delegate, start it, then
// report it to the caller.
void JEXCoordinator::startRoutedScreen(RoutingResult result, CoordinatorCompletion completion) {
    processRoutingResult(std::move(result), RoutingErrorMessage::loadingError(),
                         [this, completion = std::move(completion)](const std::shared_ptr<JEXCoordinator>& child) {
                             // A null child casts to null, so a failed route and a coordinator
                             // that is not a screen both report null.
                             auto screen = std::dynamic_pointer_cast<JEXScreenCoordinator>(child);
                             if (screen) {
                                 setAsDismissalDelegate(*screen);
                                 screen->start();
                                 if (completion) completion(child);
                             } else if (completion) {
                                 completion(nullptr);
                             }
                         });
}

bool JEXCoordinator::performDeeplinkNavigationRouting(const JEXLink& link, bool animated,
                                                      const JEXRoutingPresentType& mode,
                                                      CoordinatorCompletion completion) {
    return performDeeplinkNavigationRouting(link, resolveLinkToScreenType(link), animated, mode, std::move(completion));
}

// The result says whether the link had a screen type, not whether a screen appeared: true is also
// returned when routing fails afterwards, and that failure shows up in the alert and the
// completion.
bool JEXCoordinator::performDeeplinkNavigationRouting(const JEXLink& link,
                                                      const std::optional<JEXScreenType>& screenType, bool animated,
                                                      const JEXRoutingPresentType& mode,
                                                      CoordinatorCompletion completion) {
    if (!screenType) {
        displayAlertMessage(std::nullopt, "Unable to perform routing request:\n " + link.path());
        return false;
    }
    // A player link uses only the link itself; `animated`, `mode` and `completion` play no part on
    // this road.
    if (screenType->is<JEXScreenType::Player>()) {
        removePresentedPlayerIfNeededThenPlay(link);
    } else {
        startRoutedScreen(route(*screenType, animated, mode), std::move(completion));
    }
    return true;
}

// Looks for a player exactly two presentations above the window's root: root, first, second. Where
// a step of that chain is missing, `second` stays null and the player is presented at once.
void JEXCoordinator::removePresentedPlayerIfNeededThenPlay(const JEXLink& link) {
    std::shared_ptr<ui::ViewController> second;
    if (const auto root = rootViewController()) {
        if (const auto window = root->view()->window()) {
            if (const auto windowRoot = window->rootViewController()) {
                if (const auto first = windowRoot->presentedViewController()) {
                    second = first->presentedViewController();
                }
            }
        }
    }
    if (auto* player = dynamic_cast<JEXRemovablePlayer*>(second.get())) {
        std::weak_ptr<JEXCoordinator> weak = weak_from_this();
        // The new player waits until the old one is gone. The weak pointer keeps this wait from
        // prolonging the coordinator's life, and the link is copied because the reference may not
        // last until the callback.
        player->removePlayerAndDismiss(/*animated=*/true, [weak, link] {
            if (auto self = weak.lock()) self->presentPlayer_tvOS(link);
        });
        return;
    }
    presentPlayer_tvOS(link);
}

void JEXCoordinator::presentPlayer_tvOS(const JEXLink& link) {
    const std::string& path = link.path();
    const auto question = path.find('?');
    // Routing uses the path without its query, while user info is carried over:
    // "player/42?start=10" is routed as "player/42". The full link is handed to the screen further
    // down.
    const JEXLink bare =
        JEXLink::withUserInfo(question == std::string::npos ? path : path.substr(0, question), link.userInfo);
    auto result = route(bare, /*animated=*/false, JEXRoutingPresentType::modal(ModalPresentationStyle::fullScreen));
    std::weak_ptr<JEXCoordinator> weak = weak_from_this();
    // No alert texts are passed, so a failure is only logged.
    processRoutingResult(std::move(result), std::nullopt, [weak, link](const std::shared_ptr<JEXCoordinator>& child) {
        const auto self = weak.lock();
        if (!self) return;
        auto screen = std::dynamic_pointer_cast<JEXScreenCoordinator>(child);
        // Ends here for a failed route, which hands over null, and for a child that is not a
        // screen coordinator.
        if (!screen) return;
        self->setAsDismissalDelegate(*screen);
        // The screen needs the full link, query included, before start() runs.
        if (auto* show = dynamic_cast<JEXPresentsPlayerLink*>(screen.get())) show->setPresentPlayerLink(link);
        screen->start();
    });
}

}  // namespace orvio
