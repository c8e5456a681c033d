#pragma once
#include "shared/Core/JEXScreenCoordinatorTable.h"

namespace orvio {

/// Sets the row of the Channels & Categories screen.
void registerChannelsCategoriesScreens(JEXScreenCoordinatorTable& table);

}  // namespace orvio
