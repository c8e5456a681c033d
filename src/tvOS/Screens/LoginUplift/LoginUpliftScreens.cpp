/*
 * Registers a factory for the `loginUplift` tag that hands the screen type to
 * `JEXLoginUpliftCoordinator::make`, which returns null for other types.
 */
#include "tvOS/Screens/LoginUplift/LoginUpliftScreens.h"

#include "tvOS/Screens/LoginUplift/JEXLoginUpliftCoordinator.h"

namespace orvio {

void registerLoginUpliftScreens(JEXScreenCoordinatorTable& table) {
    table.setRow(JEXScreenType::Tag::loginUplift, [](const JEXScreenType& type) -> std::shared_ptr<JEXCoordinator> {
        return JEXLoginUpliftCoordinator::make(type);
    });
}

}  // namespace orvio
