/*
 * Fills the table's show row with a factory that passes the requested screen type to
 * JEXShowCoordinator::make.
 */
#include "tvOS/Screens/Show/ShowScreens.h"

#include "tvOS/Screens/Show/JEXShowCoordinator.h"

namespace orvio {

void registerShowScreens(JEXScreenCoordinatorTable& table) {
    table.setRow(JEXScreenType::Tag::show, [](const JEXScreenType& type) -> std::shared_ptr<JEXCoordinator> {
        return JEXShowCoordinator::make(type);
    });
}

}  // namespace orvio
