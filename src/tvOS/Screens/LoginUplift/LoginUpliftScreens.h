#pragma once
// The login prompt family: the row of `loginUplift` (JEXLoginUpliftCoordinator).
#include "shared/Core/JEXScreenCoordinatorTable.h"

namespace orvio {

void registerLoginUpliftScreens(JEXScreenCoordinatorTable& table);

}  // namespace orvio
