#include "tvOS/Screens/Settings/SettingsScreens.h"

#include "tvOS/Screens/Settings/JEXSettingsCoordinator.h"
#include "tvOS/Screens/Settings/PlayerSetting/JEXPlayerSettingCoordinator.h"

namespace orvio {

void registerSettingsScreens(JEXScreenCoordinatorTable& table) {
    table.setRow(JEXScreenType::Tag::settings, [](const JEXScreenType& type) -> std::shared_ptr<JEXCoordinator> {
        return JEXSettingsCoordinator::make(type);
    });
    table.setRow(JEXScreenType::Tag::playerSetting, [](const JEXScreenType& type) -> std::shared_ptr<JEXCoordinator> {
        return JEXPlayerSettingCoordinator::make(type);
    });
}

}  // namespace orvio
