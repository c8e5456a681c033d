#pragma once
// A settings menu: its rows in order, the title the screen shows, the three analytics strings of its screen view
// and what the left area shows. The four menus of the app are static values. Two menus are equal when their rows
// are (the settings screen recognises "My Account" so); the other fields take no part.
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "tvOS/Screens/Settings/JEXSettingsItem.h"

namespace ui {
class View;
}

namespace orvio {

struct JEXSettingsViewModel {
    /// The left area: a view of the caller's (the logo hidden) or the screen's own logo.
    struct Custom {
        std::shared_ptr<ui::View> view;
    };
    struct Logo {};
    using LeftContent = std::variant<Custom, Logo>;

    std::vector<JEXSettingsItem> entries;
    std::string title;
    std::string analyticsPath;
    std::string analyticsGTitle;
    std::string analyticsScreenType;
    LeftContent leftContent = Logo{};

    /// "My Account" (linked).
    static const JEXSettingsViewModel& loggedIn();
    /// "Settings" (not linked).
    static const JEXSettingsViewModel& loggedOut();
    /// "Video settings" with the active trailer-sound row.
    static const JEXSettingsViewModel& playerSetting();
    /// "Video settings" with the dimmed trailer-sound row.
    static const JEXSettingsViewModel& playerSettingSoundDisabled();

    friend bool operator==(const JEXSettingsViewModel& a, const JEXSettingsViewModel& b) {
        return a.entries == b.entries;
    }
};

}  // namespace orvio
