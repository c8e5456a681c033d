#pragma once
// The media family's record and its key vocabulary.
//
// `MediaEventContext` is the record the player hands straight to the audience-measurement reporter and the
// context of the id/type/source media emitter. Its dictionary carries the data layer as JSON text under
// "dataLayerData" (the media context dictionary of `MediaEventContextProtocol` carries the map itself there).
//
// The key enumerations are the shared key vocabulary of the analytics dictionaries: every raw text is matched
// exactly by the reporters. Construction from text is exact (case-sensitive); equality goes by the case.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "analytics/Core/Content/ContentSource.h"
#include "analytics/Core/Content/MediaType.h"
#include "analytics/Core/Context/AnalyticEventContext.h"
#include "analytics/Core/RawTable.h"
#include "analytics/Core/SearchEvents/ShareEventContext.h"

namespace analytics {

/// Live or on-demand; travels as a typed value under "StreamType".
enum class StreamType { Live, Vod };

/// The cast target of a playback; `name()` is the raw value.
enum class CastType { False, Airplay, Chromecast, Carplay };

class MediaEventContext final : public AnalyticEventContextProtocol {
public:
    static constexpr std::string_view dataLayerData = "dataLayerData";
    static constexpr std::string_view ShareContextKey = "ShareContext";

    enum class InfoKey {
        MediaSource,
        MediaId,
        MediaType,
        Href,
        EpisodeHouseNumber,
        EpisodeName,
        ShowName,
        ShowHouseNumber,
        Value,
        MediaElapsedSeconds,
        MediaTotalTime,
        MediaPlaybackRoute,
        PlaybackItemTypeKey,
        ChannelName,
        ContentSeekActionType,
        ContentSeekDirection,
        Categories,
        Classification,
        ConnectionType,
        RenderContext,
        DataLayerContext,
        ShareContext,
        LinkReferrer,
        StreamType,
        ProgramName,
        ProgramID,
        SeriesID,
        Language,
        CanonicalUrl,
        CaptionsAvailable,
        CaptionsDisplayed,
        AutoPlay,
        Source,
        URI,
        TitleTitle,
        PrerollTitle,
        ContentType,
        Id,
        VideoType,
        RouteType,
        AudioDescAvailable,
        AudioDescTrackEnabled,
        AudioDescriptionEnabled,
        MediaTime,
        MediaProgressType,
        MediaDisplayMode,
    };
    /// The GfK identifier keys (nested under the info keys in the original vocabulary).
    enum class GFK { ContentID, MediaID };
    enum class EventKey {
        Source,
        Trigger,
        ScreenType,
        SearchIndex,
        SearchPage,
        Query,
        ElapsedPercentage,
        ElapsedSeconds
    };
    enum class UserKey { CaptionsEnabled, CastEnabled };
    enum class ApplicationKey { Environment };
    /// The known playback routes; `MainScreen` is the original `none` ("Mainscreen").
    enum class PlayBackRoute { Airplay, ChromeCast, CarPlay, MainScreen };

    /// A known route, or an unknown one by its own name. Equal when the same case holds equal payloads, so an
    /// unknown "Airplay" is not the known airplay route.
    class MediaPlaybackRoute {
    public:
        struct Known {
            PlayBackRoute route;
            friend bool operator==(const Known&, const Known&) = default;
        };
        struct Unknown {
            std::string name;
            friend bool operator==(const Unknown&, const Unknown&) = default;
        };

        static MediaPlaybackRoute known(PlayBackRoute route) { return MediaPlaybackRoute(Known{route}); }
        static MediaPlaybackRoute unknown(std::string name) { return MediaPlaybackRoute(Unknown{std::move(name)}); }

        /// The known route's raw value, or the unknown route's own name.
        std::string name() const;
        const std::variant<Known, Unknown>& value() const { return value_; }
        /// The case (0 known, 1 unknown) combined with the payload's hash.
        std::size_t hashValue() const;
        friend bool operator==(const MediaPlaybackRoute&, const MediaPlaybackRoute&) = default;

