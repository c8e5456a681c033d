/*
 * Connects each profile step's screen type tag with the factory of its coordinator in the given
 * table. When a screen type is instantiated through the table, the row of its tag passes it to
 * that coordinator's make().
 */
#include "tvOS/Screens/Subprofiles/SubprofileStepScreens.h"

#include "shared/Core/JEXScreenCoordinatorTable.h"
#include "tvOS/Screens/Subprofiles/SubprofileAvatarListCoordinator.h"
#include "tvOS/Screens/Subprofiles/SubprofileChannelFilterCoordinator.h"
#include "tvOS/Screens/Subprofiles/SubprofileNameInputCoordinator.h"
#include "tvOS/Screens/Subprofiles/SubprofileTypeCoordinator.h"
#include "tvOS/Screens/Subprofiles/SubprofileYOBInputCoordinator.h"

namespace orvio {

void registerSubprofileStepScreens(JEXScreenCoordinatorTable& table) {
    using Tag = JEXScreenType::Tag;
    // Tag and factory have to belong together: make() returns null for another case, so a
    // mismatched row would produce no coordinator. The written return type converts the concrete
    // pointer to the base pointer that these rows return.
    table.setRow(Tag::subprofileNameInput, [](const JEXScreenType& t) -> std::shared_ptr<JEXCoordinator> {
        return SubprofileNameInputCoordinator::make(t);
    });
    table.setRow(Tag::subprofileAvatarList, [](const JEXScreenType& t) -> std::shared_ptr<JEXCoordinator> {
        return SubprofileAvatarListCoordinator::make(t);
    });
    table.setRow(Tag::subprofileType, [](const JEXScreenType& t) -> std::shared_ptr<JEXCoordinator> {
        return SubprofileTypeCoordinator::make(t);
    });
    table.setRow(Tag::subprofileYOBInput, [](const JEXScreenType& t) -> std::shared_ptr<JEXCoordinator> {
        return SubprofileYOBInputCoordinator::make(t);
    });
    table.setRow(Tag::subprofileChannelFilter, [](const JEXScreenType& t) -> std::shared_ptr<JEXCoordinator> {
        return SubprofileChannelFilterCoordinator::make(t);
    });
}

}  // namespace orvio
