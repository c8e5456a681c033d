/*
 * Ties the channels and categories screen type to its coordinator through a factory in the table,
 * which hands the requested type on to the coordinator.
 */
#include "tvOS/Screens/ChannelsCategories/ChannelsCategoriesScreens.h"

#include "tvOS/Screens/ChannelsCategories/JEXChannelsCategoryCoordinator.h"

namespace orvio {

void registerChannelsCategoriesScreens(JEXScreenCoordinatorTable& table) {
    table.setRow(JEXScreenType::Tag::channelsCategories,
                 [](const JEXScreenType& type) -> std::shared_ptr<JEXCoordinator> {
                     return JEXChannelsCategoryCoordinator::make(type);
                 });
}

}  // namespace orvio
