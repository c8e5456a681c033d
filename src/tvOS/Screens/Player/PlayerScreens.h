#pragma once
// The player family's rows of the screen-type table: `player` and `liveTV` build a JEXPlayerCoordinator, which
// accepts only `player` (a `liveTV` screen type yields none).
#include "shared/Core/JEXScreenCoordinatorTable.h"

namespace orvio {

void registerPlayerScreens(JEXScreenCoordinatorTable& table);

}  // namespace orvio
