/*
 * Builds the analytics record of a playback moment from the video's analytics block, the video's
 * own fields and the player's state. One constructor does the filling, with static helpers that
 * turn loose text into typed values; the cast-type constructor only maps the route and delegates
 * to it. Fields it does not set, such as the channel and the preroll title, stay empty. Consent is
 * read from the shared sub-profile manager during construction, so a finished record does not
 * follow later changes.
 */
#include "shared/Core/AnalyticsEventContext/MediaEventInfo.h"

#include "core/RawTable.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Subprofiles/SubprofilesManager.h"

namespace orvio {

MediaEventInfo::MediaEventInfo(const restkit::Video& model, const JEXConfig& jexConfig, const PlayerState& state,
                               Route playbackRoute, std::optional<analytics::LinkReferrer> linkReferrer) {
    const auto& video = model.fields();
    // A video without an analytics block is read through this empty one, so the fallbacks below
    // need no null check. It is static so that the reference stays valid.
    static const restkit::VideoAnalytics noAnalytics{};
    const restkit::VideoAnalytics& a = video.analytics ? *video.analytics : noAnalytics;

    f_.elapsedSeconds = state.currentTime.value_or(0.0);
    f_.streamType = streamtype(a.dataLayerStreamType, state.isLiveStream);
    f_.playlistType = state.forPlaybackItemType;
    f_.mediaDuration = state.durationTime;
    f_.mediaType = analytics::MediaType::Video;
    f_.appEnvironment = jexConfig.isProduction() ? "production" : "non production";
    f_.contentType = contenType(a.dataLayerContentType);
    f_.contentHref = a.oztamUrl;
    f_.contentSource = analytics::ContentSource::Orvio;
    f_.largeContentTitle = a.dataLayerTitleTitle;
    f_.contentId = a.dataLayerId;
    f_.documentURI = a.dataLayerUri;
    // Presence decides, not content: an empty analytics text still wins over the series title. The
    // other fallbacks of this form work alike.
    f_.programName = a.dataLayerProgramName ? a.dataLayerProgramName : video.seriesTitle;
    f_.seriesName = a.dataLayerdSeriesName;
    // The media title is wrapped to give both branches one type, so the episode name is always
    // present, if perhaps empty.
    f_.episodeName = a.dataLayerEpisodeName ? a.dataLayerEpisodeName : std::optional<std::string>(state.mediaTitle);
    f_.classification = a.dataLayerClassification ? a.dataLayerClassification : a.oztamClassification;
    f_.documentURL =
        a.dataLayerCanonicalUrl ? *a.dataLayerCanonicalUrl : std::string(JEXConfig::analyticsBaseUri) + "/player";
    f_.programId = programId(a.dataLayerProgramId, video.showId);
    f_.seriesId = a.dataLayerSeriesId ? a.dataLayerSeriesId : a.oztamSeriesId;
    f_.episodeId = a.dataLayerEpisodeId;
    // Only the exact texts "true" and "false" count. Any other text, such as "True", or none
    // leaves the decision to the video's own flag.
    if (a.dataLayerCaptionAvailable == "true") {
        f_.captionAvailable = true;
    } else if (a.dataLayerCaptionAvailable == "false") {
        f_.captionAvailable = false;
    } else {
        f_.captionAvailable = video.captionsAvailable;
    }
    f_.captionsEnabled = state.captionsEnabled;
    // Has to follow the block above, since it reads the availability settled there.
    f_.captionDisplayed = captionsDisplayed({.enabled = state.captionsEnabled, .available = f_.captionAvailable});
    f_.languauge = a.dataLayerLanguage.value_or("en-AU");
    f_.category = a.dataLayerCategories;
    f_.userConsent = SubprofilesManager::shared()->userConsent();
    f_.mediaPlaybackRoute = std::move(playbackRoute);
    f_.linkReferrer = std::move(linkReferrer);
    f_.trigger = state.triggeredByAutoplay ? "autoplay" : "manual";
    f_.screenType = "Show";
    f_.audioDescriptionTrackEnabled = state.audioDescriptionTrackEnabled;
    f_.audioDescriptionEnabled = state.audioDescriptionEnabled;
}

MediaEventInfo::MediaEventInfo(const restkit::Video& model, const JEXConfig& jexConfig, const PlayerState& state,
                               analytics::CastType castType, std::optional<analytics::LinkReferrer> linkReferrer)
    : MediaEventInfo(model, jexConfig, state, mapToPlaybackRoute(castType), std::move(linkReferrer)) {}

MediaEventInfo::Route MediaEventInfo::mapToPlaybackRoute(analytics::CastType castType) {
    using R = analytics::MediaEventContext::PlayBackRoute;
    switch (castType) {
        case analytics::CastType::False:
            return Route::known(R::MainScreen);
        case analytics::CastType::Airplay:
            return Route::known(R::Airplay);
        case analytics::CastType::Chromecast:
            return Route::known(R::ChromeCast);
        case analytics::CastType::Carplay:
            return Route::known(R::CarPlay);
    }
    // Reached only by a value outside the four enumerators, which then counts as the main screen.
    return Route::known(R::MainScreen);
}

analytics::ContentType MediaEventInfo::contenType(const std::optional<std::string>& text) {
    if (!text) return analytics::ContentType::predefined(analytics::PredefinedContentType::Video);
    // A text that names a predefined type becomes that type; any other is kept unchanged as a
    // custom one.
    if (auto predefined = core::fromRaw<analytics::PredefinedContentType>(*text)) {
        return analytics::ContentType::predefined(*predefined);
    }
    return analytics::ContentType::custom(*text);
}

std::optional<std::string> MediaEventInfo::programId(const std::optional<std::string>& analyticsValue,
                                                     std::optional<std::uint64_t> modelValue) {
    // The analytics text wins unchanged; otherwise a numeric show id such as 42 becomes "42".
    if (analyticsValue) return analyticsValue;
    if (modelValue) return std::to_string(*modelValue);
    return std::nullopt;
}

analytics::StreamType MediaEventInfo::streamtype(const std::optional<std::string>& text, bool isLiveStream) {
    // A present text overrides the player: "LIVE" or an empty text gives `Vod` even when the
    // player reports a live stream.
    if (text) return *text == "live" ? analytics::StreamType::Live : analytics::StreamType::Vod;
    return isLiveStream ? analytics::StreamType::Live : analytics::StreamType::Vod;
}

std::optional<bool> MediaEventInfo::captionsDisplayed(CaptionsState captions) {
    // This tests whether availability is known, not whether it is true. Unknown gives none even
    // with captions off, while a known false gives false.
    if (!captions.available) return std::nullopt;
    return captions.enabled && *captions.available;
}

}  // namespace orvio
