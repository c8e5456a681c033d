/*
 * Turns a settings row into what its cell shows and speaks: a localised title with its style, a
 * spoken label, whether it can be selected, and the value at its right. caseName() supplies the
 * end of the localisation key, title() looks the text up, and the styled title and spoken label
 * are both built on title(). Nothing is cached, so showing a row again is enough to bring a
 * changed flag onto the screen.
 */
#include "tvOS/Screens/Settings/JEXSettingsItem.h"

#include "shared/Config/JEXConfig.h"
#include "shared/LocalizableStrings/LocalizedString.h"
#include "shared/Storage/LocalStorageProtocol.h"
#include "ui/toolkit/Device.h"

namespace orvio {

// These strings are also the last part of the localisation keys, so changing one changes which
// text title() finds.
const char* caseName(JEXSettingsItem item) {
    switch (item) {
        case JEXSettingsItem::autoplay:
            return "autoplay";
        case JEXSettingsItem::autoplayTrailer:
            return "autoplayTrailer";
        case JEXSettingsItem::autoplayTrailerSound:
            return "autoplayTrailerSound";
        case JEXSettingsItem::autoplayTrailerSoundDisabled:
            return "autoplayTrailerSoundDisabled";
        case JEXSettingsItem::about:
            return "about";
        case JEXSettingsItem::version:
            return "version";
        case JEXSettingsItem::osVersion:
            return "osVersion";
        case JEXSettingsItem::playerSettings:
            return "playerSettings";
        case JEXSettingsItem::linkAccount:
            return "linkAccount";
        case JEXSettingsItem::unlinkAccount:
            return "unlinkAccount";
        case JEXSettingsItem::changeSubprofile:
            return "changeSubprofile";
    }
    // Reached only with a value outside the enum: the switch names each case and has no default,
    // which lets a compiler warn when a new case is left out.
    return "";
}

std::string title(JEXSettingsItem item) {
    const char* key = item == JEXSettingsItem::autoplayTrailerSoundDisabled ? "autoplayTrailerSound" : caseName(item);
    return localizedString(std::string("settings.tvos.") + key);
}

SettingCellType cellType(JEXSettingsItem item) {
    switch (item) {
        case JEXSettingsItem::autoplayTrailerSoundDisabled:
        case JEXSettingsItem::version:
        case JEXSettingsItem::osVersion:
            return SettingCellType::label;
        // A new item counts as selectable unless it is listed above; titleTextStyleItem() makes
        // the same split, with bold white as its default.
        default:
            return SettingCellType::button;
    }
}

ui::Color settingsDimmedColor() {
    return ui::Color::grey(1.0, 0.6);
}

TextStyleItem titleTextStyleItem(JEXSettingsItem item) {
    switch (item) {
        case JEXSettingsItem::autoplayTrailerSoundDisabled:
            return {title(item), design::VELTextStyleName::bodyBold, settingsDimmedColor()};
        case JEXSettingsItem::version:
        case JEXSettingsItem::osVersion:
            return {title(item), design::VELTextStyleName::body, settingsDimmedColor()};
        default:
            return {title(item), design::VELTextStyleName::bodyBold, ui::Color::white()};
    }
}

std::string accessibilityLabel(JEXSettingsItem item) {
    // The suffix says in speech what the grey text says to the eye: "Trailer sound" becomes
    // "Trailer sound, dimmed".
    return item == JEXSettingsItem::autoplayTrailerSoundDisabled ? title(item) + ", dimmed" : title(item);
}

std::optional<TextStyleItem> rightTextStyleItem(JEXSettingsItem item, const LocalStorageProtocol& localStorage,
                                                const JEXConfig& jexConfig) {
    const std::string on = localizedString("settings.tvos.on");
    const std::string off = localizedString("settings.tvos.off");
    auto flag = [&](bool value) {
        return TextStyleItem{value ? on : off, design::VELTextStyleName::body, ui::Color::white()};
    };
    switch (item) {
        case JEXSettingsItem::autoplay:
            return flag(localStorage.isAutoPlayEnabled());
        case JEXSettingsItem::autoplayTrailer:
            return flag(localStorage.isAutoPlayTrailerEnabled());
        case JEXSettingsItem::autoplayTrailerSound:
            return flag(localStorage.isAutoPlayTrailerWithSoundEnabled());
        case JEXSettingsItem::version:
            return TextStyleItem{jexConfig.settingsAppVersion(), design::VELTextStyleName::body, settingsDimmedColor()};
        case JEXSettingsItem::osVersion:
            return TextStyleItem{ui::Device::current().systemVersion(), design::VELTextStyleName::body,
                                 settingsDimmedColor()};
        // The dimmed sound row lands here too, so it shows no on or off word even though its
        // stored flag may still be on.
        default:
            return std::nullopt;
    }
}

}  // namespace orvio
