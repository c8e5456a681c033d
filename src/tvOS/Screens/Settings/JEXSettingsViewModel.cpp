#include "tvOS/Screens/Settings/JEXSettingsViewModel.h"

namespace orvio {

const JEXSettingsViewModel& JEXSettingsViewModel::loggedIn() {
    static const JEXSettingsViewModel menu{
        {JEXSettingsItem::changeSubprofile, JEXSettingsItem::playerSettings, JEXSettingsItem::about,
         JEXSettingsItem::unlinkAccount, JEXSettingsItem::version, JEXSettingsItem::osVersion},
        "My Account",
        "settings",
        "Settings",
        "Settings",
        Logo{}};
    return menu;
}

const JEXSettingsViewModel& JEXSettingsViewModel::loggedOut() {
    static const JEXSettingsViewModel menu{
        {JEXSettingsItem::playerSettings, JEXSettingsItem::about, JEXSettingsItem::linkAccount,
         JEXSettingsItem::version, JEXSettingsItem::osVersion},
        "Settings",
        "settings",
        "Settings",
        "Settings",
        Logo{}};
    return menu;
}

const JEXSettingsViewModel& JEXSettingsViewModel::playerSetting() {
    static const JEXSettingsViewModel menu{
        {JEXSettingsItem::autoplay, JEXSettingsItem::autoplayTrailer, JEXSettingsItem::autoplayTrailerSound},
        "Video settings",
        "playersettings",
        "Player Settings",
        "Player_Settings",
        Logo{}};
    return menu;
}

const JEXSettingsViewModel& JEXSettingsViewModel::playerSettingSoundDisabled() {
    static const JEXSettingsViewModel menu{
        {JEXSettingsItem::autoplay, JEXSettingsItem::autoplayTrailer, JEXSettingsItem::autoplayTrailerSoundDisabled},
        "Video settings",
        "playersettings",
        "Player Settings",
        "Player_Settings",
        Logo{}};
    return menu;
}

}  // namespace orvio
