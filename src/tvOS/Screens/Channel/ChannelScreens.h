#pragma once
// The channel family: the row of `channel` (JEXChannelCoordinator).
#include "shared/Core/JEXScreenCoordinatorTable.h"

namespace orvio {

void registerChannelScreens(JEXScreenCoordinatorTable& table);

}  // namespace orvio
