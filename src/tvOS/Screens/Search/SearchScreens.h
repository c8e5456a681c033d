#pragma once
// The search family: the row of `search` (JEXSearchCoordinator, the search tab).
#include "shared/Core/JEXScreenCoordinatorTable.h"

namespace orvio {

void registerSearchScreens(JEXScreenCoordinatorTable& table);

}  // namespace orvio
