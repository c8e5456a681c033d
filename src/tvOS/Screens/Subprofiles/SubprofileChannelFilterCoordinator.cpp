/*
 * Connects the channel filter screen to what follows it. The factory builds the coordinator and
 * registers it as the screen's delegate. A reported filter is stored on the edited subprofile, and
 * the mode then decides between going back and creating a profile from the pending values gathered
 * there. Dismissal is passed up to the coordinator's own delegate.
 */
#include "tvOS/Screens/Subprofiles/SubprofileChannelFilterCoordinator.h"

#include "tvOS/Screens/Subprofiles/SubprofileCreation.h"

namespace orvio {

std::shared_ptr<SubprofileChannelFilterCoordinator> SubprofileChannelFilterCoordinator::make(
    const JEXScreenType& screenType) {
    const auto* step = screenType.as<JEXScreenType::SubprofileChannelFilter>();
    if (!step) return nullptr;
    auto coordinator = std::make_shared<SubprofileChannelFilterCoordinator>(screenType, step->context);
    // Done after make_shared, because the delegate needs a shared_ptr to the coordinator and none
    // exists while its constructor runs.
    coordinator->vc_->setDelegate(std::static_pointer_cast<SubprofileChannelFilterViewControllerDelegate>(coordinator));
    return coordinator;
}

SubprofileChannelFilterCoordinator::SubprofileChannelFilterCoordinator(JEXScreenType screenType,
                                                                       const SubprofileScreenContext& context)
    : SubprofileStepCoordinator(std::move(screenType), context),
      vc_(ui::make<SubprofileChannelFilterViewController>(editedSubprofile(), editMode())) {}

void SubprofileChannelFilterCoordinator::didFinishCreateChildSubProfile(const std::string& filter) {
    // Must come before createSubprofile, which reads the filter back through pendingChannelFilter.
    editedSubprofile()->setChannelFilter(filter);
    if (editMode()) {
        popBack();
    } else {
        createSubprofile();
    }
}

void SubprofileChannelFilterCoordinator::createSubprofile() {
    const auto& edited = *editedSubprofile();
    // A missing name goes out as an empty string and a missing birth year as -1. The returned
    // handle is kept in a member so that it outlives this call.
    subprofilesCancellable_ =
        createSubprofileAndReturnToRoot(std::static_pointer_cast<JEXScreenCoordinator>(shared_from_this()),
                                        {.displayName = edited.pendingName().value_or(""),
                                         .isChild = true,
                                         .birthYear = edited.pendingBirthYear().value_or(-1),
                                         .channelFilter = edited.pendingChannelFilter(),
                                         .avatarId = edited.pendingAvatarId(),
                                         .avatarURL = edited.pendingAvatarURL(),
                                         .avatarAccessibilityText = edited.pendingAvatarAccessibilityText()});
}

void SubprofileChannelFilterCoordinator::didDismissViewController(ui::ViewController&) {
    requestDismissalFromDelegate();
}

}  // namespace orvio
