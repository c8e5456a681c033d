/*
 * Registers a factory under the Watch Live tag, so that the table can build a coordinator for that
 * screen type.
 */
#include "tvOS/Screens/WatchLive/WatchLiveScreens.h"

#include "tvOS/Screens/WatchLive/JEXWatchLiveCoordinator.h"

namespace orvio {

void registerWatchLiveScreens(JEXScreenCoordinatorTable& table) {
    table.setRow(JEXScreenType::Tag::watchLive, [](const JEXScreenType& type) -> std::shared_ptr<JEXCoordinator> {
        return JEXWatchLiveCoordinator::make(type);
    });
}

}  // namespace orvio
