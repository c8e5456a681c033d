/*
 * Sends analytics events to Tealium by family. The report method remembers the context, decodes
 * the family and passes the event to a handler, which asks the mapper for a wire name, drops the
 * event if there is none and otherwise sends the layer the mapper builds. Layers leave through
 * reportTealiumEvent, which records them before handing them to the collector. The handlers share
 * one mapper, so an advertising id set or cleared by a user event affects the layers of later
 * events in other families too.
 */
#include "analytics/Tealium/TealiumReporter.h"

#include "analytics/Core/Context/AnalyticsLastContextHolder.h"
#include "analytics/SnowPlow/SnowPlowContextMapper.h"

namespace analytics {

namespace {
using Tool = AnalyticsLastContextHolder::ReporterTool;
}

// A null collector is replaced with a REST collector, so reportTealiumEvent can use collector_
// without a check.
TealiumReporter::TealiumReporter(TealiumDataSource dataSource, bool sendUserID, std::optional<std::string> idfa,
                                 std::shared_ptr<TealiumCollector> collector)
    : mapper_(dataSource, sendUserID, std::move(idfa)),
      collector_(collector ? std::move(collector) : std::make_shared<TealiumRESTCollector>()) {}

void TealiumReporter::report(std::string_view event, const ContextDict& context) {
    // Stored before anything is decoded, so the context of an event that is dropped further down
    // is remembered too.
    AnalyticsLastContextHolder::sharedInstance()->setReportedContext(Tool::Tealium, context);
    const auto* familyName = get_as<std::string>(context, Event::eventFamilyNameKey);
    const auto family = familyName ? eventFamily(*familyName) : std::nullopt;
    if (!family) {
        analyticsDiagnostic("Cannot decode eventFamily from Context");
        return;
    }
    switch (*family) {
        case Event::Family::Screen:
            return handleScreenEvent(event, context);
        case Event::Family::User:
            return handleUserEvent(event, context);
        case Event::Family::Media:
            return handleMediaEvent(event, context);
        case Event::Family::Article:
            return handleArticleEvent(event, context);
        // Cache control events send nothing; they only reset the media progress state.
        case Event::Family::SdkCacheControl:
            if (fromRaw<Event::SdkCacheControl>(event) == Event::SdkCacheControl::MediaProgressCache) {
                progressCache_.clear();
            }
            return;
        case Event::Family::App:
        case Event::Family::LiveBlog:
        case Event::Family::SystemLog:
        case Event::Family::Search:
        case Event::Family::Collection:
        case Event::Family::Module:
        case Event::Family::Experiment:
        case Event::Family::PushNotification:
        case Event::Family::LocalNotification:
        case Event::Family::SubjectPreferences:
            return;
    }
}

void TealiumReporter::reportTealiumEvent(const std::string& event, json::Object parameters) {
    AnalyticsLastContextHolder::sharedInstance()->setLastReportedValue(
        Tool::Tealium, AnalyticsLastContextHolder::ReportedValue{event, parameters});
    collector_->collectEvent(parameters);
}

void TealiumReporter::handleScreenEvent(std::string_view event, const ContextDict& context) {
    const auto name = mapper_.tealiumEventName(event, Event::Family::Screen);
    if (!name) return;
    reportTealiumEvent(*name, mapper_.screenEventParameters(context, *name));
}

// The stored id is cleared before the layer is built, because the base fields take u_advertisingid
// from the mapper. In the opposite order the removal event would still carry the old id.
void TealiumReporter::removeIDFA(const ContextDict& context) {
    mapper_.updateIDFA(std::nullopt);
    reportTealiumEvent("interact", mapper_.updateADDorRemoveIDFAEventParameter(context, Event::User::RemoveIDFA));
}

void TealiumReporter::handleUserEvent(std::string_view event, const ContextDict& context) {
    const auto name = mapper_.tealiumEventName(event, Event::Family::User);
    if (!name) return;
    // The dereference relies on the mapper returning a wire name only for text that decodes as an
    // event of this family. The media handler depends on the same rule.
    switch (*fromRaw<Event::User>(event)) {
        case Event::User::LinkedDevice:
            return;
        case Event::User::AddIDFA: {
            // An add event without an id counts as a removal. This is decided before the
            // sendUserID check, so a removal is reported even if user ids may not be sent.
            // Otherwise the new id is stored first and the add event already carries it.
            auto id = mapper_.idfa(context);
            if (!id) return removeIDFA(context);
            if (!mapper_.sendUserID()) {
                analyticsDiagnostic("Invalid config, sendUserId is set to false");
                return;
            }
            mapper_.updateIDFA(std::move(id));
            reportTealiumEvent("interact", mapper_.updateADDorRemoveIDFAEventParameter(context, Event::User::AddIDFA));
            return;
        }
        case Event::User::RemoveIDFA:
            return removeIDFA(context);
        case Event::User::Created:
        case Event::User::Switched:
        case Event::User::Liked:
        case Event::User::Disliked:
        case Event::User::Enabled:
        case Event::User::Disabled:
        case Event::User::Synced:
        case Event::User::Reviewed:
        case Event::User::SendFeedback:
        case Event::User::Clicked:
        case Event::User::Added:
        case Event::User::Removed:
        case Event::User::UnlinkedDevice:
        case Event::User::AcceptedReconsent:
        case Event::User::RejectedReconsent:
        case Event::User::Modify:
            reportTealiumEvent(*name, mapper_.userEventParameters(context, *name));
    }
}

void TealiumReporter::handleMediaEvent(std::string_view event, const ContextDict& context) {
    const auto name = mapper_.tealiumEventName(event, Event::Family::Media);
    if (!name) return;
    switch (*fromRaw<Event::Media>(event)) {
        case Event::Media::Played:
            // Cleared before the preroll check, so a preroll resets the progress state even though
            // it is not reported.
            progressCache_.clear();
            if (mapper_.isPlaybackItemPreroll(context)) return;
            return reportTealiumEvent(*name, mapper_.mediaEventParameters(context, *name));
        case Event::Media::Add:
        case Event::Media::Remove:
            return reportTealiumEvent(*name, mapper_.mediaEventParameters(context, *name));
        // These send nothing, even where a wire name exists, as it does for Progress.
        case Event::Media::PlayerLoaded:
        case Event::Media::Read:
        case Event::Media::Ping:
        case Event::Media::Progress:
        case Event::Media::Paused:
        case Event::Media::Stopped:
        case Event::Media::PlaybackResumed:
        case Event::Media::Share:
        case Event::Media::Seeked:
        case Event::Media::Muted:
        case Event::Media::AirplayTurnedOn:
        case Event::Media::AirplayTurnedOff:
        case Event::Media::CaptionsTurnedOn:
        case Event::Media::CaptionsTurnedOff:
        case Event::Media::Watch:
        case Event::Media::Listen:
        case Event::Media::Complete:
        case Event::Media::ProgressPercentage:
            return;
    }
}

void TealiumReporter::handleArticleEvent(std::string_view event, const ContextDict& context) {
    const auto name = mapper_.tealiumEventName(event, Event::Family::Article);
    if (!name) return;
    // An article view is reported as a screen view: it goes out under the wire name of
    // Screen::Viewed, with the screen fields instead of the article ones.
    if (*name == tealiumName(Event::Article::View)) {
        return handleScreenEvent(toRaw(Event::Screen::Viewed), context);
    }
    if (*name == tealiumName(Event::Article::Read)) return;
    reportTealiumEvent(*name, mapper_.articleEventParameters(context, *name));
}

}  // namespace analytics
