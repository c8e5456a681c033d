#pragma once
// One moment of a playback as analytics sees it: 45 read-only values (ten required, the rest absent by default)
// and the media context dictionary built from them, carried by every media event. `emitMediaEvent` posts
// media events through the given emitter.
//
// Unlike `MediaEventContext`, this dictionary carries the data layer as the map itself under "dataLayerData".
#include <optional>
#include <string>

#include "analytics/Core/ArticleEvents/Location.h"
#include "analytics/Core/Bus/AnalyticsEmitter.h"
#include "analytics/Core/Content/ContentType.h"
#include "analytics/Core/Content/LinkReferrer.h"
#include "analytics/Core/MediaEvents/MediaEventContext.h"

namespace analytics {

class MediaEventContextProtocol : public AnalyticEventContextProtocol {
public:
    virtual double elapsedSeconds() const = 0;
    virtual StreamType streamType() const = 0;
    virtual Event::MediaPlaybackTypeItem playlistType() const = 0;
    virtual double mediaDuration() const = 0;
    virtual MediaType mediaType() const = 0;
    virtual std::string appEnvironment() const = 0;
    virtual std::optional<ContentType> contentType() const = 0;
    virtual std::optional<ContentSource> contentSource() const { return std::nullopt; }
    virtual std::optional<std::string> largeContentTitle() const { return std::nullopt; }
    virtual std::optional<std::string> contentId() const { return std::nullopt; }
    virtual std::optional<std::string> documentURI() const { return std::nullopt; }
    virtual std::optional<std::string> programName() const { return std::nullopt; }
    virtual std::optional<std::string> seriesName() const { return std::nullopt; }
    virtual std::optional<std::string> episodeName() const { return std::nullopt; }
    virtual std::optional<std::string> classification() const { return std::nullopt; }
    virtual std::optional<std::string> documentURL() const { return std::nullopt; }
    virtual std::optional<std::string> programId() const { return std::nullopt; }
    virtual std::optional<std::string> seriesId() const { return std::nullopt; }
    virtual std::optional<std::string> episodeId() const { return std::nullopt; }
    virtual std::optional<std::string> videoType() const { return std::nullopt; }
    virtual std::optional<bool> captionAvailable() const { return std::nullopt; }
    virtual std::optional<bool> captionsEnabled() const { return std::nullopt; }
    virtual std::optional<bool> captionDisplayed() const { return std::nullopt; }
    virtual std::optional<std::string> languauge() const { return std::nullopt; }
    virtual std::optional<std::string> category() const { return std::nullopt; }
    virtual std::optional<std::string> channel() const = 0;
    virtual std::optional<std::string> contentHref() const = 0;
    virtual std::optional<std::string> trigger() const { return std::nullopt; }
    virtual std::optional<std::string> screenType() const { return std::nullopt; }
    virtual std::optional<std::string> prerollTitle() const { return std::nullopt; }
    /// Read by nothing here.
    virtual std::optional<std::string> userid() const { return std::nullopt; }
    virtual std::optional<UserConsent> userConsent() const { return std::nullopt; }
    virtual std::optional<RenderContext> renderContext() const { return std::nullopt; }
    virtual std::optional<ConnectionType> connectionType() const = 0;
    virtual std::optional<MediaEventContext::MediaPlaybackRoute> mediaPlaybackRoute() const { return std::nullopt; }
    virtual std::optional<Event::MediaSeekActionAttribute> seekActionAttribute() const { return std::nullopt; }
    virtual std::optional<LinkReferrer> linkReferrer() const { return std::nullopt; }
    virtual std::optional<ContextDict> dataLayerContext() const { return std::nullopt; }
    virtual std::optional<Location> preferredLocation() const { return std::nullopt; }
    virtual std::optional<Location> preferredWeatherLocation() const { return std::nullopt; }
    virtual std::optional<std::string> contentIDForGFK() const { return std::nullopt; }
    virtual std::optional<std::string> mediaIdForGFK() const { return std::nullopt; }
    virtual std::optional<std::string> audioDescriptionAvailable() const { return std::nullopt; }
    virtual std::optional<bool> audioDescriptionTrackEnabled() const { return std::nullopt; }
    virtual std::optional<bool> audioDescriptionEnabled() const { return std::nullopt; }

    Event::Family eventFamily() const override { return Event::Family::Media; }
    /// The media context dictionary: always "EventFamilyNameKey", "MediaElapsedSeconds", "StreamType",
    /// "PlaybackItemKey", "MediaType", "ChannelName" and "href" ("-" when absent), "Environment"; "TotalTime"
    /// only for a duration above 0; every other value only when present; the route under both "RouteType" and
    /// "MediaRoute"; then the consent's entries (a guest when there is none).
    ContextDict eventContext() const override;

private:
    void addMediaDuration(ContextDict& dict) const;
};

// Media events: free functions over an emitter.
/// Posts the event with the dictionary of a `MediaEventContext` of these values (no share context, value 0).
void emitMediaEvent(const AnalyticsEmitter& emitter, Event::Media event, MediaType type, const std::string& id,
                    const ContextDict& context, const std::optional<ContextDict>& dataLayerContext,
                    ContentSource source);
/// Posts the event with the value's dictionary, plus "TraceID" when a trace id is given.
void emitMediaEvent(const AnalyticsEmitter& emitter, Event::Media event, const MediaEventContextProtocol& context,
                    const std::optional<std::string>& traceId = std::nullopt);

}  // namespace analytics
