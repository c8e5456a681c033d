#pragma once
// The Firebase back end of the event listener: turns bus events into Firebase Analytics events and, for the
// app, screen, module, search, user and media families, into direct Google Analytics hits as well. Progress
// ticks and percentage milestones of a playback are reported once each (the reporter's own ProgressCache,
// emptied at every "Media.Played" and at "SDK.Media.Progress.Cache").
//
// The listener calls `report` one event at a time on its serial queue; the reporter takes no lock. Every
// accepted context is recorded in the last-context holder under the Firebase slot, and the name and parameters
// of what was sent last beside it.
//
//   auto reporter = std::make_shared<FirebaseReporter>("UA-1", GADirectSupportedApps::Orvio, ignorable, false);
//   listener.register(reporter);   // after Tealium and Snowplow
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/Core/Bus/Reporter.h"
#include "analytics/Core/MediaEvents/ProgressCache.h"
#include "analytics/GA/FirebaseContextMapper.h"
#include "analytics/GA/GAMapper.h"
#include "analytics/GA/GAReporter.h"

namespace analytics {

class FirebaseReporter final : public Reporter {
public:
    using ReservedGA360EventNames = ReservedGA360EventName;
    static constexpr std::string_view AnalyticsParameterSource = analytics::AnalyticsParameterSource;
    static constexpr std::string_view AnalyticsParameterMedium = analytics::AnalyticsParameterMedium;
    static constexpr std::string_view AnalyticsParameterCampaign = analytics::AnalyticsParameterCampaign;
    /// The parameter key of the screen name of screen-view and search events.
    static constexpr std::string_view screenNameKey = "screenname";

    struct Options {
        /// The default Firebase app is configured from the main bundle's "GoogleService-Info.plist" once, here.
        bool useDefaultConfig = false;
        bool appCampaignEventsEnabled = false;
    };
    FirebaseReporter(std::string trackingId, GADirectSupportedApps app, std::vector<std::string> ignorableScreenTypes,
                     Options options, const GADevice& device = GADevice::current());

    void report(std::string_view event, const ContextDict& context) override;
    /// Every name is handled.
    bool valid(std::string_view) const override { return true; }

    /// The union of both; on a key present in both, `first` wins.
    static ParameterDict merge(const ParameterDict& first, const ParameterDict& second);

    const ProgressCache& progressCache() const { return progressCache_; }

private:
    void handleAppEvent(std::string_view name, const ContextDict& context);
    void handleScreenEvent(std::string_view name, const ContextDict& context);
    void handleUserEvent(std::string_view name, const ContextDict& context);
    void handleMediaEvent(std::string_view name, const ContextDict& context);
    void handleArticleEvent(std::string_view name, const ContextDict& context);
    void handleStatusEvent(std::string_view name, const ContextDict& context);
    void handleSearchEvent(std::string_view name, const ContextDict& context);
    void handleModuleEvent(std::string_view name, const ContextDict& context);
    void handleSDKCacheControl(std::string_view name);
    void handleSubjectPreferences(std::string_view name, const ContextDict& context);

    void reportMediaPlayed(const ContextDict& context);
    void reportMediaProgress(const ContextDict& context);
    void handleProgressEvent(const ContextDict& context);
    void handleProgressPercent(const ContextDict& context);
    ParameterDict mediaEventMetadata(const ContextDict& context) const;
    ParameterDict screenEventMetadata(const ContextDict& context) const;
    void reportUserEvent(const std::string& reportedName, Event::User event, const ParameterDict& parameters);
    void reportAppLaunch(const ContextDict& context);
    void reportUnstructuredEvent(const ContextDict& context);

    void record(const std::string& name, const ParameterDict& parameters) const;

    ProgressCache progressCache_;
    FirebaseContextMapper mapper_;
    bool appCampaignEventsEnabled_;
    GAReporter ga_;
    GAMapper gaParameterMapper_;
};

}  // namespace analytics
