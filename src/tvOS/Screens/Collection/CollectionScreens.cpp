/*
 * Fills the screen table with factories that build a coordinator from a screen type when a link or
 * screen asks for one.
 */
#include "tvOS/Screens/Collection/CollectionScreens.h"

#include "tvOS/Screens/Collection/JEXCollectionCoordinator.h"
#include "tvOS/Screens/Collection/JEXKolvoCollectionCoordinator.h"

namespace orvio {

void registerCollectionScreens(JEXScreenCoordinatorTable& table) {
    table.setRow(JEXScreenType::Tag::collection, [](const JEXScreenType& type) -> std::shared_ptr<JEXCoordinator> {
        return JEXCollectionCoordinator::make(type);
    });
    // One factory serves both rows; the type it is handed tells the coordinator which list to
    // load.
    auto kolvo = [](const JEXScreenType& type) -> std::shared_ptr<JEXCoordinator> {
        return JEXKolvoCollectionCoordinator::make(type);
    };
    table.setRow(JEXScreenType::Tag::watchlist, kolvo);
    table.setRow(JEXScreenType::Tag::continueWatching, kolvo);
}

}  // namespace orvio
