#pragma once
// The event tracker: one send operation per kind of event, each with its argument list and no result. The real
// tracker (`Tracker::make`) turns every call into one event of the tracker protocol and posts it to the collector
// (the events made while a POST is under way together in the next), fire and forget; `FakeTracker` records the calls
// for tests. Operations may be called from any thread.
//
//     auto tracker = tracker::Tracker::make(settings.trackerCollectorUrl, appId, true, "orvio");
//     if (tracker) tracker->trackAppLaunch(tracker::launch::icon, "home", common);
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "net/Session.h"
#include "tracker/Contexts.h"

namespace tracker {

using Text = std::optional<std::string>;

class Tracker {
public:
    using UserIdProvider = std::function<std::optional<std::string>()>;

    virtual ~Tracker() = default;

    /// A tracker posting to `collectorHost` ("https://collector.example", a bare host means https); absent for an
    /// empty host. `base64Encoded` sends the event and context documents base64url-encoded ("ue_px", "cx") instead
    /// of as JSON texts ("ue_pr", "co"). Events go through `session`, or the trackers' own session when null.
    static std::shared_ptr<Tracker> make(const std::string& collectorHost, const std::string& appId, bool base64Encoded,
                                         const std::string& trackerNamespace,
                                         std::shared_ptr<net::Session> session = nullptr);

    // MARK: Identity

    /// Installs the class-level provider of the device's user id (start-up sets it to the vendor identifier).
    static void setUserIdProvider(UserIdProvider provider);
    static UserIdProvider userIdProvider();
    /// What the provider answers; absent without a provider.
    static std::optional<std::string> userUUID();
    /// One UUID per tracker, for its whole life.
    virtual std::optional<std::string> sessionUserId() const = 0;

    // MARK: Send operations

    virtual void trackEventForCategory(Text category, Text action, Text label, Text property, double value,
                                       std::optional<LinkReferrer> linkReferrer,
                                       std::optional<CollectionContext> collectionContext,
                                       std::optional<RenderContext> renderContext, CommonArguments common) = 0;
    virtual void trackEventLabel(Text label, Text property, Text action, CommonArguments common) = 0;
    virtual void trackAppLaunch(AppLaunchSource source, Text contentId, CommonArguments common) = 0;
    virtual void trackUnstructuredEvent(Text event, Text action) = 0;

    // The view-event family: `view` is the content type code of what was viewed.
    virtual void trackViewEventWithReferrer(ContentType view, Text contentId, ContentSource contentSource,
                                            std::optional<LinkReferrer> linkReferrer,
                                            std::optional<RenderContext> renderContext, CommonArguments common,
                                            std::optional<MediaMetadata> mediaMetadata,
                                            std::optional<TracksPreference> tracksPreference) = 0;
    virtual void trackViewEventWithCustomSourceAndReferrer(ContentType view, Text contentId, Text customContentSource,
                                                           std::optional<LinkReferrer> linkReferrer,
                                                           std::optional<RenderContext> renderContext,
                                                           CommonArguments common) = 0;
    virtual void trackViewEvent(ContentType view, Text contentId, ContentSource contentSource, CommonArguments common,
                                std::optional<MediaMetadata> mediaMetadata,
                                std::optional<TracksPreference> tracksPreference) = 0;
    virtual void trackViewEventWithCustomSource(ContentType view, Text contentId, Text customContentSource,
                                                CommonArguments common, std::optional<MediaMetadata> mediaMetadata,
                                                std::optional<TracksPreference> tracksPreference) = 0;
    virtual void trackViewEventWithCollection(ContentType view, Text contentId, ContentSource contentSource,
                                              std::optional<CollectionContext> collectionContext,
                                              CommonArguments common) = 0;
    virtual void trackViewEventWithExperiments(ContentType view, Text contentId, ContentSource contentSource,
                                               std::optional<LinkReferrer> linkReferrer,
                                               std::optional<ProductExperiments> productExperiments) = 0;

    virtual void trackMediaEvent(Text event, ContentType contentType, Text contentId, ContentSource contentSource,
                                 double value, std::optional<LinkReferrer> linkReferrer,
                                 std::optional<RenderContext> renderContext, CommonArguments common,
                                 std::optional<MediaMetadata> mediaMetadata,
                                 std::optional<TracksPreference> tracksPreference,
                                 std::optional<MediaContext> mediaContext) = 0;
    virtual void trackSharedEvent(ContentType contentType, Text context, Text value, Text sharedTo,
                                  ContentSource contentSource, CommonArguments common) = 0;
    virtual void trackSharedEvent(ContentType contentType, Text context, Text sharedTo, ContentSource contentSource,
                                  CommonArguments common) = 0;
    virtual void trackPingEvent(ContentType contentType, Text contentId, ContentSource contentSource, Text value,
                                std::optional<LinkReferrer> linkReferrer, CommonArguments common) = 0;
    virtual void trackExperimentEvent(Text variantId, Text experimentId, Text value, Text accountId,
                                      AccountType accountType, std::optional<SubprofileInfo> subprofile,
                                      ConsentStatus consentStatus) = 0;

protected:
    Tracker() = default;
};

}  // namespace tracker
