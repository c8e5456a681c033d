/*
 * Keeps the record and mode taken from a step's context, and moves the navigation stack one screen
 * on through routing or one screen back by popping.
 */
#include "tvOS/Screens/Subprofiles/SubprofileStepCoordinator.h"

#include "shared/Routing/JEXScreenTypeResolver.h"
#include "ui/toolkit/NavigationController.h"

namespace orvio {

SubprofileStepCoordinator::SubprofileStepCoordinator(JEXScreenType screenType, const SubprofileScreenContext& context)
    : JEXScreenCoordinator(std::move(screenType)),
      editedSubprofile_(context.editedSubprofile()),
      editMode_(context.editMode()) {}

void SubprofileStepCoordinator::routeToNextStep(const JEXScreenType& next) {
    performStandardNavigationRouting(toLink(next), true, JEXRoutingPresentType::navPush());
}

void SubprofileStepCoordinator::popBack() {
    if (auto nav = viewController()->navigationController()) nav->popViewController(true);
}

// The result points into `screenType` itself, so it may be used only while that object lives and
// holds the same case; don't keep the pointer from a temporary.
const SubprofileScreenContext* subprofileStepContext(const JEXScreenType& screenType) {
    using S = JEXScreenType;
    if (const auto* c = screenType.as<S::SubprofileNameInput>()) return &c->context;
    if (const auto* c = screenType.as<S::SubprofileAvatarList>()) return &c->context;
    if (const auto* c = screenType.as<S::SubprofileType>()) return &c->context;
    if (const auto* c = screenType.as<S::SubprofileYOBInput>()) return &c->context;
    if (const auto* c = screenType.as<S::SubprofileChannelFilter>()) return &c->context;
    return nullptr;
}

}  // namespace orvio
