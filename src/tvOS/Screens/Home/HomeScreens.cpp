/*
 * Ties the home screen tag to the coordinator's factory, so that looking up the tag builds one.
 */
#include "tvOS/Screens/Home/HomeScreens.h"

#include "tvOS/Screens/Home/JEXHomeCoordinator.h"

namespace orvio {

void registerHomeScreens(JEXScreenCoordinatorTable& table) {
    table.setRow(JEXScreenType::Tag::home, [](const JEXScreenType& type) -> std::shared_ptr<JEXCoordinator> {
        return JEXHomeCoordinator::make(type);
    });
}

}  // namespace orvio
