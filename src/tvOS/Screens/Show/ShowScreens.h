#pragma once
// The show family: the row of `show` (JEXShowCoordinator).
#include "shared/Core/JEXScreenCoordinatorTable.h"

namespace orvio {

void registerShowScreens(JEXScreenCoordinatorTable& table);

}  // namespace orvio
