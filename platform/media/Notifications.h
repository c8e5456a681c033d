#pragma once
// Names of the notifications the media stand-in posts on the default centre.
#include <string_view>

namespace media {

/// Posted when an on-demand item plays to its end, while it is still current; object: the
/// std::shared_ptr<PlayerItem>, sender: the item.
inline constexpr std::string_view kPlayerItemDidPlayToEndTimeNotification = "AVPlayerItemDidPlayToEndTime";
/// Posted synchronously when an item's selection really changes; object: the std::shared_ptr<PlayerItem>.
inline constexpr std::string_view kPlayerItemMediaSelectionDidChangeNotification =
    "AVPlayerItemMediaSelectionDidChangeNotification";
/// The system caption appearance preferences changed (no object).
inline constexpr std::string_view kCaptionAppearanceSettingsChangedNotification =
    "kMACaptionAppearanceSettingsChangedNotification";
/// The system audible-media (audio description) preferences changed (no object).
inline constexpr std::string_view kAudibleMediaSettingsChangedNotification =
    "kMAAudibleMediaSettingsChangedNotification";

}  // namespace media
