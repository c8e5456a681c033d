#pragma once
// The tracker that talks to a collector: each send operation becomes one event of the tracker protocol (a
// structured "se" event or a self-describing "ue" event with its contexts), and its emitter POSTs the events as
// payload data (a list) to {collector}/com.snowplowanalytics.snowplow/tp2. An event goes at once when no POST of
// the tracker is under way; the events made while one is wait, in order, and go together in the next POST, at most
// `kMostEventsPerPost` a POST. Fire and forget: the answer is ignored and nothing is retried or kept on disk.
#include <cstddef>
#include <memory>
#include <string>

#include "json/Value.h"
#include "tracker/Tracker.h"

namespace tracker {

class CollectorTracker final : public Tracker {
public:
    static constexpr const char* kPath = "/com.snowplowanalytics.snowplow/tp2";
    static constexpr const char* kPayloadSchema = "iglu:com.snowplowanalytics.snowplow/payload_data/jsonschema/1-0-4";
    static constexpr const char* kUnstructSchema =
        "iglu:com.snowplowanalytics.snowplow/unstruct_event/jsonschema/1-0-0";
    static constexpr const char* kContextsSchema = "iglu:com.snowplowanalytics.snowplow/contexts/jsonschema/1-0-1";
    /// Our own events and contexts: "iglu:com.orvio.tracker/{name}/jsonschema/1-0-0".
    static std::string schema(const std::string& name);
    /// The platform sent with every event ("p").
    static constexpr const char* kPlatform = "tv";
    /// The tracker version sent with every event ("tv").
    static constexpr const char* kVersion = "orvio-tracker-cpp-1.0.0";
    /// The most events one POST carries. A seek burst makes hundreds of events in a moment: in batches they take a
    /// few POSTs (and one of the session's places at a time) instead of one each. An event with its contexts is
    /// about 1.5 KB, so a POST stays under about 40 KB: far below what a collector takes in one body, and what a
    /// POST that fails loses stays small.
    static constexpr std::size_t kMostEventsPerPost = 25;

    struct Settings {
        std::string collectorUrl;  // scheme and host (and path), no trailing "/"
        std::string appId;
        bool base64Encoded = false;
        std::string trackerNamespace;
        std::shared_ptr<net::Session> session;  // null: `ownSession()`
    };

    /// The trackers' own session, made on first use: their POSTs never wait behind the app's own requests at a
    /// host's limit of exchanges, nor hold them up.
    static std::shared_ptr<net::Session> ownSession();

    explicit CollectorTracker(Settings settings);

    std::optional<std::string> sessionUserId() const override { return sessionId_; }

    void trackEventForCategory(Text category, Text action, Text label, Text property, double value,
                               std::optional<LinkReferrer> linkReferrer,
                               std::optional<CollectionContext> collectionContext,
                               std::optional<RenderContext> renderContext, CommonArguments common) override;
    void trackEventLabel(Text label, Text property, Text action, CommonArguments common) override;
    void trackAppLaunch(AppLaunchSource source, Text contentId, CommonArguments common) override;
    void trackUnstructuredEvent(Text event, Text action) override;
    void trackViewEventWithReferrer(ContentType view, Text contentId, ContentSource contentSource,
                                    std::optional<LinkReferrer> linkReferrer,
                                    std::optional<RenderContext> renderContext, CommonArguments common,
                                    std::optional<MediaMetadata> mediaMetadata,
                                    std::optional<TracksPreference> tracksPreference) override;
    void trackViewEventWithCustomSourceAndReferrer(ContentType view, Text contentId, Text customContentSource,
                                                   std::optional<LinkReferrer> linkReferrer,
                                                   std::optional<RenderContext> renderContext,
                                                   CommonArguments common) override;
    void trackViewEvent(ContentType view, Text contentId, ContentSource contentSource, CommonArguments common,
                        std::optional<MediaMetadata> mediaMetadata,
                        std::optional<TracksPreference> tracksPreference) override;
    void trackViewEventWithCustomSource(ContentType view, Text contentId, Text customContentSource,
                                        CommonArguments common, std::optional<MediaMetadata> mediaMetadata,
                                        std::optional<TracksPreference> tracksPreference) override;
    void trackViewEventWithCollection(ContentType view, Text contentId, ContentSource contentSource,
                                      std::optional<CollectionContext> collectionContext,
                                      CommonArguments common) override;
    void trackViewEventWithExperiments(ContentType view, Text contentId, ContentSource contentSource,
                                       std::optional<LinkReferrer> linkReferrer,
                                       std::optional<ProductExperiments> productExperiments) override;
    void trackMediaEvent(Text event, ContentType contentType, Text contentId, ContentSource contentSource, double value,
                         std::optional<LinkReferrer> linkReferrer, std::optional<RenderContext> renderContext,
                         CommonArguments common, std::optional<MediaMetadata> mediaMetadata,
                         std::optional<TracksPreference> tracksPreference,
                         std::optional<MediaContext> mediaContext) override;
    void trackSharedEvent(ContentType contentType, Text context, Text value, Text sharedTo, ContentSource contentSource,
                          CommonArguments common) override;
    void trackSharedEvent(ContentType contentType, Text context, Text sharedTo, ContentSource contentSource,
                          CommonArguments common) override;
    void trackPingEvent(ContentType contentType, Text contentId, ContentSource contentSource, Text value,
                        std::optional<LinkReferrer> linkReferrer, CommonArguments common) override;
    void trackExperimentEvent(Text variantId, Text experimentId, Text value, Text accountId, AccountType accountType,
                              std::optional<SubprofileInfo> subprofile, ConsentStatus consentStatus) override;

    struct Event;
    class Emitter;

private:
    /// Fills the fields every event carries and hands the event to the emitter.
    void send(Event event) const;

    Settings settings_;
    std::string sessionId_;
    std::shared_ptr<Emitter> emitter_;
};

}  // namespace tracker