    private:
        explicit MediaPlaybackRoute(std::variant<Known, Unknown> v) : value_(std::move(v)) {}
        std::variant<Known, Unknown> value_;
    };

    MediaEventContext(std::string id, MediaType type, ContentSource source, std::optional<ContextDict> context,
                      std::optional<ShareEventContext> shareEventContext, std::optional<ContextDict> dataLayerContext,
                      double value = 0.0);

    const std::string& id() const { return id_; }
    MediaType type() const { return type_; }
    ContentSource source() const { return source_; }
    const std::optional<ContextDict>& context() const { return context_; }
    const std::optional<ShareEventContext>& shareEventContext() const { return shareEventContext_; }
    const std::optional<ContextDict>& dataLayerContext() const { return dataLayerContext_; }
    double value() const { return value_; }

    Event::Family eventFamily() const override { return Event::Family::Media; }
    /// "EventFamilyNameKey", "MediaSource" (typed), "MediaId", "MediaType" (typed), "value"; then every entry of
    /// `context` (replacing those); then "dataLayerData" = the data layer's JSON text when it serialises; then
    /// "ShareContext" (typed). Built afresh on every call.
    ContextDict eventContext() const override;

private:
    std::string id_;
    MediaType type_;
    ContentSource source_;
    std::optional<ContextDict> context_;
    std::optional<ShareEventContext> shareEventContext_;
    std::optional<ContextDict> dataLayerContext_;
    double value_;
};

inline std::size_t hashValue(const MediaEventContext::MediaPlaybackRoute& route) {
    return route.hashValue();
}

std::string_view name(CastType type);
/// The stream type as the reporters' "d_streamtype" parameter names it: "live" or "ondemand".
const char* streamTypeParameter(StreamType type);

}  // namespace analytics

template <>
struct core::RawValues<analytics::MediaEventContext::InfoKey> {
    using K = analytics::MediaEventContext::InfoKey;
    static constexpr RawTable<K, 46> table{{
        {K::MediaSource, "MediaSource", "MediaSource"},
        {K::MediaId, "MediaId", "MediaId"},
        {K::MediaType, "MediaType", "MediaType"},
        {K::Href, "href", "Href"},
        {K::EpisodeHouseNumber, "episodeHouseNumber", "EpisodeHouseNumber"},
        {K::EpisodeName, "episodeName", "EpisodeName"},
        {K::ShowName, "showName", "ShowName"},
        {K::ShowHouseNumber, "showHouseNumber", "ShowHouseNumber"},
        {K::Value, "value", "Value"},
        {K::MediaElapsedSeconds, "MediaElapsedSeconds", "MediaElapsedSeconds"},
        {K::MediaTotalTime, "TotalTime", "MediaTotalTime"},
        {K::MediaPlaybackRoute, "MediaRoute", "MediaPlaybackRoute"},
        {K::PlaybackItemTypeKey, "PlaybackItemKey", "PlaybackItemTypeKey"},
        {K::ChannelName, "ChannelName", "ChannelName"},
        {K::ContentSeekActionType, "ContentSeekActionType", "ContentSeekActionType"},
        {K::ContentSeekDirection, "ContentSeekDirection", "ContentSeekDirection"},
        {K::Categories, "Categories", "Categories"},
        {K::Classification, "Classification", "Classification"},
        {K::ConnectionType, "ConnectionType", "ConnectionType"},
        {K::RenderContext, "RenderContext", "RenderContext"},
        {K::DataLayerContext, "dataLayerData", "DataLayerContext"},
        {K::ShareContext, "ShareContext", "ShareContext"},
        {K::LinkReferrer, "LinkReferrer", "LinkReferrer"},
        {K::StreamType, "StreamType", "StreamType"},
        {K::ProgramName, "ProgramName", "ProgramName"},
        {K::ProgramID, "ProgramID", "ProgramID"},
        {K::SeriesID, "SeriesID", "SeriesID"},
        {K::Language, "Language", "Language"},
        {K::CanonicalUrl, "CanonicalUrl", "CanonicalUrl"},
        {K::CaptionsAvailable, "CaptionsAvailable", "CaptionsAvailable"},
        {K::CaptionsDisplayed, "CaptionsDisplayed", "CaptionsDisplayed"},
        {K::AutoPlay, "AutoPlay", "AutoPlay"},
        {K::Source, "Source", "Source"},
        {K::URI, "URI", "URI"},
        {K::TitleTitle, "TitleTitle", "TitleTitle"},
        {K::PrerollTitle, "PrerollTitle", "PrerollTitle"},
        {K::ContentType, "ContentType", "ContentType"},
        {K::Id, "Id", "Id"},
        {K::VideoType, "VideoType", "VideoType"},
        {K::RouteType, "RouteType", "RouteType"},
        {K::AudioDescAvailable, "AudioDescAvailable", "AudioDescAvailable"},
        {K::AudioDescTrackEnabled, "AudioDescTrackEnabled", "AudioDescTrackEnabled"},
        {K::AudioDescriptionEnabled, "AudioDescriptionEnabled", "AudioDescriptionEnabled"},
        {K::MediaTime, "MediaTime", "MediaTime"},
        {K::MediaProgressType, "MediaProgressType", "MediaProgressType"},
        {K::MediaDisplayMode, "DisplayMode", "MediaDisplayMode"},
    }};
};

