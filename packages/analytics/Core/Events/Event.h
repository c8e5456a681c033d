/*
 * Ties the analytics enumerations to the exact text they travel under. Each enumeration has a
 * core::RawValues specialisation whose rows pair a case with its raw text. EventFamilyNamespace
 * then maps the event enumerations to a Family value, and the EventEnumeration concept demands
 * both, so eventFamily and allEventNames accept Event::Media but reject attribute types such as
 * Event::MediaProgressAmount. For direct measurement, overloads of specFilePrefix and gaHit exist
 * for some families only, and two concepts turn the presence of an overload into a compile-time
 * test. A new event needs its case and its table row together, with the table's count raised to
 * match.
 */
#pragma once
// The event catalogue: the fifteen event families, the events of each family and their names, exactly as they
// travel on the event bus (the notification name of an event is its raw text). Odd spellings are part of the
// vocabulary: "pushNotificaion", "PushNotificaion.Opened", "LocalNotificaion.Opened",
// "inAppMessaingAcknowledged", "Article.Scroll" for the article ping, "user.addIDFA".
//
//   analytics::fromRaw<Event::Family>("Screen");               // Event::Family::Screen
//   analytics::toRaw(Event::Media::CaptionsTurnedOn);          // "Media.Captions.On"
//   analytics::allEventNames<Event::Collection>();             // {"Collection.View"}
//   analytics::eventFamily<Event::Article>();                  // Event::Family::Article
#include <string>
#include <string_view>
#include <vector>

#include "analytics/Core/RawTable.h"

namespace analytics {

namespace Event {

/// The key under which every context dictionary carries its family's name.
inline constexpr std::string_view eventFamilyNameKey = "EventFamilyNameKey";

// Each case shares its name with an enumeration declared below: Family::App is a value, Event::App
// a type, and scoping keeps them apart. A new family needs a case here, a row in the Family table,
// its own enumeration with a raw table, and a line in the EventFamilyNamespace list further down.
enum class Family {
    App,
    Screen,
    User,
    Media,
    Article,
    LiveBlog,
    SystemLog,
    Search,
    Collection,
    Module,
    Experiment,
    SdkCacheControl,
    PushNotification,
    LocalNotification,
    SubjectPreferences,
};

// Scoped enumerations let names such as View, Ping and Opened recur in several families. They also
// don't convert to one another, so an overloaded call such as specFilePrefix(e) picks its family
// from the argument type alone.
enum class App { Launched, LinkOut, BackgroundFetch, GoneBackground, Unstructured };
enum class Screen { Viewed, ItemTapped };
// The order of the cases matters beyond this list: allEventNames returns names in table order,
// which is kept equal to declaration order, and the tests compare whole lists.
enum class User {
    Created,
    Switched,
    Liked,
    Disliked,
    Enabled,
    Disabled,
    Synced,
    Reviewed,
    SendFeedback,
    Clicked,
    Added,
    Removed,
    LinkedDevice,
    UnlinkedDevice,
    AcceptedReconsent,
    RejectedReconsent,
    AddIDFA,
    RemoveIDFA,
    Modify,
};
// Several cases are close in meaning but stay separate events with separate names: Progress and
// ProgressPercentage, or Played, Watch and Listen. Direct measurement later gives some of them the
// same prefix, so the case is the precise identity of an event.
enum class Media {
    PlayerLoaded,
    Read,
    Played,
    Ping,
    Progress,
    Paused,
    Stopped,
    PlaybackResumed,
    Share,
    Seeked,
    Muted,
    AirplayTurnedOn,
    AirplayTurnedOff,
    CaptionsTurnedOn,
    CaptionsTurnedOff,
    Watch,
    Listen,
    Complete,
    ProgressPercentage,
    Add,
    Remove,
};
enum class Article { View, Read, Share, Ping, Start, End, InlineLinkTapped };
enum class LiveBlog { View, Ping };
// Of the event enumerations, this one has raw texts without a dot-separated family prefix, so the
// family of such a name can't be read from its text and has to be passed along with it.
enum class SystemLog {
    IncorrectItemCount,
    HeadlineTruncation,
    NoLocationAvailable,
    Error,
    Info,
    Warning,
    InAppMessagingAcknowledged,
};
enum class Search { Queried };
enum class Collection { View };
enum class Module { View, Interact };
enum class Experiment { View, Entered, Conversion };
enum class SdkCacheControl { MediaProgressCache };
enum class PushNotification { Received, Opened };
enum class LocalNotification { Received, Opened };
enum class SubjectPreferences { Interact, Nudge };

// Attributes of media events (nested in the media family in the original).
enum class MediaProgressAmount {
    // Two kinds of mark share this enumeration: fixed times (15 and 30 seconds and the minute
    // tick) and percentages. value() tells them apart by giving -1 for the first kind, so callers
    // must test for a negative result before using it as a percentage.
    Progress_15Sec,
    Progress_30Sec,
    Progress_25Pc,
    Progress_50Pc,
    Progress_75Pc,
    Progress_95Pc,
    Progress_98Pc,
    Progress_100Pc,
    ProgressMinuteTick,
};
// Like the progress marks, these three enumerations get raw tables but no family, so allEventNames
// and eventFamily don't compile for them.
enum class MediaPlaybackTypeItem { Preroll, Classification, Feature, Trailer };
enum class MediaSeekActionAttribute { Begin, End };
enum class MediaSeekDirectionAttribute { Forward, Backward };

}  // namespace Event

/// Hit types of direct Google Analytics measurement.
enum class GAHitType { Pageview, Screenview, Event, Transaction, Item, Social, Timing };

/// Apps with specifications for direct Google Analytics measurement.
enum class GADirectSupportedApps { Orvio };

// ---- raw tables ------------------------------------------------------------------------------------------

}  // namespace analytics

