/*
 * Routes the reconsent tag to ReconsentCoordinator::make with its default manager and emitter,
 * passing on a null result as null.
 */
#include "tvOS/Screens/Reconsent/ReconsentScreens.h"

#include "tvOS/Screens/Reconsent/ReconsentCoordinator.h"

namespace orvio {

void registerReconsentScreens(JEXScreenCoordinatorTable& table) {
    table.setRow(JEXScreenType::Tag::reconsent, [](const JEXScreenType& type) -> std::shared_ptr<JEXCoordinator> {
        return ReconsentCoordinator::make(type);
    });
}

}  // namespace orvio
