/*
 * Turns the state of one playback into analytics values, read afresh on each call. A media event's
 * data is a pair: a key/value dictionary and a MediaEventInfo object, built together from the same
 * readings so that they agree. The add functions take such a pair by value and hand it back with
 * one more value; the info object is held as const, so a change goes into a copy that replaces the
 * pointer. The video-played parameter builders are gates: if one required value is missing they
 * return nothing, and optional values are simply left out of the map.
 */
#include "tvOS/Screens/Player/JEXPlayerAnalyticsModel.h"

#include <string>
#include <vector>

#include "analytics/Core/MediaEvents/MediaEventContext.h"
#include "core/RawTable.h"
#include "shared/Analytics/UnstructuredEventContextConstants.h"
#include "shared/Config/ChannelIDs.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Config/NewsInNavExperiment.h"
#include "shared/Core/AnalyticsEventContext/MediaEventInfo.h"
#include "shared/Core/JEXReachability.h"
#include "shared/Subprofiles/SubprofilesManager.h"

namespace orvio {

namespace {

using PlayerInfoKey = analytics::MediaEventContext::InfoKey;

std::string playerAnalyticsKey(PlayerInfoKey key) {
    return std::string(core::toRaw(key));
}

/// The link referrer's module context split at "/" without empty pieces; usable only with exactly four pieces.
std::optional<std::vector<std::string>> playerModuleContextPieces(
    const std::optional<analytics::LinkReferrer>& referrer) {
    if (!referrer || !referrer->modulecontext()) return std::nullopt;
    std::vector<std::string> pieces;
    std::string current;
    for (char c : *referrer->modulecontext()) {
        if (c == '/') {
            if (!current.empty()) pieces.push_back(std::move(current));
            // The moved-from string has an unspecified value, so it must be cleared before the
            // next piece is collected. Clearing also makes "/a//b" give just "a" and "b".
            current.clear();
        } else {
            current += c;
        }
    }
    // A piece is pushed only on reaching a "/", so the text after the last slash is still pending
    // here. For "a/b/c/d" the loop yields three pieces and this line adds "d".
    if (!current.empty()) pieces.push_back(std::move(current));
    // Callers index pieces 0 to 3 without a size check and rely on this exact count.
    if (pieces.size() != 4) return std::nullopt;
    return pieces;
}

/// The elapsed seconds of a media context, in its dictionary and its event info alike.
void stampProgress(analytics::ContextDict& dictionary, MediaEventInfo& info, double seconds) {
    dictionary.set(playerAnalyticsKey(PlayerInfoKey::MediaElapsedSeconds), analytics::ContextValue::number(seconds));
    info.fields().elapsedSeconds = seconds;
}

std::string playerLowerCased(std::string text) {
    // std::tolower is undefined for negative values other than EOF, and a plain char may be
    // negative for non-ASCII bytes, hence the cast to unsigned char first.
    for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

// ---- Media analytics context ----

MediaAnalyticsData JEXPlayerAnalyticsModel::analyticsContext(
    analytics::Event::MediaPlaybackTypeItem forPlaybackItemType, std::optional<double> currentTime, double durationTime,
    const analytics::MediaEventContext::MediaPlaybackRoute& playbackRoute,
    const std::optional<analytics::LinkReferrer>& linkReferer) const {
    using analytics::ContextValue;
    const restkit::Video& video = playback_.model();
    const auto& f = video.fields();
    // Reads one field of the video's optional analytics block through a member pointer. A missing
    // block and a missing field both become an empty text, so the keys filled this way are present
    // in every dictionary.
    auto block = [&f](std::optional<std::string> restkit::VideoAnalytics::*member) {
        if (!f.analytics) return std::string();
        return ((*f.analytics).*member).value_or("");
    };
    auto config = JEXConfig::shared();
    // Live and captions state are read once and used for both the dictionary and the info state
    // below, so the two halves of the pair cannot differ.
    const bool live = playback_.isLiveStream();
    const bool captions = playback_.captionsEnabled();

    analytics::ContextDict dict;
    dict.set(playerAnalyticsKey(PlayerInfoKey::Href), ContextValue::text(block(&restkit::VideoAnalytics::oztamUrl)));
    dict.set(playerAnalyticsKey(PlayerInfoKey::EpisodeHouseNumber),
             ContextValue::text(block(&restkit::VideoAnalytics::oztamEpisodeId)));
    dict.set(playerAnalyticsKey(PlayerInfoKey::ShowName),
             ContextValue::text(block(&restkit::VideoAnalytics::oztamSeriesName)));
    dict.set(playerAnalyticsKey(PlayerInfoKey::PlaybackItemTypeKey), ContextValue::typed(forPlaybackItemType));
    dict.set(playerAnalyticsKey(PlayerInfoKey::EpisodeName), ContextValue::text(playback_.mediaTitle()));
    dict.set(playerAnalyticsKey(PlayerInfoKey::MediaTotalTime), ContextValue::number(durationTime));
    dict.set(playerAnalyticsKey(PlayerInfoKey::ChannelName),
             ContextValue::text(block(&restkit::VideoAnalytics::oztamChannel)));
    dict.set(playerAnalyticsKey(PlayerInfoKey::ShowHouseNumber),
             ContextValue::text(block(&restkit::VideoAnalytics::oztamSeriesId)));
    dict.set(playerAnalyticsKey(PlayerInfoKey::Classification),
             ContextValue::text(block(&restkit::VideoAnalytics::oztamClassification)));
    dict.set(playerAnalyticsKey(PlayerInfoKey::ProgramName), ContextValue::text(f.seriesTitle.value_or("")));
    // A known show id is sent as a 64-bit number, an absent one as empty text; the key is always
    // set, but its value type varies.
    dict.set(playerAnalyticsKey(PlayerInfoKey::ProgramID),
             f.showId ? ContextValue::int64(static_cast<std::int64_t>(*f.showId)) : ContextValue::text(""));
    dict.set(playerAnalyticsKey(PlayerInfoKey::SeriesID),
             ContextValue::text(block(&restkit::VideoAnalytics::oztamSeriesId)));
    dict.set(playerAnalyticsKey(PlayerInfoKey::MediaSource), ContextValue::typed(analytics::ContentSource::Orvio));
    dict.set(playerAnalyticsKey(PlayerInfoKey::URI),
             ContextValue::text("orvio://video/" + playback_.videoHouseNumber()));
    dict.set(playerAnalyticsKey(PlayerInfoKey::Language), ContextValue::text("en-AU"));
    dict.set(playerAnalyticsKey(PlayerInfoKey::CanonicalUrl),
             ContextValue::text(std::string(JEXConfig::analyticsBaseUri) + "/player"));
    dict.set(playerAnalyticsKey(PlayerInfoKey::StreamType),
             ContextValue::typed(live ? analytics::StreamType::Live : analytics::StreamType::Vod));
    dict.set(playerAnalyticsKey(PlayerInfoKey::CaptionsAvailable), ContextValue::boolean(f.captionsAvailable));
    // This key belongs to the UserKey enumeration, not InfoKey, so it cannot go through
    // playerAnalyticsKey.
    dict.set(core::toRaw(analytics::MediaEventContext::UserKey::CaptionsEnabled), ContextValue::boolean(captions));
    dict.set(playerAnalyticsKey(PlayerInfoKey::MediaPlaybackRoute), ContextValue::typed(playbackRoute));
    const auto reachability = JEXReachability::shared();
    // Anything other than a confirmed Wi-Fi connection, including a null reachability object, is
    // reported as Lan.
    dict.set(playerAnalyticsKey(PlayerInfoKey::ConnectionType),
             ContextValue::typed(reachability && reachability->isUsingWiFi() ? analytics::ConnectionType::Wifi
                                                                             : analytics::ConnectionType::Lan));
    // Unlike the values above, an absent referrer gets no key at all instead of an empty text.
    if (linkReferer) dict.set(playerAnalyticsKey(PlayerInfoKey::LinkReferrer), ContextValue::typed(*linkReferer));

    // A live stream never counts as autoplayed, even when autoplay is on. The flag goes into the
    // info state only.
    const bool triggeredByAutoplay = playback_.autoPlays() && !live;
    MediaEventInfo::PlayerState state;
    state.mediaTitle = playback_.mediaTitle();
    state.forPlaybackItemType = forPlaybackItemType;
    state.currentTime = currentTime;
    state.durationTime = durationTime;
    state.isLiveStream = live;
    state.captionsEnabled = captions;
    state.triggeredByAutoplay = triggeredByAutoplay;
    auto info = std::make_shared<MediaEventInfo>(video, *config, state, playbackRoute, linkReferer);

    // The dictionary is moved into the call and must be taken back from its result; without the
    // assignment the keys set above would be lost.
    dict = SubprofilesManager::shared()->userConsent().addUserContext(std::move(dict));
    // The progress as addProgress sets it, on the context just made (the player builds one a second).
    stampProgress(dict, *info, currentTime.value_or(0));
    return MediaAnalyticsData{std::move(dict), std::move(info)};
}

// Gives an existing pair a new elapsed time, so a caller need not rebuild the whole context. An
// empty input stays empty.
std::optional<MediaAnalyticsData> JEXPlayerAnalyticsModel::addProgress(std::optional<double> time,
                                                                       std::optional<MediaAnalyticsData> into) {
    if (!into) return std::nullopt;
    // An unknown time is reported as 0 seconds, the same default analyticsContext uses.
    const double t = time.value_or(0);
    if (auto info = std::dynamic_pointer_cast<const MediaEventInfo>(into->jexAnalyticsContext)) {
        // The info object may be shared with whoever holds an earlier copy of the pair, so the new
        // time is written to a fresh copy and the earlier holder keeps its old value.
        auto copy = std::make_shared<MediaEventInfo>(*info);
        stampProgress(into->dictionary, *copy, t);
        into->jexAnalyticsContext = std::move(copy);
    } else {
        // With a null context or one of another type there is no info to update, and the time goes
        // into the dictionary alone.
        into->dictionary.set(playerAnalyticsKey(PlayerInfoKey::MediaElapsedSeconds),
                             analytics::ContextValue::number(t));
    }
    return into;
}

// The seek action is recorded in the dictionary only; the info object stays as it was.
std::optional<MediaAnalyticsData> JEXPlayerAnalyticsModel::add(analytics::Event::MediaSeekActionAttribute seekAction,
                                                               std::optional<MediaAnalyticsData> into) {
    if (!into) return std::nullopt;
    into->dictionary.set(playerAnalyticsKey(PlayerInfoKey::ContentSeekActionType),
                         analytics::ContextValue::typed(seekAction));
    return into;
}

// The reverse of the seek addition: the title goes into the info object and the dictionary is
// untouched. Without a pre-roll entry, a title or a MediaEventInfo, the pair comes back unchanged
// and no copy is made.
std::optional<MediaAnalyticsData> JEXPlayerAnalyticsModel::addPrerollTitle(
    std::optional<MediaAnalyticsData> into) const {
    if (!into) return std::nullopt;
    if (auto info = std::dynamic_pointer_cast<const MediaEventInfo>(into->jexAnalyticsContext)) {
        auto preroll = playback_.findPlaylist(ItemType::Preroll);
        if (preroll && preroll->title) {
            auto copy = std::make_shared<MediaEventInfo>(*info);
            copy->fields().prerollTitle = preroll->title;
            into->jexAnalyticsContext = std::move(copy);
        }
    }
    return into;
}

// Follows the mapping in mediaPlaybackEventType: programmes, live streams and pre-rolls qualify.
// Ratings map to Classification and do not; viewer advice, trailers and a missing type map to
// nothing, and an empty optional compares unequal to both values.
bool JEXPlayerAnalyticsModel::isProgressAllowed(std::optional<ItemType> type) {
    using P = analytics::Event::MediaPlaybackTypeItem;
    auto media = mediaPlaybackEventType(type);
    return media == P::Feature || media == P::Preroll;
}

// ---- Video-played unstructured event parameters ----

std::optional<std::map<std::string, std::string>> JEXPlayerAnalyticsModel::vidPlayUnstructuredEventContext() const {
    using Keys = UnstructuredEventContextConstants::ParametersKeys;
    // Requires a referrer, a show slug, a video id and a recognised origin; the channel id alone
    // is optional.
    const auto& referrer = playback_.linkReferrer();
    const auto& channelID = playback_.playlistChannelID();
    if (!referrer) return std::nullopt;
    const auto slug = playback_.model().derivedShowSlug();
    if (!slug) return std::nullopt;
    const auto& videoId = playback_.model().fields().videoId;
    if (!videoId) return std::nullopt;

    std::optional<std::string> origin;
    if (auto pieces = playerModuleContextPieces(referrer)) {
        const auto& p = *pieces;
        // The first piece is not checked. For example, "x/screen/channel/<supported id>" with the
        // module label "Featured" gives "feature_carousel"; the label is compared without regard
        // to case, the pieces exactly.
        if (p[1] == "screen" && p[2] == "channel" && supportedPlaylistChannelIDsFromRaw(p[3]) &&
            playerLowerCased(referrer->moduleLabel()) == "featured") {
            origin = "feature_carousel";
        }
    }
    // The carousel takes precedence: a supported playlist channel decides the origin only when the
    // referrer did not match.
    if (!origin && channelID && supportedPlaylistChannelIDsFromRaw(*channelID)) origin = "playlist";
    if (!origin) return std::nullopt;

    std::map<std::string, std::string> parameters;
    // A carousel start may have no playlist channel, in which case the parameter is omitted, not
    // sent empty.
    if (channelID) parameters[std::string(core::toRaw(Keys::VidPlayChannelID))] = *channelID;
    parameters[std::string(core::toRaw(Keys::VidPlayShowSlug))] = *slug;
    parameters[std::string(core::toRaw(Keys::VidPlayEpisodeID))] = *videoId;
    parameters[std::string(core::toRaw(Keys::VidPlayOriginalScreen))] = *origin;
    return parameters;
}

std::optional<std::map<std::string, std::string>> JEXPlayerAnalyticsModel::vidPlayNewsInNavUnstructuredEventContext()
    const {
    using Keys = UnstructuredEventContextConstants::ParametersKeys;
    if (!playback_.linkReferrer()) return std::nullopt;
    const auto& showId = playback_.model().fields().showId;
    if (!showId) return std::nullopt;
    const auto& videoId = playback_.model().fields().videoId;
    if (!videoId) return std::nullopt;
    auto pieces = playerModuleContextPieces(playback_.linkReferrer());
    if (!pieces) return std::nullopt;
    // The fourth piece must be this one channel's id; the first two are not examined.
    if ((*pieces)[3] != core::toRaw(ChannelIDs::JexTalvery)) return std::nullopt;
    if (!remoteConfig_) return std::nullopt;

    std::map<std::string, std::string> parameters;
    // A missing config service suppresses the whole event, whereas a service that has no variant
    // only leaves out this parameter.
    if (auto variant = remoteConfig_->string(NewsInNavExperiment::experimentNameKey)) {
        parameters[std::string(core::toRaw(Keys::VariantID))] = *variant;
    }
    parameters[std::string(core::toRaw(Keys::CategoryID))] = "news";
    parameters[std::string(core::toRaw(Keys::ShowID))] = std::to_string(*showId);
    parameters[std::string(core::toRaw(Keys::VidPlayEpisodeID))] = *videoId;
    // The third piece decides: "x/y/home/<id>" gives "true", "x/y/channel/<id>" gives "false".
    parameters[std::string(core::toRaw(Keys::TriggerViaNavID))] = (*pieces)[2] == "home" ? "true" : "false";
    return parameters;
}

// ---- Video-quality analytics context ----

std::optional<std::string> JEXPlayerAnalyticsModel::program() const {
    return playback_.model().fields().displayTitle;
}

// Live streams use the series title. On-demand videos use the data-layer series name, then the
// video type; a name that is present but empty is still returned, since only absence triggers the
// fallback.
std::optional<std::string> JEXPlayerAnalyticsModel::season() const {
    if (playback_.isLiveStream()) return playback_.model().fields().seriesTitle;
    const auto& analytics = playback_.model().fields().analytics;
    if (!analytics) return std::nullopt;
    if (analytics->dataLayerdSeriesName) return analytics->dataLayerdSeriesName;
    return analytics->dataLayerVideoType;
}

// Version "5.1" with build "204" gives "5.1 (204)".
std::string JEXPlayerAnalyticsModel::appVersion() const {
    auto config = JEXConfig::shared();
    return config->appVersion() + " (" + config->appBuildNumber() + ")";
}

std::optional<std::string> JEXPlayerAnalyticsModel::initialContentType() const {
    // The first item that actually plays: rating cards and items without a stream are never queued.
    const auto queued = playback_.authVideos();
    // Calling front() on an empty vector is undefined, so an empty queue must return here.
    if (queued.empty()) return std::nullopt;
    return std::string(core::toRaw(queued.front().type));
}

std::optional<analytics::Event::MediaPlaybackTypeItem> JEXPlayerAnalyticsModel::mediaPlaybackEventType(
    std::optional<ItemType> type) {
    using P = analytics::Event::MediaPlaybackTypeItem;
    if (!type) return std::nullopt;
    // There is no default case, so a compiler that checks enum switches can point out a newly
    // added item type that needs a mapping.
    switch (*type) {
        case ItemType::Program:
        case ItemType::Livestream:
            return P::Feature;
        case ItemType::Rating:
            return P::Classification;
        case ItemType::Preroll:
            return P::Preroll;
        case ItemType::ViewerAdvice:
        case ItemType::Trailer:
            return std::nullopt;
    }
    // Reached only if the value matches none of the listed enumerators.
    return std::nullopt;
}

}  // namespace orvio
