/*
 * Fills the `linkAccount` row of the coordinator table with a factory that hands the screen type
 * to JEXLinkAccountCoordinator::make.
 */
#include "tvOS/Screens/LinkAccount/LinkAccountScreens.h"

#include "tvOS/Screens/LinkAccount/JEXLinkAccountCoordinator.h"

namespace orvio {

void registerLinkAccountScreens(JEXScreenCoordinatorTable& table) {
    table.setRow(JEXScreenType::Tag::linkAccount, [](const JEXScreenType& type) -> std::shared_ptr<JEXCoordinator> {
        return JEXLinkAccountCoordinator::make(type);
    });
}

}  // namespace orvio
