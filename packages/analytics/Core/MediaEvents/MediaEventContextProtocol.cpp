/*
 * Turns the getters of a media context into one dictionary and sends it under the event's name.
 * Some entries are written on every call, others only when their getter returns a value, and the
 * channel and href fall back to a dash. The user context is applied last, on the finished
 * dictionary. Of the two emitters, one wraps loose arguments in a MediaEventContext record, while
 * the other takes a full context and passes its dictionary through withTraceID.
 */
#include "analytics/Core/MediaEvents/MediaEventContextProtocol.h"

#include "analytics/Core/UserEvents/UserEventContext.h"

namespace analytics {

namespace {

using IK = MediaEventContext::InfoKey;

// An absent value leaves the key out, while an empty text is still written.
void putText(ContextDict& dict, IK key, const std::optional<std::string>& value) {
    if (value) dict.set(toRaw(key), ContextValue::text(*value));
}

// Takes the key as text because the callers use both InfoKey and UserKey. False is written too, so
// it stays distinct from an absent value.
void putBool(ContextDict& dict, std::string_view key, std::optional<bool> value) {
    if (value) dict.set(key, ContextValue::boolean(*value));
}

}  // namespace

void MediaEventContextProtocol::addMediaDuration(ContextDict& dict) const {
    const double duration = mediaDuration();
    // Zero, negative and NaN durations all fail this test and leave the total time out.
    if (duration > 0) dict.set(toRaw(IK::MediaTotalTime), ContextValue::number(duration));
}

ContextDict MediaEventContextProtocol::eventContext() const {
    ContextDict dict;
    dict.set(Event::eventFamilyNameKey, ContextValue::text(std::string(toRaw(Event::Family::Media))));
    dict.set(toRaw(IK::MediaElapsedSeconds), ContextValue::number(elapsedSeconds()));
    dict.set(toRaw(IK::StreamType), ContextValue::typed(streamType()));
    dict.set(toRaw(IK::PlaybackItemTypeKey), ContextValue::typed(playlistType()));
    addMediaDuration(dict);
    dict.set(toRaw(IK::MediaType), ContextValue::typed(mediaType()));
    if (const auto source = contentSource()) dict.set(toRaw(IK::MediaSource), ContextValue::typed(*source));
    putText(dict, IK::TitleTitle, largeContentTitle());
    putText(dict, IK::PrerollTitle, prerollTitle());
    putText(dict, IK::Id, contentId());
    putText(dict, IK::URI, documentURI());
    putText(dict, IK::ProgramName, programName());
    // The key's raw text is what travels, so the series name goes out as "showName".
    putText(dict, IK::ShowName, seriesName());
    putText(dict, IK::EpisodeName, episodeName());
    putText(dict, IK::Classification, classification());
    putText(dict, IK::CanonicalUrl, documentURL());
    putText(dict, IK::ProgramID, programId());
    putText(dict, IK::SeriesID, seriesId());
    // The episode id goes under "MediaId" and the content id above under "Id"; they are separate
    // entries.
    putText(dict, IK::MediaId, episodeId());
    putText(dict, IK::VideoType, videoType());
    putBool(dict, toRaw(IK::CaptionsAvailable), captionAvailable());
    putBool(dict, toRaw(MediaEventContext::UserKey::CaptionsEnabled), captionsEnabled());
    putBool(dict, toRaw(IK::CaptionsDisplayed), captionDisplayed());
    // Read once and written under two keys, "RouteType" here and "MediaRoute" further down, so
    // both entries describe the same route.
    const auto route = mediaPlaybackRoute();
    if (route) dict.set(toRaw(IK::RouteType), ContextValue::typed(*route));
    putText(dict, IK::Categories, category());
    putText(dict, IK::Language, languauge());
    if (const auto connection = connectionType()) dict.set(toRaw(IK::ConnectionType), ContextValue::typed(*connection));
    dict.set(toRaw(IK::ChannelName), ContextValue::text(channel().value_or("-")));
    dict.set(toRaw(IK::Href), ContextValue::text(contentHref().value_or("-")));
    if (auto render = renderContext()) dict.set(toRaw(IK::RenderContext), ContextValue::typed(std::move(*render)));
    if (auto layer = dataLayerContext()) dict.set(toRaw(IK::DataLayerContext), ContextValue::dict(std::move(*layer)));
    if (const auto value = trigger()) {
        dict.set(toRaw(MediaEventContext::EventKey::Trigger), ContextValue::text(*value));
    }
    if (const auto value = screenType()) {
        dict.set(toRaw(MediaEventContext::EventKey::ScreenType), ContextValue::text(*value));
    }
    if (const auto seek = seekActionAttribute()) dict.set(toRaw(IK::ContentSeekActionType), ContextValue::typed(*seek));
    if (route) dict.set(toRaw(IK::MediaPlaybackRoute), ContextValue::typed(*route));
    // Flattened to its text, unlike the media type above, which stays a typed value.
    if (const auto type = contentType()) dict.set(toRaw(IK::ContentType), ContextValue::text(type->value()));
    if (auto referrer = linkReferrer()) dict.set(toRaw(IK::LinkReferrer), ContextValue::typed(std::move(*referrer)));
    if (auto place = preferredLocation()) {
        dict.set(UserEventContext::preferredLocationKey, ContextValue::typed(std::move(*place)));
    }
    if (auto place = preferredWeatherLocation()) {
        dict.set(UserEventContext::preferredWeatherLocationKey, ContextValue::typed(std::move(*place)));
    }
    dict.set(toRaw(MediaEventContext::ApplicationKey::Environment), ContextValue::text(appEnvironment()));
    if (const auto value = contentIDForGFK()) {
        dict.set(toRaw(MediaEventContext::GFK::ContentID), ContextValue::text(*value));
    }
    if (const auto value = mediaIdForGFK())
        dict.set(toRaw(MediaEventContext::GFK::MediaID), ContextValue::text(*value));
    // Availability comes as text and the two flags after it as booleans, hence the different
    // helpers.
    putText(dict, IK::AudioDescAvailable, audioDescriptionAvailable());
    putBool(dict, toRaw(IK::AudioDescTrackEnabled), audioDescriptionTrackEnabled());
    putBool(dict, toRaw(IK::AudioDescriptionEnabled), audioDescriptionEnabled());
    // The dictionary is moved away here, so any new entry has to be set before this line.
    return addUserContext(userConsent(), std::move(dict));
}

void emitMediaEvent(const AnalyticsEmitter& emitter, Event::Media event, MediaType type, const std::string& id,
                    const ContextDict& context, const std::optional<ContextDict>& dataLayerContext,
                    ContentSource source) {
    // No share context is given and the value keeps its default of 0.0, so "value" is sent as 0
    // unless the context brings its own.
    const MediaEventContext record(id, type, source, context, std::nullopt, dataLayerContext);
    emitter.emit(toRaw(event), record.eventContext());
}

void emitMediaEvent(const AnalyticsEmitter& emitter, Event::Media event, const MediaEventContextProtocol& context,
                    const std::optional<std::string>& traceId) {
    // The trace id is handled after the dictionary is built, so calling eventContext() directly
    // does not involve it.
    emitter.emit(toRaw(event), withTraceID(context.eventContext(), traceId));
}

}  // namespace analytics
