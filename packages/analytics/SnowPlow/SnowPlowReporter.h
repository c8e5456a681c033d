#pragma once
// The Snowplow back end of the analytics bus: maps each event to at most one call on the event tracker, keeps a
// debug record of screen views and media events in the last-context holder, and thins playback progress out to
// one send per tick or percentage per playback. Called one event at a time on the listener's queue.
//
//   auto reporter = std::make_shared<analytics::SnowPlowReporter>(tracker::Tracker::make(host, appId, false, "DEBUG"));
//   listener.register(reporter);   // after the Tealium reporter, before the Firebase one
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "analytics/Core/Bus/Reporter.h"
#include "analytics/Core/MediaEvents/ProgressCache.h"
#include "analytics/SnowPlow/SnowPlowContextMapper.h"
#include "tracker/Tracker.h"

namespace analytics {

/// An identifier, or why there is none.
struct SnowPlowIdResult {
    struct Id {
        std::string value;
        friend bool operator==(const Id&, const Id&) = default;
    };
    struct Error {
        std::string reason;
        friend bool operator==(const Error&, const Error&) = default;
    };
    std::variant<Id, Error> value;
    friend bool operator==(const SnowPlowIdResult&, const SnowPlowIdResult&) = default;
};

class SnowPlowReporter final : public Reporter {
public:
    /// The collector host the application's tracker posts to (no scheme, no path).
    static constexpr std::string_view defaultCollectorHost = "collector.orvio.example";
    static constexpr std::string_view trackerNamespace = "DEBUG";
    static constexpr std::string_view noIdReason = "Was not able to retrieve an id from snowPlow JEXTracker";

    /// A reporter over a tracker made for `collectorHost` (application id `AppInfo::appID()`, plain payloads,
    /// namespace "DEBUG"); without a tracker when it cannot be made.
    static std::shared_ptr<SnowPlowReporter> make(std::string_view collectorHost = defaultCollectorHost);

    /// `tracker` may be null: then every event is still recorded, nothing is sent. `now` gives seconds since
    /// 1970 (the system clock when empty).
    explicit SnowPlowReporter(std::shared_ptr<tracker::Tracker> tracker, std::function<double()> now = {});

    void report(std::string_view event, const ContextDict& context) override;
    bool valid(std::string_view) const override { return true; }

    // User identifiers.
    static std::optional<std::string> userIdOrNil();
    static SnowPlowIdResult userId();
    SnowPlowIdResult sessionUserId() const;
    /// The session id, ".", and the time in whole milliseconds since 1970.
    SnowPlowIdResult sessionUserIdWithTS() const;

    const ProgressCache& progressCache() const { return progressCache_; }

private:
    void handleAppEvent(std::string_view name, const ContextDict& context);
    void handleScreenEvent(std::string_view name, const ContextDict& context);
    void handleMediaEvent(std::string_view name, const ContextDict& context);
    void handleUserEvent(std::string_view name, const ContextDict& context);
    void handleArticleEvent(std::string_view name, const ContextDict& context);
    void handleLiveBlogEvent(std::string_view name, const ContextDict& context);
    void handleCollectionEvent(std::string_view name, const ContextDict& context);
    void handleModuleEvent(std::string_view name, const ContextDict& context);
    void handleSearchEvent(std::string_view name, const ContextDict& context);
    void handleExperimentEvent(std::string_view name, const ContextDict& context);
    void handleSDKCacheControl(std::string_view name, const ContextDict& context);
    void handleSubjectPreferences(std::string_view name, const ContextDict& context);

    void reportScreenView(const ContextDict& context);
    void reportScreenItemTapped(const ContextDict& context);
    void reportCollectionView(const ContextDict& context);
    void reportAppLaunch(const ContextDict& context);
    void reportUnstructuredEvent(const ContextDict& context);

    void reportMediaEvent(SnowplowEvent::Media event, const ContextDict& context);
    void reportMediaShare(const ContextDict& context);
    void reportMediaProgress(const ContextDict& context);
    void handleProgressEvent(const ContextDict& context);
    void handleProgressPercentEvent(const ContextDict& context);

    void reportModuleLike(std::string category, std::string action, std::string label, std::string property,
                          const ContextDict& context);
    void reportArticleMedia(std::string_view name, const ContextDict& context);

    std::shared_ptr<tracker::Tracker> jexTracker_;
    SnowPlowContextMapper mapper_;
    ProgressCache progressCache_;
    std::function<double()> now_;
};

// Debug records (the flat text form of what was sent), kept in the last-context holder under Snowplow.

/// Drops the absent values and stores (event, parameters), replacing the previous record.
void reportToDebug(std::string_view event, const std::map<std::string, std::optional<std::string>>& parameters);
/// The multi-line description of a tracker link referrer / render context.
std::string testDescription(const tracker::LinkReferrer& referrer);
std::string testDescription(const tracker::RenderContext& context);
/// A double in its shortest form, a whole number keeping one decimal ("30.0").
std::string shortestDecimal(double value);

}  // namespace analytics
