#pragma once
// The generic error of a screen coordinator whose page cannot be loaded: an alert "Something went wrong" /
// "Please try again later" with one "OK" button, which closes the page and asks the coordinator's dismissal
// delegate to drop it. The channel, category, show, collection-grid and playlist-detail coordinators call
// `handleGenericError` when the requests behind their page fail.
#include <memory>

#include "shared/Core/JEXCoordinator.h"
#include "ui/toolkit/AlertController.h"

namespace orvio {

/// A new "OK" action (default style) on each call; choosing it dismisses the coordinator's root view controller
/// (animated) and then, when the coordinator's dismissal delegate is set, asks it to drop the coordinator. The
/// action holds the coordinator until it has run.
std::shared_ptr<ui::AlertAction> okDismissAction(const std::shared_ptr<JEXScreenCoordinator>& coordinator);

/// Presents the generic error alert on the coordinator's root view controller, with `okDismissAction` as its
/// only button; returns at once (answers the alert, null when none could be shown).
std::shared_ptr<ui::AlertController> handleGenericError(const std::shared_ptr<JEXScreenCoordinator>& coordinator);

}  // namespace orvio
