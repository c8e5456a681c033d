#pragma once
// The child-or-adult step (create flow only): a child goes on to the year of birth; an adult profile is created at
// once from the pending values (no year, no channel filter).
#include <memory>

#include "rx/Cancellable.h"
#include "tvOS/Screens/Subprofiles/SubprofileStepCoordinator.h"
#include "tvOS/Screens/Subprofiles/SubprofileTypeViewController.h"

namespace orvio {

class SubprofileTypeCoordinator final : public SubprofileStepCoordinator, public SubprofileTypeViewControllerDelegate {
public:
    /// The coordinator of a `subprofileType` screen type; null for any other case.
    static std::shared_ptr<SubprofileTypeCoordinator> make(const JEXScreenType& screenType);

    std::shared_ptr<ui::ViewController> viewController() const override { return vc_; }
    void start() override {}

    void didChooseSubprofileIsChild(bool isChild) override;
    void didDismissViewController(ui::ViewController& controller) override;

    const std::shared_ptr<SubprofileTypeViewController>& vc() const { return vc_; }

    SubprofileTypeCoordinator(JEXScreenType screenType, const SubprofileScreenContext& context);

private:
    void createSubprofile();

    std::shared_ptr<SubprofileTypeViewController> vc_;
    rx::Cancellable subprofileCancellable_;
};

}  // namespace orvio