// The analytics namespace is closed above because a specialisation of core::RawValues has to be
// declared in a namespace that encloses core. Each specialisation must also come before the first
// use that would instantiate it, which is why the tables precede the templates that read them.
template <>
struct core::RawValues<analytics::Event::Family> {
    using F = analytics::Event::Family;
    // A row holds the case, its raw text and a third text that follows the case name. Lookup by
    // fromRaw goes by the second: "pushNotificaion" gives Family::PushNotification, while the
    // third text "pushNotification" gives nothing. Changing a second column therefore changes
    // which incoming names are recognised.
    static constexpr RawTable<F, 15> table{{
        {F::App, "App", "app"},
        {F::Screen, "Screen", "screen"},
        {F::User, "User", "user"},
        {F::Media, "Media", "media"},
        {F::Article, "Article", "article"},
        {F::LiveBlog, "LiveBlog", "liveBlog"},
        {F::SystemLog, "SystemLog", "systemLog"},
        {F::Search, "Search", "search"},
        {F::Collection, "Collection", "collection"},
        {F::Module, "Module", "module"},
        {F::Experiment, "Experiment", "experiment"},
        {F::SdkCacheControl, "sdkCacheControl", "sdkCacheControl"},
        {F::PushNotification, "pushNotificaion", "pushNotification"},
        {F::LocalNotification, "localNotification", "localNotification"},
        {F::SubjectPreferences, "subjectPreferences", "subjectPreferences"},
    }};
};

// The case name can't be used to build the raw text: LinkOut travels as "App.Linkout",
// GoneBackground as "App.Gonebackground" and Unstructured as "App.unstructured". Matching is
// case-sensitive, so the table has to be consulted.
template <>
struct core::RawValues<analytics::Event::App> {
    using E = analytics::Event::App;
    // The count is written by hand and has to follow the rows. A static constexpr member is
    // implicitly inline, so the header can be included in many source files without duplicate
    // definitions.
    static constexpr RawTable<E, 5> table{{
        {E::Launched, "App.Launched", "launched"},
        {E::LinkOut, "App.Linkout", "linkOut"},
        {E::BackgroundFetch, "App.Backgroundfetch", "backgroundFetch"},
        {E::GoneBackground, "App.Gonebackground", "goneBackground"},
        {E::Unstructured, "App.unstructured", "unstructured"},
    }};
};

template <>
struct core::RawValues<analytics::Event::Screen> {
    using E = analytics::Event::Screen;
    static constexpr RawTable<E, 2> table{{
        {E::Viewed, "Screen.Viewed", "viewed"},
        {E::ItemTapped, "Screen.ItemTapped", "itemTapped"},
    }};
};

