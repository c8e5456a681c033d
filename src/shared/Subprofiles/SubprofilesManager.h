#pragma once
// The linked account's viewing profiles and the profile watching now (`shared()`): the cached profile list with
// its 5-second write-read window, the active profile and its parental channel ids, loading the list and the
// avatars (creating an empty account's first profile), create, update and delete, and the analytics user
// context of every event.
//
// Threads. Every write of the manager's state (the cached list and its time, the active profile with its
// parental ids, the change mark) happens on the main queue, in the order the operations state: user-data and
// catalogue answers arrive on networking threads, so the success steps of load, create, update and delete hop
// to the main queue, do their writes there and then deliver to the caller on the main queue (the failures of
// these operations are delivered there too). The unlink observer runs on the posting thread and hops to the main
// queue for its steps. Callers assign the active profile on the main queue. Screens read on the main queue; a
// mutex held only while a field is copied makes reads from other threads (the active uid read by the user-data
// layer, an analytics context built elsewhere) safe as well. The completion forms (update, delete, play
// eligibility) always complete in a later main-queue task, early outcomes included (the refusal to delete the
// main profile, an update with nothing pending or without a stored profile). Exceptions: a cached list is delivered
// at subscription, an avatar load whose request cannot be built fails at once, and `loadAvatars(completionHandler)`
// calls its handler on the loader's thread.
//
// Every assignment of the active profile recomputes the parental channel ids at once and then, always in a later
// main-queue task, resets the user-data user and posts "ActiveSubprofileChanged", or "ReassignedActiveSubprofile"
// when the same profile (same uid and channel filter, or none after none) is active again. Notification objects
// are `restkit::Subprofile` (an empty `std::any` for none).
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "analytics/Core/Bus/AnalyticsEmitter.h"
#include "analytics/Core/Context/UserConsent.h"
#include "analytics/Core/Context/UserDetails.h"
#include "analytics/Core/ModuleEvents/ModuleEventContext.h"
#include "core/Result.h"
#include "foundation/Date.h"
#include "foundation/NotificationCenter.h"
#include "rest-kit/Core/Resource.h"
#include "rest-kit/kolvo/Dataset/Subprofile.h"
#include "rest-kit/kolvo/KolvoError.h"
#include "rest-kit/mirel/MIRELSegmentsModel.h"
#include "rest-kit/orvio/Image/Image.h"
#include "rx/Publisher.h"
#include "shared/Config/GigyaUserContextProvider.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Routing/JEXLink.h"
#include "shared/Routing/JEXScreenTypeResolver.h"
#include "shared/Subprofiles/JEXParentalFilterChannelIdProvider.h"
#include "shared/Subprofiles/SubprofilesError.h"
#include "shared/UserData/UserDataWrites.h"

namespace orvio {

class EditedSubprofile;

/// The active profile with its audience segments, as the profile picker sets it (it passes no segments). Equal
/// when the profiles are (by uid); segments take no part.
struct SubprofileUserWithSegment {
    std::optional<restkit::MIRELSegmentsModel> segments;
    restkit::Subprofile subprofile;

