#pragma once
// Answers the Snowplow reporter's questions about an event's context dictionary: each operation reads a few
// entries under fixed keys, takes an entry only when it has the expected type (anything else counts as absent)
// and gives the tracker's arguments, or nothing, or a fixed fallback. No state; never fails.
//
//   SnowPlowContextMapper mapper;
//   auto [source, info] = mapper.launchDetails(context);    // (3, "orvio://show/1") for a deep-link launch
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "analytics/Core/Context/ContextValue.h"
#include "analytics/Core/Events/Event.h"
#include "analytics/Core/MediaEvents/MediaEventContext.h"
#include "tracker/Contexts.h"

namespace analytics {

/// The Snowplow names of media events (the text is what the tracker receives).
namespace SnowplowEvent {
enum class Media {
    play,
    preroll,
    ping,
    stop,
    complete,
    watch,
    listen,
    add,
    remove,
    progress,
    progressPercentage,
    share
};
}  // namespace SnowplowEvent

}  // namespace analytics

template <>
struct core::RawValues<analytics::SnowplowEvent::Media> {
    using M = analytics::SnowplowEvent::Media;
    static constexpr RawTable<M, 12> table{{
        {M::play, "play", "play"},
        {M::preroll, "preroll", "preroll"},
        {M::ping, "ping", "ping"},
        {M::stop, "stop", "stop"},
        {M::complete, "complete", "complete"},
        {M::watch, "watch", "watch"},
        {M::listen, "listen", "listen"},
        {M::add, "add", "add"},
        {M::remove, "remove", "remove"},
        {M::progress, "progress", "progress"},
        {M::progressPercentage, "progressPercentage", "progressPercentage"},
        {M::share, "share", "share"},
    }};
};

namespace analytics {

/// A screen's content source: a tracker code, or a custom text sent as it is.
struct SnowplowContentSource {
    struct Predefined {
        tracker::ContentSource code;
        friend bool operator==(const Predefined&, const Predefined&) = default;
    };
    struct Custom {
        std::string text;
        friend bool operator==(const Custom&, const Custom&) = default;
    };
    std::variant<Predefined, Custom> value;
    friend bool operator==(const SnowplowContentSource&, const SnowplowContentSource&) = default;
};

/// A shown collection as the tracker takes it.
class SnowPlowCollectionEventContext {
public:
    SnowPlowCollectionEventContext(std::string contentId, tracker::ContentSource contentSource,
                                   tracker::CollectionContext collectionContext,
                                   std::optional<tracker::LinkReferrer> linkReferer)
        : contentId_(std::move(contentId)),
          contentSource_(contentSource),
          collectionContext_(std::move(collectionContext)),
          linkReferer_(std::move(linkReferer)) {}