template <>
struct core::RawValues<analytics::Event::User> {
    using E = analytics::Event::User;
    // The last three rows begin with a lower-case "user." where the others have "User.". A filter
    // on the text "User." would miss them: "User.addIDFA" isn't a known name, "user.addIDFA" is.
    static constexpr RawTable<E, 19> table{{
        {E::Created, "User.Created", "created"},
        {E::Switched, "User.Switched", "switched"},
        {E::Liked, "User.Liked", "liked"},
        {E::Disliked, "User.Disliked", "disliked"},
        {E::Enabled, "User.Enabled", "enabled"},
        {E::Disabled, "User.Disabled", "disabled"},
        {E::Synced, "User.Synced", "synced"},
        {E::Reviewed, "User.Reviewed", "reviewed"},
        {E::SendFeedback, "User.SendFeedback", "sendFeedback"},
        {E::Clicked, "User.Clicked", "clicked"},
        {E::Added, "User.Added", "added"},
        {E::Removed, "User.Removed", "removed"},
        {E::LinkedDevice, "User.LinkedDevice", "linkedDevice"},
        {E::UnlinkedDevice, "User.UnlinkedDevice", "unlinkedDevice"},
        {E::AcceptedReconsent, "User.AcceptedReconsent", "acceptedReconsent"},
        {E::RejectedReconsent, "User.RejectedReconsent", "rejectedReconsent"},
        {E::AddIDFA, "user.addIDFA", "addIDFA"},
        {E::RemoveIDFA, "user.removeIDFA", "removeIDFA"},
        {E::Modify, "user.modify", "modify"},
    }};
};

template <>
struct core::RawValues<analytics::Event::Media> {
    using E = analytics::Event::Media;
    // The Airplay and Captions rows use a three-part form, so CaptionsTurnedOff is
    // "Media.Captions.Off". Code that splits a name at dots can't count on exactly two parts.
    static constexpr RawTable<E, 21> table{{
        {E::PlayerLoaded, "Media.PlayerLoaded", "playerLoaded"},
        {E::Read, "Media.Read", "read"},
        {E::Played, "Media.Played", "played"},
        {E::Ping, "Media.Ping", "ping"},
        {E::Progress, "Media.Progress", "progress"},
        {E::Paused, "Media.Paused", "paused"},
        {E::Stopped, "Media.Stopped", "stopped"},
        {E::PlaybackResumed, "Media.PlaybackResumed", "playbackResumed"},
        {E::Share, "Media.Share", "share"},
        {E::Seeked, "Media.Seeked", "seeked"},
        {E::Muted, "Media.Muted", "muted"},
        {E::AirplayTurnedOn, "Media.Airplay.On", "airplayTurnedOn"},
        {E::AirplayTurnedOff, "Media.Airplay.Off", "airplayTurnedOff"},
        {E::CaptionsTurnedOn, "Media.Captions.On", "captionsTurnedOn"},
        {E::CaptionsTurnedOff, "Media.Captions.Off", "captionsTurnedOff"},
        {E::Watch, "Media.Watch", "watch"},
        {E::Listen, "Media.Listen", "listen"},
        {E::Complete, "Media.Complete", "complete"},
        {E::ProgressPercentage, "Media.ProgressPercentage", "progressPercentage"},
        {E::Add, "Media.Add", "add"},
        {E::Remove, "Media.Remove", "remove"},
    }};
};

template <>
struct core::RawValues<analytics::Event::Article> {
    using E = analytics::Event::Article;
    // Two rows differ from their case names: Ping travels as "Article.Scroll" and InlineLinkTapped
    // as "Article.InlineLink". "Article.Ping" is therefore not recognised, although LiveBlog's
    // Ping does travel as "LiveBlog.Ping".
    static constexpr RawTable<E, 7> table{{
        {E::View, "Article.View", "view"},
        {E::Read, "Article.Read", "read"},
        {E::Share, "Article.Share", "share"},
        {E::Ping, "Article.Scroll", "ping"},
        {E::Start, "Article.Start", "start"},
        {E::End, "Article.End", "end"},
        {E::InlineLinkTapped, "Article.InlineLink", "inlineLinkTapped"},
    }};
};

template <>
struct core::RawValues<analytics::Event::LiveBlog> {
    using E = analytics::Event::LiveBlog;
    static constexpr RawTable<E, 2> table{{
        {E::View, "LiveBlog.View", "view"},
        {E::Ping, "LiveBlog.Ping", "ping"},
    }};
};

