#pragma once
// The channel filter step: the filter the screen reports becomes pending as it is; then, creating, the child
// profile is created (name, year of birth, filter, avatar); editing, back to the edit screen.
#include <memory>

#include "rx/Cancellable.h"
#include "tvOS/Screens/Subprofiles/SubprofileChannelFilterViewController.h"
#include "tvOS/Screens/Subprofiles/SubprofileStepCoordinator.h"

namespace orvio {

class SubprofileChannelFilterCoordinator final : public SubprofileStepCoordinator,
                                                 public SubprofileChannelFilterViewControllerDelegate {
public:
    /// The coordinator of a `subprofileChannelFilter` screen type; null for any other case.
    static std::shared_ptr<SubprofileChannelFilterCoordinator> make(const JEXScreenType& screenType);

    std::shared_ptr<ui::ViewController> viewController() const override { return vc_; }
    void start() override {}

    void didFinishCreateChildSubProfile(const std::string& filter) override;
    void didDismissViewController(ui::ViewController& controller) override;

    const std::shared_ptr<SubprofileChannelFilterViewController>& vc() const { return vc_; }

    SubprofileChannelFilterCoordinator(JEXScreenType screenType, const SubprofileScreenContext& context);

private:
    void createSubprofile();

    std::shared_ptr<SubprofileChannelFilterViewController> vc_;
    rx::Cancellable subprofilesCancellable_;
};

}  // namespace orvio
