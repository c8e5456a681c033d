#pragma once
// The name step: when creating, it loads the avatar list while the viewer types (the spinner turns until the list
// has come or failed); a confirmed name is stored and the flow goes on to the avatars when they loaded, else
// straight to child-or-adult. When editing it stores the name and goes back. The entry of the create flow:
// `subprofileCreationScreenType()` is the screen type the picker routes to.
#include <memory>
#include <optional>
#include <vector>

#include "rest-kit/orvio/Image/Image.h"
#include "tvOS/Screens/Subprofiles/SubprofileNameInputViewController.h"
#include "tvOS/Screens/Subprofiles/SubprofileStepCoordinator.h"

namespace orvio {

class SubprofileNameInputCoordinator final : public SubprofileStepCoordinator,
                                             public SubprofileNameInputViewControllerDelegate {
public:
    /// The coordinator of a `subprofileNameInput` screen type; null for any other case.
    static std::shared_ptr<SubprofileNameInputCoordinator> make(const JEXScreenType& screenType);

    std::shared_ptr<ui::ViewController> viewController() const override { return vc_; }
    /// Creating: starts loading the avatar list. Editing: nothing.
    void start() override;

    void didFinishEditingProfileName(const std::string& validatedName) override;
    void didDismissViewController(ui::ViewController& controller) override;

    /// The loaded avatar list; none until it has loaded (and after a failure).
    const std::optional<std::vector<restkit::Image>>& avatars() const { return avatars_; }
    const std::shared_ptr<SubprofileNameInputViewController>& vc() const { return vc_; }

    SubprofileNameInputCoordinator(JEXScreenType screenType, const SubprofileScreenContext& context);

private:
    void loadAvatarList();

    std::shared_ptr<SubprofileNameInputViewController> vc_;
    std::optional<std::vector<restkit::Image>> avatars_;
};

/// The first step of creating a profile: the name step with a new edited profile that has no stored profile.
JEXScreenType subprofileCreationScreenType();

}  // namespace orvio
