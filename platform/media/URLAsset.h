#pragma once
// An asset at a URL. What it holds (duration, selection groups) is known once an item of it has loaded.
#include <memory>
#include <string_view>
#include <vector>

#include "foundation/URL.h"
#include "media/MediaSelection.h"
#include "media/Time.h"

namespace media {

class URLAsset {
public:
    static std::shared_ptr<URLAsset> make(foundation::URL url);
    explicit URLAsset(foundation::URL url) : url_(std::move(url)) {}

    const foundation::URL& url() const { return url_; }
    /// Invalid before loading, indefinite for live streams.
    Time duration() const;
    bool isLoaded() const { return loaded_; }
    bool isLive() const { return loaded_ && live_; }
    /// The group of a characteristic (kMediaCharacteristicLegible or kMediaCharacteristicAudible); absent
    /// without options (and before loading).
    MediaSelectionGroupPtr mediaSelectionGroup(std::string_view characteristic) const;
    std::vector<MediaSelectionGroupPtr> availableMediaSelectionGroups() const;

    /// Called by the loading item (main thread).
    void setLoaded(bool live, double seconds, MediaSelectionGroups groups);
    /// On demand: the duration; live: the seekable window. Seconds; 0 before loading.
    double loadedSeconds() const { return seconds_; }

private:
    foundation::URL url_;
    bool loaded_ = false;
    bool live_ = false;
    double seconds_ = 0;
    MediaSelectionGroups groups_;
};

}  // namespace media
