/*
 * Declares a Tracker implementation that keeps calls in memory instead of sending them, so a test
 * can run code against it and then compare what arrived. The overrides all feed one private list
 * through record, and tests read it back as copies through calls. A single mutex guards that list,
 * so recording and reading may happen on different threads.
 */
#pragma once
// A tracker for tests: every send operation is recorded as its name and copies of all its arguments, in call order,
// as values that compare with ==. The common arguments are spread into their five places, as passed.
//
//     auto fake = tracker::FakeTracker::make();
//     reporter.report(...);   // calls fake->trackAppLaunch(tracker::launch::icon, "home", common)
//     EXPECT_EQ(fake->calls(), (std::vector<tracker::FakeTracker::Call>{
//         {"trackAppLaunch", {tracker::launch::icon, std::string("home"), ...}}}));
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "tracker/Tracker.h"

namespace tracker {

// Argument keeps codes of every kind as the same std::uint32_t, so equality sees the number and
// position but not which code type was meant. When writing expected values, an int such as 2 does
// not convert to Argument; use 2u for a code and 2.0 for a double.
class FakeTracker final : public Tracker {
public:
    /// Nil is `std::monostate`; texts, doubles and codes (std::uint32_t) are themselves; records are copies.
    using Argument =
        std::variant<std::monostate, std::string, double, std::uint32_t, LinkReferrer, RenderContext, CollectionContext,
                     SubprofileInfo, MediaMetadata, TracksPreference, MediaContext, ProductExperiments>;
    // Equality needs the same name, the same number of arguments and equal values at each
    // position, with records compared field by field. Doubles compare exactly, so a call holding
    // NaN equals nothing, not even its own copy.
    struct Call {
        std::string operation;  // "trackMediaEvent", "trackSharedEvent", …
        std::vector<Argument> arguments;
        friend bool operator==(const Call&, const Call&) = default;
    };

    static std::shared_ptr<FakeTracker> make();
    // Public because make builds the object through std::make_shared, which needs an accessible
    // constructor. Each instance draws its own session id.
    FakeTracker();

    std::vector<Call> calls() const;
    // Locks separately from calls, so another thread may record between the two. For a count that
    // matches the contents, take one calls() snapshot and use its size.
    std::size_t callCount() const;
    void clear();

    // Always set, and the same for the whole life of the instance; compare against this value,
    // since it is random for each fake.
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

private:
    // The one place that appends to calls_. It takes the mutex itself, and std::mutex is not
    // recursive, so it must not be called with the lock held.
    void record(std::string operation, std::vector<Argument> arguments);

    std::string sessionId_;
    // Guards calls_ only. Mutable so that the const readers can lock it.
    mutable std::mutex mutex_;
    // Grows with each recorded call until clear, oldest first.
    std::vector<Call> calls_;
};

/// Readable failure messages in tests.
std::ostream& operator<<(std::ostream& out, const FakeTracker::Call& call);

}  // namespace tracker
