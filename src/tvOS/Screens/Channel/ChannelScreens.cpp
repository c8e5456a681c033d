/*
 * Fills the channel row with a factory that makes a new coordinator per call, its recommendations
 * service chosen from the same screen type.
 */
#include "tvOS/Screens/Channel/ChannelScreens.h"

#include "shared/Recommendations/RecommendationsService.h"
#include "tvOS/Screens/Channel/JEXChannelCoordinator.h"

namespace orvio {

void registerChannelScreens(JEXScreenCoordinatorTable& table) {
    table.setRow(JEXScreenType::Tag::channel, [](const JEXScreenType& type) -> std::shared_ptr<JEXCoordinator> {
        return JEXChannelCoordinator::make(type, recommendationsServiceFor(type));
    });
}

}  // namespace orvio
