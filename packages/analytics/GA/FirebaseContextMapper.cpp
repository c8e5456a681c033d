/*
 * Turns an analytics context, a dictionary of typed values, into the flat text parameters and the
 * event names used for Firebase. Media and article events share the common table built by `add`,
 * while module, user and subject preference events fill small tables of their own. Most keys are
 * written only when the context has a value; the user and application keys at the end of the
 * common table are mostly filled with defaults instead. Launch, unstructured and metadata reads
 * stand apart and can give no result at all.
 */
#include "analytics/GA/FirebaseContextMapper.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <tuple>
#include <vector>

#include "analytics/Core/ABTesting/Experiment.h"
#include "analytics/Core/AppLaunchEvents/AppLaunchEventContext.h"
#include "analytics/Core/ArticleEvents/Location.h"
#include "analytics/Core/Content/ContentSource.h"
#include "analytics/Core/Context/ContextReaders.h"
#include "analytics/Core/Context/UserConsent.h"
#include "analytics/Core/MediaEvents/MediaEventContext.h"
#include "foundation/URLComponents.h"
#include "json/Parse.h"

namespace analytics {
namespace {

using Dict = ContextDict;

using readers::flag;
using readers::integer;
using readers::number;
using readers::text;

// Stands beside the one-key readers::text brought in above, so the number of arguments chooses
// between reading one key and reading a key with a fallback.
std::optional<std::string> text(const Dict& c, std::string_view key, std::string_view fallback) {
    return readers::firstText(c, key, fallback);
}
std::string trueFalse(bool b) {
    return b ? "true" : "false";
}

// Rounds to whole seconds: 12.6 gives "13". The buffer bounds the output, so a value with more
// than 63 digits is cut short instead of overrunning it.
std::string seconds(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%0.0f", value);
    return buffer;
}

// An absent value leaves any earlier entry under the key as it was. An empty text counts as a
// value and is written.
void setIf(ParameterDict& p, std::string_view key, const std::optional<std::string>& value) {
    if (value) p[std::string(key)] = *value;
}

void diagnostic(std::string_view message) {
    std::cerr << "analytics: " << message << std::endl;
}

// ---- typed reads of the common table ------------------------------------------------------------------

std::optional<std::string> contentSource(const Dict& c) {
    // The media source is preferred, and the screen's source is consulted only when there is none.
    if (const auto* s = get_as<ContentSource>(c, "MediaSource")) return std::string(toRaw(*s));
    if (const auto* t = get_as<ContentSourceType>(c, "screenContentSource")) return t->asString();
    return std::nullopt;
}

std::optional<ConsentStatus> consent(const Dict& c) {
    return readers::consentStatus(c);
}

// Both conditions are needed. A missing flag does not equal true, so it counts as no subprofile.
bool hasSubprofileInfo(const Dict& c) {
    return consent(c) == ConsentStatus::Authenticated && flag(c, "hasSubprofile") == true;
}

// A media route, when there is one, decides the value for everything but screen views. Screen
// views and events without a route use the "CastEnabled" entry, and without that entry the
// parameter is left out.
std::optional<std::string> castEnabled(const Dict& c, bool isScreenViewEvent) {
    using Route = MediaEventContext::MediaPlaybackRoute;
    const Route* route = get_as<Route>(c, "MediaRoute");
    if (isScreenViewEvent || !route) {
        if (const auto* cast = get_as<CastType>(c, "CastEnabled")) return std::string(toRaw(*cast));
        return std::nullopt;
    }
    if (const auto* known = std::get_if<Route::Known>(&route->value())) {
        switch (known->route) {
            case MediaEventContext::PlayBackRoute::MainScreen:
                // Playing on the main screen is reported as not casting, while the other known
                // routes are reported by name.
                return "false";
            case MediaEventContext::PlayBackRoute::Airplay:
                return "Airplay";
            case MediaEventContext::PlayBackRoute::ChromeCast:
                return "ChromeCast";
            case MediaEventContext::PlayBackRoute::CarPlay:
                return "Carplay";
        }
    }
    // Reached by routes that are not one of the known kinds; they are sent under their own name.
    return route->name();
}

// The context holds the metadata as JSON text. Text that does not parse, or whose top level is not
// an object, such as "[1]", gives nothing. The object is copied out, because `parsed` ends with
// the call.
std::optional<json::Object> deserializeMetaData(std::string_view key, const Dict& c) {
    auto t = text(c, key);
    if (!t) return std::nullopt;
    auto parsed = json::parse(std::string_view(*t));
    if (!parsed || !parsed->isObject()) return std::nullopt;
    return parsed->asObject();
}

}  // namespace

// Replaces each space by one underscore and leaves every other character alone, so the length
// stays the same: "Top Stories" gives "Top_Stories".
std::string sanitizedForFirebase(std::string_view in) {
    std::string out(in);
    for (char& ch : out) {
        if (ch == ' ') ch = '_';
    }
    return out;
}

// ---- reads offered to the reporter --------------------------------------------------------------------

std::optional<std::string> FirebaseContextMapper::screenName(const Dict& c) const {
    return text(c, "ScreenNameKey");
}

std::optional<StreamType> FirebaseContextMapper::mediaStreamType(const Dict& c) const {
    if (const auto* s = get_as<StreamType>(c, "StreamType")) return *s;
    return std::nullopt;
}

std::optional<Event::MediaPlaybackTypeItem> FirebaseContextMapper::playItem(const Dict& c) const {
    if (const auto* s = get_as<Event::MediaPlaybackTypeItem>(c, "PlaybackItemKey")) return *s;
    return std::nullopt;
}

std::optional<double> FirebaseContextMapper::totalDuration(const Dict& c) const {
    return number(c, "TotalTime");
}

std::optional<double> FirebaseContextMapper::elapsedSeconds(const Dict& c) const {
    // The test is for presence, not for a non-zero number, so a media position of 0 still wins
    // over "ElapsedSeconds".
    if (auto v = number(c, "MediaElapsedSeconds")) return v;
    return number(c, "ElapsedSeconds");
}

std::optional<std::string> FirebaseContextMapper::mediaType(const Dict& c) const {
    if (const auto* t = get_as<MediaType>(c, "MediaType")) return std::string(toRaw(*t));
    return std::nullopt;
}

std::optional<std::string> FirebaseContextMapper::channel(const Dict& c) const {
    return text(c, "ChannelName");
}

// ---- common table -------------------------------------------------------------------------------------

ParameterDict FirebaseContextMapper::add(const Dict& c, ParameterDict p, bool isScreenViewEvent) const {
    // `p` may arrive with entries from the caller. They stay unless a key written below is the
    // same, in which case the value from here replaces them.
    setIf(p, "d_id", text(c, "Id", "ArticleId"));
    setIf(p, "d_uri", text(c, "URI"));
    setIf(p, "e_screentype", text(c, "ScreenType"));
    // A source of "unknown" is left out, unlike the account and subprofile types further down,
    // which are sent as "unknown".
    if (auto source = contentSource(c); source && *source != "unknown") p["d_contentsource"] = *source;
    setIf(p, "d_contenttype", text(c, "ContentType", "DocumentContentType"));
    // One title fills two parameters, so both are present or both are absent.
    if (auto title = text(c, "TitleTitle", "ArticleTitle")) {
        p["d_title_title"] = *title;
        p["e_service_name"] = *title;
    }
    setIf(p, "e_prerolltitle", text(c, "PrerollTitle"));
    setIf(p, "d_episode_name", text(c, "episodeName"));
    setIf(p, "d_episode_id", text(c, "MediaId"));
    if (auto stream = mediaStreamType(c)) p["d_streamtype"] = streamTypeParameter(*stream);
    setIf(p, "d_categories", text(c, "Categories"));
    setIf(p, "d_classification", text(c, "Classification"));
    setIf(p, "d_program_name", text(c, "ProgramName"));
    setIf(p, "d_videotype", text(c, "VideoType"));
    if (auto total = totalDuration(c)) p["d_mediaduration"] = seconds(*total);
    setIf(p, "d_program_id", text(c, "ProgramID"));
    setIf(p, "d_series_name", text(c, "showName"));
    setIf(p, "d_series_id", text(c, "SeriesID"));
    setIf(p, "d_language", text(c, "Language"));
    setIf(p, "d_canonicalurl", text(c, "CanonicalUrl", "ArticleURL"));
    if (auto b = flag(c, "CaptionsAvailable")) p["d_captionsavailable"] = trueFalse(*b);
    if (auto b = flag(c, "CaptionsDisplayed")) p["e_captionsdisplayed"] = trueFalse(*b);
    if (auto b = flag(c, "AutoPlay")) p["d_autoPlay"] = trueFalse(*b);
    setIf(p, "e_source", text(c, "Source", "UserEventElement"));
    setIf(p, "e_target", text(c, "UserEventValue"));
    setIf(p, "e_trigger", text(c, "Trigger"));
    setIf(p, "e_query", text(c, "Query"));
    setIf(p, "e_searchindex", text(c, "SearchIndex"));
    setIf(p, "e_searchpage", text(c, "SearchPage"));
    if (auto b = flag(c, "CaptionsEnabled")) p["u_p_captionsenabled"] = trueFalse(*b);
    if (auto b = flag(c, "AudioDescriptionEnabled")) p["u_p_t_audio"] = trueFalse(*b);
    // The only parameter here that depends on whether the event is a screen view.
    setIf(p, "u_p_castenabled", castEnabled(c, isScreenViewEvent));

    auto status = consent(c);
    // The account, consent and application entries from here on are written even for an empty
    // context, so receivers can count on these keys; the exceptions are the subprofile details and
    // the elapsed and audio values.
    p["u_accounttype"] = readers::accountTypeText(c).value_or("unknown");
    // This key carries the text of the consent status, and a missing status is sent as Guest.
    p["u_userid"] = std::string(toRaw(status.value_or(ConsentStatus::Guest)));
    p["u_consentstatus"] = trueFalse(status == ConsentStatus::Authenticated);
    // Subprofile values found in the context are ignored unless the user is authenticated and the
    // flag is set. Otherwise the type is "unknown", the count is "0", and the year of birth, id
    // and name are left out.
    const bool subprofile = hasSubprofileInfo(c);
    p["u_sp_type"] = subprofile ? text(c, "subProfileType").value_or("unknown") : "unknown";
    p["u_subprofilestotalcount"] =
        std::to_string(subprofile ? integer(c, "subProfileTotalCount").value_or(0) : std::int64_t{0});
    if (subprofile) {
        // Within a subprofile the year of birth is always sent, with -1 for one that is missing.
        p["u_sp_yearofbirth"] = std::to_string(integer(c, "subProfileYOB").value_or(-1));
        setIf(p, "u_sp_id", text(c, "subProfileId"));
        setIf(p, "u_sp_name", text(c, "subProfileDisplayName"));
    }
    p["a_environment"] = text(c, "Environment").value_or("production");
    p["a_generatorname"] = AppInfo::appID();
    p["a_generatorversion"] = AppInfo::appVersion();
    p["a_platform"] = AppInfo::platform();
    p["u_timezone"] = AppInfo::timeZone();
    if (auto elapsed = elapsedSeconds(c)) p["e_elapsedseconds"] = seconds(*elapsed);
    // Read as text rather than as a flag, so it is passed on as it stands, under both the content
    // and the event key.
    if (auto audio = text(c, "AudioDescAvailable")) {
        p["d_ta_audio"] = *audio;
        p["e_ta_audio"] = *audio;
    }
    if (auto b = flag(c, "AudioDescTrackEnabled")) p["e_te_audio"] = trueFalse(*b);
    return p;
}

void FirebaseContextMapper::addLocationParameters(const Dict& c, ParameterDict& p) {
    // The parameter key is the prefix followed by the field name, as in "u_l_" and "state" giving
    // "u_l_state". A missing location writes nothing, and a missing field leaves out only its own
    // key.
    auto write = [&](std::string_view key, std::string_view prefix) {
        const Location* location = get_as<Location>(c, key);
        if (!location) return;
        const std::string pre(prefix);
        setIf(p, pre + "postcode", location->postcode);
        setIf(p, pre + "suburb", location->suburb);
        setIf(p, pre + "state", location->state);
        setIf(p, pre + "region", location->region);
        setIf(p, pre + "country", location->country);
    };
    write("UserPreferredLocation", "u_l_");
    write("UserPreferredWeatherLocation", "u_w_");
}

ParameterDict FirebaseContextMapper::mediaEventParameters(const Dict& c) const {
    // The location keys come on top of the common table, which does not contain them.
    ParameterDict p = add(c);
    addLocationParameters(c, p);
    return p;
}

// ---- family builders ----------------------------------------------------------------------------------

ParameterDict FirebaseContextMapper::moduleEventParameters(Event::Module event, const Dict& c) const {
    // Starts from an empty table and does not pass through `add`, so the common user and
    // application keys are not part of the result.
    ParameterDict p;
    if (auto uri = text(c, "URI")) {
        p["e_uri"] = *uri;
        p["d_uri"] = *uri;
    }
    setIf(p, "d_language", text(c, "Language"));
    if (event == Event::Module::Interact) {
        // The target depends on the action: an interaction without an action name sends neither,
        // even when "UserEventValue" is there.
        if (auto action = text(c, "ModuleElementActionNameKey")) {
            setIf(p, "e_target", text(c, "UserEventValue"));
            p["e_action"] = *action;
        }
    }
    return p;
}

// The kind of user event makes no difference to the result. Some context keys are mapped
// differently than in the common table: "UserEventValue" goes to "e_value" here but to "e_target"
// there, and "UserEventElement" to "e_id" instead of serving as a fallback for "e_source".
ParameterDict FirebaseContextMapper::userEventParameters(Event::User, const Dict& c) const {
    ParameterDict p;
    setIf(p, "e_action", text(c, "UserEventAction"));
    setIf(p, "e_trigger", text(c, "UserEventTrigger"));
    setIf(p, "e_target", text(c, "UserEventTarget"));
    setIf(p, "e_uri", text(c, "URI"));
    setIf(p, "e_value", text(c, "UserEventValue"));
    setIf(p, "e_contentsource", text(c, "ContentSource"));
    setIf(p, "e_contenttype", text(c, "UserEventElementContext"));
    setIf(p, "e_id", text(c, "UserEventElement"));
    setIf(p, "e_source", text(c, "UserEventSource"));
    return p;
}

// Writes the article's values under event keys first and then has `add` write the content keys, so
// one context value can appear twice: "Id" ends up as both "e_id" and "d_id".
ParameterDict FirebaseContextMapper::articleEventParameters(const Dict& c) const {
    ParameterDict p;
    setIf(p, "e_id", text(c, "Id", "ArticleId"));
    setIf(p, "e_canonicalurl", text(c, "CanonicalUrl", "ArticleURL"));
    setIf(p, "e_uri", text(c, "URI"));
    setIf(p, "e_language", text(c, "Language"));
    setIf(p, "e_contenttype", text(c, "EventContentType"));
    setIf(p, "e_title_title", text(c, "TitleTitle", "ArticleTitle"));
    // Each row holds the content key, the event key and the context key they are both filled from.
    // These pairs are written here because `add` does not know them.
    for (auto [d, e, key] : {std::tuple{"d_importance", "e_importance", "Importance"},
                             std::tuple{"d_infosource", "e_infosource", "InfoSource"},
                             std::tuple{"d_title_teaser", "e_title_teaser", "ArticleTeaserTitle"},
                             std::tuple{"d_title_short", "e_title_short", "ArticleShortTitle"}}) {
        if (auto v = text(c, key)) {
            p[d] = *v;
            p[e] = *v;
        }
    }
    // Must come before the return, which moves `p` into `add`.
    addLocationParameters(c, p);
    return add(c, std::move(p));
}

ParameterDict FirebaseContextMapper::subjectPreferencesParameters(Event::SubjectPreferences, const Dict& c) const {
    ParameterDict p;
    // Takes the event key first and the content key second, and writes the same value to both or
    // to neither.
    auto both = [&](std::string_view e, std::string_view d, const std::optional<std::string>& v) {
        if (!v) return;
        p[std::string(e)] = *v;
        p[std::string(d)] = *v;
    };
    both("e_uri", "d_uri", text(c, "URI"));
    setIf(p, "d_language", text(c, "Language"));
    both("e_contenttype", "d_contenttype", text(c, "eventContentTypeKey"));
    setIf(p, "e_id", text(c, "eventIDKey"));
    setIf(p, "e_action", text(c, "eventActionKey"));
    setIf(p, "e_source", text(c, "eventSourceKey"));
    both("e_contentsource", "d_contentsource", text(c, "eventContentSourceKey"));
    setIf(p, "e_target", text(c, "eventTargetKey"));
    // A value without a whole-number form (not finite, beyond 64 bits) is left out rather than overflowing.
    if (auto v = number(c, "eventValueKey"); v && std::isfinite(*v)) {
        // Cuts toward zero, so 3.9 gives "3" and -3.9 gives "-3".
        double whole = std::trunc(*v);
        // The lower bound, minus 2 to the power 63, is itself a valid 64-bit value and is let in;
        // the upper bound is one more than the largest and is kept out. Converting a double
        // outside this range would be undefined behaviour.
        if (whole >= -9223372036854775808.0 && whole < 9223372036854775808.0) {
            p["e_value"] = std::to_string(static_cast<std::int64_t>(whole));
        }
    }
    return p;
}

std::optional<std::string> FirebaseContextMapper::moduleEventFirebaseObservableEventName(Event::Module event,
                                                                                         const Dict& c) const {
    // The event is named after the title, so without one there is no name. "Top Stories" with an
    // interaction gives "Top_Stories_interacted".
    auto title = text(c, "TitleTitle");
    if (!title) return std::nullopt;
    switch (event) {
        case Event::Module::Interact:
            return sanitizedForFirebase(*title + "_interacted");
        case Event::Module::View:
            return sanitizedForFirebase(*title + "_viewed");
    }
    return std::nullopt;
}

std::optional<std::string> FirebaseContextMapper::experimentName(const Dict& c) const {
    return text(c, "ExperimentId");
}

std::optional<std::string> FirebaseContextMapper::experimentConversionEventName(const Dict& c) const {
    return text(c, "ConversionEventName");
}

// ---- launch, unstructured events, metadata ------------------------------------------------------------

std::optional<ParameterDict> FirebaseContextMapper::launchEventParameters(const Dict& c) const {
    auto info = text(c, "LaunchInfo");
    auto method = text(c, "LaunchMethod");
    // Only launches by deep link are described, and for those "LaunchInfo" must hold a URL that
    // parses.
    if (!info || !method || *method != "deepLink") return std::nullopt;
    auto components = foundation::URLComponents::parse(*info);
    if (!components) return std::nullopt;
    // A link without a query is not a failure: it goes on with no items and gets all three
    // defaults.
    auto items = components->queryItems().value_or(std::vector<foundation::URLQueryItem>{});
    auto queryValue = [&](std::string_view wanted) -> std::optional<std::string> {
        auto lower = [](std::string s) {
            // The cast matters for bytes above 127, which std::tolower must not be given as
            // negative numbers.
            for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            return s;
        };
        for (const auto& item : items) {
            // Only the item's name is lowered, so `wanted` has to be in lower case already. The
            // first match ends the search, even when the same name comes again later.
            if (lower(item.name) == wanted) return item.value;
        }
        return std::nullopt;
    };
    // A link ending in "?UTM_Source=mail" gives the source "mail", with "none" for both the medium
    // and the campaign.
    return ParameterDict{{std::string(AnalyticsParameterSource), queryValue("utm_source").value_or("webDirect")},
                         {std::string(AnalyticsParameterMedium), queryValue("utm_medium").value_or("none")},
                         {std::string(AnalyticsParameterCampaign), queryValue("utm_campaign").value_or("none")}};
}

std::optional<std::string> FirebaseContextMapper::unstructuredEventLabel(const Dict& c) const {
    auto label = text(c, "label");
    if (!label) return std::nullopt;
    // A label that is a reserved event name is refused with a diagnostic, and the caller gets no
    // name to send.
    if (fromRaw<ReservedGA360EventName>(*label)) {
        diagnostic("use of reserved GA 360 Optional(\"" + *label + "\") for eventlabel is not permitted");
        return std::nullopt;
    }
    // Builds the name from ASCII letters, digits and underscores. Spaces vanish and each run of
    // other bytes becomes one underscore: "Play: All!!" gives "Play_All_". A character of several
    // UTF-8 bytes is such a run too, so it yields a single underscore.
    std::string out;
    bool inRun = false;
    for (char ch : *label) {
        // Skipped before `inRun` is touched, so a space does not break a run: "a- -b" gives "a_b",
        // not "a__b".
        if (ch == ' ') continue;
        const bool kept = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_';
        if (kept) {
            out += ch;
            inRun = false;
        } else if (!inRun) {
            out += '_';
            inRun = true;
        }
    }
    // A label of spaces only would make an event without a name.
    if (out.empty()) return std::nullopt;
    return out;
}

std::optional<ParameterDict> FirebaseContextMapper::generateEnteredExperimentParameters(const Dict& c) const {
    const auto* experiments = get_as<std::vector<Experiment>>(c, "experimentsInfo");
    // The two flat keys have room for one experiment, so an empty list and a list of several both
    // give nothing.
    if (!experiments || experiments->size() != 1) return std::nullopt;
    return ParameterDict{{"ue_experiment_id", experiments->front().experimentId()},
                         {"ue_variant_id", experiments->front().variantId()}};
}

ParameterDict FirebaseContextMapper::unstructuredEventParmaters(const Dict& c) const {
    ParameterDict p;
    for (const auto& [key, value] : c) {
        // These entries are not sent as they are: the label serves as the event name, and the
        // experiments are flattened into their own keys below.
        if (key == "EventFamilyNameKey" || key == "label" || key == "experimentsInfo") continue;
        const std::string* t = value.asText();
        // A value without a text form still keeps its key, with "_" in place of the value.
        p[key] = t ? *t : "_";
    }
    if (auto entered = generateEnteredExperimentParameters(c)) {
        // Written after the loop, so the experiment's ids replace context entries that happen to
        // have the same keys.
        for (auto& [key, value] : *entered) p[key] = value;
    }
    return p;
}

std::optional<json::Object> FirebaseContextMapper::screenEventMetaData(const Dict& c) const {
    return deserializeMetaData("metaData", c);
}

std::optional<json::Object> FirebaseContextMapper::dataLayerMediaEventData(const Dict& c) const {
    return deserializeMetaData("dataLayerData", c);
}

ParameterDict FirebaseContextMapper::textEntries(const json::Object& object) {
    ParameterDict p;
    for (const auto& member : object) {
        // Only text members are taken over; numbers, booleans, nulls, arrays and nested objects
        // are dropped, not converted.
        if (member.value.isString()) p[member.key] = member.value.asString();
    }
    return p;
}

}  // namespace analytics
