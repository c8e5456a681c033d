#include "tvOS/Screens/Subprofiles/SubprofilesScreens.h"

#include "tvOS/Screens/Subprofiles/SubprofilePickerScreens.h"

namespace orvio {

void registerSubprofilesScreens(JEXScreenCoordinatorTable& table) {
    registerSubprofilePickerScreens(table);
}

}  // namespace orvio
