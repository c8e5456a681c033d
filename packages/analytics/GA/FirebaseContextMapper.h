#pragma once
// Turns analytics context dictionaries into the flat text parameters of Firebase events: the common
// data-layer table ("d_", "e_", "u_", "a_" keys), media, module, user, article and subject-preference
// parameters, location parameters, launch campaigns, unstructured events and JSON metadata carried as text.
//
// Reads are typed and exact: an entry counts only when present with the expected kind (text, Boolean, double,
// integer or the named typed value); anything else counts as missing and leaves its parameter out. The mapper
// holds no state.
//
//   FirebaseContextMapper mapper;
//   ParameterDict p = mapper.add(context, {{"screenname", "Home"}}, /*isScreenViewEvent=*/true);
#include <optional>
#include <string>
#include <string_view>

#include "analytics/Core/Context/ContextValue.h"
#include "analytics/Core/Events/Event.h"
#include "analytics/Core/MediaEvents/MediaEventContext.h"
#include "analytics/GA/GAMapper.h"
#include "json/Value.h"

namespace analytics {

/// The event names GA 360 reserves; a reserved name never becomes an unstructured event's name.
enum class ReservedGA360EventName {
    Add,
    Complete,
    Converse,
    Download,
    Follow,
    Interact,
    ModuleView,
    PageView,
    NaturalPageView,
    Pause,
    Play,
    Preroll,
    Progress,
    ProgressPercentage,
    React,
    Read,
    Remove,
    Screenview,
    Search,
    Share,
    Subscribe,
    Dataquality,
    Performance,
    Register,
    Login,
    Logout,
    ProfilesSync,
    Modify,
    SubprofilesSync,
    Change,
    Focus
};

}  // namespace analytics

template <>
struct core::RawValues<analytics::ReservedGA360EventName> {
    using N = analytics::ReservedGA360EventName;
    static constexpr RawTable<N, 31> table{{
        {N::Add, "add", "add"},
        {N::Complete, "complete", "complete"},
        {N::Converse, "converse", "converse"},
        {N::Download, "download", "download"},
        {N::Follow, "follow", "follow"},
        {N::Interact, "interact", "interact"},
        {N::ModuleView, "moduleView", "moduleView"},
        {N::PageView, "pageView", "pageView"},
        {N::NaturalPageView, "naturalPageView", "naturalPageView"},
        {N::Pause, "pause", "pause"},
        {N::Play, "play", "play"},
        {N::Preroll, "preroll", "preroll"},
        {N::Progress, "progress", "progress"},
        {N::ProgressPercentage, "progressPercentage", "progressPercentage"},
        {N::React, "react", "react"},
        {N::Read, "read", "read"},
        {N::Remove, "remove", "remove"},
        {N::Screenview, "screenview", "screenview"},
        {N::Search, "search", "search"},
        {N::Share, "share", "share"},
        {N::Subscribe, "subscribe", "subscribe"},
        {N::Dataquality, "dataquality", "dataquality"},
        {N::Performance, "performance", "performance"},
        {N::Register, "register", "register"},
        {N::Login, "login", "login"},
        {N::Logout, "logout", "logout"},
        {N::ProfilesSync, "profilesSync", "profilesSync"},
        {N::Modify, "modify", "modify"},
        {N::SubprofilesSync, "subprofilesSync", "subprofilesSync"},
        {N::Change, "change", "change"},
        {N::Focus, "focus", "focus"},
    }};
};

namespace analytics {

/// Keys of the three campaign entries of a deep-link launch (each constant's own name).
inline constexpr std::string_view AnalyticsParameterSource = "AnalyticsParameterSource";
inline constexpr std::string_view AnalyticsParameterMedium = "AnalyticsParameterMedium";
inline constexpr std::string_view AnalyticsParameterCampaign = "AnalyticsParameterCampaign";

/// Every space replaced by "_"; nothing else changes.
std::string sanitizedForFirebase(std::string_view text);

class FirebaseContextMapper {
public:
    FirebaseContextMapper() = default;

    /// The common table laid over `into` (later settings replace earlier values; entries the table does not set
    /// survive). Ten keys are always present.
    ParameterDict add(const ContextDict& context, ParameterDict into = {}, bool isScreenViewEvent = false) const;
    /// The common table plus the location parameters.
    ParameterDict mediaEventParameters(const ContextDict& context) const;

    std::optional<std::string> screenName(const ContextDict& context) const;
    std::optional<StreamType> mediaStreamType(const ContextDict& context) const;
    std::optional<Event::MediaPlaybackTypeItem> playItem(const ContextDict& context) const;
    std::optional<double> totalDuration(const ContextDict& context) const;
    std::optional<double> elapsedSeconds(const ContextDict& context) const;
    std::optional<std::string> mediaType(const ContextDict& context) const;
    std::optional<std::string> channel(const ContextDict& context) const;

    // Family builders.
    ParameterDict moduleEventParameters(Event::Module event, const ContextDict& context) const;
    ParameterDict userEventParameters(Event::User event, const ContextDict& context) const;
    /// Article keys, location parameters and the common table.
    ParameterDict articleEventParameters(const ContextDict& context) const;
    ParameterDict subjectPreferencesParameters(Event::SubjectPreferences event, const ContextDict& context) const;
    std::optional<std::string> moduleEventFirebaseObservableEventName(Event::Module event,
                                                                      const ContextDict& context) const;
    std::optional<std::string> experimentName(const ContextDict& context) const;
    std::optional<std::string> experimentConversionEventName(const ContextDict& context) const;

    // Launch, unstructured events and metadata.
    /// The three campaign entries of a deep-link launch; absent for other launches and unparseable links.
    std::optional<ParameterDict> launchEventParameters(const ContextDict& context) const;
    /// The "label" made safe as an event name; absent when missing, reserved or empty once made safe.
    std::optional<std::string> unstructuredEventLabel(const ContextDict& context) const;
    ParameterDict unstructuredEventParmaters(const ContextDict& context) const;
    std::optional<ParameterDict> generateEnteredExperimentParameters(const ContextDict& context) const;
    /// The "metaData" JSON object text, decoded.
    std::optional<json::Object> screenEventMetaData(const ContextDict& context) const;
    /// The "dataLayerData" JSON object text, decoded.
    std::optional<json::Object> dataLayerMediaEventData(const ContextDict& context) const;

    /// The text members of a decoded object; other members are left out.
    static ParameterDict textEntries(const json::Object& object);
    /// The "u_l_" and "u_w_" keys of the preferred and weather locations, added to `parameters`.
    static void addLocationParameters(const ContextDict& context, ParameterDict& parameters);
};

}  // namespace analytics
