/*
 * Answers an asset's duration and selection groups from the values that setLoaded last stored.
 */
#include "media/URLAsset.h"

namespace media {

std::shared_ptr<URLAsset> URLAsset::make(foundation::URL url) {
    return std::make_shared<URLAsset>(std::move(url));
}

Time URLAsset::duration() const {
    if (!loaded_) return Time::invalid();
    // Must come before the use of seconds_, which for a live stream is the seekable window and not
    // a duration.
    if (live_) return Time::indefinite();
    return Time::seconds(seconds_);
}

MediaSelectionGroupPtr URLAsset::mediaSelectionGroup(std::string_view characteristic) const {
    if (characteristic == kMediaCharacteristicLegible) return groups_.legible;
    if (characteristic == kMediaCharacteristicAudible) return groups_.audible;
    return nullptr;
}

std::vector<MediaSelectionGroupPtr> URLAsset::availableMediaSelectionGroups() const {
    // Audible goes before legible, and absent groups are skipped, so the list holds no null.
    std::vector<MediaSelectionGroupPtr> out;
    if (groups_.audible) out.push_back(groups_.audible);
    if (groups_.legible) out.push_back(groups_.legible);
    return out;
}

void URLAsset::setLoaded(bool live, double seconds, MediaSelectionGroups groups) {
    loaded_ = true;
    live_ = live;
    seconds_ = seconds;
    // Replaces both groups at once; nothing from an earlier load is merged in.
    groups_ = std::move(groups);
}

}  // namespace media
