/*
 * Translates one playback's media events into calls on the measurement service. An event passes a
 * family check, is matched by name, and then either drives the service directly or goes to a
 * handler that reads its values through the mapper. Handlers return early when a value they need
 * is absent. The handlers for plays, progress and seeks also keep the media position, which the
 * service reads back through the position source passed when playback begins. A seeking flag set
 * by seek events affects how the end of a feature is reported.
 */
#include "audience-measurement/OZTamReporter.h"

#include <cmath>

#include "analytics/Core/Events/Event.h"
#include "core/RawTable.h"
#include "dispatch/Queue.h"
#include "foundation/Console.h"
#include "foundation/ProcessInfo.h"

namespace orvio::oztam {

namespace {

::oztam::MediaType ozReporterMediaType(const std::string& streamType) {
    // Only the exact text "live" selects Live, so the mapper's "" for an absent stream type is
    // measured as Vod.
    return streamType == "live" ? ::oztam::MediaType::Live : ::oztam::MediaType::Vod;
}

}  // namespace

std::shared_ptr<OZTamReporter> OZTamReporter::make(std::string publisherId, std::string vendorVersion,
                                                   bool ozTamProdService, bool ozTamLogVerbose, std::string appUserID,
                                                   bool enableIDFA) {
    // `publisherId` is copied here because the reporter takes it by move below; moving it at this
    // point would leave the reporter with an unspecified value.
    auto service = ::oztam::Service::make({.publisherId = publisherId,
                                           .vendorVersion = std::move(vendorVersion),
                                           .production = ozTamProdService,
                                           .verbose = ozTamLogVerbose});
    // The constructor is private, so `make_shared` cannot reach it. The reporter must be owned by
    // a shared_ptr, or `weak_from_this()` would yield an empty pointer and the service would have
    // no position source.
    return std::shared_ptr<OZTamReporter>(
        new OZTamReporter(std::move(publisherId), std::move(appUserID), enableIDFA, std::move(service)));
}

OZTamReporter::OZTamReporter(std::string publisherId, std::string appUserID, bool enableIDFA,
                             std::shared_ptr<::oztam::Service> service)
    : ozTamService_(std::move(service)),
      publisherID_(std::move(publisherId)),
      appUserID_(std::move(appUserID)),
      enableIDFA_(enableIDFA) {}

// The family comes from the context, not from the event name, so a media event whose context lacks
// a text family entry is dropped silently.
void OZTamReporter::report(std::string_view event, const analytics::ContextDict& context) {
    const auto* familyValue = context.find(analytics::Event::eventFamilyNameKey);
    if (!familyValue || !familyValue->asText()) return;
    auto family = eventFamily(*familyValue->asText());
    if (!family || *family != analytics::Event::Family::Media) return;
    handleMediaEvent(event, context);
}

void OZTamReporter::handleMediaEvent(std::string_view name, const analytics::ContextDict& context) {
    using M = analytics::Event::Media;
    auto media = core::fromRaw<M>(name);
    if (!media) {
        foundation::console::print("Unknown MediaEvent " + std::string(name));
        return;
    }
    switch (*media) {
        case M::PlayerLoaded:
            reportPlayerLoaded(context);
            return;
        case M::Played:
            reportMediaPlayed(context);
            return;
        case M::Progress:
            reportMediaProgress(context);
            return;
        case M::Seeked:
            reportMediaSeek(context);
            return;
        // The service can be null, so each call on it in this class is guarded.
        case M::Paused:
            if (ozTamService_) ozTamService_->haltProgress();
            return;
        case M::PlaybackResumed:
            if (ozTamService_) ozTamService_->resumeProgress();
            return;
        // Both events end in `stop()`. The service's `complete()` is called from
        // `reportMediaProgress` instead, when a feature passes the end mark.
        case M::Stopped:
        case M::Complete:
            if (ozTamService_) ozTamService_->stop();
            return;
        // Every other media event is not measured: a new one is decided here when the compiler names it.
        case M::Read:
        case M::Ping:
        case M::Share:
        case M::Muted:
        case M::AirplayTurnedOn:
        case M::AirplayTurnedOff:
        case M::CaptionsTurnedOn:
        case M::CaptionsTurnedOff:
        case M::Watch:
        case M::Listen:
        case M::ProgressPercentage:
        case M::Add:
        case M::Remove:
            foundation::console::print("OzTam Not handling " + std::string(core::caseName(*media)));
            return;
    }
}

void OZTamReporter::reportPlayerLoaded(const analytics::ContextDict& context) {
    auto mediaId = mapper_.mediaId(context);
    auto duration = mapper_.totalDuration(context);
    // Only the id and the duration are required; a missing URL goes out as "" and a missing stream
    // type as Vod.
    if (!mediaId || !duration || !ozTamService_) return;
    ozTamService_->startSession(*mediaId, mapper_.url(context), *duration,
                                ozReporterMediaType(mapper_.streamType(context)));
}

void OZTamReporter::reportMediaPlayed(const analytics::ContextDict& context) {
    using P = analytics::Event::MediaPlaybackTypeItem;
    auto item = mapper_.playItem(context);
    if (!item) return;
    auto mediaId = mapper_.mediaId(context);
    auto episodeName = mapper_.episodeName(context);
    auto channel = mapper_.channel(context);
    auto duration = mapper_.totalDuration(context);
    // Required whatever the item type: a preroll without an episode name or channel neither begins
    // an ad nor updates the position.
    if (!mediaId || !episodeName || !channel || !duration) return;
    const std::string url = mapper_.url(context);

    ::oztam::Properties properties{
        {"episodeId", *mediaId}, {"channel", *channel}, {"episodeName", *episodeName}, {"usr1", appUserID_}};
    // Optional properties are added only when present, so an absent value leaves out its key
    // instead of sending an empty one.
    if (auto v = mapper_.showName(context)) properties["seriesName"] = *v;
    if (auto v = mapper_.classification(context)) properties["classification"] = *v;
    if (auto v = mapper_.showHouseNumber(context)) properties["seriesId"] = *v;
    if (auto v = mapper_.connectionType(context)) properties["connectionType"] = std::string(core::toRaw(*v));
    properties["deviceId"] =
        enableIDFA_ ? foundation::ProcessInfo::processInfo()->advertisingIdentifier() : std::string(kNoDeviceId);

    // Set before the service is called, so a reading taken while playback begins already sees the
    // new position. A play without an elapsed time restarts at 0, and 12.5 is stored as 13.
    // Classification items update the position too, although they make no service call.
    currentMediaPosition_ = std::round(mapper_.elapsed(context).value_or(0));

    if (!ozTamService_) return;
    switch (*item) {
        case P::Preroll:
            ozTamService_->adBegin();
            return;
        case P::Classification:
            return;
        case P::Feature:
        case P::Trailer:
            // The service gets a weak pointer to the reporter. The reporter owns the service
            // through a shared_ptr, so a strong pointer back would let the two keep each other
            // alive.
            ozTamService_->beginPlayback(publisherID_, *mediaId, url, *duration, weak_from_this(), properties,
                                         ozReporterMediaType(mapper_.streamType(context)));
            return;
    }
}

void OZTamReporter::reportMediaProgress(const analytics::ContextDict& context) {
    using P = analytics::Event::MediaPlaybackTypeItem;
    auto item = mapper_.playItem(context);
    if (!item) return;
    auto elapsed = mapper_.elapsed(context);
    if (!elapsed) return;
    // Stored before the stream type check, so live streams keep their position current although
    // they never reach the end handling below.
    currentMediaPosition_ = std::round(*elapsed);
    // An absent stream type also compares unequal to Vod and stops here, unlike in
    // `ozReporterMediaType`, where absent means Vod.
    if (mapper_.mediaStreamType(context) != analytics::StreamType::Vod) return;
    auto end = mapper_.endOfMedia(context);
    // Unknown and not yet at the end are treated alike. With a total of 100, an elapsed time of 99
    // goes on and 50 returns.
    if (!end || !*end) return;
    switch (*item) {
        case P::Classification:
            return;
        case P::Feature: {
            std::weak_ptr<OZTamReporter> weak = weak_from_this();
            // The delay is chosen from `isSeeking_` as it is now, not when the block runs. Even
            // with a delay of 0 the call goes through the main queue rather than being made
            // inline. The reporter may be gone by then, so the block holds it weakly and does
            // nothing if the lock fails.
            dispatch::Queue::main().asyncAfter(isSeeking_ ? 0.5 : 0.0, [weak] {
                auto self = weak.lock();
                if (self && self->ozTamService_) self->ozTamService_->complete();
            });
            return;
        }
        case P::Preroll:
        case P::Trailer:
            if (ozTamService_) ozTamService_->adComplete();
            return;
    }
}

void OZTamReporter::reportMediaSeek(const analytics::ContextDict& context) {
    auto action = mapper_.seekActionType(context);
    if (!action) return;
    // Updated before the service calls so that a reading taken during them gives the new position.
    // The value is kept unrounded here, and a seek event without an elapsed time leaves the old
    // position in place.
    if (auto elapsed = mapper_.elapsed(context)) currentMediaPosition_ = *elapsed;
    // Any action other than End counts as the seek being under way.
    if (*action == analytics::Event::MediaSeekActionAttribute::End) {
        if (ozTamService_) {
            ozTamService_->seekComplete();
            // Ending a seek also resumes progress, after the service has been told that the seek
            // is complete.
            ozTamService_->resumeProgress();
        }
        // The flag follows the seek events even without a service, so `isSeeking()` stays correct
        // for its callers.
        isSeeking_ = false;
    } else {
        if (ozTamService_) ozTamService_->seekBegin();
        isSeeking_ = true;
    }
}

}  // namespace orvio::oztam
