// The profile manager: state, construction, the active profile and the unlink observer; loading the list and the
// avatars; create, update and delete; play eligibility; the analytics user context and the profile module events.
#include "shared/Subprofiles/SubprofilesManager.h"

#include <algorithm>
#include <utility>

#include "core/InstalledSlot.h"
#include "dispatch/Clock.h"
#include "dispatch/Queue.h"
#include "foundation/Text.h"
#include "rest-kit/kolvo/Kolvo.h"
#include "rest-kit/orvio/Endpoints/EndpointTable.h"
#include "rest-kit/orvio/Image/Image.h"
#include "rx/Sources.h"
#include "shared/Config/ActiveSubprofile.h"
#include "shared/Config/ChannelIDs.h"
#include "shared/Networking/OrvioAPIContext.h"
#include "shared/Networking/OrvioKolvoContext.h"
#include "shared/Subprofiles/EditedSubprofile.h"
#include "shared/Subprofiles/PlayEligibility.h"

namespace orvio {

using analytics::AccountDetails;
using analytics::SubProfileUser;
using analytics::UserConsent;

namespace {

// Carried by the linked-account error when an account has no profiles yet and there is no name to
// give the first one.
constexpr const char* kNoDisplayNameMessage =
    "Need to create subprofile 0 but linked account display name is unavailable, suggesting that linkState is "
    ".notLinked";
// Shared by both forms of loadAvatars for a factory that returns no resource.
constexpr const char* kNoAvatarLoaderMessage = "Unable to initialize avatar loader";

/// Same profile for the active-profile notification: both none, or the same uid with the same channel filter.
bool sameActiveSubprofile(const std::optional<restkit::Subprofile>& a, const std::optional<restkit::Subprofile>& b) {
    // If only one side is present the profiles differ; two absent sides are the same. Past this
    // line both can be dereferenced.
    if (!a || !b) return !a && !b;
    return *a == *b && a->channelFilter() == b->channelFilter();
}

// With no profile the notification carries an empty `std::any`, so observers must test for a value
// before casting.
std::any notificationObject(const std::optional<restkit::Subprofile>& subprofile) {
    return subprofile ? std::any(*subprofile) : std::any();
}

}  // namespace

std::shared_ptr<SubprofilesManager> SubprofilesManager::shared() {
    return core::InstalledSlot<SubprofilesManager>::get(
        "SubprofilesManager::shared(): none is installed: the app environment installs it "
        "(shared/Environment/AppEnvironment.h), at launch or in a test's fixture");
}

std::shared_ptr<SubprofilesManager> SubprofilesManager::installShared(std::shared_ptr<SubprofilesManager> manager) {
    return core::InstalledSlot<SubprofilesManager>::exchange(std::move(manager));
}

std::shared_ptr<SubprofilesManager> SubprofilesManager::make(
    std::shared_ptr<const GigyaUserContextProvider> gigyaUserContextProvider, std::shared_ptr<JEXConfig> jexConfig,
    AvatarsResourceFactory avatarsResource, std::shared_ptr<foundation::NotificationCenter> notificationCenter,
    analytics::AnalyticsEmitter emitter, std::shared_ptr<UserDataWrites> writes) {
    // Must come before the default avatar factory is built, because that lambda copies the pointer
    // as it stands at that moment.
    if (!jexConfig) jexConfig = JEXConfig::shared();
    if (!writes) writes = UserDataWrites::make();
    if (!avatarsResource) {
        // The lambda keeps its own reference to the configuration, so moving `jexConfig` into the
        // manager below leaves it intact. The endpoint is built anew on each call.
        avatarsResource = [config = jexConfig]() -> std::optional<AvatarsResource> {
            return restkit::Endpoint::avatars(OrvioAPIContext(std::nullopt, config));
        };
    }
    if (!notificationCenter) notificationCenter = foundation::NotificationCenter::defaultCenter();
    auto manager = std::make_shared<SubprofilesManager>(
        Key{}, std::move(gigyaUserContextProvider), std::move(jexConfig), std::move(avatarsResource),
        std::move(notificationCenter), std::move(emitter), std::move(writes));
    // Done after construction: the observer captures `weak_from_this()`, which is still empty
    // inside the constructor because no shared pointer owns the object yet.
    manager->setupObservers();
    return manager;
}

SubprofilesManager::SubprofilesManager(Key, std::shared_ptr<const GigyaUserContextProvider> gigyaUserContextProvider,
                                       std::shared_ptr<JEXConfig> jexConfig, AvatarsResourceFactory avatarsResource,
                                       std::shared_ptr<foundation::NotificationCenter> notificationCenter,
                                       analytics::AnalyticsEmitter emitter, std::shared_ptr<UserDataWrites> writes)
    : gigyaUserContextProvider_(std::move(gigyaUserContextProvider)),
      jexConfig_(std::move(jexConfig)),
      avatarsResource_(std::move(avatarsResource)),
      center_(std::move(notificationCenter)),
      emitter_(std::move(emitter)),
      writes_(writes ? std::move(writes) : UserDataWrites::make()) {}

// MARK: State

std::optional<restkit::Subprofile> SubprofilesManager::activeSubprofile() const {
    // The value is copied under the lock, so the caller's copy stays the same when another thread
    // switches the profile.
    std::lock_guard lock(mutex_);
    return activeSubprofile_;
}

// Reads the field without locking, so the caller must already hold `mutex_`.
std::optional<restkit::Subprofile> SubprofilesManager::activeSubprofileLocked() const {
    return activeSubprofile_;
}

void SubprofilesManager::setActiveSubprofile(std::optional<restkit::Subprofile> subprofile) {
    // The parental ids follow the new profile at once: only a child profile's valid child channels count.
    std::optional<std::vector<std::string>> ids;
    // The ids are worked out before the lock is taken and before `subprofile` is moved from. For
    // an adult profile or none they stay absent.
    if (subprofile && subprofile->isChild()) {
        ids = validatedChanneldIds(subprofile->channelFilter(), jexConfig_->childChannelIds());
    }
    std::optional<restkit::Subprofile> old;
    {
        // The profile and its channel ids are replaced under one lock, so no reader can find the
        // new profile stored while the old ids are still in place.
        std::lock_guard lock(mutex_);
        old = std::exchange(activeSubprofile_, std::move(subprofile));
        parentalFilterChannelIds_ = std::move(ids);
    }
    // Keeps its owner alive: the profile is already switched, so every switch is announced (and the user-data user
    // reset) even when the manager is released before the hop runs; it reads its centre and its profile there.
    dispatch::Queue::main().async([self = shared_from_this(), old = std::move(old)] {
        resetUserDataUser();
        // Read when the task runs, not when the switch was made. If A becomes B and then A again
        // before the main queue gets here, the first task compares A with A and posts the
        // reassigned notification, and the second compares A with B and posts the changed one.
        const auto current = self->activeSubprofile();
        const char* name = sameActiveSubprofile(current, old) ? reassignedActiveSubprofileNotification
                                                              : activeSubprofileChangedNotification;
        self->center_->post(name, notificationObject(current));
    });
}

std::optional<SubprofileUserWithSegment> SubprofilesManager::activeSubprofileWithSegment() const {
    std::lock_guard lock(mutex_);
    return activeSubprofileWithSegment_;
}

void SubprofilesManager::setActiveSubprofileWithSegment(std::optional<SubprofileUserWithSegment> value) {
    std::optional<restkit::Subprofile> subprofile;
    // The plain profile is copied out before `value` is moved into the field.
    if (value) subprofile = value->subprofile;
    {
        // The lock ends with this block because setActiveSubprofile takes the same mutex itself.
        // It also recomputes the channel ids and announces the switch, so the field must not be
        // written directly here.
        std::lock_guard lock(mutex_);
        activeSubprofileWithSegment_ = std::move(value);
    }
    setActiveSubprofile(std::move(subprofile));
}

// Three answers: none when no profile is active, otherwise whether the active one is a child's.
// Callers must not take none for false.
std::optional<bool> SubprofilesManager::isActiveSubprofileChild() const {
    std::lock_guard lock(mutex_);
    if (!activeSubprofile_) return std::nullopt;
    return activeSubprofile_->isChild();
}

// Absent unless a child profile is active; setActiveSubprofile replaces it at each switch.
std::optional<std::vector<std::string>> SubprofilesManager::parentalFilterChannelIds() const {
    std::lock_guard lock(mutex_);
    return parentalFilterChannelIds_;
}

// Set after a create, an update or a delete succeeds and cleared by a finished load. While it is
// set, loadSubprofiles does not answer from the cache.
bool SubprofilesManager::subprofileListHasChangedSinceLastLoad() const {
    std::lock_guard lock(mutex_);
    return subprofileListHasChangedSinceLastLoad_;
}

void SubprofilesManager::setListChanged(bool changed) {
    std::lock_guard lock(mutex_);
    subprofileListHasChangedSinceLastLoad_ = changed;
}

bool SubprofilesManager::cachedSubprofilesIsEmpty() const {
    std::lock_guard lock(mutex_);
    // A list that was not loaded and a list that is loaded but empty both count as empty;
    // cachedSubprofiles tells them apart.
    return !cachedSubprofiles_ || cachedSubprofiles_->empty();
}

std::optional<SubprofilesManager::Profiles> SubprofilesManager::cachedSubprofiles() const {
    std::lock_guard lock(mutex_);
    return cachedSubprofiles_;
}

std::optional<foundation::Date> SubprofilesManager::lastCachedSubprofilesUpdate() const {
    std::lock_guard lock(mutex_);
    return lastCachedSubprofilesUpdate_;
}

// The list and its date change together under one lock, so a list has a date and no list has none.
// Each write restarts the period in which loadSubprofiles may use the cache, and an empty list
// counts as a list.
void SubprofilesManager::setCachedSubprofiles(std::optional<Profiles> profiles) {
    const bool isList = profiles.has_value();
    std::lock_guard lock(mutex_);
    cachedSubprofiles_ = std::move(profiles);
    lastCachedSubprofilesUpdate_ = isList ? std::optional<foundation::Date>(dispatch::now()) : std::nullopt;
}

// MARK: Unlink

void SubprofilesManager::setupObservers() {
    // The centre keeps the closure, so a strong reference here would keep the manager alive for as
    // long as the observer is registered.
    std::weak_ptr<SubprofilesManager> weak = weak_from_this();
    unlinkObserver_ = center_->addObserver(linkAccountStateUnLinkedNotification, nullptr, std::nullopt,
                                           [weak](const foundation::Notification&) {
                                               // Posted on any thread; the state is written on the main queue, in this
                                               // order.
                                               dispatch::Queue::main().asyncAlways(weak, [](SubprofilesManager* self) {
                                                   // The task runs even when the manager is gone, with
                                                   // a null `self`, because the authorisation has to be
                                                   // cleared in either case.
                                                   if (self) {
                                                       self->setCachedSubprofiles(std::nullopt);
                                                       std::lock_guard lock(self->mutex_);
                                                       self->lastCachedSubprofilesUpdate_ = std::nullopt;
                                                   }
                                                   restkit::Kolvo::shared().clearAuth();
                                                   // Last of the steps: the announcement this queues on
                                                   // the main queue runs after the cache and the
                                                   // authorisation have been cleared.
                                                   if (self) self->setActiveSubprofile(std::nullopt);
                                               });
                                           });
}

// MARK: Loading: the profile list (with the first profile of an empty account)

SubprofilesManager::Profiles SubprofilesManager::sorted(Profiles profiles) {
    // Insertion sort: stable, and sound for a comparison under which undated profiles are unordered.
    const auto before = [](const restkit::Subprofile& a, const restkit::Subprofile& b) {
        return a.created() && b.created() && *a.created() < *b.created();
    };
    // Creation dates 3, 1, 2 become 1, 3, 2 and then 1, 2, 3. An undated profile keeps its place
    // and nothing moves past it, so 3, undated, 1 stays as it is. Starting at 1 makes an empty or
    // single-item list pass straight through.
    for (std::size_t i = 1; i < profiles.size(); ++i) {
        for (std::size_t j = i; j > 0 && before(profiles[j], profiles[j - 1]); --j)
            std::swap(profiles[j], profiles[j - 1]);
    }
    return profiles;
}

rx::Publisher<SubprofilesManager::Profiles, SubprofilesError> SubprofilesManager::loadSubprofiles(
    const std::optional<std::string>& preferredUid, LoadOptions options) {
    const bool includeFamilyData = options.includeFamilyData;
    {
        std::lock_guard lock(mutex_);
        // A list stored at time t is fresh as long as t plus the interval is later than now; at
        // exactly that moment it is stale. No date means not fresh.
        const bool fresh = lastCachedSubprofilesUpdate_ &&
                           lastCachedSubprofilesUpdate_->addingTimeInterval(kolvoWriteReadInterval) > dispatch::now();
        // The cache answers only if all four conditions hold. A load without family data goes to
        // the service even when the list is fresh, since the cache is filled only by loads that
        // include it or by local changes.
        if (cachedSubprofiles_ && fresh && includeFamilyData && !subprofileListHasChangedSinceLastLoad_) {
            return rx::Just<SubprofilesError>(*cachedSubprofiles_);
        }
    }
    auto context = std::make_shared<const OrvioKolvoContext>(preferredUid, jexConfig_);
    // Held weakly by the steps below, so a load under way does not keep the manager alive.
    std::weak_ptr<SubprofilesManager> weak = weak_from_this();
    return restkit::Kolvo::shared()
        .getSubprofiles(std::move(context), options.includePrivateData, includeFamilyData)
        .catchError([weak](const restkit::KolvoError& error) -> rx::Publisher<Profiles, SubprofilesError> {
            auto self = weak.lock();
            // Without the manager the failure cannot be handled, so the load ends in an error
            // instead of creating a first profile.
            if (!self) return rx::Fail<Profiles>(SubprofilesError::unknown("Self is deallocated"));
            return self->handleLoadFailure(error);
        })
        .map([](const Profiles& profiles) { return sorted(profiles); })
        .receiveOn(dispatch::Queue::main())
        .withUnretained(weak)
        .map([includeFamilyData](const std::pair<std::shared_ptr<SubprofilesManager>, Profiles>& paired) {
            const auto& [self, profiles] = paired;
            // Runs on the main queue, like the cache changes made by create, update and delete. A
            // load without family data leaves the stored list alone.
            if (includeFamilyData) self->setCachedSubprofiles(profiles);
            // Must come after the whole chain. When an empty account got its first profile on the
            // way, createSubprofile added it to the cache and set this flag; here the list is
            // replaced, so the profile is not stored twice, and the flag is cleared.
            self->setListChanged(false);
            return profiles;
        });
}

rx::Publisher<SubprofilesManager::Profiles, SubprofilesError> SubprofilesManager::handleLoadFailure(
    const restkit::KolvoError& error) {
    // Only a missing dataset means that the account has no profiles yet. Any other failure is
    // passed on, so that a network error, say, does not lead to a new profile.
    if (!error.as<restkit::KolvoError::DatasetDoesNotExist>()) {
        return rx::Fail<Profiles>(SubprofilesError::kolvoError(error));
    }
    const auto displayName = gigyaUserContextProvider_ ? gigyaUserContextProvider_->displayName() : std::nullopt;
    if (!displayName) return rx::Fail<Profiles>(SubprofilesError::linkedAccountError(kNoDisplayNameMessage));
    // The created profile becomes a list of one, so the caller gets the same kind of result as
    // from an ordinary load.
    return loadAvatarThenCreateProfile(*displayName).map([](const restkit::Subprofile& created) {
        return Profiles{created};
    });
}

rx::Publisher<restkit::Subprofile, SubprofilesError> SubprofilesManager::loadAvatarThenCreateProfile(
    std::string accountDisplayName) {
    using MaybeImages = std::optional<Images>;
    std::weak_ptr<SubprofilesManager> weak = weak_from_this();
    // The images are wrapped in an optional so that a failed load can be replaced by an empty one
    // and the chain goes on to create the profile.
    return loadAvatars()
        .map([](const Images& images) { return MaybeImages(images); })
        // Without avatars the profile is made without one.
        .catchError([](const SubprofilesError&) { return rx::Just<SubprofilesError>(MaybeImages()); })
        .receiveOn(dispatch::Queue::main())
        .flatMap([weak, name = std::move(accountDisplayName)](
                     const MaybeImages& images) -> rx::Publisher<restkit::Subprofile, SubprofilesError> {
            auto self = weak.lock();
            if (!self) return rx::Fail<restkit::Subprofile>(SubprofilesError::unknown(""));
            // Uses the default arguments of the search, and gives none when the avatars failed to
            // load or no suitable one is free.
            const auto avatar = images ? self->getNextAvailableAvatar(*images) : std::nullopt;
            // Not selected automatically: creating the first profile during a load leaves the
            // active profile as it was.
            NewSubprofile first{.displayName = name, .isChild = false, .autoSelect = false};
            if (avatar) {
                // getNextAvailableAvatar returns only images whose id parses as a number, so a
                // chosen avatar has an id here.
                first.avatarId = avatar->id ? foundation::text::parseInt64(*avatar->id) : std::nullopt;
                first.avatarURL = avatar->url;
                first.avatarAccessibilityText = avatar->altText ? avatar->altText : avatar->accessibilityText;
            }
            return self->createSubprofile(std::move(first));
        });
}

// MARK: Avatars

bool SubprofilesManager::isChildAvatar(const restkit::Image& image) {
    // One matching tag is enough and other tags do not matter. An image without tags counts as an
    // adult avatar.
    return std::any_of(image.tags.begin(), image.tags.end(), [](const std::string& tag) {
        return tag == toRaw(ChannelIDs::JexWumbly) || tag == toRaw(ChannelIDs::JexBexil);
    });
}

// Returns the first image, in list order, that suits the audience and is not in use. With cached
// profiles using 1 and 2, an extra exclusion of 3 and suitable images 1 to 4, the answer is 4; if
// all are taken it is none.
std::optional<restkit::Image> SubprofilesManager::getNextAvailableAvatar(
    const Images& fromList, bool forChildSubprofile, const std::vector<std::int64_t>& excludedAvatarIds) const {
    std::vector<std::int64_t> excluded = excludedAvatarIds;
    // Reads the list through the locking getter and works on the copy, so no lock is held during
    // the search. With nothing cached only the caller's exclusions apply.
    for (const auto& profile : cachedSubprofiles().value_or(Profiles{})) {
        if (auto id = profile.avatarId()) excluded.push_back(*id);
    }
    for (const auto& image : fromList) {
        // An image without an id is passed over because its use by another profile could not be
        // checked; the same goes for an id that is not a number, below.
        if (isChildAvatar(image) != forChildSubprofile || !image.id) continue;
        const auto id = foundation::text::parseInt64(*image.id);
        if (id && std::find(excluded.begin(), excluded.end(), *id) == excluded.end()) return image;
    }
    return std::nullopt;
}

rx::Publisher<SubprofilesManager::Images, SubprofilesError> SubprofilesManager::loadAvatars() {
    // The factory is asked on each call, so a resource that is missing now may be there on a later
    // one.
    auto resource = avatarsResource_();
    if (!resource) return rx::Fail<Images>(SubprofilesError::unknown(kNoAvatarLoaderMessage));
    return resource->resourceLoader().mapError([](const foundation::ErrorPtr& error) {
        return SubprofilesError::avatarsUnavailable(SubprofilesError::AvatarsLoadError(error));
    });
}

// The callback form of the load above. Its failure keeps the loader's own error, where the
// publisher carries a platform error pointer; both arrive in the same case of SubprofilesError.
void SubprofilesManager::loadAvatars(AvatarsCompletion completionHandler) {
    auto resource = avatarsResource_();
    if (!resource) {
        // Called before this method returns, so callers must be ready for an answer during the
        // call itself.
        completionHandler(core::fail(SubprofilesError::unknown(kNoAvatarLoaderMessage)));
        return;
    }
    resource->load(
        [completionHandler = std::move(completionHandler)](const core::Result<Images, restkit::LoaderError>& result) {
            if (result) return completionHandler(*result);
            completionHandler(
                core::fail(SubprofilesError::avatarsUnavailable(SubprofilesError::AvatarsLoadError(result.error()))));
        });
}

// MARK: Create, delete, and the cache updates they make

restkit::Dataset SubprofilesManager::creationDataset(const NewSubprofile& subprofile) {
    // Optional fields are left out when absent instead of being written as empty values. The
    // display name and the child flag are written each time; `autoSelect` concerns only this
    // manager and is not sent.
    restkit::Dataset dataset;
    dataset["displayName"] = subprofile.displayName;
    if (subprofile.avatarURL) dataset["avatar"] = *subprofile.avatarURL;
    if (subprofile.avatarId) dataset["avatarId"] = *subprofile.avatarId;
    if (subprofile.avatarAccessibilityText) dataset["avatarAccessibilityText"] = *subprofile.avatarAccessibilityText;
    dataset["isChild"] = subprofile.isChild;
    if (subprofile.birthYear) dataset["birthYear"] = *subprofile.birthYear;
    if (subprofile.channelFilter) dataset["channelFilter"] = *subprofile.channelFilter;
    return dataset;
}

rx::Publisher<restkit::Subprofile, SubprofilesError> SubprofilesManager::createSubprofile(NewSubprofile subprofile) {
    // No preferred uid is given, unlike for update and delete: the new profile has no uid until
    // the service answers.
    auto context = std::make_shared<const OrvioKolvoContext>(std::nullopt, jexConfig_);
    std::weak_ptr<SubprofilesManager> weak = weak_from_this();
    const bool autoSelect = subprofile.autoSelect;
    const std::string what = "the profile " + subprofile.displayName + " created";
    auto created = restkit::Kolvo::shared()
                       .createSubprofile(std::move(context), creationDataset(subprofile))
                       .mapError([](const restkit::KolvoError& error) { return SubprofilesError::kolvoError(error); })
                       .receiveOn(dispatch::Queue::main())
                       .map([weak, autoSelect](const restkit::Subprofile& created) {
                           // The profile passes through even if the manager is gone, because it
                           // exists on the service by then; only the local bookkeeping is dropped.
                           if (auto self = weak.lock()) {
                               // The switch queues its announcement as a later main-queue task, so
                               // observers find the profile already in the cache. The analytics
                               // event below comes after both steps and thus names the new profile
                               // as the operator when it was selected.
                               if (autoSelect) self->setActiveSubprofile(created);
                               self->addSubprofileToCache(created);
                               self->emitSubprofileCreationModuleEvent(created);
                               // The next loadSubprofiles asks the service again, although adding
                               // to the cache has just given the list a new date.
                               self->setListChanged(true);
                           }
                           return created;
                       });
    return writes_->counting(what, std::move(created));
}

void SubprofilesManager::deleteSubprofile(const restkit::Subprofile& subprofile, DeleteCompletion completionHandler) {
    // The account's own profile is refused before any request is made. The answer still comes in a
    // later main-queue task, so the handler does not run inside this call.
    if (isMainSubprofile(subprofile)) {
        dispatch::Queue::main().async([completionHandler = std::move(completionHandler)] {
            completionHandler(core::fail(SubprofilesError::mainSubprofileNotDeletable()));
        });
        return;
    }
    auto context = std::make_shared<const OrvioKolvoContext>(subprofile.uid(), jexConfig_);
    std::weak_ptr<SubprofilesManager> weak = weak_from_this();
    // Under way until the handler has run on the main queue.
    completionHandler =
        writes_->counted("the profile " + subprofile.displayName().value_or(subprofile.uid()) + " deleted",
                         std::move(completionHandler));
    restkit::Kolvo::shared().deleteSubprofile(
        std::move(context), [weak, subprofile, completionHandler = std::move(completionHandler)](
                                const core::Result<core::Void, restkit::KolvoError>& result) {
            dispatch::Queue::main().asyncAlways(
                weak, [subprofile, completionHandler, result](SubprofilesManager* self) {
                    // A refused deletion changes neither the cache nor the active profile; the
                    // handler just gets the error.
                    if (!result) return completionHandler(core::fail(SubprofilesError::kolvoError(result.error())));
                    if (self) {
                        self->removeSubprofileFromCache(subprofile);
                        // Sent before the active profile is cleared: if the viewer deleted the
                        // profile in use, it is still reported as the operator, though it is no
                        // longer in the list of profiles.
                        self->emitSubprofileDeletionModuleEvent(subprofile);
                        const auto active = self->activeSubprofile();
                        // Only the deletion of the active profile leaves the app without one;
                        // otherwise the current choice stands and no switch is announced.
                        if (active && *active == subprofile) self->setActiveSubprofile(std::nullopt);
                        self->setListChanged(true);
                    }
                    // Reached with or without the manager, since the deletion itself has
                    // succeeded.
                    completionHandler({});
                });
        });
}

bool SubprofilesManager::isMainSubprofile(const restkit::Subprofile& subprofile) const {
    // Without a provider, or without a uid below, no profile counts as the main one.
    if (!gigyaUserContextProvider_) return false;
    const auto uid = gigyaUserContextProvider_->uid();
    return uid && *uid == subprofile.uid();
}

// MARK: Cache

void SubprofilesManager::addSubprofileToCache(const restkit::Subprofile& subprofile) {
    // The copy, the change and the write-back lock separately. What keeps two changes from
    // overwriting each other is that the callers here run on the main queue. If nothing is cached,
    // a list holding just this profile is started.
    auto profiles = cachedSubprofiles().value_or(Profiles{});
    profiles.push_back(subprofile);
    setCachedSubprofiles(std::move(profiles));
}

void SubprofilesManager::updateSubprofileInCache(const restkit::Subprofile& updatedSubprofile) {
    auto profiles = cachedSubprofiles();
    // With no list there is nothing to correct. A uid that is not in the list likewise changes
    // nothing, not even the date.
    if (!profiles) return;
    for (auto& profile : *profiles) {
        if (profile.uid() == updatedSubprofile.uid()) {
            profile = updatedSubprofile;
            // The list being looped over is moved away here, so the method must return at once;
            // another turn of the loop would use iterators into a list it no longer owns.
            setCachedSubprofiles(std::move(profiles));
            return;
        }
    }
}

void SubprofilesManager::removeSubprofileFromCache(const restkit::Subprofile& removedSubprofile) {
    auto profiles = cachedSubprofiles();
    // Removes each entry equal to the profile. An absent list stays absent, while one that loses
    // its last entry stays as an empty list.
    if (profiles) std::erase(*profiles, removedSubprofile);
    setCachedSubprofiles(std::move(profiles));
}

// MARK: Update: saving an edited profile

void SubprofilesManager::updateSubprofile(const EditedSubprofile& editedSubprofile,
                                          UpdateCompletion completionHandler) {
    const auto& stored = editedSubprofile.subprofile();
    // An edit without a stored profile has no uid to write to, so it ends in an error and no
    // request is made.
    if (!stored) {
        dispatch::Queue::main().async([completionHandler = std::move(completionHandler)] {
            completionHandler(core::fail(restkit::KolvoError::unknown(noStoredSubprofileMessage)));
        });
        return;
    }
    auto dataset = editedSubprofile.pendingDataset();
    // Nothing to save counts as success: the handler gets the stored profile back, without a
    // request, a cache change or an analytics event.
    if (!editedSubprofile.hasPendingChanges() || !dataset) {
        dispatch::Queue::main().async(
            [completionHandler = std::move(completionHandler), stored = *stored] { completionHandler(stored); });
        return;
    }
    auto context = std::make_shared<const OrvioKolvoContext>(stored->uid(), jexConfig_);
    std::weak_ptr<SubprofilesManager> weak = weak_from_this();
    // Under way until the handler has run on the main queue.
    completionHandler = writes_->counted("the profile " + stored->displayName().value_or(stored->uid()) + " changed",
                                         std::move(completionHandler));
    restkit::Kolvo::shared().updateSubprofile(
        std::move(context), std::move(*dataset),
        [weak, completionHandler =
                   std::move(completionHandler)](const core::Result<restkit::Subprofile, restkit::KolvoError>& result) {
            dispatch::Queue::main().asyncAlways(weak, [completionHandler, result](SubprofilesManager* self) {
                // A failed save is handed on as it came, and the cache and active profile keep
                // their earlier values.
                if (!result) return completionHandler(result);
                const restkit::Subprofile& updated = *result;
                if (self) {
                    self->updateSubprofileInCache(updated);
                    const auto active = self->activeSubprofile();
                    // Compared by uid, not by content, because an edit changes the content and the
                    // active copy is still the old one.
                    if (active && active->uid() == updated.uid()) {
                        // Also brings the parental channel ids up to date when a child's channel
                        // filter was edited.
                        self->setActiveSubprofile(updated);
                        // Posted right away, whereas the switch above announces itself in a later
                        // main-queue task. Observers therefore hear of the edit first and of the
                        // changed or reassigned profile after it.
                        self->center_->post(editedActiveSubprofileNotification, std::any(*self->activeSubprofile()));
                    }
                    self->setListChanged(true);
                    // Comes after the cache and the active profile are updated, because the
                    // event's user context is read from both.
                    self->emitSubprofileModificationModuleEvent(updated);
                }
                completionHandler(updated);
            });
        });
}

// MARK: Play eligibility

void SubprofilesManager::eligibleToPlay(const JEXLink& link, std::function<void(bool)> completion) const {
    // The reader is only called before the check returns, while the caller holds the manager. The answer comes
    // at once or from the catalogue's thread: it is handed on in a later main-queue task either way.
    checkEligibleToPlay(
        link, [this] { return activeSubprofile(); }, screenTypeResolver_,
        [completion = std::move(completion)](bool eligible) {
            dispatch::Queue::main().async([completion, eligible] { completion(eligible); });
        });
}

// MARK: Analytics: the user context

namespace {

/// A profile as the analytics know it; `accountUid`: the linked account's, whose own profile is the main user.
analytics::SubProfileUser subProfileUser(const restkit::Subprofile& subprofile, const std::string& accountUid) {
    using analytics::SubProfileUser;
    // A missing year is reported as unavailable, so that it cannot be taken for a real year.
    const auto year = subprofile.birthYear();
    return SubProfileUser{
        .id = subprofile.uid(),
        .isMainUser = accountUid == subprofile.uid(),
        .isChild = subprofile.isChild(),
        .yearOfBirth =
            year ? SubProfileUser::YearOfBirth::available(*year) : SubProfileUser::YearOfBirth::unavailable(),
        .displayName = subprofile.displayName().value_or(""),
    };
}

}  // namespace

analytics::UserConsent SubprofilesManager::userConsent() const {
    return consent(true);
}

// The checks go from strict to open: no provider or no consent gives disabled tracking, no login
// or no uid gives a guest, and only then is account data included. Consent comes first, so a
// viewer who refused it is not reported even as a guest.
analytics::UserConsent SubprofilesManager::consent(bool mainProfileFallback) const {
    const auto& provider = gigyaUserContextProvider_;
    if (!provider || !provider->isConsentGranted()) return UserConsent::disableTracking();
    if (!provider->isLoggedIn()) return UserConsent::guest();
    const auto uid = provider->uid();
    if (!uid) return UserConsent::guest();

    // Read in place under the lock: the profiles are not copied for each event's context.
    std::vector<SubProfileUser> profiles;
    // Stays empty if no profile is active and the fall-back is off or finds nothing. With account
    // uid A, cached profiles A and B and none active, it is A with the fall-back and empty without
    // it.
    std::optional<SubProfileUser> currentOperator;
    {
        // One lock covers both the list and the active profile, so the two come from the same
        // moment. It is released before the account type and the email are fetched.
        std::lock_guard lock(mutex_);
        if (cachedSubprofiles_) {
            profiles.reserve(cachedSubprofiles_->size());
            for (const auto& profile : *cachedSubprofiles_) profiles.push_back(subProfileUser(profile, *uid));
        }
        if (activeSubprofile_) {
            currentOperator = subProfileUser(*activeSubprofile_, *uid);
        } else if (mainProfileFallback && cachedSubprofiles_) {
            const auto main = std::find_if(cachedSubprofiles_->begin(), cachedSubprofiles_->end(),
                                           [&](const restkit::Subprofile& profile) { return profile.uid() == *uid; });
            if (main != cachedSubprofiles_->end()) currentOperator = subProfileUser(*main, *uid);
        }
    }
    return UserConsent::allowTracking(AccountDetails::withGigyaId(
        *uid, analyticsAccountTYpe(), std::move(currentOperator), std::move(profiles), provider->email()));
}

// A missing provider, a missing text and a text that matches no known type all give Standard, so
// the event has an account type in each case.
analytics::AccountDetails::AccountType SubprofilesManager::analyticsAccountTYpe() const {
    const auto text = gigyaUserContextProvider_ ? gigyaUserContextProvider_->accountType() : std::nullopt;
    if (!text) return AccountDetails::AccountType::Standard;
    return core::fromRaw<AccountDetails::AccountType>(*text).value_or(AccountDetails::AccountType::Standard);
}

analytics::ContextDict SubprofilesManager::addUserAnalyticContext(analytics::ContextDict analyticsContext) const {
    return userConsent().addUserContext(std::move(analyticsContext));
}

// MARK: Module events

void SubprofilesManager::emitSubprofileModuleEvent(const restkit::Subprofile& subprofile, const char* action,
                                                   const char* title, const analytics::UserConsent& consent) const {
    using analytics::ContentType;
    using analytics::InteractedElement;
    // The profile only decides between "kid" and "adult" here. The consent is passed in because a
    // modification uses a different operator rule from an addition or a removal.
    auto context = analytics::ModuleEventContext::interact({
        .interactedElement = InteractedElement::custom("subprofile", subprofile.isChild() ? "kid" : "adult", action),
        .contentType = ContentType::predefined(analytics::PredefinedContentType::Subprofile),
        .contentId = "accounts",
        .userConsent = consent,
        .screenType = "subprofile",
        .campaignName = "subprofile",
        .humanReadableTitle = title,
    });
    analytics::emitModuleEvent(emitter_, analytics::Event::Module::Interact, context);
}

// Expects the profile to be in the cache already, as createSubprofile arranges, so that the user
// context lists it.
void SubprofilesManager::emitSubprofileCreationModuleEvent(const restkit::Subprofile& createdSubprofile) const {
    emitSubprofileModuleEvent(createdSubprofile, "add", "Add", userConsent());
}

void SubprofilesManager::emitSubprofileModificationModuleEvent(const restkit::Subprofile& modifiedSubprofile) const {
    // The profile watching only: no fall-back to the main profile.
    emitSubprofileModuleEvent(modifiedSubprofile, "modify", "Modify", consent(false));
}

// With no active profile the main one stands in as the operator, as it does for an addition.
void SubprofilesManager::emitSubprofileDeletionModuleEvent(const restkit::Subprofile& deletedSubprofile) const {
    emitSubprofileModuleEvent(deletedSubprofile, "remove", "Remove", userConsent());
}

}  // namespace orvio
