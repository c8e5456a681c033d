/*
 * Shows a fixed error alert over a coordinator's page and closes that page when the user confirms.
 * The alert's only action captures the coordinator, so confirming still works after the caller has
 * let go of it.
 */
#include "shared/Protocols/JEXGenericErrorHandler.h"

#include "shared/Config/GenericError.h"
#include "shared/Core/JEXAlertDisplayable.h"

namespace orvio {

std::shared_ptr<ui::AlertAction> okDismissAction(const std::shared_ptr<JEXScreenCoordinator>& coordinator) {
    return ui::AlertAction::make("OK", ui::AlertAction::Style::defaultStyle, [coordinator](ui::AlertAction&) {
        if (!coordinator) return;
        // Root and delegate are checked separately, so a coordinator without a root controller
        // still reaches its delegate.
        if (auto root = coordinator->rootViewController()) root->dismiss(/*animated=*/true);
        if (auto delegate = coordinator->delegate()) delegate->didRequestDismiss(coordinator);
    });
}

std::shared_ptr<ui::AlertController> handleGenericError(const std::shared_ptr<JEXScreenCoordinator>& coordinator) {
    if (!coordinator) return nullptr;
    // The error value behind the alert contributes nothing: both texts are given.
    return displayErrorMessage(std::nullopt, std::nullopt, std::string(GenericError::title),
                               std::string(GenericError::message), coordinator->rootViewController(),
                               {okDismissAction(coordinator)});
}

}  // namespace orvio
