// The texts the player view controller's parts show of the current item and of where playback stands.
#include "media/detail/PlayerViews.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "media/PlayerItem.h"

namespace media {

namespace {

/// "m:ss", or "h:mm:ss" from an hour on; whole seconds, truncated.
std::string clockText(double seconds) {
    // Must run before the cast below, since converting NaN, an infinity or a value too large for
    // the integer type is undefined. Non-finite and negative times read as "0:00".
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    const auto total = static_cast<long long>(seconds);
    char buffer[32];
    // Truncation comes first, so 3599.9 is 3599 and gives "59:59", while 3725 gives "1:02:05".
    if (total >= 3600)
        std::snprintf(buffer, sizeof buffer, "%lld:%02lld:%02lld", total / 3600, (total / 60) % 60, total % 60);
    else
        std::snprintf(buffer, sizeof buffer, "%lld:%02lld", total / 60, total % 60);
    return buffer;
}

}  // namespace

// The search stops at the first entry with the identifier; a later duplicate is not looked at.
const std::string* detail::metadataText(const PlayerItemPtr& item, MetadataIdentifier identifier) {
    if (!item) return nullptr;
    for (const auto& m : item->externalMetadata())
        if (m.identifier == identifier) return m.stringValue();
    return nullptr;
}

std::string detail::positionText(const PlayerPtr& player) {
    const PlayerItemPtr item = player ? player->currentItem() : nullptr;
    if (!item || item->status() != PlayerItemStatus::ReadyToPlay) return "--:--";
    if (item->duration().isIndefinite()) {
        const auto ranges = item->seekableTimeRanges();
        // The end of the last seekable range is the live edge. With no range the edge is 0, so a
        // position of 0 or later reads "LIVE".
        const double end = ranges.empty() ? 0 : ranges.back().end().seconds();
        const double behind = end - player->currentTime().seconds();
        // With the edge at 120 s, a position of 90 s gives "-0:30" and one of 119.5 s gives
        // "LIVE".
        return behind < 1 ? std::string("LIVE") : "-" + clockText(behind);
    }
    return clockText(player->currentTime().seconds()) + " / " + clockText(item->duration().seconds());
}

detail::PlaybackPosition detail::playbackPosition(const PlayerPtr& player) {
    const PlayerItemPtr item = player ? player->currentItem() : nullptr;
    if (!item || item->status() != PlayerItemStatus::ReadyToPlay) return {"--:--", std::nullopt, std::nullopt};
    const double now = player->currentTime().seconds();
    if (item->duration().isIndefinite()) {
        const auto ranges = item->seekableTimeRanges();
        const double start = ranges.empty() ? 0 : ranges.back().start().seconds();
        const double end = ranges.empty() ? 0 : ranges.back().end().seconds();
        // An empty or missing range would divide by zero, so the track counts as fully played.
        // With a range of 60 to 180 s, 150 s gives 0.75.
        const double fraction = end > start ? std::clamp((now - start) / (end - start), 0.0, 1.0) : 1.0;
        return {positionText(player), std::nullopt, fraction};
    }
    const double duration = item->duration().seconds();
    // Without a finite, positive duration neither a remaining time nor a fraction can be worked
    // out, so only the elapsed time is given.
    if (!std::isfinite(duration) || duration <= 0) return {clockText(now), std::nullopt, std::nullopt};
    // Clamping keeps the fraction within 0 to 1. With a duration of 90.7 s and 12.9 s elapsed, the
    // texts are "0:12" and "-1:18", from 90 - 12 = 78; truncating the plain difference of 77.8
    // would give "-1:17".
    const double elapsed = std::clamp(std::isfinite(now) ? now : 0.0, 0.0, duration);
    // The remaining time counts down in whole seconds, so that it and the elapsed time always add up.
    return {clockText(elapsed), "-" + clockText(std::floor(duration) - std::floor(elapsed)), elapsed / duration};
}

}  // namespace media
