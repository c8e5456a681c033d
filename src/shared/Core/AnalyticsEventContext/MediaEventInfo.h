#pragma once
// The typed analytics context of one playback moment: what is playing, where the viewer came from, how it is
// watched and who watches. A plain value (36 fields, copies independent) answering the media context protocol,
// whose dictionary the analytics core builds from it. The player view model builds one for every media event
// (`make` from the catalogue video and the player's state) and may adjust a copy afterwards (elapsed seconds,
// preroll title).
#include <optional>
#include <string>

#include "analytics/Core/Content/ContentSource.h"
#include "analytics/Core/Content/ContentType.h"
#include "analytics/Core/Content/LinkReferrer.h"
#include "analytics/Core/Content/MediaType.h"
#include "analytics/Core/Context/UserConsent.h"
#include "analytics/Core/MediaEvents/MediaEventContext.h"
#include "analytics/Core/MediaEvents/MediaEventContextProtocol.h"
#include "rest-kit/orvio/Video/Video.h"

namespace orvio {

class JEXConfig;

class MediaEventInfo final : public analytics::MediaEventContextProtocol {
public:
    using Route = analytics::MediaEventContext::MediaPlaybackRoute;

    /// The record's fields, in declaration order; every one readable and writable.
    struct Fields {
        double elapsedSeconds = 0;
        analytics::StreamType streamType = analytics::StreamType::Vod;
        analytics::Event::MediaPlaybackTypeItem playlistType = analytics::Event::MediaPlaybackTypeItem::Feature;
        double mediaDuration = 0;
        analytics::MediaType mediaType = analytics::MediaType::Video;
        std::string appEnvironment;
        std::optional<analytics::ContentType> contentType;
        std::optional<std::string> channel;
        std::optional<std::string> contentHref;
        std::optional<analytics::ConnectionType> connectionType;
        std::optional<analytics::ContentSource> contentSource;
        std::optional<std::string> largeContentTitle;
        std::optional<std::string> contentId;
        std::optional<std::string> documentURI;
        std::optional<std::string> programName;
        std::optional<std::string> seriesName;
        std::optional<std::string> episodeName;
        std::optional<std::string> classification;
        std::optional<std::string> documentURL;
        std::optional<std::string> programId;
        std::optional<std::string> seriesId;
        std::optional<std::string> episodeId;
        std::optional<bool> captionAvailable;
        std::optional<bool> captionsEnabled;
        std::optional<bool> captionDisplayed;
        std::optional<std::string> languauge;
        std::optional<std::string> category;
        std::optional<analytics::UserConsent> userConsent;
        std::optional<Route> mediaPlaybackRoute;
        std::optional<analytics::LinkReferrer> linkReferrer;
        std::optional<std::string> trigger;
        std::optional<std::string> screenType;
        std::optional<std::string> prerollTitle;
        std::optional<std::string> audioDescriptionAvailable;
        std::optional<bool> audioDescriptionTrackEnabled;
        std::optional<bool> audioDescriptionEnabled;
    };

    /// The player's state at one event.
    struct PlayerState {
        std::string mediaTitle;
        analytics::Event::MediaPlaybackTypeItem forPlaybackItemType = analytics::Event::MediaPlaybackTypeItem::Feature;
        std::optional<double> currentTime;
        double durationTime = 0;
        bool isLiveStream = false;
        bool captionsEnabled = false;
        bool triggeredByAutoplay = false;
        std::optional<bool> audioDescriptionTrackEnabled;
        std::optional<bool> audioDescriptionEnabled;
    };

    /// Field by field.
    explicit MediaEventInfo(Fields fields) : f_(std::move(fields)) {}
    /// From the catalogue video (its analytics block wins wherever it has a value), the configuration, the
    /// sub-profile manager's consent at this moment and the player's state.
    MediaEventInfo(const restkit::Video& model, const JEXConfig& jexConfig, const PlayerState& state,
                   Route playbackRoute, std::optional<analytics::LinkReferrer> linkReferrer);
    /// The same with the route given as a cast type.
    MediaEventInfo(const restkit::Video& model, const JEXConfig& jexConfig, const PlayerState& state,
                   analytics::CastType castType, std::optional<analytics::LinkReferrer> linkReferrer);

