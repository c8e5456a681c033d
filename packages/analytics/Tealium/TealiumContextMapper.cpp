/*
 * Builds Tealium data layers from an analytics context. A reported name is first turned into its
 * wire name, and the parameter method for that kind of event then fills a layer in stages:
 * `baseEventParameters` writes account, app and visitor identity, `commonEventParameters` adds the
 * content keys, and the event's own method adds the rest. User, IDFA and module events start from
 * the base alone. Consent decides whether a user id or subprofile enters the layer. The methods
 * are const and share only the mapper's data source, user-id switch and advertising id.
 */
#include "analytics/Tealium/TealiumContextMapper.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

#include "analytics/Core/AppLaunchEvents/AppLaunchEventContext.h"
#include "analytics/Core/Context/ContextReaders.h"
#include "analytics/Core/Context/UserConsent.h"
#include "analytics/Core/MediaEvents/MediaEventContext.h"
#include "analytics/Core/SearchEvents/ShareEventContext.h"
#include "analytics/SnowPlow/SnowPlowContextMapper.h"
#include "foundation/ProcessInfo.h"
#include "foundation/Text.h"
#include "json/Parse.h"

namespace analytics {

namespace {

using DataLayer = TealiumContextMapper::DataLayer;

using readers::firstText;
using readers::text;

// An absent value leaves the key out of the layer altogether. A text that is present but empty is
// still written.
void setIf(DataLayer& layer, std::string key, const std::optional<std::string>& value) {
    if (value) layer.set(std::move(key), *value);
}

json::Array textArray(const std::vector<std::string>& texts) {
    json::Array array;
    array.reserve(texts.size());
    for (const auto& t : texts) array.emplace_back(t);
    return array;
}

// Rounds to a whole number instead of cutting the fraction off: 12.6 gives "13".
// `elapsedPercentage` truncates instead.
std::string formatWhole(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%0.0f", value);
    return buffer;
}

std::string trim(std::string_view piece) {
    static const auto space = foundation::text::CharacterSet::whitespacesAndNewlines();
    return foundation::text::trim(piece, space);
}

void setLanguage(const ContextDict& c, DataLayer& layer) {
    setIf(layer, "d_langugage", text(c, "Language"));
}

void setInfoSource(const ContextDict& c, DataLayer& layer) {
    setIf(layer, "d_infosource", text(c, "InfoSource"));
}

// A list that is present but empty is written as an empty array; only an absent one leaves its key
// out.
void setLocationsAndSubjects(const ContextDict& c, DataLayer& layer) {
    if (const auto* locations = readers::textList(c, "ArticleLocations")) {
        layer.set("d_locations", textArray(*locations));
    }
    if (const auto* subjects = readers::textList(c, "ArticleSubjects")) {
        layer.set("d_subjects", textArray(*subjects));
    }
}

// Writes the status only for the two authenticated cases; with another status, or none, the key
// stays out. User and module events differ: they write "false" where consent is not established.
void setUserConsentStatus(const ContextDict& c, DataLayer& layer) {
    const auto status = readers::consentStatus(c);
    if (!status) return;
    if (*status == ConsentStatus::Authenticated)
        layer.set("u_consentstatus", "true");
    else if (*status == ConsentStatus::AuthenticatedNoConsent)
        layer.set("u_consentstatus", "false");
}

}  // namespace

// MARK: Wire names

std::optional<std::string_view> tealiumName(Event::Screen event) {
    if (event == Event::Screen::Viewed) return "screenview";
    return std::nullopt;
}

std::optional<std::string_view> tealiumName(Event::Media event) {
    // The cases without a wire name are listed rather than left to a default, so a compiler that
    // checks switches can point out a newly added event.
    switch (event) {
        case Event::Media::Played:
            return "play";
        case Event::Media::Progress:
            return "progress";
        case Event::Media::ProgressPercentage:
            return "progressPercentage";
        case Event::Media::Add:
            return "add";
        case Event::Media::Remove:
            return "remove";
        case Event::Media::PlayerLoaded:
        case Event::Media::Read:
        case Event::Media::Ping:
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
            break;
    }
    return std::nullopt;
}

std::optional<std::string_view> tealiumName(Event::Article event) {
    switch (event) {
        case Event::Article::View:
            return "view";
        case Event::Article::Read:
            return "read";
        case Event::Article::Share:
            return "share";
        case Event::Article::Ping:
        case Event::Article::Start:
        case Event::Article::End:
        case Event::Article::InlineLinkTapped:
            break;
    }
    return std::nullopt;
}

std::optional<std::string_view> tealiumName(Event::User event) {
    switch (event) {
        case Event::User::LinkedDevice:
            return "linkedDevice";
        case Event::User::UnlinkedDevice:
            return "unlinkedDevice";
        case Event::User::AcceptedReconsent:
            return "acceptedReconsent";
        case Event::User::RejectedReconsent:
            return "rejectedReconsent";
        // Both IDFA events share one wire name, so "interact" alone cannot tell them apart when a
        // name is looked up in reverse.
        case Event::User::AddIDFA:
        case Event::User::RemoveIDFA:
            return "interact";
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
        case Event::User::Modify:
            break;
    }
    return std::nullopt;
}

std::optional<std::string_view> tealiumName(Event::Module event) {
    if (event == Event::Module::View) return "moduleView";
    return std::nullopt;
}

// Reverse of `tealiumName` for media events. An event without a wire name compares unequal to any
// text, so only the five named ones can match: "play" gives `Played`, and "paused" gives nothing.
// The five names differ, so the first match is the only one.
std::optional<Event::Media> mediaEventFromTealiumName(std::string_view name) {
    for (Event::Media event : allCases<Event::Media>()) {
        if (tealiumName(event) == name) return event;
    }
    return std::nullopt;
}

// The order matters: `userEventParameters` takes the first event whose wire name matches, so
// "interact" resolves to `AddIDFA`, which stands before `RemoveIDFA`.
const std::vector<Event::User>& tealiumReportableEvents() {
    static const std::vector<Event::User> events{Event::User::AcceptedReconsent, Event::User::RejectedReconsent,
                                                 Event::User::LinkedDevice,      Event::User::UnlinkedDevice,
                                                 Event::User::AddIDFA,           Event::User::RemoveIDFA};
    return events;
}

// A name passes two gates: it must be a raw value of the family's event type, and that event must
// have a wire name. Failing either gives no value.
std::optional<std::string> TealiumContextMapper::tealiumEventName(std::string_view name, Event::Family family) const {
    // The event type appears only in the body and no argument can deduce it, so the calls below
    // name it through `operator()`.
    auto lookup = [&]<class E>() -> std::optional<std::string> {
        const auto event = fromRaw<E>(name);
        if (!event) return std::nullopt;
        if (auto wire = tealiumName(*event)) return std::string(*wire);
        return std::nullopt;
    };
    switch (family) {
        case Event::Family::Screen:
            return lookup.operator()<Event::Screen>();
        case Event::Family::User:
            return lookup.operator()<Event::User>();
        case Event::Family::Media:
            return lookup.operator()<Event::Media>();
        case Event::Family::Article:
            return lookup.operator()<Event::Article>();
        case Event::Family::Module:
            return lookup.operator()<Event::Module>();
        // These families have no wire names at all, so their events give no value whatever the
        // name is.
        case Event::Family::App:
        case Event::Family::LiveBlog:
        case Event::Family::SystemLog:
        case Event::Family::Search:
        case Event::Family::Collection:
        case Event::Family::Experiment:
        case Event::Family::SdkCacheControl:
        case Event::Family::PushNotification:
        case Event::Family::LocalNotification:
        case Event::Family::SubjectPreferences:
            break;
    }
    return std::nullopt;
}

// MARK: Identity

std::string tealiumPlatformID() {
    auto id = foundation::ProcessInfo::processInfo()->vendorIdentifier();
    // Devices with a missing or empty vendor identifier all share this fallback, so the platform
    // id is never empty.
    if (!id || id->empty()) return "00000000-0000-0000-0000-000000000000";
    std::string upper = *id;
    // The character goes through `unsigned char` because `toupper` is undefined for negative
    // values other than EOF.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper;
}

// An absent status compares unequal, so no recorded consent counts as no consent.
bool TealiumContextMapper::consented(const ContextDict& c) const {
    return readers::consentStatus(c) == ConsentStatus::Authenticated;
}

// Needs consent and a subprofile type that is present and not exactly "main profile"; the
// comparison is case-sensitive. Callers rely on a true result meaning that `subProfileType` can be
// read.
bool TealiumContextMapper::subprofileApplies(const ContextDict& c) const {
    const auto type = text(c, "subProfileType");
    return consented(c) && type && *type != "main profile";
}

// The account id leaves the mapper only when sending user ids is switched on and the context shows
// consent; either one missing gives no value.
std::optional<std::string> TealiumContextMapper::userID(const ContextDict& c) const {
    if (!sendUserID_ || !consented(c)) return std::nullopt;
    return text(c, UserConsent::InfoKeys::accountId);
}

std::string TealiumContextMapper::visitorID(const ContextDict& c) const {
    return visitorIDWith(c, tealiumPlatformID());
}

// Takes the platform id as an argument so that `baseEventParameters` can use one value for both
// this id and `u_platformid`. In the "sandbox" profile, user 42 with subprofile 7 gives
// "jex:sandbox:userid:42:7"; without consent the result is "jex:sandbox:platformid:" and the
// platform id.
std::string TealiumContextMapper::visitorIDWith(const ContextDict& c, const std::string& platformID) const {
    const auto user = userID(c);
    std::string id = "jex:" + std::string(profile(dataSource_));
    if (user && consented(c))
        id += ":userid:" + *user;
    else
        id += ":platformid:" + platformID;
    // This depends on consent, not on a user id being present, so a subprofile can also follow a
    // platform id, for instance when sending user ids is switched off.
    if (subprofileApplies(c)) {
        if (auto sub = text(c, "subProfileId")) id += ":" + *sub;
    }
    return id;
}

// MARK: Base and common parameters

DataLayer TealiumContextMapper::baseEventParameters(const ContextDict& c) const {
    const std::string platformID = tealiumPlatformID();
    DataLayer layer;
    layer.set("tealium_account", "jex");
    layer.set("tealium_profile", std::string(profile(dataSource_)));
    layer.set("tealium_datasource", std::string(key(dataSource_)));
    layer.set("a_brand", std::string(toRaw(dataSource_)));
    std::string lowerPlatform(platform(dataSource_));
    std::transform(lowerPlatform.begin(), lowerPlatform.end(), lowerPlatform.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    layer.set("a_platform", lowerPlatform);
    layer.set("a_product", productName(dataSource_));
    layer.set("u_platformid", platformID);
    layer.set("a_generatorname", AppInfo::appID());
    layer.set("a_generatorversion", AppInfo::appVersion());
    layer.set("tealium_visitor_id", visitorIDWith(c, platformID));
    if (subprofileApplies(c)) {
        if (auto sub = text(c, "subProfileId")) {
            layer.set("u_sp_id", *sub);
            // The type can be dereferenced without a check because `subprofileApplies` has already
            // required it.
            layer.set("u_sp_type", *text(c, "subProfileType"));
        } else {
            // With the id missing, neither subprofile key is written, and the visitor id carries
            // no subprofile suffix either.
            analyticsDiagnostic("We should have a valid subprofileID if we are not operating as Main user");
        }
    }
    setIf(layer, "tealium_trace_id", text(c, "TraceID"));
    setIf(layer, "u_advertisingid", IDFA_);
    return layer;
}

// Splits the comma-separated text, trims each piece and drops the empty ones: " News, ,Sports "
// gives "News" and "Sports". Text with nothing but commas and spaces gives no value, so
// `d_categories` is left out rather than sent empty.
std::optional<std::vector<std::string>> TealiumContextMapper::categories(const ContextDict& c) const {
    const auto joined = firstText(c, "Categories", "ArticleCategory");
    if (!joined) return std::nullopt;
    std::vector<std::string> pieces;
    // A view into `joined`, which has to stay alive and unchanged while the loop runs.
    std::string_view rest = *joined;
    for (;;) {
        const auto comma = rest.find(',');
        // On the last piece `comma` is `npos`, and `substr` then takes everything that is left.
        std::string piece = trim(rest.substr(0, comma));
        if (!piece.empty()) pieces.push_back(std::move(piece));
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    if (pieces.empty()) return std::nullopt;
    return pieces;
}

std::optional<std::string> TealiumContextMapper::canonicalURL(const ContextDict& c) const {
    return firstText(c, "CanonicalUrl", "ArticleURL");
}

// The media's own source wins; the screen's source is used only when there is none.
std::optional<std::string> TealiumContextMapper::contentSource(const ContextDict& c) const {
    if (const auto* source = get_as<ContentSource>(c, "MediaSource")) return std::string(toRaw(*source));
    if (const auto* type = get_as<ContentSourceType>(c, "screenContentSource")) return type->asString();
    return std::nullopt;
}

DataLayer TealiumContextMapper::commonEventParameters(const ContextDict& c, std::string_view tealiumEventName) const {
    DataLayer layer = baseEventParameters(c);
    layer.set("tealium_event", std::string(tealiumEventName));
    // This key is always present: with neither id in the context it reads "unknown".
    layer.set("d_id", firstText(c, "Id", "ArticleId").value_or("unknown"));
    const auto uri = text(c, "URI");
    // The same URI is written twice, once for the event and once for the document.
    setIf(layer, "e_uri", uri);
    setIf(layer, "d_uri", uri);
    setIf(layer, "d_program_id", text(c, "ProgramID"));
    setIf(layer, "d_program_name", text(c, "ProgramName"));
    setIf(layer, "d_series_id", text(c, "SeriesID"));
    setIf(layer, "d_series_name", text(c, "showName"));
    setIf(layer, "d_episode_id", text(c, "MediaId"));
    setIf(layer, "d_episode_name", text(c, "episodeName"));
    if (const auto* stream = get_as<StreamType>(c, "StreamType")) {
        layer.set("d_streamtype", streamTypeParameter(*stream));
    }
    setIf(layer, "d_contentsource", contentSource(c));
    setIf(layer, "d_contenttype", firstText(c, "ContentType", "DocumentContentType"));
    if (auto list = categories(c)) layer.set("d_categories", textArray(*list));
    setIf(layer, "u_userid", userID(c));
    setIf(layer, "d_title_title", firstText(c, "TitleTitle", "ArticleTitle"));
    setIf(layer, "d_canonicalurl", canonicalURL(c));
    return layer;
}

// MARK: Screen

std::optional<json::Object> TealiumContextMapper::metadataContext(const ContextDict& c) const {
    // Reads the context's metadata text as JSON. Absent text, invalid JSON or a top-level value
    // that is not an object gives no value, and the screen layer then goes without these keys.
    const auto metadata = text(c, "metaData");
    if (!metadata) return std::nullopt;
    auto parsed = json::parse(std::string_view(*metadata));
    if (!parsed || !parsed->isObject()) return std::nullopt;
    json::Object out;
    for (const auto& member : parsed->asObject()) {
        std::string newKey = member.key;
        // The prefix is tested before the key is lower-cased, so the match is case-sensitive:
        // "e_Theme" becomes "d_theme", while "E_Theme" becomes "e_theme".
        if (newKey.starts_with("e_")) newKey.replace(0, 2, "d_");
        std::transform(newKey.begin(), newKey.end(), newKey.begin(),
                       [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
        out.set(std::move(newKey), member.value);
    }
    return out;
}

DataLayer TealiumContextMapper::screenEventParameters(const ContextDict& c, std::string_view eventName) const {
    DataLayer layer = commonEventParameters(c, eventName);
    setIf(layer, "e_screentype", firstText(c, "ScreenType", "ScreenNameKey"));
    // For Lumeno data sources the title is also sent as the service name.
    if (isLumenoDataSource(dataSource_)) setIf(layer, "d_service_name", text(c, "TitleTitle"));
    if (auto metadata = metadataContext(c)) {
        for (const auto& member : *metadata) {
            // Metadata only fills gaps: a key already set from the context keeps its value. The
            // steps after this loop make no such check, so moving them or the loop changes which
            // value a shared key ends up with.
            if (!layer.contains(member.key)) layer.set(member.key, member.value);
        }
    }
    setLanguage(c, layer);
    setInfoSource(c, layer);
    setLocationsAndSubjects(c, layer);
    setUserConsentStatus(c, layer);
    return layer;
}

// MARK: Media

std::optional<std::string> TealiumContextMapper::elapsedSecondsWithFormatting(const ContextDict& c) const {
    if (const auto* seconds = get_as<double>(c, "MediaElapsedSeconds")) return formatWhole(*seconds);
    return std::nullopt;
}

// Whole percent of the duration played, cut off rather than rounded: 30 of 120 seconds gives 25,
// and 59.9 of 60 gives 99. Either number missing, or a zero duration, gives no value.
std::optional<std::int64_t> TealiumContextMapper::elapsedPercentage(const ContextDict& c) const {
    const auto* seconds = get_as<double>(c, "MediaElapsedSeconds");
    const auto* total = get_as<double>(c, "TotalTime");
    if (!seconds || !total || *total == 0) return std::nullopt;
    const double percent = std::trunc(*seconds / *total * 100.0);
    // Not finite or outside the 64-bit range: no value, like a zero duration.
    if (!std::isfinite(percent) || percent >= 9223372036854775808.0 || percent < -9223372036854775808.0) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(percent);
}

// Adds the elapsed time and percentage to the common keys, both as text, each only when the
// context allows it to be worked out.
DataLayer TealiumContextMapper::mediaEventParameters(const ContextDict& c, std::string_view tealiumEventName) const {
    DataLayer layer = commonEventParameters(c, tealiumEventName);
    setIf(layer, "e_elapsedseconds", elapsedSecondsWithFormatting(c));
    if (auto percent = elapsedPercentage(c)) layer.set("e_elapsedpercentage", std::to_string(*percent));
    return layer;
}

// A context without a playback item counts as not being a preroll.
bool TealiumContextMapper::isPlaybackItemPreroll(const ContextDict& c) const {
    const auto* item = get_as<Event::MediaPlaybackTypeItem>(c, "PlaybackItemKey");
    return item && *item == Event::MediaPlaybackTypeItem::Preroll;
}

// Only a preroll's play event carries elapsed time and a title of its own; other plays send the
// common keys alone.
DataLayer TealiumContextMapper::mediaPlayEventParameters(const ContextDict& c, std::string_view eventName) const {
    if (!isPlaybackItemPreroll(c)) return commonEventParameters(c, eventName);
    DataLayer layer = mediaEventParameters(c, eventName);
    setIf(layer, "e_prerolltitle", text(c, "PrerollTitle"));
    return layer;
}

// The target is the canonical URL, the same value `commonEventParameters` sends as
// `d_canonicalurl`.
DataLayer TealiumContextMapper::mediaAddOrRemoveEventparameters(const ContextDict& c,
                                                                std::string_view eventName) const {
    DataLayer layer = mediaEventParameters(c, eventName);
    setIf(layer, "e_target", canonicalURL(c));
    setInfoSource(c, layer);
    return layer;
}

// The seconds passed in take the place of the context's, which relies on `set` replacing a value
// already there. The percentage still comes from the context: with 30 of 120 seconds there and 45
// passed in, the layer holds "45" and "25".
DataLayer TealiumContextMapper::mediaProgressEventParameters(const ContextDict& c, double elapsedSeconds,
                                                             std::string_view tealiumEventName) const {
    DataLayer layer = mediaEventParameters(c, tealiumEventName);
    layer.set("e_elapsedseconds", formatWhole(elapsedSeconds));
    return layer;
}

// The mirror case: the percentage passed in replaces the computed one and is rounded, while the
// elapsed seconds stay those of the context.
DataLayer TealiumContextMapper::mediaProgressPercentEventParameters(const ContextDict& c, double elapsedPercentage,
                                                                    std::string_view tealiumEventName) const {
    DataLayer layer = mediaEventParameters(c, tealiumEventName);
    layer.set("e_elapsedpercentage", formatWhole(elapsedPercentage));
    return layer;
}

// MARK: Article

DataLayer TealiumContextMapper::articleEventParameters(const ContextDict& c, std::string_view eventName) const {
    DataLayer layer = commonEventParameters(c, eventName);
    setLocationsAndSubjects(c, layer);
    // The choice is made on the wire name, so these texts must stay equal to the ones
    // `tealiumName` gives for article events.
    if (eventName == "read") {
        setLanguage(c, layer);
        setInfoSource(c, layer);
    } else if (eventName == "share") {
        if (const auto* share = get_as<ShareEventContext>(c, "ShareContext")) {
            layer.set("e_socialnetwork", share->sharedTo());
        }
        setIf(layer, "e_target", canonicalURL(c));
    } else {
        // Other names, "view" among them, are noted here, and the layer is still returned with the
        // common keys, locations and subjects.
        analyticsDiagnostic("No other article event should be reported");
    }
    return layer;
}

// MARK: User

DataLayer TealiumContextMapper::userEventParameters(const ContextDict& c, std::string_view tealiumEventName) const {
    // Turns the wire name back into an event, looking only at the reportable ones.
    std::optional<Event::User> found;
    for (Event::User event : tealiumReportableEvents()) {
        if (tealiumName(event) == tealiumEventName) {
            found = event;
            break;
        }
    }
    // An unknown name gives an empty layer, without even the base keys.
    if (!found) return {};
    DataLayer layer = baseEventParameters(c);
    const auto accountType = readers::accountTypeText(c);
    switch (*found) {
        case Event::User::LinkedDevice:
            layer.set("tealium_event", "login");
            setIf(layer, "u_userid", userID(c));
            layer.set("u_consentstatus", consented(c) ? "true" : "false");
            setIf(layer, "u_accounttype", accountType);
            break;
        case Event::User::UnlinkedDevice:
            // Logging out sends "false" without looking at the consent in the context.
            layer.set("tealium_event", "logout");
            layer.set("u_consentstatus", "false");
            break;
        case Event::User::AcceptedReconsent:
        case Event::User::RejectedReconsent: {
            // The event itself decides the consent status sent here, not the context. The user id
            // is stricter: it is added on acceptance, but `userID` also wants the context to show
            // consent already.
            const bool accepted = *found == Event::User::AcceptedReconsent;
            layer.set("tealium_event", "interact");
            setIf(layer, "e_uri", text(c, "UserEventElement"));
            layer.set("e_action", accepted ? "accept" : "reject");
            if (accepted) setIf(layer, "u_userid", userID(c));
            layer.set("u_consentstatus", accepted ? "true" : "false");
            setIf(layer, "u_accounttype", accountType);
            break;
        }
        // Of these events only `AddIDFA` can be found by the search above, through the shared name
        // "interact"; the others complete the switch.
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
        case Event::User::AddIDFA:
        case Event::User::RemoveIDFA:
        case Event::User::Modify:
            layer.set("tealium_event", "interact");
            break;
    }
    return layer;
}

// Reads the advertising id from the context, whereas `baseEventParameters` writes the one the
// mapper holds in `IDFA_`.
std::optional<std::string> TealiumContextMapper::idfa(const ContextDict& c) const {
    return text(c, "deviceIDFA");
}

// The event serves only as a guard: adding and removing are built the same way, and any other
// event gives an empty layer. Here the element is the target and its context the URI, while the
// reconsent events put the element in `e_uri`.
DataLayer TealiumContextMapper::updateADDorRemoveIDFAEventParameter(const ContextDict& c, Event::User event) const {
    if (event != Event::User::AddIDFA && event != Event::User::RemoveIDFA) {
        analyticsDiagnostic("unsupported event for this method");
        return {};
    }
    DataLayer layer = baseEventParameters(c);
    layer.set("tealium_event", "interact");
    setIf(layer, "e_target", text(c, "UserEventElement"));
    setIf(layer, "e_uri", text(c, "UserEventElementContext"));
    return layer;
}

// MARK: Module

DataLayer TealiumContextMapper::moduleEventParameters(const ContextDict& c, std::string_view eventName) const {
    // Starts from the base, so module events carry no content keys such as `d_id`. Consent is
    // always stated, as "false" when the status is absent.
    DataLayer layer = baseEventParameters(c);
    layer.set("tealium_event", std::string(eventName));
    setIf(layer, "e_uri", text(c, "URI"));
    layer.set("u_consentstatus", consented(c) ? "true" : "false");
    return layer;
}

}  // namespace analytics