template <>
struct core::RawValues<analytics::Event::SystemLog> {
    using E = analytics::Event::SystemLog;
    // Six rows begin with "StatusLog" and the last doesn't, so no common prefix identifies this
    // family. The third column starts with a capital here, unlike in most of the tables above.
    static constexpr RawTable<E, 7> table{{
        {E::IncorrectItemCount, "StatusLogIncorrectItemCount", "IncorrectItemCount"},
        {E::HeadlineTruncation, "StatusLogHeadlineTruncation", "HeadlineTruncation"},
        {E::NoLocationAvailable, "StatusLogNoLocationAvailable", "NoLocationAvailable"},
        {E::Error, "StatusLogError", "Error"},
        {E::Info, "StatusLogInfo", "Info"},
        {E::Warning, "StatusLogWarning", "Warning"},
        {E::InAppMessagingAcknowledged, "inAppMessaingAcknowledged", "InAppMessagingAcknowledged"},
    }};
};

template <>
struct core::RawValues<analytics::Event::Search> {
    using E = analytics::Event::Search;
    // A single row keeps the same brace nesting as the longer tables, written on one line.
    static constexpr RawTable<E, 1> table{{{E::Queried, "Search.Queried", "queried"}}};
};

template <>
struct core::RawValues<analytics::Event::Collection> {
    using E = analytics::Event::Collection;
    static constexpr RawTable<E, 1> table{{{E::View, "Collection.View", "view"}}};
};

template <>
struct core::RawValues<analytics::Event::Module> {
    using E = analytics::Event::Module;
    static constexpr RawTable<E, 2> table{{
        {E::View, "Module.View", "view"},
        {E::Interact, "Module.Interact", "interact"},
    }};
};

template <>
struct core::RawValues<analytics::Event::Experiment> {
    using E = analytics::Event::Experiment;
    static constexpr RawTable<E, 3> table{{
        {E::View, "Experiment.View", "view"},
        {E::Entered, "Experiment.Entered", "entered"},
        {E::Conversion, "Experiment.Conversion", "conversion"},
    }};
};

template <>
struct core::RawValues<analytics::Event::SdkCacheControl> {
    using E = analytics::Event::SdkCacheControl;
    // The raw text contains "Media" but belongs to the SdkCacheControl family. Asking for it as a
    // media event fails, because each lookup searches just the table of the enumeration it is
    // given.
    static constexpr RawTable<E, 1> table{{{E::MediaProgressCache, "SDK.Media.Progress.Cache", "MediaProgressCache"}}};
};

template <>
struct core::RawValues<analytics::Event::PushNotification> {
    using E = analytics::Event::PushNotification;
    // The two rows spell their first part differently, so neither name can be derived from the
    // other. The family's own raw text, "pushNotificaion", differs again in its first letter.
    static constexpr RawTable<E, 2> table{{
        {E::Received, "PushNotification.Received", "received"},
        {E::Opened, "PushNotificaion.Opened", "opened"},
    }};
};

template <>
struct core::RawValues<analytics::Event::LocalNotification> {
    using E = analytics::Event::LocalNotification;
    // Here the family's raw text is "localNotification", while the Opened event carries the
    // shorter spelling. Family names and event prefixes are independent texts and have to be
    // looked up separately.
    static constexpr RawTable<E, 2> table{{
        {E::Received, "LocalNotification.Received", "received"},
        {E::Opened, "LocalNotificaion.Opened", "opened"},
    }};
};

template <>
struct core::RawValues<analytics::Event::SubjectPreferences> {
    using E = analytics::Event::SubjectPreferences;
    static constexpr RawTable<E, 2> table{{
        {E::Interact, "SubjectPreferences.Interact", "interact"},
        {E::Nudge, "SubjectPreferences.Nudge", "nudge"},
    }};
};

template <>
struct core::RawValues<analytics::Event::MediaProgressAmount> {
    using E = analytics::Event::MediaProgressAmount;
    // The 95 and 98 per cent marks have their own pattern: "Media.progress_95Pc" beside
    // "Media.Progress_75_pc". Building a name from the number would give "Media.Progress_95_pc",
    // which fromRaw doesn't recognise.
    static constexpr RawTable<E, 9> table{{
        {E::Progress_15Sec, "Media.Progress_15_sec", "progress_15Sec"},
        {E::Progress_30Sec, "Media.Progress_30_sec", "progress_30Sec"},
        {E::Progress_25Pc, "Media.Progress_25_pc", "progress_25Pc"},
        {E::Progress_50Pc, "Media.Progress_50_pc", "progress_50Pc"},
        {E::Progress_75Pc, "Media.Progress_75_pc", "progress_75Pc"},
        {E::Progress_95Pc, "Media.progress_95Pc", "progress_95Pc"},
        {E::Progress_98Pc, "Media.progress_98Pc", "progress_98Pc"},
        {E::Progress_100Pc, "Media.Progress_100_pc", "progress_100Pc"},
        {E::ProgressMinuteTick, "Media.Progress_Minute_Tick", "progressMinuteTick"},
    }};
};

