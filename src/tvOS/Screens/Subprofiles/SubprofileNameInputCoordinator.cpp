/*
 * Links the name screen to the create and edit flows: it gives the screen the edited profile, runs
 * the avatar request behind the spinner, and turns a confirmed name into the next route. The
 * avatar result moves from the loader's thread to the main queue before it touches `avatars_` or
 * the screen.
 */
#include "tvOS/Screens/Subprofiles/SubprofileNameInputCoordinator.h"

#include "dispatch/Queue.h"
#include "shared/Subprofiles/SubprofilesManager.h"

namespace orvio {

std::shared_ptr<SubprofileNameInputCoordinator> SubprofileNameInputCoordinator::make(const JEXScreenType& screenType) {
    const auto* step = screenType.as<JEXScreenType::SubprofileNameInput>();
    if (!step) return nullptr;
    auto coordinator = std::make_shared<SubprofileNameInputCoordinator>(screenType, step->context);
    // Set here and not in the constructor, since a shared pointer to the coordinator exists only
    // once it is built. The screen holds it weakly, so the two do not keep each other alive.
    coordinator->vc_->setDelegate(std::static_pointer_cast<SubprofileNameInputViewControllerDelegate>(coordinator));
    return coordinator;
}

SubprofileNameInputCoordinator::SubprofileNameInputCoordinator(JEXScreenType screenType,
                                                               const SubprofileScreenContext& context)
    : SubprofileStepCoordinator(std::move(screenType), context),
      vc_(ui::make<SubprofileNameInputViewController>(editedSubprofile(), editMode())) {
    // Creating leaves the flag set, so the first appearance opens no keyboard;
    // `showSpinner(false)` does that after the load. Editing loads nothing, so the keyboard must
    // open on appearing.
    vc_->setViewIsPresentedFirstTime(!editMode());
}

void SubprofileNameInputCoordinator::start() {
    loadAvatarList();
}

void SubprofileNameInputCoordinator::loadAvatarList() {
    if (editMode()) return;
    vc_->showSpinner(true);
    std::weak_ptr<SubprofileNameInputCoordinator> weak =
        std::static_pointer_cast<SubprofileNameInputCoordinator>(shared_from_this());
    // The list arrives on the loader's thread; it is stored and the spinner hidden on the main queue.
    SubprofilesManager::shared()->loadAvatars(
        [weak](const core::Result<SubprofilesManager::Images, SubprofilesError>& r) {
            dispatch::Queue::main().async(weak, [r](SubprofileNameInputCoordinator& self) {
                if (r) self.avatars_ = *r;
                // Runs after a failure too, as this call is what opens the keyboard in creation.
                self.vc_->showSpinner(false);
            });
        });
}

void SubprofileNameInputCoordinator::didFinishEditingProfileName(const std::string& validatedName) {
    editedSubprofile()->setSubprofileName(validatedName);
    if (editMode()) {
        popBack();
        return;
    }
    // A name confirmed before the list arrives is routed like a failed load; a loaded but empty
    // list still counts as loaded.
    if (avatars_) {
        routeToNextStep(JEXScreenType::SubprofileAvatarList{asScreenContext(), *avatars_});
    } else {
        routeToNextStep(JEXScreenType::SubprofileType{asScreenContext()});
    }
}

void SubprofileNameInputCoordinator::didDismissViewController(ui::ViewController&) {
    requestDismissalFromDelegate();
}

JEXScreenType subprofileCreationScreenType() {
    return JEXScreenType::SubprofileNameInput{
        SubprofileScreenContext::creating(std::make_shared<EditedSubprofile>(std::nullopt))};
}

}  // namespace orvio
