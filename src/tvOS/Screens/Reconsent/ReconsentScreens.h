#pragma once
// The re-consent family: the row of `reconsent` (ReconsentCoordinator).
#include "shared/Core/JEXScreenCoordinatorTable.h"

namespace orvio {

void registerReconsentScreens(JEXScreenCoordinatorTable& table);

}  // namespace orvio
