/*
 * Ties two screen-type tags to the factories of their coordinators. The lambdas capture nothing,
 * so the table may keep them for any length of time; they pass the whole screen type on and return
 * the result as the base coordinator type.
 */
#include "tvOS/Screens/Subprofiles/SubprofilePickerScreens.h"

#include "shared/Core/JEXScreenCoordinatorTable.h"
#include "tvOS/Screens/Subprofiles/EditSubprofileCoordinator.h"
#include "tvOS/Screens/Subprofiles/SubprofilesCoordinator.h"

namespace orvio {

void registerSubprofilePickerScreens(JEXScreenCoordinatorTable& table) {
    table.setRow(JEXScreenType::Tag::subprofiles,
                 [](const JEXScreenType& screenType) -> std::shared_ptr<JEXCoordinator> {
                     return SubprofilesCoordinator::make(screenType);
                 });
    table.setRow(JEXScreenType::Tag::editSubprofile,
                 [](const JEXScreenType& screenType) -> std::shared_ptr<JEXCoordinator> {
                     return EditSubprofileCoordinator::make(screenType);
                 });
}

}  // namespace orvio
