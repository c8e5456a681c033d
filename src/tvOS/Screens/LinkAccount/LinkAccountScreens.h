#pragma once
// The link-your-TV family: the row of `linkAccount` (JEXLinkAccountCoordinator).
#include "shared/Core/JEXScreenCoordinatorTable.h"

namespace orvio {

void registerLinkAccountScreens(JEXScreenCoordinatorTable& table);

}  // namespace orvio
