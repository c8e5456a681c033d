#pragma once
// What one playback tells analytics: the media analytics pair of every media event (and the progress, seek and
// pre-roll additions to it), the video-played unstructured event parameters and the video-quality analytics
// context's values. Owned by the playback's `JEXPlayerViewModel`; it reads the video, the playlist and the
// switches through `JEXPlayerPlayback`; main queue.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "analytics/Core/ABTesting/RemoteConfigService.h"
#include "analytics/Core/Content/LinkReferrer.h"
#include "analytics/Core/Events/Event.h"
#include "analytics/Core/MediaEvents/MediaEventContext.h"
#include "rest-kit/orvio/Playlist/PlaylistItem.h"
#include "shared/Core/AnalyticsEventContext/MediaAnalyticsData.h"
#include "tvOS/Screens/Player/JEXPlayerPlayback.h"

namespace orvio {

class JEXPlayerAnalyticsModel {
public:
    using ItemType = restkit::PlaylistItem::ItemType;

    /// `playback` owns this part and outlives it; `remoteConfig` (may be null) answers the news-in-navigation
    /// experiment's variant.
    JEXPlayerAnalyticsModel(const JEXPlayerPlayback& playback,
                            std::shared_ptr<const analytics::RemoteConfigService> remoteConfig)
        : playback_(playback), remoteConfig_(std::move(remoteConfig)) {}
    JEXPlayerAnalyticsModel(const JEXPlayerAnalyticsModel&) = delete;
    JEXPlayerAnalyticsModel& operator=(const JEXPlayerAnalyticsModel&) = delete;

    // ---- Media analytics context ----

    MediaAnalyticsData analyticsContext(analytics::Event::MediaPlaybackTypeItem forPlaybackItemType,
                                        std::optional<double> currentTime, double durationTime,
                                        const analytics::MediaEventContext::MediaPlaybackRoute& playbackRoute,
                                        const std::optional<analytics::LinkReferrer>& linkReferer) const;
    static std::optional<MediaAnalyticsData> addProgress(std::optional<double> time,
                                                         std::optional<MediaAnalyticsData> into);
    static std::optional<MediaAnalyticsData> add(analytics::Event::MediaSeekActionAttribute seekAction,
                                                 std::optional<MediaAnalyticsData> into);
    std::optional<MediaAnalyticsData> addPrerollTitle(std::optional<MediaAnalyticsData> into) const;
    static bool isProgressAllowed(std::optional<ItemType> type);
    /// The media event type of a queue entry of this type (none for those analytics does not hear of).
    static std::optional<analytics::Event::MediaPlaybackTypeItem> mediaPlaybackEventType(std::optional<ItemType> type);

    // ---- Video-played unstructured event parameters ----

    std::optional<std::map<std::string, std::string>> vidPlayUnstructuredEventContext() const;
    std::optional<std::map<std::string, std::string>> vidPlayNewsInNavUnstructuredEventContext() const;

    // ---- Video-quality analytics context ----

    std::optional<std::string> program() const;
    std::optional<std::string> season() const;
    std::string appVersion() const;
    std::optional<std::string> initialContentType() const;

private:
    const JEXPlayerPlayback& playback_;
    std::shared_ptr<const analytics::RemoteConfigService> remoteConfig_;
};

}  // namespace orvio
