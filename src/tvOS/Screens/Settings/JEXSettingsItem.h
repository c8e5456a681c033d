#pragma once
// The rows of every settings menu: the account menus ("My Account", "Settings") and the video settings. An item
// holds no state: its value text is read from local storage and configuration each time it is asked for.
#include <memory>
#include <optional>
#include <string>

#include "shared/DesignSystem/TextStyleItem.h"

namespace orvio {

class JEXConfig;
class LocalStorageProtocol;

enum class JEXSettingsItem {
    autoplay,
    autoplayTrailer,
    autoplayTrailerSound,
    /// The trailer-sound row dimmed and inert, while trailer autoplay is off.
    autoplayTrailerSoundDisabled,
    about,
    version,
    osVersion,
    playerSettings,
    linkAccount,
    unlinkAccount,
    changeSubprofile,
};

/// The kind of row: selectable, or information only (cannot take focus).
enum class SettingCellType { button, label };

/// The case name ("autoplayTrailerSound").
const char* caseName(JEXSettingsItem item);
/// The localised "settings.tvos.<case>" (the two trailer-sound rows share one key).
std::string title(JEXSettingsItem item);
SettingCellType cellType(JEXSettingsItem item);
/// The title in its style: bodyBold white, bodyBold dimmed for the disabled sound row, body dimmed for versions.
TextStyleItem titleTextStyleItem(JEXSettingsItem item);
/// The title, with ", dimmed" for the disabled sound row.
std::string accessibilityLabel(JEXSettingsItem item);
/// The value at the right of the row: the on or off word of an autoplay flag, the app or system version; none for
/// the others.
std::optional<TextStyleItem> rightTextStyleItem(JEXSettingsItem item, const LocalStorageProtocol& localStorage,
                                                const JEXConfig& jexConfig);
/// White at 60 % opacity.
ui::Color settingsDimmedColor();

}  // namespace orvio