    const Fields& fields() const { return f_; }
    Fields& fields() { return f_; }

    static Route mapToPlaybackRoute(analytics::CastType castType);
    static analytics::ContentType contenType(const std::optional<std::string>& text);
    static std::optional<std::string> programId(const std::optional<std::string>& analyticsValue,
                                                std::optional<std::uint64_t> modelValue);
    static analytics::StreamType streamtype(const std::optional<std::string>& text, bool isLiveStream);
    struct CaptionsState {
        /// The viewer has captions on.
        bool enabled = false;
        /// Whether the item has captions; none when unknown.
        std::optional<bool> available;
    };
    /// Captions on and available; none when availability is unknown.
    static std::optional<bool> captionsDisplayed(CaptionsState captions);

    // The media context protocol: the fields of the same names; the rest keep the protocol's defaults.
    double elapsedSeconds() const override { return f_.elapsedSeconds; }
    analytics::StreamType streamType() const override { return f_.streamType; }
    analytics::Event::MediaPlaybackTypeItem playlistType() const override { return f_.playlistType; }
    double mediaDuration() const override { return f_.mediaDuration; }
    analytics::MediaType mediaType() const override { return f_.mediaType; }
    std::string appEnvironment() const override { return f_.appEnvironment; }
    std::optional<analytics::ContentType> contentType() const override { return f_.contentType; }
    std::optional<analytics::ContentSource> contentSource() const override { return f_.contentSource; }
    std::optional<std::string> largeContentTitle() const override { return f_.largeContentTitle; }
    std::optional<std::string> contentId() const override { return f_.contentId; }
    std::optional<std::string> documentURI() const override { return f_.documentURI; }
    std::optional<std::string> programName() const override { return f_.programName; }
    std::optional<std::string> seriesName() const override { return f_.seriesName; }
    std::optional<std::string> episodeName() const override { return f_.episodeName; }
    std::optional<std::string> classification() const override { return f_.classification; }
    std::optional<std::string> documentURL() const override { return f_.documentURL; }
    std::optional<std::string> programId() const override { return f_.programId; }
    std::optional<std::string> seriesId() const override { return f_.seriesId; }
    std::optional<std::string> episodeId() const override { return f_.episodeId; }
    std::optional<bool> captionAvailable() const override { return f_.captionAvailable; }
    std::optional<bool> captionsEnabled() const override { return f_.captionsEnabled; }
    std::optional<bool> captionDisplayed() const override { return f_.captionDisplayed; }
    std::optional<std::string> languauge() const override { return f_.languauge; }
    std::optional<std::string> category() const override { return f_.category; }
    std::optional<std::string> channel() const override { return f_.channel; }
    std::optional<std::string> contentHref() const override { return f_.contentHref; }
    std::optional<std::string> trigger() const override { return f_.trigger; }
    std::optional<std::string> screenType() const override { return f_.screenType; }
    std::optional<std::string> prerollTitle() const override { return f_.prerollTitle; }
    std::optional<analytics::UserConsent> userConsent() const override { return f_.userConsent; }
    std::optional<analytics::ConnectionType> connectionType() const override { return f_.connectionType; }
    std::optional<Route> mediaPlaybackRoute() const override { return f_.mediaPlaybackRoute; }
    std::optional<analytics::LinkReferrer> linkReferrer() const override { return f_.linkReferrer; }
    std::optional<std::string> audioDescriptionAvailable() const override { return f_.audioDescriptionAvailable; }
    std::optional<bool> audioDescriptionTrackEnabled() const override { return f_.audioDescriptionTrackEnabled; }
    std::optional<bool> audioDescriptionEnabled() const override { return f_.audioDescriptionEnabled; }

private:
    Fields f_;
};

}  // namespace orvio
