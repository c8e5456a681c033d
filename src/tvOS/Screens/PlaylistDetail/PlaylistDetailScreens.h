#pragma once
#include "shared/Core/JEXScreenCoordinatorTable.h"

namespace orvio {

/// Sets the row of the playlist page.
void registerPlaylistDetailScreens(JEXScreenCoordinatorTable& table);

}  // namespace orvio
