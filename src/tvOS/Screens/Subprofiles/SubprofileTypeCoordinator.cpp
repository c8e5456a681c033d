/*
 * Turns the child-or-adult answer into the next move. The screen reports the choice through its
 * delegate, this coordinator; a child is routed to the year step, while an adult profile is
 * created from the shared record.
 */
#include "tvOS/Screens/Subprofiles/SubprofileTypeCoordinator.h"

#include "tvOS/Screens/Subprofiles/SubprofileCreation.h"

namespace orvio {

std::shared_ptr<SubprofileTypeCoordinator> SubprofileTypeCoordinator::make(const JEXScreenType& screenType) {
    const auto* step = screenType.as<JEXScreenType::SubprofileType>();
    if (!step) return nullptr;
    auto coordinator = std::make_shared<SubprofileTypeCoordinator>(screenType, step->context);
    // Done here and not in the constructor, because the delegate is passed as a shared pointer,
    // which exists only once make_shared has returned.
    coordinator->vc_->setDelegate(std::static_pointer_cast<SubprofileTypeViewControllerDelegate>(coordinator));
    return coordinator;
}

SubprofileTypeCoordinator::SubprofileTypeCoordinator(JEXScreenType screenType, const SubprofileScreenContext& context)
    : SubprofileStepCoordinator(std::move(screenType), context), vc_(ui::make<SubprofileTypeViewController>()) {}

void SubprofileTypeCoordinator::didChooseSubprofileIsChild(bool isChild) {
    if (isChild) {
        routeToNextStep(JEXScreenType::SubprofileYOBInput{asScreenContext()});
    } else {
        createSubprofile();
    }
}

void SubprofileTypeCoordinator::createSubprofile() {
    const auto& edited = *editedSubprofile();
    // The handle is kept in a member, so it outlives this call. A missing name becomes an empty
    // string, while the avatar values stay optional and are unset when the avatar step was
    // skipped.
    subprofileCancellable_ =
        createSubprofileAndReturnToRoot(std::static_pointer_cast<JEXScreenCoordinator>(shared_from_this()),
                                        {.displayName = edited.pendingName().value_or(""),
                                         .isChild = false,
                                         .avatarId = edited.pendingAvatarId(),
                                         .avatarURL = edited.pendingAvatarURL(),
                                         .avatarAccessibilityText = edited.pendingAvatarAccessibilityText()});
}

void SubprofileTypeCoordinator::didDismissViewController(ui::ViewController&) {
    // Once the screen is gone, the parent must drop this coordinator, or it would stay in the
    // chain as a child.
    requestDismissalFromDelegate();
}

}  // namespace orvio