    friend bool operator==(const SubprofileUserWithSegment& a, const SubprofileUserWithSegment& b) {
        return a.subprofile == b.subprofile;
    }
};

/// Where the profile picker sets the active profile.
class SegmentedSubprofileProviderProtocol {
public:
    virtual ~SegmentedSubprofileProviderProtocol() = default;
    virtual std::optional<SubprofileUserWithSegment> activeSubprofileWithSegment() const = 0;
    virtual void setActiveSubprofileWithSegment(std::optional<SubprofileUserWithSegment> value) = 0;
};

class SubprofilesManager final : public JEXParentalFilterChannelIdProvider,
                                 public SegmentedSubprofileProviderProtocol,
                                 public std::enable_shared_from_this<SubprofilesManager> {
public:
    /// Posted after an assignment of the active profile that changed it (or its channel filter).
    static constexpr const char* activeSubprofileChangedNotification = "ActiveSubprofileChanged";
    /// Posted after an assignment of the same profile with the same channel filter, or of none after none.
    static constexpr const char* reassignedActiveSubprofileNotification = "ReassignedActiveSubprofile";
    /// Posted by `updateSubprofile` when the updated profile is the active one; object: the active profile.
    static constexpr const char* editedActiveSubprofileNotification = "EditedActiveSubprofile";
    /// Observed: the device was unlinked.
    static constexpr const char* linkAccountStateUnLinkedNotification = "LinkAccountStateUnLinked";

    /// How long after the cache was written a family list may be served from it, in seconds.
    static constexpr double kolvoWriteReadInterval = 5.0;

    using Profiles = std::vector<restkit::Subprofile>;
    using Images = std::vector<restkit::Image>;
    using AvatarsResource = restkit::Resource<Images>;
    /// Builds the avatars request; none when it cannot be built.
    using AvatarsResourceFactory = std::function<std::optional<AvatarsResource>()>;
    using AvatarsCompletion = std::function<void(const core::Result<Images, SubprofilesError>&)>;
    using UpdateCompletion = std::function<void(const core::Result<restkit::Subprofile, restkit::KolvoError>&)>;
    using DeleteCompletion = std::function<void(const core::Result<core::Void, SubprofilesError>&)>;

    /// The message of the failure an update gets for a record that has no stored profile.
    static constexpr const char* noStoredSubprofileMessage = "The edited subprofile has no stored subprofile to update";

    /// The app environment's manager (shared/Environment/AppEnvironment.h), whose active profile is also the
    /// active uid read below it (shared/Config/ActiveSubprofile.h).
    static std::shared_ptr<SubprofilesManager> shared();
    /// Where the app environment installs the manager shared() answers, and only it; answers the one it replaces.
    static std::shared_ptr<SubprofilesManager> installShared(std::shared_ptr<SubprofilesManager> manager);
    /// A manager over the given linked-account provider (may be null: no linked account) and configuration
    /// (null: the shared one), posting on and observing the unlink notification of `notificationCenter` (null: the
    /// default centre) and emitting its events through `emitter` (the environment's, where the app builds it).
    /// An empty `avatarsResource` is the catalogue's avatars endpoint over an OrvioAPIContext of the configuration.
    /// Its writes (create, update, delete) are counted in `writes` (null: a registry of its own), the app's one
    /// registry of the user-data writes under way.
    static std::shared_ptr<SubprofilesManager> make(
        std::shared_ptr<const GigyaUserContextProvider> gigyaUserContextProvider, std::shared_ptr<JEXConfig> jexConfig,
        AvatarsResourceFactory avatarsResource, std::shared_ptr<foundation::NotificationCenter> notificationCenter,
        analytics::AnalyticsEmitter emitter, std::shared_ptr<UserDataWrites> writes = nullptr);

    // MARK: State

    std::optional<restkit::Subprofile> activeSubprofile() const;
    /// Main queue. See the threads note above for the side effects.
    void setActiveSubprofile(std::optional<restkit::Subprofile> subprofile);
    std::optional<SubprofileUserWithSegment> activeSubprofileWithSegment() const override;
    /// Main queue. Also assigns the active profile (none for none), with its side effects.
    void setActiveSubprofileWithSegment(std::optional<SubprofileUserWithSegment> value) override;

    std::optional<bool> isActiveSubprofileChild() const override;
    std::optional<std::vector<std::string>> parentalFilterChannelIds() const override;
    /// Set by create, update and delete; cleared by each successful load.
    bool subprofileListHasChangedSinceLastLoad() const;
    /// True for no cache and for an empty cached list.
    bool cachedSubprofilesIsEmpty() const;
    /// The cached list as last loaded or written (read-only view for diagnostics and tests).
    std::optional<Profiles> cachedSubprofiles() const;
    /// When the cached list was last set to a list; none while there is no list.
    std::optional<foundation::Date> lastCachedSubprofilesUpdate() const;
    const std::shared_ptr<JEXConfig>& jexConfig() const { return jexConfig_; }

    // MARK: Loading

    /// What a load asks the user-data service for: the profiles' private data, the family's data.
    struct LoadOptions {
        bool includePrivateData = false;
        bool includeFamilyData = true;
    };
    /// The account's profiles in creation order. Decided when called: with `includeFamilyData`, no change since
    /// the last load and a cache written less than 5 seconds ago, the cached list (at subscription, nothing
    /// requested). Otherwise the user-data service is asked for `preferredUid` (the linked account when none);
    /// an account without profile data gets its first profile made. On the main queue the list is then cached
    /// (family loads only) and the change mark cleared, and the list is delivered there.
    rx::Publisher<Profiles, SubprofilesError> loadSubprofiles(const std::optional<std::string>& preferredUid,
                                                              LoadOptions options);
    /// The same with the family's data and without private data.
    rx::Publisher<Profiles, SubprofilesError> loadSubprofiles(const std::optional<std::string>& preferredUid) {
        return loadSubprofiles(preferredUid, LoadOptions{});
    }
    /// The catalogue's avatars; a failed load is `avatarsUnavailable` with the platform error.
    rx::Publisher<Images, SubprofilesError> loadAvatars();
    /// The same with a handler, called once: on the loader's thread with the images or `avatarsUnavailable` with
    /// the loader's error, or at once with `unknown("Unable to initialize avatar loader")` when no request can
    /// be built.
    void loadAvatars(AvatarsCompletion completionHandler);

    /// The first image of the kind asked for (child avatars are those tagged with a child channel) whose id is a
    /// whole number used neither by a cached profile nor in `excludedAvatarIds`; none when no image qualifies.
    std::optional<restkit::Image> getNextAvailableAvatar(const Images& fromList, bool forChildSubprofile = false,
                                                         const std::vector<std::int64_t>& excludedAvatarIds = {}) const;
    /// Tagged with the Wumbly or the Bexil channel id (exact text).
    static bool isChildAvatar(const restkit::Image& image);
    /// By creation date, stable: a profile goes before another only when both have dates and its own is earlier.
    static Profiles sorted(Profiles profiles);

    // MARK: Create, update, delete

    struct NewSubprofile {
        std::string displayName;
        bool isChild = false;
        std::optional<std::int64_t> birthYear = std::nullopt;
        std::optional<std::string> channelFilter = std::nullopt;
        std::optional<std::int64_t> avatarId = std::nullopt;
        /// Stored under "avatar".
        std::optional<std::string> avatarURL = std::nullopt;
        std::optional<std::string> avatarAccessibilityText = std::nullopt;
        /// Make the new profile the active one.
        bool autoSelect = true;
    };
    /// The dataset sent for a new profile: "displayName" and "isChild" always, the other keys only when given.
    static restkit::Dataset creationDataset(const NewSubprofile& subprofile);
    /// Creates the profile for the linked account. On the main queue, when it is created: it becomes active
    /// (with `autoSelect`), is appended to the cache, the creation event is emitted and the change mark set; then
    /// it is delivered. A user-data failure arrives as `kolvoError`; nothing changes.
    rx::Publisher<restkit::Subprofile, SubprofilesError> createSubprofile(NewSubprofile subprofile);
    /// Saves the record's pending changes. Nothing pending: success with the stored profile, sending nothing. No
    /// stored profile: `KolvoError::unknown(noStoredSubprofileMessage)`, sending nothing. Otherwise, on the main queue
    /// once saved: the cache entry is replaced, an active profile of that uid is replaced (then
    /// "EditedActiveSubprofile" is posted), the change mark set, the modification event emitted, and the handler
    /// called. A user-data failure reaches the handler unchanged (main queue); nothing changes.
    void updateSubprofile(const EditedSubprofile& editedSubprofile, UpdateCompletion completionHandler);
    /// Deletes the profile (its history and watchlist first). The main profile is refused with
    /// `mainSubprofileNotDeletable`, sending nothing. On the main queue once deleted: it leaves the cache, the deletion
    /// event is emitted, an active profile of that uid becomes none, the change mark is set, and the handler is called.
    void deleteSubprofile(const restkit::Subprofile& subprofile, DeleteCompletion completionHandler);
    /// Whether the profile's uid is the linked account's UID.
    bool isMainSubprofile(const restkit::Subprofile& subprofile) const;

    // MARK: Play eligibility

    /// Whether the active profile may open the link (see shared/Subprofiles/PlayEligibility.h): adults at once,
    /// child profiles (and no profile) by the link's channel or the catalogue tags of its episode or show. The
    /// link is resolved with the shared configuration's resolver, remapping allowed; the completion is called
    /// once, in a later main-queue task.
    void eligibleToPlay(const JEXLink& link, std::function<void(bool)> completion) const;

    // MARK: Analytics

    /// Disable tracking without granted consent; guest when not logged in or without an account UID; otherwise
    /// tracking allowed with the account, its cached profiles and the profile watching (the active one, else the
    /// cached main profile). Recomputed on every read.
    analytics::UserConsent userConsent() const;
    /// The linked account's type; "JEX_Standard" when absent or unknown.
    analytics::AccountDetails::AccountType analyticsAccountTYpe() const;
    analytics::ContextDict addUserAnalyticContext(analytics::ContextDict analyticsContext) const;

    struct Key {
        explicit Key() = default;
    };
    SubprofilesManager(Key, std::shared_ptr<const GigyaUserContextProvider> gigyaUserContextProvider,
                       std::shared_ptr<JEXConfig> jexConfig, AvatarsResourceFactory avatarsResource,
                       std::shared_ptr<foundation::NotificationCenter> notificationCenter,
                       analytics::AnalyticsEmitter emitter, std::shared_ptr<UserDataWrites> writes);

    /// The registry its writes are counted in, from the call until their completion has run.
    const std::shared_ptr<UserDataWrites>& writes() const { return writes_; }

private:
    void setupObservers();
    /// Main queue.
    void setCachedSubprofiles(std::optional<Profiles> profiles);
    void setListChanged(bool changed);
    std::optional<restkit::Subprofile> activeSubprofileLocked() const;

    rx::Publisher<restkit::Subprofile, SubprofilesError> loadAvatarThenCreateProfile(std::string accountDisplayName);
    rx::Publisher<Profiles, SubprofilesError> handleLoadFailure(const restkit::KolvoError& error);

    void addSubprofileToCache(const restkit::Subprofile& subprofile);
    void updateSubprofileInCache(const restkit::Subprofile& updatedSubprofile);
    void removeSubprofileFromCache(const restkit::Subprofile& removedSubprofile);

    analytics::UserConsent consent(bool mainProfileFallback) const;
    void emitSubprofileModuleEvent(const restkit::Subprofile& subprofile, const char* action, const char* title,
                                   const analytics::UserConsent& consent) const;
    void emitSubprofileCreationModuleEvent(const restkit::Subprofile& createdSubprofile) const;
    void emitSubprofileModificationModuleEvent(const restkit::Subprofile& modifiedSubprofile) const;
    void emitSubprofileDeletionModuleEvent(const restkit::Subprofile& deletedSubprofile) const;

    std::shared_ptr<const GigyaUserContextProvider> gigyaUserContextProvider_;
    std::shared_ptr<JEXConfig> jexConfig_;
    AvatarsResourceFactory avatarsResource_;
    /// Where the profile notifications go and the unlink notification comes from.
    std::shared_ptr<foundation::NotificationCenter> center_;
    /// Where the profile module events go.
    analytics::AnalyticsEmitter emitter_;
    /// Where its writes are counted while under way.
    std::shared_ptr<UserDataWrites> writes_;
    /// Links are resolved over the shared configuration, not the manager's own.
    JEXScreenTypeResolver screenTypeResolver_;

    mutable std::mutex mutex_;
    std::optional<Profiles> cachedSubprofiles_;
    std::optional<foundation::Date> lastCachedSubprofilesUpdate_;
    std::optional<std::vector<std::string>> parentalFilterChannelIds_;
    std::optional<SubprofileUserWithSegment> activeSubprofileWithSegment_;
    std::optional<restkit::Subprofile> activeSubprofile_;
    bool subprofileListHasChangedSinceLastLoad_ = false;

    foundation::NotificationObserver unlinkObserver_;  // last: released first
};

}  // namespace orvio
