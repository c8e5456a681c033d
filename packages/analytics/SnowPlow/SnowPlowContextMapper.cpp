/*
 * Reads single values out of an event's context dictionary and converts them to the types and
 * words the Snowplow tracker expects. The methods are const readers that work from the dictionary
 * passed in, so they can be called in any order. What an absent value turns into differs by
 * method: an absent optional, an empty string, or a fixed placeholder, in some cases with a
 * diagnostic on stderr. commonArguments() combines several of the readers into the set of account,
 * consent and experiment facts.
 */
#include "analytics/SnowPlow/SnowPlowContextMapper.h"

#include <iostream>
#include <vector>

#include "analytics/Core/ABTesting/Experiment.h"
#include "analytics/Core/CollectionEvents/CollectionEventContext.h"
#include "analytics/Core/Content/LinkReferrer.h"
#include "analytics/Core/Context/ContextReaders.h"
#include "analytics/Core/Context/UserConsent.h"
#include "analytics/Core/SearchEvents/ShareEventContext.h"
#include "analytics/SnowPlow/SnowplowConversions.h"

namespace analytics {

namespace {

using readers::number;
using readers::text;

// Gives "" when the dictionary holds no share context, so callers cannot tell that from a share
// whose target is empty.
std::string sharedTo(const ContextDict& context) {
    if (const auto* share = get_as<ShareEventContext>(context, "ShareContext")) return share->sharedTo();
    return {};
}

/// The play type the collector names each stream type by; a new stream type must be named here.
const char* playType(StreamType stream) {
    // There is no default case, so a compiler that checks enum switches can point out an unhandled
    // stream type. The return after the switch covers values outside the listed ones.
    switch (stream) {
        case StreamType::Live:
            return "live";
        case StreamType::Vod:
            return "on-demand";
    }
    return "on-demand";
}

}  // namespace

void analyticsDiagnostic(std::string_view message) {
    std::cerr << "[analytics] " << message << '\n';
}

// The module and search readers pass absence on to the caller instead of putting in a default, so
// an unset label stays distinct from an empty one.
std::optional<std::string> SnowPlowContextMapper::moduleLabel(const ContextDict& c) const {
    return text(c, "ModuleLabelKey");
}
std::optional<std::string> SnowPlowContextMapper::moduleProperty(const ContextDict& c) const {
    return text(c, "ModulePropertyKey");
}
std::optional<std::string> SnowPlowContextMapper::moduleCategory(const ContextDict& c) const {
    return text(c, "ModuleSubCategoryKey");
}
std::optional<std::string> SnowPlowContextMapper::moduleAction(const ContextDict& c) const {
    return text(c, "ModuleActionKey");
}
// Unlike its neighbours this is read as a number, so the result is a double and not text.
std::optional<double> SnowPlowContextMapper::moduleValue(const ContextDict& c) const {
    return number(c, "ModuleValueKey");
}
std::optional<std::string> SnowPlowContextMapper::searchLabel(const ContextDict& c) const {
    return text(c, "SearchLabelKey");
}
std::optional<std::string> SnowPlowContextMapper::searchProperty(const ContextDict& c) const {
    return text(c, "SearchPropertyKey");
}
std::optional<std::string> SnowPlowContextMapper::userEventValue(const ContextDict& c) const {
    return text(c, "UserEventValue");
}
std::optional<std::string> SnowPlowContextMapper::ueLabel(const ContextDict& c) const {
    return text(c, "ue_label");
}
std::optional<std::string> SnowPlowContextMapper::ueAction(const ContextDict& c) const {
    return text(c, "ue_action");
}
std::optional<std::string> SnowPlowContextMapper::userId(const ContextDict& c) const {
    return text(c, UserConsent::InfoKeys::accountId);
}
std::optional<double> SnowPlowContextMapper::totalMediaDuration(const ContextDict& c) const {
    return number(c, "TotalTime");
}
std::optional<StreamType> SnowPlowContextMapper::mediaStreamType(const ContextDict& c) const {
    if (const auto* type = get_as<StreamType>(c, "StreamType")) return *type;
    return std::nullopt;
}
// Media and article shares both read the one "ShareContext" entry, so a change in sharedTo()
// affects both.
std::string SnowPlowContextMapper::mediaShareInfo(const ContextDict& c) const {
    return sharedTo(c);
}
std::string SnowPlowContextMapper::articleShareInfo(const ContextDict& c) const {
    return sharedTo(c);
}
// From here to variantId() an absent entry becomes "", unlike the optional readers above.
std::string SnowPlowContextMapper::liveBlogId(const ContextDict& c) const {
    return text(c, "LiveBlogId").value_or("");
}
std::string SnowPlowContextMapper::liveBlogMinute(const ContextDict& c) const {
    return text(c, "LiveBlogMinute").value_or("");
}
std::string SnowPlowContextMapper::experimentId(const ContextDict& c) const {
    return text(c, ExperimentEventContext::ExperimentIdKey).value_or("");
}
std::string SnowPlowContextMapper::variantId(const ContextDict& c) const {
    return text(c, ExperimentEventContext::VariantIdKey).value_or("");
}

// Both the info and the method must be present. If either is absent, the one that was found is
// discarded and the launch is reported as an icon tap with source 0.
SnowplowLaunchDetails SnowPlowContextMapper::launchDetails(const ContextDict& c) const {
    const auto info = text(c, "LaunchInfo");
    const auto method = text(c, "LaunchMethod");
    if (!info || !method) {
        analyticsDiagnostic("launchInfo and launchMethod is missing from AnalyticsEventcContextDictionary");
        return {0, "appIconTapped"};
    }
    // Starting at 0 means that a method not listed below is reported like "appIcon", with its own
    // info text kept. Push and local notifications share source 2. For example, method "widget"
    // with info "x" gives {1, "x"}.
    tracker::AppLaunchSource source = 0;
    if (*method == "appIcon")
        source = 0;
    else if (*method == "pushNotification")
        source = 2;
    else if (*method == "widget")
        source = 1;
    else if (*method == "handoff")
        source = 6;
    else if (*method == "deepLink")
        source = 3;
    else if (*method == "localNotification")
        source = 2;
    return {source, *info};
}

// A screen without a name is still reported, under "__", and the diagnostic is the only sign that
// the entry was absent.
std::string SnowPlowContextMapper::screenName(const ContextDict& c) const {
    if (auto name = text(c, "ScreenNameKey")) return *name;
    analyticsDiagnostic("screenname not found");
    return "__";
}

// The names are treated as a pair: if one is absent both become "__", so a known screen is not
// reported with an unknown item.
SnowplowScreenItem SnowPlowContextMapper::screenItemDetails(const ContextDict& c) const {
    auto name = text(c, "ScreenNameKey");
    auto item = text(c, "screenItemTappedNameKey");
    if (!name || !item) {
        analyticsDiagnostic("Screenname or tapped Item name not found");
        return {"__", "__"};
    }
    return {*name, *item};
}

// Three outcomes: no entry gives the fixed predefined source 17, a source with a predefined
// counterpart is converted to the tracker's number, and any other source travels as custom text.
SnowplowContentSource SnowPlowContextMapper::contentSource(const ContextDict& c) const {
    const auto* source = get_as<ContentSourceType>(c, "screenContentSource");
    if (!source) return {SnowplowContentSource::Predefined{17}};
    if (const ContentSource* predefined = source->predefinedSource()) {
        return {SnowplowContentSource::Predefined{jexContentSource(*predefined)}};
    }
    return {SnowplowContentSource::Custom{source->asString()}};
}

// The two reconsent events have a fixed category whatever the context holds. For other events, or
// when no event is given, it is the user event value, or missingUserEventValue if there is none.
std::string SnowPlowContextMapper::category(std::optional<Event::User> event, const ContextDict& c) const {
    if (event == Event::User::AcceptedReconsent || event == Event::User::RejectedReconsent) return "reconsent";
    return userEventValue(c).value_or(std::string(missingUserEventValue));
}

// For the reconsent events category() does not use the user event value, so it is reported here as
// the property instead. Without that value they fall through to "UserEventElement", like the other
// events.
std::optional<std::string> SnowPlowContextMapper::userElementProperty(std::optional<Event::User> event,
                                                                      const ContextDict& c) const {
    if (event == Event::User::AcceptedReconsent || event == Event::User::RejectedReconsent) {
        if (auto value = userEventValue(c)) return value;
    }
    return text(c, "UserEventElement");
}

// Pairs of opposite events map to opposite words, such as Liked to "set" and Disliked to "unset".
std::string SnowPlowContextMapper::userAction(Event::User event) const {
    switch (event) {
        case Event::User::Liked:
        case Event::User::Enabled:
            return "set";
        case Event::User::Disliked:
        case Event::User::Disabled:
            return "unset";
        case Event::User::Synced:
            return "sync";
        case Event::User::LinkedDevice:
            return "login";
        case Event::User::UnlinkedDevice:
            return "logout";
        case Event::User::AcceptedReconsent:
            return "accept";
        case Event::User::RejectedReconsent:
            return "reject";
        // These events have no action word of their own and end in "_UNKNOWN_Action". They are
        // listed instead of being caught by a default, so that a compiler's enum check can still
        // report a newly added event.
        case Event::User::Created:
        case Event::User::Switched:
        case Event::User::Reviewed:
        case Event::User::SendFeedback:
        case Event::User::Clicked:
        case Event::User::Added:
        case Event::User::Removed:
        case Event::User::AddIDFA:
        case Event::User::RemoveIDFA:
        case Event::User::Modify:
            break;
    }
    return "_UNKNOWN_Action";
}

// Type, id and source are all required; without one of them there are no details at all. The value
// stays 0 for play and preroll even if the context holds an elapsed time. For another media event
// with 42 elapsed seconds it is 42, and 0 if no time is recorded.
std::optional<SnowplowMediaDetails> SnowPlowContextMapper::mediaPlayDetails(SnowplowEvent::Media event,
                                                                            const ContextDict& c) const {
    const auto* type = get_as<MediaType>(c, "MediaType");
    const auto* id = get_as<std::string>(c, "MediaId");
    const auto* source = get_as<ContentSource>(c, "MediaSource");
    if (!type || !id || !source) return std::nullopt;
    double value = 0;
    if (event != SnowplowEvent::Media::play && event != SnowplowEvent::Media::preroll) {
        value = elapsedSeconds(c).value_or(0);
    }
    return SnowplowMediaDetails{jexContentType(*type), *id, jexContentSource(*source), value};
}

// The media-specific key wins whenever it is present, even with the value 0; "ElapsedSeconds" is
// consulted only when it is absent.
std::optional<double> SnowPlowContextMapper::elapsedSeconds(const ContextDict& c) const {
    if (auto seconds = number(c, "MediaElapsedSeconds")) return seconds;
    return number(c, "ElapsedSeconds");
}

// An absent playback item counts as not being a preroll; the pointer is tested before it is read.
bool SnowPlowContextMapper::isPlaybackItemPreroll(const ContextDict& c) const {
    const auto* item = get_as<Event::MediaPlaybackTypeItem>(c, "PlaybackItemKey");
    return item && *item == Event::MediaPlaybackTypeItem::Preroll;
}

// Only the article id is required. The referrer is optional inside the result, so an article
// without one is still described.
std::optional<SnowplowArticleInfo> SnowPlowContextMapper::articleInfo(const ContextDict& c) const {
    auto id = text(c, "ArticleId");
    if (!id) return std::nullopt;
    return SnowplowArticleInfo{*id, linkReferrer(c)};
}

std::optional<tracker::RenderContext> SnowPlowContextMapper::renderContext(const ContextDict& c) const {
    if (const auto* context = get_as<RenderContext>(c, "RenderContext")) return snowPlowRenderContext(*context);
    return std::nullopt;
}

std::optional<tracker::LinkReferrer> SnowPlowContextMapper::linkReferrer(const ContextDict& c) const {
    if (const auto* referrer = get_as<LinkReferrer>(c, "LinkReferrer")) return snowPlowLinkReferrer(*referrer);
    return std::nullopt;
}

// An absent status is treated as guest, the same as an explicit guest. subprofileInfo() relies on
// this: without a status it gives no subprofile.
tracker::ConsentStatus SnowPlowContextMapper::consentStatus(const ContextDict& c) const {
    const auto status = readers::consentStatus(c);
    if (!status) return tracker::consent::guest;
    switch (*status) {
        case ConsentStatus::Authenticated:
            return tracker::consent::authenticated;
        case ConsentStatus::AuthenticatedNoConsent:
            return tracker::consent::noConsent;
        case ConsentStatus::Guest:
            return tracker::consent::guest;
    }
    return tracker::consent::guest;
}

// An absent type stays absent here; commonArguments() is where it becomes the tracker's "unknown"
// account type.
std::optional<tracker::AccountType> SnowPlowContextMapper::accountType(const ContextDict& c) const {
    const auto type = readers::accountType(c);
    if (!type) return std::nullopt;
    switch (*type) {
        case AccountDetails::AccountType::Standard:
            return tracker::account::standard;
        case AccountDetails::AccountType::Kid:
            return tracker::account::kid;
    }
    return std::nullopt;
}

// Subprofile data is given out only for an authenticated consent status, so this check must stay
// ahead of the reads. After that the id is the one required entry; type and name fall back to "".
std::optional<tracker::SubprofileInfo> SnowPlowContextMapper::subprofileInfo(const ContextDict& c) const {
    if (consentStatus(c) != tracker::consent::authenticated) return std::nullopt;
    auto id = text(c, "subProfileId");
    if (!id) return std::nullopt;
    tracker::SubprofileInfo info;
    info.subprofileType = text(c, "subProfileType").value_or("");
    info.subprofileId = *id;
    info.subprofileName = text(c, "subProfileDisplayName").value_or("");
    // -1 marks an unknown year of birth, since the field is filled even when the context has none.
    info.subprofileYearOfBirth = readers::integer(c, "subProfileYOB").value_or(-1);
    // Without a count the field keeps the value the struct starts with, unlike the year above,
    // which is given a marker.
    if (const auto count = readers::integer(c, "subProfileTotalCount")) info.totalSubprofileCount = *count;
    return info;
}

// An empty list is treated like an absent one, so a present result holds at least one experiment,
// in the order of the context.
std::optional<tracker::ProductExperiments> SnowPlowContextMapper::generateExperimentContexts(
    const ContextDict& c) const {
    const auto* experiments = get_as<std::vector<Experiment>>(c, "experimentsInfo");
    if (!experiments || experiments->empty()) return std::nullopt;
    tracker::ProductExperiments out;
    out.reserve(experiments->size());
    for (const Experiment& experiment : *experiments) out.push_back(infoForSnowplow(experiment));
    return out;
}

// Splits the text at each ", " into audio entries. "en, fr" gives "en" and "fr"; "en,fr" has no
// blank after the comma and stays one entry. Empty text gives one empty entry, and a trailing ", "
// adds an empty one at the end.
std::optional<tracker::MediaMetadata> SnowPlowContextMapper::mediaMetaDataForEvent(const ContextDict& c) const {
    auto available = text(c, "AudioDescAvailable");
    if (!available) return std::nullopt;
    tracker::MediaMetadata metadata;
    // This is a view into the text held by "available", which therefore has to outlive the loop;
    // the entries themselves are copied out as they are added.
    std::string_view rest = *available;
    for (;;) {
        const auto cut = rest.find(", ");
        if (cut == std::string_view::npos) {
            metadata.audio.emplace_back(rest);
            break;
        }
        metadata.audio.emplace_back(rest.substr(0, cut));
        // Skips the entry and the two characters of the separator. The remainder gets shorter each
        // round, so the loop ends.
        rest.remove_prefix(cut + 2);
    }
    return metadata;
}

// A stored false is a real preference and yields "false"; only an absent entry yields no
// preference. The pointer test checks presence, and the dereference below reads the value.
std::optional<tracker::TracksPreference> SnowPlowContextMapper::userTracksPreference(const ContextDict& c) const {
    const auto* enabled = get_as<bool>(c, "AudioDescriptionEnabled");
    if (!enabled) return std::nullopt;
    tracker::TracksPreference preference;
    preference.tracksAudio = *enabled ? "true" : "false";
    return preference;
}

// All three entries must be present, because the tracker's context is filled as a whole. An audio
// description flag of false still produces a context.
std::optional<tracker::MediaContext> SnowPlowContextMapper::mediaContextInfo(const ContextDict& c) const {
    const auto* enabled = get_as<bool>(c, "AudioDescTrackEnabled");
    const auto* type = get_as<MediaType>(c, "MediaType");
    const auto* stream = get_as<StreamType>(c, "StreamType");
    if (!enabled || !type || !stream) return std::nullopt;
    tracker::MediaContext context;
    context.audioDescriptionOn = *enabled;
    context.mediaType = std::string(toRaw(*type));
    context.playType = playType(*stream);
    return context;
}

// One stored collection context feeds all four arguments, so the id, source, collection and
// referrer describe the same collection.
std::optional<SnowPlowCollectionEventContext> SnowPlowContextMapper::collectionEventContext(
    const ContextDict& c) const {
    const auto* collection = get_as<CollectionEventContext>(c, CollectionEventContext::contextInfoKey);
    if (!collection) return std::nullopt;
    return SnowPlowCollectionEventContext(collection->collectionId(), jexContentSource(collection->contentSource()),
                                          snowPlowCollectionContext(*collection), snowPlowLinkReferrer(*collection));
}

// Account id, subprofile and experiments may stay absent, while account type and consent status
// are given a value in any case. The subprofile is tied to the consent status of the same
// dictionary, so the two agree.
tracker::CommonArguments SnowPlowContextMapper::commonArguments(const ContextDict& c) const {
    tracker::CommonArguments common;
    common.accountId = userId(c);
    common.accountType = accountType(c).value_or(tracker::account::unknown);
    common.subprofile = subprofileInfo(c);
    common.consentStatus = consentStatus(c);
    common.productExperiments = generateExperimentContexts(c);
    return common;
}

}  // namespace analytics
