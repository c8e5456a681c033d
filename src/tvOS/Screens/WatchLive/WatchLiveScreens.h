#pragma once
#include "shared/Core/JEXScreenCoordinatorTable.h"

namespace orvio {

/// Sets the row of the Watch Live screen.
void registerWatchLiveScreens(JEXScreenCoordinatorTable& table);

}  // namespace orvio
