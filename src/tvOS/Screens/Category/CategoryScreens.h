#pragma once
// The category family: the row of `category` (JEXCategoryCoordinator).
#include "shared/Core/JEXScreenCoordinatorTable.h"

namespace orvio {

void registerCategoryScreens(JEXScreenCoordinatorTable& table);

}  // namespace orvio
