/*
 * Fills the table's category row with a factory that picks the recommendations service by screen
 * type and leaves the now-next updater to its default.
 */
#include "tvOS/Screens/Category/CategoryScreens.h"

#include "shared/Recommendations/RecommendationsService.h"
#include "tvOS/Screens/Category/JEXCategoryCoordinator.h"

namespace orvio {

void registerCategoryScreens(JEXScreenCoordinatorTable& table) {
    table.setRow(JEXScreenType::Tag::category, [](const JEXScreenType& type) -> std::shared_ptr<JEXCoordinator> {
        return JEXCategoryCoordinator::make(type, recommendationsServiceFor(type));
    });
}

}  // namespace orvio