template <>
struct core::RawValues<analytics::Event::MediaPlaybackTypeItem> {
    using E = analytics::Event::MediaPlaybackTypeItem;
    // These texts start with "Media." like media events do, yet they are attribute values and are
    // absent from the Media event table.
    static constexpr RawTable<E, 4> table{{
        {E::Preroll, "Media.playbackItemType.preroll", "preroll"},
        {E::Classification, "Media.playbackItemType.classification", "classification"},
        {E::Feature, "Media.playbackItemType.feature", "feature"},
        {E::Trailer, "Media.playbackItemType.trailer", "trailer"},
    }};
};

template <>
struct core::RawValues<analytics::Event::MediaSeekActionAttribute> {
    using E = analytics::Event::MediaSeekActionAttribute;
    // The seek action and the seek direction share the prefix "Media.SeekAttribute.", so only the
    // last part shows which of the two types a text belongs to.
    static constexpr RawTable<E, 2> table{{
        {E::Begin, "Media.SeekAttribute.Begin", "begin"},
        {E::End, "Media.SeekAttribute.End", "end"},
    }};
};

template <>
struct core::RawValues<analytics::Event::MediaSeekDirectionAttribute> {
    using E = analytics::Event::MediaSeekDirectionAttribute;
    static constexpr RawTable<E, 2> table{{
        {E::Forward, "Media.SeekAttribute.Forward", "forward"},
        {E::Backward, "Media.SeekAttribute.Backward", "backward"},
    }};
};

template <>
struct core::RawValues<analytics::GAHitType> {
    using E = analytics::GAHitType;
    // In this table the raw text and the third text are equal. Both are all lower case, so
    // "screenview" is recognised and "screenView" is not.
    static constexpr RawTable<E, 7> table{{
        {E::Pageview, "pageview", "pageview"},
        {E::Screenview, "screenview", "screenview"},
        {E::Event, "event", "event"},
        {E::Transaction, "transaction", "transaction"},
        {E::Item, "item", "item"},
        {E::Social, "social", "social"},
        {E::Timing, "timing", "timing"},
    }};
};

template <>
struct core::RawValues<analytics::GADirectSupportedApps> {
    // The raw text is lower case while the case name is capitalised: "orvio" converts, "Orvio"
    // doesn't.
    static constexpr RawTable<analytics::GADirectSupportedApps, 1> table{
        {{analytics::GADirectSupportedApps::Orvio, "orvio", "orvio"}}};
};

