#pragma once
// The app's navigation controller: a navigation stack that tells each view controller leaving it (when that one is
// a `JEXViewControllerDismissable`) that it has left, which starts the dismissal chain of the coordinator tree.
//
// - A pop of the top (by the viewer's back button or by code) tells the controller taken off, through the
//   controller's own navigation delegate when the platform asks it for the pop's animator.
// - A pop to the root tells the controllers between the root and the top first, in stack order, then the top one
//   through the delegate.
// - When the navigation controller itself ends, every controller still in its stack is told, root first.
// - Pushes and replacements of the whole stack tell nobody (routing drops the coordinators of a replaced stack
//   itself).
// The delegate never supplies a transition of its own. Build with `ui::make`; the delegate is installed from the
// constructor and owned by the controller (the platform's delegate reference is weak).
#include <memory>
#include <vector>

#include "ui/toolkit/NavigationController.h"

namespace orvio {

class JEXNavigationController : public ui::NavigationController {
public:
    JEXNavigationController();
    explicit JEXNavigationController(std::shared_ptr<ui::ViewController> rootViewController);
    ~JEXNavigationController() override;
    std::string typeName() const override { return "JEXNavigationController"; }

    std::vector<std::shared_ptr<ui::ViewController>> popToRootViewController(bool animated) override;

    /// The controller's own navigation delegate, installed for its whole life.
    const std::shared_ptr<ui::NavigationControllerDelegate>& jexNavDelegate() const { return jexNavDelegate_; }

private:
    std::shared_ptr<ui::NavigationControllerDelegate> jexNavDelegate_;
};

}  // namespace orvio
