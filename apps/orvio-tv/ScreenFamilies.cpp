#include "ScreenFamilies.h"

#include "shared/Core/JEXScreenCoordinatorTable.h"

// One include and one call per screen family, in alphabetical order of the family.

namespace orvio {

void registerScreenFamilies(JEXScreenCoordinatorTable& table) {
    (void)table;
}

}  // namespace orvio
