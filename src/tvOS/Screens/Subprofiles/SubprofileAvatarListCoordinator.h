#pragma once
// The avatar step: shows the list its screen type carries with the profile's current avatar focused; the chosen
// avatar's id, address and spoken description become pending. Creating: on to child-or-adult. Editing: back.
#include <memory>

#include "tvOS/Screens/Subprofiles/SubprofileAvatarListViewController.h"
#include "tvOS/Screens/Subprofiles/SubprofileStepCoordinator.h"

namespace orvio {

class SubprofileAvatarListCoordinator final : public SubprofileStepCoordinator,
                                              public SubprofileAvatarListViewControllerDelegate {
public:
    /// The coordinator of a `subprofileAvatarList` screen type; null for any other case.
    static std::shared_ptr<SubprofileAvatarListCoordinator> make(const JEXScreenType& screenType);

    std::shared_ptr<ui::ViewController> viewController() const override { return vc_; }
    void start() override {}

    void didSelectAvatar(const restkit::Image& avatar) override;
    void didDismissViewController(ui::ViewController& controller) override;

    const std::shared_ptr<SubprofileAvatarListViewController>& vc() const { return vc_; }

    SubprofileAvatarListCoordinator(JEXScreenType screenType, const JEXScreenType::SubprofileAvatarList& step);

private:
    std::shared_ptr<SubprofileAvatarListViewController> vc_;
};

}  // namespace orvio
