#pragma once
// The system's caption and audio-description preferences: the characteristics the viewer prefers for legible
// and audible media. A change posts its notification on the default centre synchronously (observers in
// registration order). Main thread.
#include <string>
#include <vector>

namespace media {

/// e.g. {"public.accessibility.transcribes-spoken-dialog", "public.accessibility.describes-music-and-sound"}.
std::vector<std::string> preferredCaptioningCharacteristics();
/// Posts kCaptionAppearanceSettingsChangedNotification when the list changes.
void setPreferredCaptioningCharacteristics(std::vector<std::string> characteristics);

/// e.g. {"public.accessibility.describes-video"}.
std::vector<std::string> preferredAudibleCharacteristics();
/// Posts kAudibleMediaSettingsChangedNotification when the list changes.
void setPreferredAudibleCharacteristics(std::vector<std::string> characteristics);

/// Back to empty lists, without notifications (test set-up).
void resetSystemPreferencesForTest();

}  // namespace media
