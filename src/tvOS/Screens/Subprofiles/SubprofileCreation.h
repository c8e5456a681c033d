#pragma once
// The end of the create flow: the profile is created through the sub-profile manager from the flow's pending
// values, which makes it the active profile; on success the navigation stack goes back to its root (the picker);
// a failure first shows "Something went wrong" / "Please try again later" with one "Ok", which goes back too.
// The answer is observed only while the coordinator that asked lives and holds the subscription. Main thread.
#include <memory>

#include "rx/Cancellable.h"
#include "shared/Core/JEXCoordinator.h"
#include "shared/Subprofiles/SubprofilesManager.h"

namespace orvio {

/// Sends the creation request and answers its subscription (the caller keeps it; releasing it cancels the wait).
/// `coordinator` is held weakly; its view controller is where the alert shows and whose stack goes back.
[[nodiscard]] rx::Cancellable createSubprofileAndReturnToRoot(const std::shared_ptr<JEXScreenCoordinator>& coordinator,
                                                              SubprofilesManager::NewSubprofile subprofile);

}  // namespace orvio
