/*
 * Reports analytics events to Firebase and, for many of them, also as direct GA hits. The report
 * method checks the name, reads the family from the context and hands over to that family's
 * handler, which decodes the name and builds parameters through the context mapper. Handlers then
 * typically record the parameters as the last reported value, send a GA hit in which the mandatory
 * GA fields win over the mapped ones, and log to Firebase. The progress cache carries state
 * between events: a Played event clears it, and later progress events ask it whether a new tick is
 * due.
 */
#include "analytics/GA/FirebaseReporter.h"

#include <cmath>
#include <cstdio>
#include <iostream>

#include "analytics/Core/Context/AnalyticsLastContextHolder.h"
#include "firebase/Analytics.h"
#include "firebase/FirebaseApp.h"
#include "foundation/Bundle.h"
#include "foundation/Format.h"
#include "json/Parse.h"

namespace analytics {
namespace {

void say(std::string_view line) {
    std::cout << line << std::endl;
}

void logEvent(const std::string& name, const ParameterDict& parameters) {
    firebase::Analytics::logEvent(name, parameters);
}

/// The text entries of a JSON object text; empty for anything else.
ParameterDict eventParameter(const std::string* text) {
    // Null stands for a context without the text entry. Treating it as no parameters lets the
    // event still go out.
    if (!text) return {};
    auto parsed = json::parse(std::string_view(*text));
    // Valid JSON can also be an array or a number, so the kind is checked before asObject is
    // called.
    if (!parsed || !parsed->isObject()) return {};
    return FirebaseContextMapper::textEntries(parsed->asObject());
}

// Unwraps the interval from a progress result. An empty return tells the progress handlers that
// nothing is due at this position, and they stop without reporting.
std::optional<double> tick(const ProgressCache::ProgresAmount& amount) {
    if (const auto* i = std::get_if<ProgressCache::ProgresAmount::Interval>(&amount.value)) return i->value;
    return std::nullopt;
}

}  // namespace

// `app` goes to both the GA sender and the GA parameter mapper, whereas the tracking id and the
// screen types each have one user and are moved.
FirebaseReporter::FirebaseReporter(std::string trackingId, GADirectSupportedApps app,
                                   std::vector<std::string> ignorableScreenTypes, Options options,
                                   const GADevice& device)
    : appCampaignEventsEnabled_(options.appCampaignEventsEnabled),
      ga_(std::move(trackingId), app, device),
      gaParameterMapper_(app, std::move(ignorableScreenTypes)) {
    if (options.useDefaultConfig) {
        auto done =
            firebase::FirebaseApp::configure(foundation::Bundle::main()->resourceURL() / "GoogleService-Info.plist");
        // A failed configuration is printed and construction carries on, so callers get a reporter
        // either way and must not read its existence as proof that Firebase is configured.
        if (!done) {
            std::cerr << "analytics: Firebase configuration failed: " << done.error()->localizedDescription()
                      << std::endl;
        }
    }
}

// The argument order sets the precedence: merging {"ea": "x"} with {"ea": "y", "b": "z"} gives
// "ea" as "x" plus "b" as "z". Callers therefore pass the more specific dictionary first.
ParameterDict FirebaseReporter::merge(const ParameterDict& first, const ParameterDict& second) {
    ParameterDict result = first;
    result.insert(second.begin(), second.end());  // keeps the entries of `first`
    return result;
}

// Keeps what was reported in the shared holder under the Firebase slot; it sends nothing itself.
// Handlers call it with the parameters before the GA fields are merged in.
void FirebaseReporter::record(const std::string& name, const ParameterDict& parameters) const {
    json::Object object;
    for (const auto& [key, value] : parameters) object.set(key, value);
    AnalyticsLastContextHolder::sharedInstance()->setLastReportedValue(
        AnalyticsLastContextHolder::ReporterTool::Firebase, {name, std::move(object)});
}

// Entry point for events of every family. An invalid name or an undecodable family stops here,
// before the shared holder is touched.
void FirebaseReporter::report(std::string_view event, const ContextDict& context) {
    if (!valid(event)) return;
    const std::string* familyName = get_as<std::string>(context, "EventFamilyNameKey");
    // A missing family entry, one that is not text and an unknown family name all end as an empty
    // optional, so the single check below covers them.
    std::optional<Event::Family> family = familyName ? eventFamily(*familyName) : std::nullopt;
    if (!family) {
        say("Failed to decode event family, Unsupported event family");
        return;
    }
    // Stored before dispatch, so the holder's context also changes for events a handler later
    // ignores, such as experiments. The last reported value changes only when something is
    // recorded.
    AnalyticsLastContextHolder::sharedInstance()->setReportedContext(AnalyticsLastContextHolder::ReporterTool::Firebase,
                                                                     context);
    // Each family is listed and there is no default label, so a compiler can warn when a new
    // family is added without a decision here.
    switch (*family) {
        case Event::Family::App:
            handleAppEvent(event, context);
            break;
        case Event::Family::Screen:
            handleScreenEvent(event, context);
            break;
        case Event::Family::User:
            handleUserEvent(event, context);
            break;
        case Event::Family::Media:
            handleMediaEvent(event, context);
            break;
        case Event::Family::Article:
            handleArticleEvent(event, context);
            break;
        case Event::Family::SystemLog:
            handleStatusEvent(event, context);
            break;
        case Event::Family::Search:
            handleSearchEvent(event, context);
            break;
        case Event::Family::Module:
            handleModuleEvent(event, context);
            break;
        case Event::Family::Experiment:
            break;  // experiments are not reported to Firebase
        case Event::Family::SdkCacheControl:
            handleSDKCacheControl(event);
            break;
        case Event::Family::SubjectPreferences:
            handleSubjectPreferences(event, context);
            break;
        case Event::Family::LiveBlog:
        case Event::Family::Collection:
        case Event::Family::PushNotification:
        case Event::Family::LocalNotification:
            break;
    }
}

// ---- media --------------------------------------------------------------------------------------------

ParameterDict FirebaseReporter::mediaEventMetadata(const ContextDict& context) const {
    // The caller's data layer replaces the mapped table instead of extending it. A decoded object
    // such as {"b": 2}, with no text members, therefore gives an empty dictionary and not the
    // fallback.
    if (auto data = mapper_.dataLayerMediaEventData(context)) return FirebaseContextMapper::textEntries(*data);
    return mapper_.mediaEventParameters(context);
}

void FirebaseReporter::handleMediaEvent(std::string_view name, const ContextDict& context) {
    auto event = fromRaw<Event::Media>(name);
    if (!event) {
        say("Unknown MediaEvent " + std::string(name));
        return;
    }
    switch (*event) {
        case Event::Media::Played:
            // Cleared before the checks in reportMediaPlayed, so a Played event at 40 seconds
            // resets progress tracking even though it reports nothing.
            progressCache_.clear();
            reportMediaPlayed(context);
            break;
        // Pause and complete are recorded and logged to Firebase under their own names; no GA hit
        // is sent for them.
        case Event::Media::Paused:
        case Event::Media::Complete: {
            const std::string reported = *event == Event::Media::Paused ? "pause" : "complete";
            ParameterDict metadata = mediaEventMetadata(context);
            record(reported, metadata);
            logEvent(reported, metadata);
            break;
        }
        // Both names take the same path. The stream type and the playback position, not the event
        // name, decide which kind of progress is reported.
        case Event::Media::Progress:
        case Event::Media::ProgressPercentage:
            reportMediaProgress(context);
            break;
        case Event::Media::PlayerLoaded:
        case Event::Media::Read:
        case Event::Media::Ping:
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
        case Event::Media::Add:
        case Event::Media::Remove:
            break;
    }
}

void FirebaseReporter::reportMediaPlayed(const ContextDict& context) {
    auto elapsed = mapper_.elapsedSeconds(context);
    auto item = mapper_.playItem(context);
    if (!elapsed || !item) return;
    // A start at 0.4 seconds is reported, while 1.0 or a negative position is not, so resuming
    // later in an item does not count as a new play.
    if (!(*elapsed >= 0 && *elapsed < 1)) return;  // only the start of playback; NaN fails too
    std::string reported;
    switch (*item) {
        case Event::MediaPlaybackTypeItem::Preroll:
            reported = "preroll";
            break;
        case Event::MediaPlaybackTypeItem::Feature:
        case Event::MediaPlaybackTypeItem::Trailer:
            reported = "play";
            break;
        // Returns before anything is recorded or sent, so classification clips leave no trace
        // beyond the cleared progress cache.
        case Event::MediaPlaybackTypeItem::Classification:
            return;
    }
    ParameterDict metadata = mediaEventMetadata(context);
    record(reported, metadata);
    // Prerolls get their own GA fields, but both kinds are sent as Played below; the difference
    // lies in the fields and in the Firebase name.
    ParameterDict fields = *item == Event::MediaPlaybackTypeItem::Preroll
                               ? gaParameterMapper_.mandatoryMediaPrerollEventParameters(metadata)
                               : gaParameterMapper_.mandatoryMediaPlayEventParameters(metadata);
    ga_.send(Event::Media::Played, merge(fields, metadata));
    logEvent(reported, metadata);
}

void FirebaseReporter::reportMediaProgress(const ContextDict& context) {
    auto stream = mapper_.mediaStreamType(context);
    if (!stream) return;
    // The comparison is with an optional, so a missing play item differs from Feature too and
    // stops here.
    if (mapper_.playItem(context) != Event::MediaPlaybackTypeItem::Feature) return;
    // Live streams report ticks of elapsed seconds. Other stream types go by percentage, which
    // needs a total duration.
    if (*stream == StreamType::Live) {
        handleProgressEvent(context);
    } else {
        handleProgressPercent(context);
    }
}

void FirebaseReporter::handleProgressEvent(const ContextDict& context) {
    // Read before progressAmount is asked about the new position, so `last` holds the earlier tick
    // as it stood until now. The GA field builder needs both.
    std::optional<double> last = progressCache_.lastReportedProgress();
    auto elapsed = mapper_.elapsedSeconds(context);
    if (!elapsed) return;
    // The position is rounded to whole seconds first, so 59.5 is looked up as 60. Without a tick
    // for it, nothing is built or sent.
    auto reached = tick(progressCache_.progressAmount(std::round(*elapsed)));
    if (!reached) return;
    ParameterDict metadata = mediaEventMetadata(context);
    record("progress", metadata);
    ParameterDict fields = gaParameterMapper_.mandatoryMediaProgressEventParameters(metadata, *reached, last);
    ga_.send(Event::Media::Progress, merge(fields, metadata));
    logEvent("progress", metadata);
}

void FirebaseReporter::handleProgressPercent(const ContextDict& context) {
    auto elapsed = mapper_.elapsedSeconds(context);
    if (!elapsed) return;
    const double position = std::round(*elapsed);
    // The opening seconds of on-demand items use the seconds path, so they can be reported without
    // a known duration. The test sees the rounded position: 30.4 becomes 30 and stays here, while
    // 30.5 becomes 31 and goes on to percentages.
    if (position < 31) {
        handleProgressEvent(context);
        return;
    }
    auto total = mapper_.totalDuration(context);
    if (!total) return;
    // Both figures are rounded before the cache sees them, so a duration of 325.6 counts as 326
    // seconds.
    auto percent = tick(progressCache_.progressPercent(position, std::round(*total)));
    if (!percent) return;
    ParameterDict metadata = mediaEventMetadata(context);
    // Written as a whole number, so 25.0 becomes "25". It is set after the metadata is built,
    // replacing any value from the caller's data layer, and before the GA fields are made, so both
    // destinations carry it.
    metadata["e_elapsedpercentage"] = foundation::text::format("%.0f", *percent);
    ParameterDict fields = gaParameterMapper_.mandatoryMediaProgressPercentEventParameters(metadata, *percent);
    ga_.send(Event::Media::ProgressPercentage, merge(fields, metadata));
    logEvent("progressPercentage", metadata);
    // The recorded name is the GA field "ea", not the Firebase name used above, and is empty when
    // the field builder left it out.
    auto action = fields.find("ea");
    record(action == fields.end() ? "" : action->second, metadata);
}

void FirebaseReporter::handleSDKCacheControl(std::string_view name) {
    // A name that does not decode gives an empty optional, which compares unequal, so unknown
    // cache events are ignored without a message.
    if (fromRaw<Event::SdkCacheControl>(name) == Event::SdkCacheControl::MediaProgressCache) progressCache_.clear();
}

// ---- screen, search, module, subject preferences, article, system log -----------------------------------

ParameterDict FirebaseReporter::screenEventMetadata(const ContextDict& context) const {
    // The screen name is seeded even when missing, as empty text, so the key exists when the name
    // is formatted later. The screen-view flag makes the mapper read the cast entry instead of the
    // media route.
    ParameterDict parameters = mapper_.add(
        context, {{std::string(screenNameKey), mapper_.screenName(context).value_or("")}}, /*isScreenViewEvent=*/true);
    if (auto metadata = mapper_.screenEventMetaData(context)) {
        // Assignment lets the caller's metadata win over the mapped table, the seeded screen name
        // included. This is the reverse of merge, which keeps what is already there.
        for (auto& [key, value] : FirebaseContextMapper::textEntries(*metadata)) parameters[key] = value;
    }
    return parameters;
}

void FirebaseReporter::handleScreenEvent(std::string_view name, const ContextDict& context) {
    auto event = fromRaw<Event::Screen>(name);
    if (!event) {
        say("Unknown screen event " + std::string(name));
        return;
    }
    // Item taps decode correctly but are not reported, so they leave before any parameters are
    // built.
    if (*event == Event::Screen::ItemTapped) return;
    ParameterDict parameters = screenEventMetadata(context);
    // Formatting runs after the metadata has been laid over, so it works on the final values. Its
    // result goes to GA, Firebase and the record alike.
    parameters[std::string(screenNameKey)] = gaParameterMapper_.getFormattedScreenName(parameters);
    ga_.send(Event::Screen::Viewed, parameters);
    logEvent("screenview", parameters);
    record("screenview", parameters);
}

void FirebaseReporter::handleSearchEvent(std::string_view name, const ContextDict& context) {
    // One comparison covers both undecodable names and search events other than Queried, so they
    // share the same message.
    if (fromRaw<Event::Search>(name) != Event::Search::Queried) {
        say("Unknown search event " + std::string(name));
        return;
    }
    ParameterDict parameters =
        mapper_.add(context, {{std::string(screenNameKey), mapper_.screenName(context).value_or("")}});
    // The mandatory fields go straight into `parameters`, so Firebase and the record receive them
    // as well. Other handlers keep such fields in a separate dictionary for the GA hit.
    gaParameterMapper_.addMandatorySearchEventParameter(parameters);
    ga_.send(Event::Search::Queried, parameters);
    logEvent("search", parameters);
    record("search", parameters);
}

void FirebaseReporter::handleModuleEvent(std::string_view name, const ContextDict& context) {
    auto event = fromRaw<Event::Module>(name);
    if (!event) {
        std::cerr << "analytics: Unable to construct the module event" << std::endl;
        return;
    }
    std::string reported;
    switch (*event) {
        case Event::Module::View:
            reported = "moduleView";
            break;
        case Event::Module::Interact:
            reported = "interact";
            break;
    }
    // The module's own parameters come first and win over the common table where both set a key.
    ParameterDict parameters = merge(mapper_.moduleEventParameters(*event, context), mapper_.add(context));
    record(reported, parameters);
    // Built from the raw context and the event, not from the mapped parameters as the media
    // handlers do, so a change to the mapped keys does not reach these fields.
    ParameterDict fields = gaParameterMapper_.mandatoryModuleEventparameters(*event, context);
    ga_.send(*event, merge(fields, parameters));
    logEvent(reported, parameters);
}

void FirebaseReporter::handleSubjectPreferences(std::string_view name, const ContextDict& context) {
    auto event = fromRaw<Event::SubjectPreferences>(name);
    if (!event) {
        std::cerr << "analytics: Unable to construct the module event" << std::endl;
        return;
    }
    const std::string reported(actionName(*event));
    // The event's own entries win: a "d_contentsource" taken from "eventContentSourceKey" beats
    // the one the common table reads from the screen. These events go to Firebase without a GA
    // hit.
    ParameterDict parameters = merge(mapper_.subjectPreferencesParameters(*event, context), mapper_.add(context));
    record(reported, parameters);
    logEvent(reported, parameters);
}

void FirebaseReporter::handleArticleEvent(std::string_view name, const ContextDict& context) {
    auto event = fromRaw<Event::Article>(name);
    if (!event) {
        say("Unknown article event " + std::string(name));
        return;
    }
    ParameterDict parameters = mapper_.articleEventParameters(context);
    std::string reported;
    switch (*event) {
        case Event::Article::View:
            // An article view shares the name "screenview" with screen events; its "e_id" and
            // "e_title_title" parameters help tell the two apart.
            reported = "screenview";
            break;
        case Event::Article::Read:
            reported = "read";
            break;
        case Event::Article::Share:
            reported = "share";
            break;
        // Returning, not breaking, keeps these events away from the record and log calls below,
        // where the reported name would still be empty.
        case Event::Article::Ping:
        case Event::Article::Start:
        case Event::Article::End:
        case Event::Article::InlineLinkTapped:
            return;
    }
    record(reported, parameters);
    logEvent(reported, parameters);  // article events have no GA hit form
}

void FirebaseReporter::handleStatusEvent(std::string_view name, const ContextDict& context) {
    const std::string* carried = get_as<std::string>(context, "EventKey");
    const std::string* info = get_as<std::string>(context, "InfoKey");
    // Both texts must be present, and the carried key must itself name a system-log event, because
    // it becomes the Firebase event name.
    if (!carried || !info || !fromRaw<Event::SystemLog>(*carried)) return;
    // The incoming name acts purely as a gate. What is reported is the carried key, which may be a
    // different system-log event.
    if (fromRaw<Event::SystemLog>(name) != Event::SystemLog::InAppMessagingAcknowledged) return;
    ParameterDict parameters{{"INFO", *info}};
    record(*carried, parameters);
    logEvent(*carried, parameters);  // system-log events have no GA hit form
}

// ---- user and app -------------------------------------------------------------------------------------

void FirebaseReporter::handleUserEvent(std::string_view name, const ContextDict& context) {
    auto event = fromRaw<Event::User>(name);
    if (!event) {
        say("Unknown user event " + std::string(name));
        return;
    }
    switch (*event) {
        case Event::User::Liked:
        case Event::User::Disliked:
        case Event::User::Enabled:
        case Event::User::Disabled:
        case Event::User::Clicked:
            // These interactions take their parameters from the "DataLayer" text alone, without
            // the common table. If that text is missing or unusable, the event is still reported
            // with no mapped parameters.
            reportUserEvent("interact", *event, eventParameter(get_as<std::string>(context, "DataLayer")));
            break;
        case Event::User::LinkedDevice:
        case Event::User::UnlinkedDevice:
            reportUserEvent(*event == Event::User::LinkedDevice ? "login" : "logout", *event, mapper_.add(context));
            break;
        case Event::User::AcceptedReconsent:
        case Event::User::RejectedReconsent: {
            ParameterDict parameters = mapper_.add(context);
            // Set after the table is built, so the decision replaces any action read from the
            // context.
            parameters["e_action"] = *event == Event::User::AcceptedReconsent ? "accept" : "reject";
            reportUserEvent("interact", *event, parameters);
            break;
        }
        case Event::User::Modify:
            // Sends the user keys alone; the common table is not added for this event.
            reportUserEvent("modify", *event, mapper_.userEventParameters(*event, context));
            break;
        case Event::User::Created:
        case Event::User::Switched:
        case Event::User::Synced:
        case Event::User::Reviewed:
        case Event::User::SendFeedback:
        case Event::User::Added:
        case Event::User::Removed:
        case Event::User::AddIDFA:
        case Event::User::RemoveIDFA:
            break;
    }
}

// Shared last step for user events. The event is passed along with the name because several events
// share "interact", and the GA fields are chosen by the event itself.
void FirebaseReporter::reportUserEvent(const std::string& reportedName, Event::User event,
                                       const ParameterDict& parameters) {
    record(reportedName, parameters);
    ParameterDict fields = gaParameterMapper_.mandatoryUserEventParameters(event, parameters);
    ga_.send(event, merge(fields, parameters));
    logEvent(reportedName, parameters);
}

void FirebaseReporter::handleAppEvent(std::string_view name, const ContextDict& context) {
    auto event = fromRaw<Event::App>(name);
    if (!event) {
        say("unknow event " + std::string(name));
        return;
    }
    // The two checks are independent, and other app events that decode are dropped without a
    // message.
    if (*event == Event::App::Launched) reportAppLaunch(context);
    if (*event == Event::App::Unstructured) reportUnstructuredEvent(context);
}

void FirebaseReporter::reportAppLaunch(const ContextDict& context) {
    // This switch covers launch campaigns alone; unstructured events are reported whatever its
    // value.
    if (!appCampaignEventsEnabled_) return;
    auto campaign = mapper_.launchEventParameters(context);
    if (!campaign) return;
    // Recorded under the raw name of Launched, while Firebase receives the same campaign as
    // "campaign_details".
    record(std::string(toRaw(Event::App::Launched)), *campaign);
    auto data = mapper_.dataLayerMediaEventData(context);
    // The GA hit is filled from the caller's data layer when it decodes, otherwise from the common
    // table. The campaign entries reach GA through the field builder.
    ParameterDict metadata = data ? FirebaseContextMapper::textEntries(*data) : mapper_.add(context);
    // When the builder returns no fields, the GA hit is skipped and the campaign still goes to
    // Firebase below.
    if (auto fields = gaParameterMapper_.mandatoryDeeplinkingEventParameters(*campaign)) {
        ga_.send(Event::App::Launched, merge(*fields, metadata));
    }
    logEvent("campaign_details", *campaign);
}

void FirebaseReporter::reportUnstructuredEvent(const ContextDict& context) {
    auto label = mapper_.unstructuredEventLabel(context);
    // A missing, reserved or unusable label ends the report here, since the label is the Firebase
    // event name and there is no substitute for it.
    if (!label) return;
    ParameterDict parameters = mapper_.unstructuredEventParmaters(context);
    logEvent(*label, parameters);
    // The GA hit carries just the built fields, with no merge of the "ue_" parameters, and is
    // skipped when the builder declines.
    if (auto fields = gaParameterMapper_.mandatoryUnstructuredEventParameters(parameters)) {
        ga_.send(Event::App::Unstructured, *fields);
    }
}

}  // namespace analytics
