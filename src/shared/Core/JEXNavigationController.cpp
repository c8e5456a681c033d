/*
 * Tells view controllers that they have left a navigation stack, by three routes that together
 * cover a pop, a pop to the root and the end of the stack. A pop reaches the navigation delegate,
 * which uses the animator request as its signal. A pop to the root tells the middle controllers
 * directly and leaves the top one to that delegate, and the destructor tells whatever is still
 * stacked.
 */
#include "shared/Core/JEXNavigationController.h"

#include "shared/Core/JEXCoordinator.h"

namespace orvio {
namespace {

// Controllers that do not implement the dismissable interface are passed over silently.
void tellDismissed(ui::ViewController& controller) {
    if (auto* dismissable = dynamic_cast<JEXViewControllerDismissable*>(&controller)) {
        dismissable->didDismissViewController(controller);
    }
}

/// Tells the controller taken off the top by a pop; answers no animator, so the standard transition runs.
class JEXNavigationDelegate final : public ui::NavigationControllerDelegate {
public:
    std::shared_ptr<void> animationControllerFor(ui::NavigationController&, ui::NavigationOperation operation,
                                                 ui::ViewController& from, ui::ViewController&) override {
        // On a push `from` stays in the stack below the new top, so it must not be told.
        if (operation == ui::NavigationOperation::pop) tellDismissed(from);
        return nullptr;
    }
};

}  // namespace

JEXNavigationController::JEXNavigationController() : jexNavDelegate_(std::make_shared<JEXNavigationDelegate>()) {
    setDelegate(jexNavDelegate_);
}

JEXNavigationController::JEXNavigationController(std::shared_ptr<ui::ViewController> rootViewController)
    : ui::NavigationController(std::move(rootViewController)),
      jexNavDelegate_(std::make_shared<JEXNavigationDelegate>()) {
    setDelegate(jexNavDelegate_);
}

JEXNavigationController::~JEXNavigationController() {
    // A copy: telling a controller may end coordinators, which may touch this stack.
    const auto stack = viewControllers();
    for (const auto& controller : stack) {
        if (controller) tellDismissed(*controller);
    }
}

std::vector<std::shared_ptr<ui::ViewController>> JEXNavigationController::popToRootViewController(bool animated) {
    const auto stack = viewControllers();
    if (stack.size() >= 3) {
        // For A, B, C, D this tells B and C. The top is left out because the delegate tells D
        // during the pop below; including it would tell D twice.
        for (std::size_t i = 1; i + 1 < stack.size(); ++i) tellDismissed(*stack[i]);
    }
    return ui::NavigationController::popToRootViewController(animated);
}

}  // namespace orvio
