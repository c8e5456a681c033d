#pragma once
// The home family: the row of `home` (JEXHomeCoordinator).
#include "shared/Core/JEXScreenCoordinatorTable.h"

namespace orvio {

void registerHomeScreens(JEXScreenCoordinatorTable& table);

}  // namespace orvio
