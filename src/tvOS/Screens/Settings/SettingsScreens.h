#pragma once
// The settings family: the rows of `settings` (JEXSettingsCoordinator) and `playerSetting`
// (JEXPlayerSettingCoordinator).
#include "shared/Core/JEXScreenCoordinatorTable.h"

namespace orvio {

void registerSettingsScreens(JEXScreenCoordinatorTable& table);

}  // namespace orvio
