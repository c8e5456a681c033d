/*
 * Turns analytics events into Snowplow tracker calls. report() checks an event, finds its family
 * in the context and passes both to that family's handler, which reads its arguments through the
 * stateless mapper and makes at most one tracker call. An event that lacks a required entry is
 * dropped, in some handlers with a printed line. Screen views, media events and media shares also
 * leave a debug record, written before the tracker is tested, so it exists even without one. What
 * the reporter carries from one event to the next is the progress cache, cleared when playback
 * starts or by a cache-control event.
 */
#include "analytics/SnowPlow/SnowPlowReporter.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>

#include "analytics/Core/AppLaunchEvents/AppLaunchEventContext.h"
#include "analytics/Core/Context/AnalyticsLastContextHolder.h"
#include "analytics/Core/UserEvents/UserEventContext.h"

namespace analytics {

namespace {

using Tool = AnalyticsLastContextHolder::ReporterTool;
using Parameters = std::map<std::string, std::optional<std::string>>;

std::string code(std::uint32_t value) {
    return std::to_string(value);
}

// Absent and empty text stay distinguishable in the debug output: absent prints nil, while a
// present value is wrapped, as in Optional("hero").
std::string describeOptional(const std::optional<std::string>& value) {
    return value ? "Optional(\"" + *value + "\")" : "nil";
}

// Whole numbers print without a fraction, so 4.0 gives Optional(4) and 12.5 gives Optional(12.5).
std::string describeOptional(const std::optional<double>& value) {
    if (!value) return "nil";
    // The limit keeps the cast to long long within range, since converting a double that does not
    // fit is undefined. Infinite, NaN and larger values take the decimal path below.
    if (std::isfinite(*value) && std::trunc(*value) == *value && std::fabs(*value) < 1e15) {
        return "Optional(" + std::to_string(static_cast<long long>(*value)) + ")";
    }
    return "Optional(" + shortestDecimal(*value) + ")";
}

// std::endl flushes each line, so a message is written out at once and does not wait in the
// buffer.
void printLine(const std::string& line) {
    std::cout << line << std::endl;
}

// Builds the debug record of a screen view. The source arrives as text because a custom source has
// no numeric code; a predefined one has already been turned into digits by the caller.
Parameters viewEventParameters(const std::string& contentId, const std::string& contentSource,
                               const tracker::CommonArguments& common,
                               const std::optional<tracker::LinkReferrer>& referrer,
                               const std::optional<tracker::RenderContext>& renderContext) {
    Parameters p{{"contentID", contentId},
                 {"contentSource", contentSource},
                 {"jexaccountid", common.accountId},
                 {"consentStatus", code(common.consentStatus)}};
    // The key is added only when there is a referrer, so its presence in the record shows whether
    // the view was a referred one.
    if (referrer) p["linkReferrer"] = testDescription(*referrer);
    if (renderContext) p["renderContext"] = testDescription(*renderContext);
    return p;
}

// The value is a parameter of its own and is not read from the details, because a percentage event
// reports the percentage reached in place of the details' value.
void reportMediaEventToDebug(std::string_view eventName, const SnowplowMediaDetails& details, double value,
                             const std::optional<tracker::LinkReferrer>& referrer,
                             const std::optional<tracker::RenderContext>& renderContext,
                             const tracker::CommonArguments& common) {
    Parameters p{{"eventName", std::string(eventName)},
                 {"contentType", code(details.type)},
                 {"contentID", details.id},
                 {"contentSource", code(details.source)},
                 {"value", shortestDecimal(value)},
                 {"jexaccountid", common.accountId},
                 {"consentStatus", code(common.consentStatus)}};
    if (referrer) p["linkReferrer"] = testDescription(*referrer);
    if (renderContext) p["renderContext"] = testDescription(*renderContext);
    reportToDebug(eventName, p);
}

}  // namespace

// MARK: Debug records

void reportToDebug(std::string_view event, const Parameters& parameters) {
    json::Object values;
    // A parameter without a value is left out of the record completely; it does not appear as
    // null. The map iterates in key order, so the entries are set in alphabetical order whatever
    // order the caller used.
    for (const auto& [key, value] : parameters) {
        if (value) values.set(key, *value);
    }
    // The holder is a process-wide instance, so this record is filed under the Snowplow tool to
    // keep it apart from those of other reporters.
    AnalyticsLastContextHolder::sharedInstance()->setLastReportedValue(
        Tool::Snowplow, AnalyticsLastContextHolder::ReportedValue{std::string(event), std::move(values)});
}

// Optional fields go through describeOptional and print nil when absent, while the source is a
// plain code that always prints as digits. An item position of 0.0 appears as Optional(0).
std::string testDescription(const tracker::LinkReferrer& r) {
    return "JEXTrackerLinkReferrer(\ncontentId: " + describeOptional(r.contentId) +
           ",\ncontentSource: " + code(r.contentSource) + ",\nitemPosition: " + describeOptional(r.itemPosition) +
           ",\nmoduleLabel: " + describeOptional(r.moduleLabel) + ",\nmoduleId: " + describeOptional(r.moduleId) +
           ",\nmoduleContext: " + describeOptional(r.moduleContext) +
           ",\nlistPosition: " + describeOptional(r.listPosition) + ",\nrecipeId: " + describeOptional(r.recipeId) +
           ",\nvarientId: " + describeOptional(r.variantId) + ",\nmodulepath: " + describeOptional(r.modulePath) +
           "\n)";
}

std::string testDescription(const tracker::RenderContext& c) {
    return "JEXTrackerRenderContext(\ngenerator: " + describeOptional(c.generator) +
           ",\ncontentSource: " + code(c.contentSource) + ",\ncontentType: " + code(c.contentType) +
           ",\ncontentID: " + describeOptional(c.contentId) + "\n)";
}

// Gives the shortest text that reads back as the same double, with a mark that it is a decimal:
// 12.5 stays "12.5" and 40 becomes "40.0".
std::string shortestDecimal(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char buffer[64];
    // Without a format argument to_chars picks the shorter of fixed and scientific notation, so
    // 100000 gives "1e+05". The shortest form of a double fits easily in 64 characters.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, ec == std::errc() ? end : buffer);
    // An exponent already marks the text as a floating-point number, so ".0" is appended only when
    // there is neither a point nor an "e"; "1e+05.0" would not be a number.
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

// MARK: Set-up and dispatch

std::shared_ptr<SnowPlowReporter> SnowPlowReporter::make(std::string_view collectorHost) {
    auto tracker =
        tracker::Tracker::make(std::string(collectorHost), AppInfo::appID(), false, std::string(trackerNamespace));
    return std::make_shared<SnowPlowReporter>(std::move(tracker));
}

// The tracker may be null: each send is guarded by a check, and debug records are still written.
// The clock can be passed in so that a caller can fix the time used by sessionUserIdWithTS.
SnowPlowReporter::SnowPlowReporter(std::shared_ptr<tracker::Tracker> tracker, std::function<double()> now)
    : jexTracker_(std::move(tracker)), now_(std::move(now)) {
    // An empty std::function throws when called, so a missing clock is replaced here once. The
    // replacement gives seconds since the epoch as a double, keeping the fraction needed for
    // milliseconds.
    if (!now_) {
        now_ = [] {
            return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
        };
    }
}

// The family comes from the context and not from the event name. Each handler then decodes the
// name against its own family's enum, so a name paired with the wrong family is normally not
// recognised there.
void SnowPlowReporter::report(std::string_view event, const ContextDict& context) {
    if (!valid(event)) return;
    const auto* familyName = get_as<std::string>(context, Event::eventFamilyNameKey);
    const auto family = familyName ? eventFamily(*familyName) : std::nullopt;
    // A missing family entry and an unknown family name end the same way: a printed line, and no
    // recorded context.
    if (!family) {
        printLine("Failed to decode event family, Unsupported event family");
        return;
    }
    // The context is recorded before dispatch, so it is kept even when the handler drops the event
    // or the family is one that sends nothing.
    AnalyticsLastContextHolder::sharedInstance()->setReportedContext(Tool::Snowplow, context);
    // There is no default case, so a compiler with switch warnings enabled points here when a
    // family is added.
    switch (*family) {
        case Event::Family::App:
            return handleAppEvent(event, context);
        case Event::Family::Screen:
            return handleScreenEvent(event, context);
        case Event::Family::User:
            return handleUserEvent(event, context);
        case Event::Family::Media:
            return handleMediaEvent(event, context);
        case Event::Family::Article:
            return handleArticleEvent(event, context);
        case Event::Family::LiveBlog:
            return handleLiveBlogEvent(event, context);
        case Event::Family::Search:
            return handleSearchEvent(event, context);
        case Event::Family::Collection:
            return handleCollectionEvent(event, context);
        case Event::Family::Module:
            return handleModuleEvent(event, context);
        case Event::Family::Experiment:
            return handleExperimentEvent(event, context);
        case Event::Family::SdkCacheControl:
            return handleSDKCacheControl(event, context);
        case Event::Family::SubjectPreferences:
            return handleSubjectPreferences(event, context);
        case Event::Family::SystemLog:
        case Event::Family::PushNotification:
        case Event::Family::LocalNotification:
            return;
    }
}

void SnowPlowReporter::handleSDKCacheControl(std::string_view name, const ContextDict&) {
    // Clearing the cache makes progress reporting start afresh, just as a new playback does.
    if (fromRaw<Event::SdkCacheControl>(name) == Event::SdkCacheControl::MediaProgressCache) progressCache_.clear();
}

// MARK: Screen, collection, app

void SnowPlowReporter::handleScreenEvent(std::string_view name, const ContextDict& context) {
    const auto event = fromRaw<Event::Screen>(name);
    if (!event) {
        printLine("Unknown screen event " + std::string(name));
        return;
    }
    if (*event == Event::Screen::Viewed)
        reportScreenView(context);
    else
        reportScreenItemTapped(context);
}

// Chooses one of four tracker calls from two questions: whether the view has a complete referrer,
// and whether its content source is a predefined code or a custom text.
void SnowPlowReporter::reportScreenView(const ContextDict& context) {
    constexpr tracker::ContentType screenType = 8;
    const std::string name = mapper_.screenName(context);
    const SnowplowContentSource source = mapper_.contentSource(context);
    auto referrer = mapper_.linkReferrer(context);
    // Referrer and render context count only as a pair. The render context is not even looked up
    // without a referrer, and a referrer without a render context is discarded below, so the view
    // is then reported as an ordinary one.
    auto render = referrer ? mapper_.renderContext(context) : std::nullopt;
    const bool referred = referrer && render;
    // Both are reset so that the debug record agrees with the call that is made: it must not show
    // a referrer that the tracker never receives.
    if (!referred) {
        referrer.reset();
        render.reset();
    }
    const auto common = mapper_.commonArguments(context);
    const auto metadata = mapper_.mediaMetaDataForEvent(context);
    const auto tracks = mapper_.userTracksPreference(context);
    const auto* predefined = std::get_if<SnowplowContentSource::Predefined>(&source.value);
    // The variant has two alternatives, so what is not predefined must be custom. With a third
    // alternative std::get would throw here.
    const std::string sourceText =
        predefined ? code(predefined->code) : std::get<SnowplowContentSource::Custom>(source.value).text;

    // Recorded before the tracker check, and with the source as text in both cases: predefined
    // code 17 appears as "17", a custom source as its own wording.
    reportToDebug(toRaw(Event::Screen::Viewed), viewEventParameters(name, sourceText, common, referrer, render));
    if (!jexTracker_) return;
    if (referred) {
        if (predefined) {
            jexTracker_->trackViewEventWithReferrer(screenType, name, predefined->code, referrer, render, common,
                                                    metadata, tracks);
        } else {
            jexTracker_->trackViewEventWithCustomSourceAndReferrer(screenType, name, sourceText, referrer, render,
                                                                   common);
        }
    } else if (predefined) {
        jexTracker_->trackViewEvent(screenType, name, predefined->code, common, metadata, tracks);
    } else {
        // Media metadata and the tracks preference go out only with a predefined source. With a
        // custom source the tracker gets neither of them.
        jexTracker_->trackViewEventWithCustomSource(screenType, name, sourceText, common, std::nullopt, std::nullopt);
    }
}

// A tap is sent as a screen view whose name joins the screen and the item with a slash. When
// either name is missing the mapper gives "__" for both, so the event still goes out, as "__/__".
void SnowPlowReporter::reportScreenItemTapped(const ContextDict& context) {
    const auto item = mapper_.screenItemDetails(context);
    const auto common = mapper_.commonArguments(context);
    if (!jexTracker_) return;
    jexTracker_->trackViewEvent(8, item.name + "/" + item.itemName, 2, common, std::nullopt, std::nullopt);
}

void SnowPlowReporter::handleCollectionEvent(std::string_view name, const ContextDict& context) {
    if (fromRaw<Event::Collection>(name) == Event::Collection::View) reportCollectionView(context);
}

// A collection launched from somewhere is reported with its referrer and experiments. Any other is
// reported with its full collection context and the common arguments. The two calls exclude each
// other, so one view is never counted twice.
void SnowPlowReporter::reportCollectionView(const ContextDict& context) {
    constexpr tracker::ContentType collectionType = 9;
    const auto collection = mapper_.collectionEventContext(context);
    if (!collection) return;
    const auto experiments = mapper_.generateExperimentContexts(context);
    if (collection->linkReferer()) {
        if (jexTracker_) {
            jexTracker_->trackViewEventWithExperiments(collectionType, collection->contentId(),
                                                       collection->contentSource(), collection->linkReferer(),
                                                       experiments);
        }
        // Returns even when there is no tracker, so a launched collection cannot fall through to
        // the call for one without a referrer.
        return;
    }
    const auto common = mapper_.commonArguments(context);
    if (!jexTracker_) return;
    jexTracker_->trackViewEventWithCollection(collectionType, collection->contentId(), collection->contentSource(),
                                              collection->collectionContext(), common);
}

void SnowPlowReporter::handleAppEvent(std::string_view name, const ContextDict& context) {
    const auto event = fromRaw<Event::App>(name);
    if (!event) {
        printLine("unknown event " + std::string(name));
        return;
    }
    if (*event == Event::App::Launched)
        reportAppLaunch(context);
    else if (*event == Event::App::Unstructured)
        reportUnstructuredEvent(context);
}

// Launch details always exist, because the mapper falls back to source 0 and "appIconTapped". A
// launch is therefore reported even when its context is incomplete.
void SnowPlowReporter::reportAppLaunch(const ContextDict& context) {
    const auto launch = mapper_.launchDetails(context);
    const auto common = mapper_.commonArguments(context);
    if (jexTracker_) jexTracker_->trackAppLaunch(launch.source, launch.info, common);
}

void SnowPlowReporter::reportUnstructuredEvent(const ContextDict& context) {
    auto label = mapper_.ueLabel(context);
    auto action = mapper_.ueAction(context);
    // Both texts are required; an event with just one of them is dropped without a message.
    if (!label || !action) return;
    if (jexTracker_) jexTracker_->trackUnstructuredEvent(*label, *action);
}

// MARK: Media

void SnowPlowReporter::handleMediaEvent(std::string_view name, const ContextDict& context) {
    using M = Event::Media;
    using S = SnowplowEvent::Media;
    const auto event = fromRaw<M>(name);
    if (!event) {
        printLine("Unknown MediaEvent " + std::string(name));
        return;
    }
    switch (*event) {
        case M::Played:
            // The cache must be emptied before the new item's progress arrives, otherwise its
            // ticks would be judged against those of the previous item. This also happens when the
            // new item is a preroll.
            progressCache_.clear();
            // The app raises one event for both kinds of start; whether it is reported as preroll
            // or play depends on the playback item in the context.
            return reportMediaEvent(mapper_.isPlaybackItemPreroll(context) ? S::preroll : S::play, context);
        case M::Ping:
            return reportMediaEvent(S::ping, context);
        case M::Stopped:
            return reportMediaEvent(S::stop, context);
        case M::Complete:
            return reportMediaEvent(S::complete, context);
        case M::Watch:
            return reportMediaEvent(S::watch, context);
        case M::Listen:
            return reportMediaEvent(S::listen, context);
        case M::Add:
            return reportMediaEvent(S::add, context);
        case M::Remove:
            return reportMediaEvent(S::remove, context);
        case M::Progress:
        case M::ProgressPercentage:
            // Progress during a preroll is ignored, so an advertisement's seconds never reach the
            // progress cache of the content that follows.
            if (!mapper_.isPlaybackItemPreroll(context)) reportMediaProgress(context);
            return;
        case M::Share:
            return reportMediaShare(context);
        // These events are known but not reported to Snowplow. Listing them keeps them apart from
        // unknown names, which print a line above.
        case M::PlayerLoaded:
        case M::Read:
        case M::Paused:
        case M::PlaybackResumed:
        case M::Seeked:
        case M::Muted:
        case M::AirplayTurnedOn:
        case M::AirplayTurnedOff:
        case M::CaptionsTurnedOn:
        case M::CaptionsTurnedOff:
            return;
    }
}

// The details are the one requirement: without a media type, id or source nothing is recorded or
// sent. The other arguments are optional and are passed on as absent.
void SnowPlowReporter::reportMediaEvent(SnowplowEvent::Media event, const ContextDict& context) {
    const auto details = mapper_.mediaPlayDetails(event, context);
    if (!details) return;
    const auto render = mapper_.renderContext(context);
    const auto referrer = mapper_.linkReferrer(context);
    const auto common = mapper_.commonArguments(context);
    const auto tracks = mapper_.userTracksPreference(context);
    const auto metadata = mapper_.mediaMetaDataForEvent(context);
    const auto mediaContext = mapper_.mediaContextInfo(context);
    // One name serves both the debug record and the tracker call, taken from the table of raw
    // values for the Snowplow events.
    const std::string name(toRaw(event));
    reportMediaEventToDebug(name, *details, details->value, referrer, render, common);
    if (!jexTracker_) return;
    jexTracker_->trackMediaEvent(name, details->type, details->id, details->source, details->value, referrer, render,
                                 common, metadata, tracks, mediaContext);
}

void SnowPlowReporter::reportMediaShare(const ContextDict& context) {
    const auto details = mapper_.mediaPlayDetails(SnowplowEvent::Media::share, context);
    if (!details) return;
    const std::string target = mapper_.mediaShareInfo(context);
    const auto common = mapper_.commonArguments(context);
    char value[64];
    // The shared-event call takes its value as text. "%f" gives six decimals, so 12.5 becomes
    // "12.500000", and the same text goes into the debug record. snprintf cuts off a longer number
    // and does not overrun the buffer.
    std::snprintf(value, sizeof value, "%f", details->value);
    reportToDebug("share", Parameters{{"eventName", "share"},
                                      {"context", details->id},
                                      {"value", value},
                                      {"sharedTo", target},
                                      {"contentSource", code(details->source)},
                                      {"jexaccountid", common.accountId},
                                      {"consentStatus", code(common.consentStatus)}});
    if (!jexTracker_) return;
    jexTracker_->trackSharedEvent(details->type, details->id, std::string(value), target, details->source, common);
}

// On-demand streams have a known length and report a percentage; other streams report elapsed
// time. Without a stream type the choice cannot be made, so the event is dropped.
void SnowPlowReporter::reportMediaProgress(const ContextDict& context) {
    const auto stream = mapper_.mediaStreamType(context);
    if (!stream) return;
    if (*stream == StreamType::Vod)
        handleProgressPercentEvent(context);
    else
        handleProgressEvent(context);
}

void SnowPlowReporter::handleProgressEvent(const ContextDict& context) {
    const auto details = mapper_.mediaPlayDetails(SnowplowEvent::Media::progress, context);
    if (!details) return;
    const auto elapsed = mapper_.elapsedSeconds(context);
    if (!elapsed) return;
    // The cache is asked only after the details and the elapsed time are known, so an incomplete
    // event never reaches it.
    const auto amount = progressCache_.progressAmount(*elapsed);
    const auto* tick = std::get_if<ProgressCache::ProgresAmount::Interval>(&amount.value);
    // The cache's answer is a variant, and only the Interval alternative calls for a report.
    // Progress events can arrive far more often than they should be sent, and this is where the
    // rest stop.
    if (!tick) return;
    const auto common = mapper_.commonArguments(context);
    const auto referrer = mapper_.linkReferrer(context);
    reportMediaEventToDebug("progress", *details, details->value, referrer, std::nullopt, common);
    if (!jexTracker_) return;
    // The tracker gets the interval the cache settled on, not the raw elapsed time.
    jexTracker_->trackMediaEvent("progress", details->type, details->id, details->source, tick->value, referrer,
                                 std::nullopt, common, std::nullopt, std::nullopt, std::nullopt);
}

// Starts like an elapsed-time event and changes to percentages later. For an on-demand item, 30
// seconds is still handled by handleProgressEvent, while 31 seconds is measured against the total
// duration.
void SnowPlowReporter::handleProgressPercentEvent(const ContextDict& context) {
    const auto details = mapper_.mediaPlayDetails(SnowplowEvent::Media::progressPercentage, context);
    if (!details) return;
    const auto elapsed = mapper_.elapsedSeconds(context);
    if (!elapsed) return;
    // This comes before the duration is read, so the early ticks are reported even when the total
    // duration is missing. The called handler reads the details again under the name "progress".
    if (*elapsed < 31) return handleProgressEvent(context);
    const auto total = mapper_.totalMediaDuration(context);
    // Without a duration no percentage can be worked out, so from 31 seconds on such an item
    // reports no progress.
    if (!total) return;
    const auto amount = progressCache_.progressPercent(*elapsed, *total);
    const auto* percent = std::get_if<ProgressCache::ProgresAmount::Interval>(&amount.value);
    if (!percent) return;
    const auto common = mapper_.commonArguments(context);
    const auto referrer = mapper_.linkReferrer(context);
    // The percentage is passed in place of the details' value, so the debug record and the tracker
    // call show the same number.
    reportMediaEventToDebug("progressPercentage", *details, percent->value, referrer, std::nullopt, common);
    if (!jexTracker_) return;
    jexTracker_->trackMediaEvent("progressPercentage", details->type, details->id, details->source, percent->value,
                                 referrer, std::nullopt, common, std::nullopt, std::nullopt, std::nullopt);
}

// MARK: User, module, search, subject preferences, experiments

void SnowPlowReporter::handleUserEvent(std::string_view name, const ContextDict& context) {
    using U = Event::User;
    const auto event = fromRaw<U>(name);
    // The re-consent events are labelled "screen" and need no value. The app raises the device-link events
    // without one: they carry the mapper's stand-in for a missing value, so they are not lost. Every other
    // event needs its value.
    const bool reconsent = event == U::AcceptedReconsent || event == U::RejectedReconsent;
    auto value = mapper_.userEventValue(context);
    if (!value && (event == U::LinkedDevice || event == U::UnlinkedDevice)) {
        value = std::string(SnowPlowContextMapper::missingUserEventValue);
    }
    // For re-consent events the property may come from the event value or, failing that, from the
    // element. Other events depend on the element, so a missing element drops them even when they
    // have a value.
    const auto property = mapper_.userElementProperty(event, context);
    // An unknown name leaves the event empty. The comparisons above are then false and the mapper
    // accepts an empty event, so all the failures can be handled together here. Past this point
    // the event and the property can be dereferenced; the value can be too, except for the
    // re-consent events.
    if (!event || (!value && !reconsent) || !property) {
        std::cout << "Failed to decode event context, " << ' ' << describe(context) << ' ' << " for" << ' ' << name
                  << std::endl;
        return;
    }
    const auto common = mapper_.commonArguments(context);
    if (!jexTracker_) return;
    // Fills in what these events have in common: no referrer, collection or render context. It
    // uses the tracker without testing it, which relies on the return just above.
    auto category = [&](std::string cat, std::string action, std::string label, std::string prop, double v) {
        jexTracker_->trackEventForCategory(std::move(cat), std::move(action), std::move(label), std::move(prop), v,
                                           std::nullopt, std::nullopt, std::nullopt, common);
    };
    switch (*event) {
        case U::Reviewed:
        case U::SendFeedback:
            return category("app", "react", *value, *property, 0);
        case U::Added:
            // No event is passed, so the mapper gives the context's own event value as the
            // category. The same value is sent again as the label.
            return category(mapper_.category(std::nullopt, context), "add", *value, *property, 0);
        case U::Removed:
            return category(mapper_.category(std::nullopt, context), "remove", *value, *property, 0);
        case U::AcceptedReconsent:
        case U::RejectedReconsent:
            // The value must not be dereferenced in this case, because a re-consent event is let
            // through without one. The label is the fixed word "screen" instead.
            return category(mapper_.category(event, context), mapper_.userAction(*event), "screen", *property, 0);
        // Modify reads its context entries directly, because its arguments are arranged
        // differently: the element is the label, the element's context is the category and the
        // content source is the property. A missing entry does not stop the event.
        case U::Modify: {
            const auto* element = get_as<std::string>(context, "UserEventElement");
            const auto* elementContext = get_as<std::string>(context, "UserEventElementContext");
            const auto* source = get_as<std::string>(context, "ContentSource");
            char* end = nullptr;
            double number = std::strtod(value->c_str(), &end);
            // The whole text must be a finite number, otherwise 0 is sent: "12.5" gives 12.5,
            // while "12abc" stops early and gives 0. The empty text is tested separately because
            // there the end pointer equals the end of the text although nothing was read.
            if (value->empty() || end != value->c_str() + value->size() || !std::isfinite(number)) number = 0;
            return category(elementContext ? *elementContext : "", "modify", element ? *element : "",
                            source ? *source : "", number);
        }
        case U::Created:
        case U::Switched:
        case U::Liked:
        case U::Disliked:
        case U::Enabled:
        case U::Disabled:
        case U::Synced:
        case U::Clicked:
        case U::LinkedDevice:
        case U::UnlinkedDevice:
        case U::AddIDFA:
        case U::RemoveIDFA:
            // These events share the simpler label call, and the mapper supplies the action word.
            // An event it has no word for, such as Created, is sent as "_UNKNOWN_Action".
            jexTracker_->trackEventLabel(*value, *property, mapper_.userAction(*event), common);
    }
}

// Shared by the module and subject-preference handlers, which decide on the four texts beforehand.
// The strings are taken by value so that they can be moved on into the tracker call.
void SnowPlowReporter::reportModuleLike(std::string category, std::string action, std::string label,
                                        std::string property, const ContextDict& context) {
    const auto common = mapper_.commonArguments(context);
    const auto render = mapper_.renderContext(context);
    const auto referrer = mapper_.linkReferrer(context);
    const auto collection = mapper_.collectionEventContext(context);
    // A missing module value is not a reason to drop the event; it is sent as 0.
    const double value = mapper_.moduleValue(context).value_or(0);
    if (!jexTracker_) return;
    // Of the collection event only its context is needed. The optional stays empty when the event
    // did not come from a collection.
    std::optional<tracker::CollectionContext> collectionContext;
    if (collection) collectionContext = collection->collectionContext();
    jexTracker_->trackEventForCategory(std::move(category), std::move(action), std::move(label), std::move(property),
                                       value, referrer, collectionContext, render, common);
}

void SnowPlowReporter::handleModuleEvent(std::string_view name, const ContextDict& context) {
    const auto event = fromRaw<Event::Module>(name);
    if (!event) return;
    auto label = mapper_.moduleLabel(context);
    auto property = mapper_.moduleProperty(context);
    if (!label || !property) return;
    const std::string moduleAction(actionName(*event));
    std::string category = "module";
    std::string action = moduleAction;
    // Events about a subprofile get their own category, with the element's action as the action:
    // an element "edit" gives "subprofile" and "edit". Without an element action the event's own
    // action name is kept.
    const auto* contentType = get_as<std::string>(context, "ContentType");
    if (contentType && *contentType == "subprofile") {
        const auto* element = get_as<std::string>(context, "ModuleElementActionNameKey");
        // Switching profiles is the exception: it stays in the "module" category with the event's
        // own action name.
        if (!element || *element != "switch") {
            category = "subprofile";
            action = element ? *element : moduleAction;
        }
    }
    reportModuleLike(std::move(category), std::move(action), std::move(*label), std::move(*property), context);
}

// The event name is not looked at, so each event of the search family is reported in the same way
// as long as it has a label and a property.
void SnowPlowReporter::handleSearchEvent(std::string_view, const ContextDict& context) {
    auto label = mapper_.searchLabel(context);
    auto property = mapper_.searchProperty(context);
    if (!label || !property) return;
    const auto common = mapper_.commonArguments(context);
    if (!jexTracker_) return;
    jexTracker_->trackEventForCategory("search", "search", *label, *property, 0, std::nullopt, std::nullopt,
                                       std::nullopt, common);
}

// Reuses the module entries for label and property, but takes the category from the context where
// the module handler has fixed words.
void SnowPlowReporter::handleSubjectPreferences(std::string_view name, const ContextDict& context) {
    const auto event = fromRaw<Event::SubjectPreferences>(name);
    if (!event) return;
    auto label = mapper_.moduleLabel(context);
    auto property = mapper_.moduleProperty(context);
    if (!label || !property) return;
    const auto* category = get_as<std::string>(context, "ModuleCategoryKey");
    reportModuleLike(category ? *category : "", std::string(actionName(*event)), std::move(*label),
                     std::move(*property), context);
}

void SnowPlowReporter::handleExperimentEvent(std::string_view name, const ContextDict& context) {
    if (fromRaw<Event::Experiment>(name) != Event::Experiment::View) return;
    const std::string variant = mapper_.variantId(context);
    const std::string experiment = mapper_.experimentId(context);
    const auto common = mapper_.commonArguments(context);
    if (!jexTracker_) return;
    // The variant comes before the experiment. Both are plain strings, so swapping them would
    // compile and report the wrong pair.
    jexTracker_->trackExperimentEvent(variant, experiment, std::string("0"), common.accountId, common.accountType,
                                      common.subprofile, common.consentStatus);
}

// MARK: Article and live blog

void SnowPlowReporter::reportArticleMedia(std::string_view name, const ContextDict& context) {
    const auto article = mapper_.articleInfo(context);
    if (!article) return;
    const auto common = mapper_.commonArguments(context);
    if (!jexTracker_) return;
    jexTracker_->trackMediaEvent(std::string(name), 3, article->id, 0, 0, article->linkReferrer, std::nullopt, common,
                                 std::nullopt, std::nullopt, std::nullopt);
}

void SnowPlowReporter::handleArticleEvent(std::string_view name, const ContextDict& context) {
    const auto event = fromRaw<Event::Article>(name);
    if (!event) return;
    switch (*event) {
        case Event::Article::View:
            return reportArticleMedia("view", context);
        case Event::Article::Read:
            return reportArticleMedia("read", context);
        // Unlike a media share, this sends no value and leaves no debug record.
        case Event::Article::Share: {
            const auto article = mapper_.articleInfo(context);
            if (!article) return;
            const auto common = mapper_.commonArguments(context);
            if (jexTracker_)
                jexTracker_->trackSharedEvent(3, article->id, mapper_.articleShareInfo(context), 0, common);
            return;
        }
        // A ping carries the article's referrer, which a share does not, and a fixed "100" as its
        // text.
        case Event::Article::Ping: {
            const auto article = mapper_.articleInfo(context);
            if (!article) return;
            const auto common = mapper_.commonArguments(context);
            if (jexTracker_) {
                jexTracker_->trackPingEvent(3, article->id, 0, std::string("100"), article->linkReferrer, common);
            }
            return;
        }
        case Event::Article::Start:
        case Event::Article::End:
        case Event::Article::InlineLinkTapped:
            return;
    }
}

void SnowPlowReporter::handleLiveBlogEvent(std::string_view name, const ContextDict& context) {
    const auto event = fromRaw<Event::LiveBlog>(name);
    if (!event) return;
    const std::string id = mapper_.liveBlogId(context);
    // A view is reported as such, and every other known live blog event becomes a ping that
    // carries the minute. An event added to this enum would therefore be sent as a ping unless it
    // gets a branch of its own.
    if (*event == Event::LiveBlog::View) {
        const auto common = mapper_.commonArguments(context);
        if (jexTracker_) jexTracker_->trackViewEvent(10, id, 0, common, std::nullopt, std::nullopt);
    } else {
        const std::string minute = mapper_.liveBlogMinute(context);
        const auto common = mapper_.commonArguments(context);
        if (jexTracker_) jexTracker_->trackPingEvent(10, id, 0, minute, std::nullopt, common);
    }
}

// MARK: Identifiers

std::optional<std::string> SnowPlowReporter::userIdOrNil() {
    // Asks the tracker class and not this reporter's tracker, so the answer does not depend on
    // whether jexTracker_ is set.
    return tracker::Tracker::userUUID();
}

SnowPlowIdResult SnowPlowReporter::userId() {
    if (auto id = userIdOrNil()) return {SnowPlowIdResult::Id{*id}};
    return {SnowPlowIdResult::Error{std::string(noIdReason)}};
}

// A missing tracker and a tracker without a session id give the same error, so a caller cannot
// tell them apart.
SnowPlowIdResult SnowPlowReporter::sessionUserId() const {
    if (jexTracker_) {
        if (auto id = jexTracker_->sessionUserId()) return {SnowPlowIdResult::Id{*id}};
    }
    return {SnowPlowIdResult::Error{std::string(noIdReason)}};
}

SnowPlowIdResult SnowPlowReporter::sessionUserIdWithTS() const {
    auto result = sessionUserId();
    if (auto* id = std::get_if<SnowPlowIdResult::Id>(&result.value)) {
        // Truncated and not rounded, so the stamp never lies ahead of the clock. Going through
        // long long prints plain digits without a decimal part.
        const double millis = std::trunc(now_() * 1000.0);
        id->value += "." + std::to_string(static_cast<long long>(millis));
    }
    return result;
}

}  // namespace analytics
