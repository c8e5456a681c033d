/*
 * Fills the given table with the profile screens' rows, first those of the picker, then those of
 * the steps.
 */
#include "tvOS/Screens/Subprofiles/SubprofilesScreens.h"

#include "tvOS/Screens/Subprofiles/SubprofilePickerScreens.h"
#include "tvOS/Screens/Subprofiles/SubprofileStepScreens.h"

namespace orvio {

void registerSubprofilesScreens(JEXScreenCoordinatorTable& table) {
    registerSubprofilePickerScreens(table);
    registerSubprofileStepScreens(table);
}

}  // namespace orvio
