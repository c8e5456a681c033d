/*
 * Fills the table's row for the search tag with a factory that makes a JEXSearchCoordinator from
 * the screen type.
 */
#include "tvOS/Screens/Search/SearchScreens.h"

#include "tvOS/Screens/Search/JEXSearchCoordinator.h"

namespace orvio {

void registerSearchScreens(JEXScreenCoordinatorTable& table) {
    table.setRow(JEXScreenType::Tag::search, [](const JEXScreenType& type) -> std::shared_ptr<JEXCoordinator> {
        return JEXSearchCoordinator::make(type);
    });
}

}  // namespace orvio