namespace analytics {

// ---- family namespaces -----------------------------------------------------------------------------------

/// Which family an event enumeration belongs to; specialised for the fifteen event enumerations only.
template <class E>
struct EventFamilyNamespace;

// Writes one specialisation per event enumeration. The primary template above is declared but
// never defined, so asking for eventFamily on any other type makes the requires-expression of
// EventEnumeration false rather than causing a hard error inside it.
#define ORVIO_ANALYTICS_EVENT_FAMILY(Type, FamilyCase)                          \
    template <>                                                                 \
    struct EventFamilyNamespace<Event::Type> {                                  \
        static constexpr Event::Family eventFamily = Event::Family::FamilyCase; \
    };
// Type and family case are passed separately even though they match on each line, because one
// names a type and the other an enumerator. A family left out of this list would still have raw
// names but would be refused by allEventNames and eventFamily.
ORVIO_ANALYTICS_EVENT_FAMILY(App, App)
ORVIO_ANALYTICS_EVENT_FAMILY(Screen, Screen)
ORVIO_ANALYTICS_EVENT_FAMILY(User, User)
ORVIO_ANALYTICS_EVENT_FAMILY(Media, Media)
ORVIO_ANALYTICS_EVENT_FAMILY(Article, Article)
ORVIO_ANALYTICS_EVENT_FAMILY(LiveBlog, LiveBlog)
ORVIO_ANALYTICS_EVENT_FAMILY(SystemLog, SystemLog)
ORVIO_ANALYTICS_EVENT_FAMILY(Search, Search)
ORVIO_ANALYTICS_EVENT_FAMILY(Collection, Collection)
ORVIO_ANALYTICS_EVENT_FAMILY(Module, Module)
ORVIO_ANALYTICS_EVENT_FAMILY(Experiment, Experiment)
ORVIO_ANALYTICS_EVENT_FAMILY(SdkCacheControl, SdkCacheControl)
ORVIO_ANALYTICS_EVENT_FAMILY(PushNotification, PushNotification)
ORVIO_ANALYTICS_EVENT_FAMILY(LocalNotification, LocalNotification)
ORVIO_ANALYTICS_EVENT_FAMILY(SubjectPreferences, SubjectPreferences)
#undef ORVIO_ANALYTICS_EVENT_FAMILY

template <class E>
concept EventEnumeration = core::HasRawValues<E> && requires {
    EventFamilyNamespace<E>::eventFamily;
};

/// The family an event enumeration belongs to.
template <EventEnumeration E>
constexpr Event::Family eventFamily() {
    // Decided by the type alone, so the result is usable in constant expressions and no event
    // value is needed.
    return EventFamilyNamespace<E>::eventFamily;
}

/// The names of all events of the family, in declaration order.
template <EventEnumeration E>
std::vector<std::string> allEventNames() {
    // Each call builds a new vector that the caller owns; nothing is cached, so a caller that
    // needs the names often should keep the result.
    std::vector<std::string> names;
    // The table size is known, so one allocation holds all the strings; Event::Media, for example,
    // reserves 21.
    names.reserve(RawValues<E>::table.size());
    // Takes the raw text, not the third column, because these names have to equal the notification
    // names on the bus. emplace_back constructs a std::string, so the results are copies
    // independent of the table.
    for (const auto& entry : RawValues<E>::table) names.emplace_back(entry.raw);
    return names;
}

/// The event names of every family that the event listener observes, in subscription order: app, article,
/// media, screen, user, system log, collection, module, search, experiment, subject preferences.
std::vector<std::string> listenedEventNames();

// ---- direct Google Analytics measurement -----------------------------------------------------------------
// App, screen, user, media, search and module events carry a specification-file prefix and a hit type; a direct
// hit is built only for events that have both.

std::string_view specFilePrefix(Event::App event);
// An empty prefix is a normal answer, meaning that the event has none. It occurs within supported
// families too: App::Launched gives "AppLaunch", and the other App events give an empty text.
std::string_view specFilePrefix(Event::Screen event);
std::string_view specFilePrefix(Event::User event);
// Prefixes are not unique: Played and Watch both give "Play", and Stopped and Complete both give
// "Complete". A prefix therefore can't be turned back into an event.
std::string_view specFilePrefix(Event::Media event);
std::string_view specFilePrefix(Event::Search event);
std::string_view specFilePrefix(Event::Module event);

// A hit type says nothing about whether a prefix exists. App::LinkOut yields GAHitType::Event
// although its prefix is empty, so callers have to check the prefix as well.
GAHitType gaHit(Event::App event);
GAHitType gaHit(Event::Screen event);
GAHitType gaHit(Event::User event);
GAHitType gaHit(Event::Media event);
GAHitType gaHit(Event::Search event);
GAHitType gaHit(Event::Module event);

// The enumerations live in analytics::Event and the overloads in analytics, so argument-dependent
// lookup doesn't find the overloads. Only those declared above this concept count: one added below
// it would be callable but would leave the concept false.
template <class E>
concept MappableParametersNamesSpec = requires(E e) {
    { specFilePrefix(e) } -> std::convertible_to<std::string_view>;
};
// Checks the family, not the single event, and wants exactly GAHitType as the result. The same
// declaration order applies: gaHit overloads have to stand above it.
template <class E>
concept GADirect = requires(E e) {
    { gaHit(e) } -> std::same_as<GAHitType>;
};

/// "view" / "interact" for module events; "interact" / "nudge" for subject-preference events.
std::string_view actionName(Event::Module event);
// Overloaded for two families only, so calling it with another event type fails to compile.
std::string_view actionName(Event::SubjectPreferences event);

/// The percentage of a percentage mark; -1 for the time-based marks.
double value(Event::MediaProgressAmount amount);

}  // namespace analytics
