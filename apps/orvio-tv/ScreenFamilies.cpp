#include "ScreenFamilies.h"

#include "shared/Core/JEXScreenCoordinatorTable.h"
#include "tvOS/Screens/Player/PlayerScreens.h"
#include "tvOS/Screens/Subprofiles/SubprofilesScreens.h"

// One include and one call per screen family, in alphabetical order of the family.

namespace orvio {

void registerScreenFamilies(JEXScreenCoordinatorTable& table) {
    registerPlayerScreens(table);
    registerSubprofilesScreens(table);
}

}  // namespace orvio
