/*
 * Ties the playlist detail screen type to a factory that builds the page's coordinator from the
 * screen type it is given.
 */
#include "tvOS/Screens/PlaylistDetail/PlaylistDetailScreens.h"

#include "tvOS/Screens/PlaylistDetail/JEXPlaylistDetailCoordinator.h"

namespace orvio {

void registerPlaylistDetailScreens(JEXScreenCoordinatorTable& table) {
    table.setRow(JEXScreenType::Tag::playlistDetail, [](const JEXScreenType& type) -> std::shared_ptr<JEXCoordinator> {
        return JEXPlaylistDetailCoordinator::make(type);
    });
}

}  // namespace orvio
