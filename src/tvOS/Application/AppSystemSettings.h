#pragma once
// The copies the app keeps of the system's accessibility settings: closed captions and audio description (from
// the system's preferred media characteristics) and video autoplay, written to the local settings store at start-up
// and again when the system says one changed. The app coordinator owns one. Any thread: the store is thread-safe.
#include <memory>

#include "shared/Protocols/JEXThemeable.h"
#include "shared/Storage/LocalStorageProtocol.h"

namespace orvio {

class AppSystemSettings {
public:
    AppSystemSettings(std::shared_ptr<LocalStorageProtocol> localStorage,
                      std::shared_ptr<AccessibilityProvider> accessibilityProvider)
        : localStorage_(std::move(localStorage)), accessibilityProvider_(std::move(accessibilityProvider)) {}

    /// Captions on when the system prefers captioned media (never turned off here).
    void syncWithSystemClosedCaptionSettings();
    /// The described soundtrack on when the system prefers it (never turned off here).
    void syncWithSystemAudioDescriptionSettings();
    /// Copies the autoplay setting when it differs from the last one copied (or none was).
    void checkAutoPlayEnabledSettingsHasChanged();
    void syncWithAutoPlayEnabledSettings();
    /// The system's caption preference changed: captions follow it, on or off.
    void handleCaptionAppearanceSettingsChangedNotification();
    /// The system's audible-media preference changed: the described soundtrack follows it, on or off.
    void handleADSettingsChangedNotification();

    const std::shared_ptr<AccessibilityProvider>& accessibilityProvider() const { return accessibilityProvider_; }

private:
    std::shared_ptr<LocalStorageProtocol> localStorage_;
    std::shared_ptr<AccessibilityProvider> accessibilityProvider_;
};

}  // namespace orvio
