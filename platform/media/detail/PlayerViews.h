#pragma once
// What the parts of the system player view controller (media/PlayerViewController.h) share: the measures of its
// controls (the transport bar, PlayerTransportBar.h; the info panel, PlayerInfoPanel.h) and the texts they show
// of the current item and of where playback stands. Not part of the public interface.
#include <optional>
#include <string>

#include "media/Metadata.h"
#include "media/Player.h"

namespace media::detail {

inline constexpr double kEdge = 80;        // the controls' side margins
inline constexpr double kBarHeight = 200;  // the transport bar, above the bottom margin
inline constexpr double kBarBottom = 60;
inline constexpr double kButtonWidth = 240;  // the info panel's tabs, at the least
inline constexpr double kButtonHeight = 70;  // the bar's menu buttons and the panel's tabs
inline constexpr double kButtonGap = 20;
inline constexpr double kMenuPanelPadding = 20;  // an open menu's panel around its rows
inline constexpr double kPanelTop = 60;
inline constexpr double kPanelHeight = 560;

/// The text of the item's external metadata `identifier`; null when it has none.
const std::string* metadataText(const PlayerItemPtr& item, MetadataIdentifier identifier);
/// Where playback stands as the transport bar describes it: "0:12 / 1:30", the distance from the live edge
/// ("-0:30", "LIVE"), or "--:--" before the item is ready.
std::string positionText(const PlayerPtr& player);

/// Where playback stands as the transport bar draws it: the elapsed time under the track's start ("0:12"; the
/// distance from the live edge, "-0:30" or "LIVE", for a live item; "--:--" before the item is ready), the time
/// remaining under its end ("-1:18"; none for a live item or before it is ready), and how much of the track is
/// played, 0 to 1 (of the seekable range for a live item; none before it is ready).
struct PlaybackPosition {
    std::string elapsed;
    std::optional<std::string> remaining;
    std::optional<double> fraction;
    friend bool operator==(const PlaybackPosition&, const PlaybackPosition&) = default;
};
PlaybackPosition playbackPosition(const PlayerPtr& player);

}  // namespace media::detail
