#include "tvOS/Screens/Player/PlayerScreens.h"

#include "tvOS/Screens/Player/JEXPlayerCoordinator.h"

namespace orvio {

void registerPlayerScreens(JEXScreenCoordinatorTable& table) {
    auto factory = [](const JEXScreenType& screenType) -> std::shared_ptr<JEXCoordinator> {
        return JEXPlayerCoordinator::make(screenType);
    };
    table.setRow(JEXScreenType::Tag::player, factory);
    table.setRow(JEXScreenType::Tag::liveTV, factory);
}

}  // namespace orvio