    const std::string& contentId() const { return contentId_; }
    tracker::ContentSource contentSource() const { return contentSource_; }
    const tracker::CollectionContext& collectionContext() const { return collectionContext_; }
    /// Present only when the collection was launched from somewhere.
    const std::optional<tracker::LinkReferrer>& linkReferer() const { return linkReferer_; }

private:
    std::string contentId_;
    tracker::ContentSource contentSource_;
    tracker::CollectionContext collectionContext_;
    std::optional<tracker::LinkReferrer> linkReferer_;
};

struct SnowplowLaunchDetails {
    tracker::AppLaunchSource source = 0;
    std::string info;
    friend bool operator==(const SnowplowLaunchDetails&, const SnowplowLaunchDetails&) = default;
};

struct SnowplowScreenItem {
    std::string name;
    std::string itemName;
    friend bool operator==(const SnowplowScreenItem&, const SnowplowScreenItem&) = default;
};

struct SnowplowMediaDetails {
    tracker::ContentType type = 0;
    std::string id;
    tracker::ContentSource source = 0;
    double value = 0;
    friend bool operator==(const SnowplowMediaDetails&, const SnowplowMediaDetails&) = default;
};

struct SnowplowArticleInfo {
    std::string id;
    std::optional<tracker::LinkReferrer> linkReferrer;
};

class SnowPlowContextMapper {
public:
    // Plain readers: the value under one key, unchanged.
    std::optional<std::string> moduleLabel(const ContextDict& context) const;
    std::optional<std::string> moduleProperty(const ContextDict& context) const;
    std::optional<std::string> moduleCategory(const ContextDict& context) const;
    std::optional<std::string> moduleAction(const ContextDict& context) const;
    std::optional<double> moduleValue(const ContextDict& context) const;
    std::optional<std::string> searchLabel(const ContextDict& context) const;
    std::optional<std::string> searchProperty(const ContextDict& context) const;
    std::optional<std::string> userEventValue(const ContextDict& context) const;
    std::optional<std::string> ueLabel(const ContextDict& context) const;
    std::optional<std::string> ueAction(const ContextDict& context) const;
    std::optional<std::string> userId(const ContextDict& context) const;
    std::optional<double> totalMediaDuration(const ContextDict& context) const;
    std::optional<StreamType> mediaStreamType(const ContextDict& context) const;
    /// Empty text when there is no share record.
    std::string mediaShareInfo(const ContextDict& context) const;
    std::string articleShareInfo(const ContextDict& context) const;
    std::string liveBlogId(const ContextDict& context) const;
    std::string liveBlogMinute(const ContextDict& context) const;
    std::string experimentId(const ContextDict& context) const;
    std::string variantId(const ContextDict& context) const;

    /// Source 0 and info "appIconTapped" (with a diagnostic) when either entry is missing.
    SnowplowLaunchDetails launchDetails(const ContextDict& context) const;
    /// "__" (with a diagnostic) when missing.
    std::string screenName(const ContextDict& context) const;
    /// ("__", "__") (with a diagnostic) when either is missing.
    SnowplowScreenItem screenItemDetails(const ContextDict& context) const;
    /// Predefined 17 when the screen has no content source.
    SnowplowContentSource contentSource(const ContextDict& context) const;
    /// "reconsent" for the re-consent events, else the event value, `missingUserEventValue` without one.
    std::string category(std::optional<Event::User> event, const ContextDict& context) const;
    /// What stands for a user event's value where the context has none.
    static constexpr std::string_view missingUserEventValue = "app";
    std::optional<std::string> userElementProperty(std::optional<Event::User> event, const ContextDict& context) const;
    std::string userAction(Event::User event) const;
    std::optional<SnowplowMediaDetails> mediaPlayDetails(SnowplowEvent::Media snowplowMediaEvent,
                                                         const ContextDict& context) const;
    std::optional<double> elapsedSeconds(const ContextDict& context) const;
    bool isPlaybackItemPreroll(const ContextDict& context) const;
    std::optional<SnowplowArticleInfo> articleInfo(const ContextDict& context) const;
    std::optional<tracker::RenderContext> renderContext(const ContextDict& context) const;
    std::optional<tracker::LinkReferrer> linkReferrer(const ContextDict& context) const;
    tracker::ConsentStatus consentStatus(const ContextDict& context) const;
    std::optional<tracker::AccountType> accountType(const ContextDict& context) const;
    std::optional<tracker::SubprofileInfo> subprofileInfo(const ContextDict& context) const;
    /// Absent (never an empty list) without experiments.
    std::optional<tracker::ProductExperiments> generateExperimentContexts(const ContextDict& context) const;
    std::optional<tracker::MediaMetadata> mediaMetaDataForEvent(const ContextDict& context) const;
    std::optional<tracker::TracksPreference> userTracksPreference(const ContextDict& context) const;
    std::optional<tracker::MediaContext> mediaContextInfo(const ContextDict& context) const;
    std::optional<SnowPlowCollectionEventContext> collectionEventContext(const ContextDict& context) const;

    /// The five common arguments of most tracker operations (unknown account type when there is none).
    tracker::CommonArguments commonArguments(const ContextDict& context) const;
};

/// A broken caller contract: one line on standard error; processing goes on with the fallback.
void analyticsDiagnostic(std::string_view message);

}  // namespace analytics
