/*
 * Runs the creation request as a subscription in which success and failure both end in
 * popStepStackToRoot(), the failure by way of an alert. Results move to the main queue before the
 * coordinator is looked up, so the navigation and alert work happens there. The closures capture
 * the coordinator weakly, so neither a pending request nor an open alert keeps it alive.
 */
#include "tvOS/Screens/Subprofiles/SubprofileCreation.h"

#include "dispatch/Queue.h"
#include "shared/Config/GenericError.h"
#include "shared/Core/JEXAlertDisplayable.h"
#include "ui/toolkit/AlertController.h"
#include "ui/toolkit/NavigationController.h"

namespace orvio {

namespace {
// Does nothing when the coordinator's view controller is no longer inside a navigation controller.
void popStepStackToRoot(const JEXScreenCoordinator& coordinator) {
    if (auto nav = coordinator.viewController()->navigationController()) nav->popToRootViewController(true);
}
}  // namespace

rx::Cancellable createSubprofileAndReturnToRoot(const std::shared_ptr<JEXScreenCoordinator>& coordinator,
                                                SubprofilesManager::NewSubprofile subprofile) {
    std::weak_ptr<JEXScreenCoordinator> weak = coordinator;
    return SubprofilesManager::shared()
        ->createSubprofile(std::move(subprofile))
        .receiveOn(dispatch::Queue::main())
        .withUnretained(weak)
        .sink(
            [](const std::pair<std::shared_ptr<JEXScreenCoordinator>, restkit::Subprofile>& created) {
                popStepStackToRoot(*created.first);
            },
            [weak](const rx::Completion<SubprofilesError>& completion) {
                // A normal completion needs no work, because the value handler has already gone
                // back to the root.
                if (!completion.isFailure()) return;
                auto self = weak.lock();
                if (!self) return;
                // The action locks the coordinator again, since it may have gone while the alert
                // was open. Going back waits for "Ok" so that the screen presenting the alert
                // stays in place until then.
                auto ok = ui::AlertAction::make("Ok", ui::AlertAction::Style::cancel, [weak](ui::AlertAction&) {
                    if (auto strong = weak.lock()) popStepStackToRoot(*strong);
                });
                displayErrorMessage(std::nullopt, completion.error().localizedDescription(), GenericError::title,
                                    GenericError::message, self->viewController(),
                                    std::vector<std::shared_ptr<ui::AlertAction>>{ok});
            });
}

}  // namespace orvio
