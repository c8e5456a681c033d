#pragma once
// What the five profile step coordinators share: the screen type they were made for, the edited profile of their
// screen context (one record shared by reference along a flow), the mode, going on to the next step through
// routing (pushed, animated) and going back after an edit step. A step coordinator lives while the step before it
// (the first step: the picker's or the edit screen's coordinator) keeps it as a child; its screen reports being
// popped, and the coordinator then asks its dismissal delegate to drop it. Main thread.
#include <memory>

#include "shared/Core/JEXCoordinator.h"
#include "shared/Routing/SubprofileScreenContext.h"
#include "shared/Subprofiles/EditedSubprofile.h"

namespace orvio {

class SubprofileStepCoordinator : public JEXScreenCoordinator,
                                  public JEXAcceptsDismissalDelegate,
                                  public SubprofileScreenContextConvertable {
public:
    std::shared_ptr<ui::ViewController> rootViewController() const override { return viewController(); }
    std::shared_ptr<EditedSubprofile> editedSubprofile() const override { return editedSubprofile_; }
    bool editMode() const override { return editMode_; }

protected:
    SubprofileStepCoordinator(JEXScreenType screenType, const SubprofileScreenContext& context);

    /// Pushes the next step's screen through routing (animated); a failure is routing's "Loading Error" alert.
    void routeToNextStep(const JEXScreenType& next);
    /// Pops this step's screen (an edit step going back); nothing without a navigation controller.
    void popBack();

private:
    std::shared_ptr<EditedSubprofile> editedSubprofile_;
    bool editMode_;
};

/// The context of a step screen type; null for any other case.
const SubprofileScreenContext* subprofileStepContext(const JEXScreenType& screenType);

}  // namespace orvio