template <>
struct core::RawValues<analytics::MediaEventContext::GFK> {
    using K = analytics::MediaEventContext::GFK;
    static constexpr RawTable<K, 2> table{
        {{K::ContentID, "GFKContentID", "ContentID"}, {K::MediaID, "GFKMediaID", "MediaID"}}};
};

template <>
struct core::RawValues<analytics::MediaEventContext::EventKey> {
    using K = analytics::MediaEventContext::EventKey;
    static constexpr RawTable<K, 8> table{{
        {K::Source, "Source", "Source"},
        {K::Trigger, "Trigger", "Trigger"},
        {K::ScreenType, "ScreenType", "ScreenType"},
        {K::SearchIndex, "SearchIndex", "SearchIndex"},
        {K::SearchPage, "SearchPage", "SearchPage"},
        {K::Query, "Query", "Query"},
        {K::ElapsedPercentage, "ElapsedPercentage", "ElapsedPercentage"},
        {K::ElapsedSeconds, "ElapsedSeconds", "ElapsedSeconds"},
    }};
};

template <>
struct core::RawValues<analytics::MediaEventContext::UserKey> {
    using K = analytics::MediaEventContext::UserKey;
    static constexpr RawTable<K, 2> table{{
        {K::CaptionsEnabled, "CaptionsEnabled", "CaptionsEnabled"},
        {K::CastEnabled, "CastEnabled", "CastEnabled"},
    }};
};

template <>
struct core::RawValues<analytics::MediaEventContext::ApplicationKey> {
    using K = analytics::MediaEventContext::ApplicationKey;
    static constexpr RawTable<K, 1> table{{{K::Environment, "Environment", "Environment"}}};
};

template <>
struct core::RawValues<analytics::MediaEventContext::PlayBackRoute> {
    using K = analytics::MediaEventContext::PlayBackRoute;
    static constexpr RawTable<K, 4> table{{
        {K::Airplay, "Airplay", "airplay"},
        {K::ChromeCast, "ChromeCast", "chromeCast"},
        {K::CarPlay, "Carplay", "carPlay"},
        {K::MainScreen, "Mainscreen", "none"},
    }};
};

template <>
struct core::RawValues<analytics::CastType> {
    static constexpr RawTable<analytics::CastType, 4> table{{
        {analytics::CastType::False, "false", "false"},
        {analytics::CastType::Airplay, "airplay", "airplay"},
        {analytics::CastType::Chromecast, "chromecast", "chromecast"},
        {analytics::CastType::Carplay, "carplay", "carplay"},
    }};
};
