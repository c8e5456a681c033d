#include "ScreenFamilies.h"

#include "shared/Core/JEXScreenCoordinatorTable.h"
#include "tvOS/Screens/LinkAccount/LinkAccountScreens.h"
#include "tvOS/Screens/LoginUplift/LoginUpliftScreens.h"
#include "tvOS/Screens/Reconsent/ReconsentScreens.h"
#include "tvOS/Screens/Settings/SettingsScreens.h"

// One include and one call per screen family, in alphabetical order of the family.

namespace orvio {

void registerScreenFamilies(JEXScreenCoordinatorTable& table) {
    registerLinkAccountScreens(table);
    registerLoginUpliftScreens(table);
    registerReconsentScreens(table);
    registerSettingsScreens(table);
}

}  // namespace orvio
