#pragma once
#include "shared/Core/JEXScreenCoordinatorTable.h"

namespace orvio {

/// Sets the rows of the collection grid and of the watchlist and continue-watching grids.
void registerCollectionScreens(JEXScreenCoordinatorTable& table);

}  // namespace orvio
