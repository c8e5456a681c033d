/*
 * Copies the system's caption, audio description and autoplay preferences into local storage. The
 * sync methods for captions and audio description can only switch a setting on, while the
 * notification handlers write the current preference either way. Autoplay also stores the last
 * system value seen, which later checks compare against.
 */
#include "tvOS/Application/AppSystemSettings.h"

#include <algorithm>
#include <string>
#include <vector>

#include "media/SystemPreferences.h"

namespace orvio {

namespace {

constexpr const char* kCaptionCharacteristic = "public.accessibility.transcribes-spoken-dialog";
constexpr const char* kAudioDescriptionCharacteristic = "public.accessibility.describes-video";

bool contains(const std::vector<std::string>& list, const char* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

// Without the system preference the stored value is left alone, so captions already on stay on.
void AppSystemSettings::syncWithSystemClosedCaptionSettings() {
    if (contains(media::preferredCaptioningCharacteristics(), kCaptionCharacteristic))
        localStorage_->setClosedCaptions(true);
}

void AppSystemSettings::syncWithSystemAudioDescriptionSettings() {
    if (contains(media::preferredAudibleCharacteristics(), kAudioDescriptionCharacteristic))
        localStorage_->setAudioDescriptionTrack(true);
}

// While the system value is unchanged, the stored trailer setting is kept even if it differs. For
// example, last true and now false copies false; last false and now false writes nothing.
void AppSystemSettings::checkAutoPlayEnabledSettingsHasChanged() {
    const auto last = localStorage_->lastKnownIsVideoAutoplayEnabledSystemSettings();
    if (!last || *last != accessibilityProvider_->isVideoAutoplayEnabled()) syncWithAutoPlayEnabledSettings();
}

void AppSystemSettings::syncWithAutoPlayEnabledSettings() {
    localStorage_->setIsAutoPlayTrailerEnabled(accessibilityProvider_->isVideoAutoplayEnabled());
    localStorage_->setLastKnownIsVideoAutoplayEnabledSystemSettings(accessibilityProvider_->isVideoAutoplayEnabled());
}

void AppSystemSettings::handleCaptionAppearanceSettingsChangedNotification() {
    localStorage_->setClosedCaptions(contains(media::preferredCaptioningCharacteristics(), kCaptionCharacteristic));
}

void AppSystemSettings::handleADSettingsChangedNotification() {
    localStorage_->setAudioDescriptionTrack(
        contains(media::preferredAudibleCharacteristics(), kAudioDescriptionCharacteristic));
}

}  // namespace orvio
