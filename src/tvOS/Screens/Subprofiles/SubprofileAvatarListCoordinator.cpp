#include "tvOS/Screens/Subprofiles/SubprofileAvatarListCoordinator.h"

#include "foundation/Text.h"

namespace orvio {

std::shared_ptr<SubprofileAvatarListCoordinator> SubprofileAvatarListCoordinator::make(
    const JEXScreenType& screenType) {
    const auto* step = screenType.as<JEXScreenType::SubprofileAvatarList>();
    if (!step) return nullptr;
    auto coordinator = std::make_shared<SubprofileAvatarListCoordinator>(screenType, *step);
    coordinator->vc_->setDelegate(std::static_pointer_cast<SubprofileAvatarListViewControllerDelegate>(coordinator));
    return coordinator;
}

SubprofileAvatarListCoordinator::SubprofileAvatarListCoordinator(JEXScreenType screenType,
                                                                 const JEXScreenType::SubprofileAvatarList& step)
    : SubprofileStepCoordinator(std::move(screenType), step.context),
      vc_(ui::make<SubprofileAvatarListViewController>(step.avatars, editedSubprofile()->avatarId(), editMode())) {
    vc_->reloadCollectionView();
}

void SubprofileAvatarListCoordinator::didSelectAvatar(const restkit::Image& avatar) {
    // The id, the address and the description change together: an avatar without a whole-number id is not one
    // the service can store, so it leaves the pending avatar as it was (the flow goes on all the same).
    const auto id = avatar.id ? foundation::text::parseInt64(*avatar.id) : std::nullopt;
    if (id) {
        auto edited = editedSubprofile();
        edited->setAvatarId(*id);
        edited->setAvatarURL(avatar.url);
        edited->setAvatarAccessibilityText(avatar.altText ? avatar.altText : avatar.accessibilityText);
    }
    if (editMode()) {
        popBack();
    } else {
        routeToNextStep(JEXScreenType::SubprofileType{asScreenContext()});
    }
}

void SubprofileAvatarListCoordinator::didDismissViewController(ui::ViewController&) {
    requestDismissalFromDelegate();
}

}  // namespace orvio
