// State, construction, the active profile and the unlink observer.
#include "shared/Subprofiles/SubprofilesManager.h"

#include <utility>

#include "dispatch/Clock.h"
#include "dispatch/Queue.h"
#include "rest-kit/kolvo/Kolvo.h"
#include "rest-kit/orvio/Endpoints/EndpointTable.h"
#include "rest-kit/orvio/Image/Image.h"
#include "shared/Config/ActiveSubprofile.h"
#include "shared/Networking/OrvioAPIContext.h"

namespace orvio {
namespace {

/// Same profile for the active-profile notification: both none, or the same uid with the same channel filter.
bool sameActiveSubprofile(const std::optional<restkit::Subprofile>& a, const std::optional<restkit::Subprofile>& b) {
    if (!a || !b) return !a && !b;
    return *a == *b && a->channelFilter() == b->channelFilter();
}

std::any notificationObject(const std::optional<restkit::Subprofile>& subprofile) {
    return subprofile ? std::any(*subprofile) : std::any();
}

}  // namespace

std::shared_ptr<SubprofilesManager> SubprofilesManager::make(
    std::shared_ptr<const GigyaUserContextProvider> gigyaUserContextProvider, std::shared_ptr<JEXConfig> jexConfig,
    AvatarsResourceFactory avatarsResource, std::shared_ptr<foundation::NotificationCenter> notificationCenter,
    analytics::AnalyticsEmitter emitter) {
    if (!jexConfig) jexConfig = JEXConfig::shared();
    if (!avatarsResource) {
        avatarsResource = [config = jexConfig]() -> std::optional<AvatarsResource> {
            return restkit::Endpoint::avatars(OrvioAPIContext(std::nullopt, config));
        };
    }
    if (!notificationCenter) notificationCenter = foundation::NotificationCenter::defaultCenter();
    auto manager = std::make_shared<SubprofilesManager>(Key{}, std::move(gigyaUserContextProvider),
                                                        std::move(jexConfig), std::move(avatarsResource),
                                                        std::move(notificationCenter), std::move(emitter));
    manager->setupObservers();
    return manager;
}

SubprofilesManager::SubprofilesManager(Key, std::shared_ptr<const GigyaUserContextProvider> gigyaUserContextProvider,
                                       std::shared_ptr<JEXConfig> jexConfig, AvatarsResourceFactory avatarsResource,
                                       std::shared_ptr<foundation::NotificationCenter> notificationCenter,
                                       analytics::AnalyticsEmitter emitter)
    : gigyaUserContextProvider_(std::move(gigyaUserContextProvider)),
      jexConfig_(std::move(jexConfig)),
      avatarsResource_(std::move(avatarsResource)),
      center_(std::move(notificationCenter)),
      emitter_(std::move(emitter)) {}

// MARK: State

std::optional<restkit::Subprofile> SubprofilesManager::activeSubprofile() const {
    std::lock_guard lock(mutex_);
    return activeSubprofile_;
}

std::optional<restkit::Subprofile> SubprofilesManager::activeSubprofileLocked() const {
    return activeSubprofile_;
}

void SubprofilesManager::setActiveSubprofile(std::optional<restkit::Subprofile> subprofile) {
    // The parental ids follow the new profile at once: only a child profile's valid child channels count.
    std::optional<std::vector<std::string>> ids;
    if (subprofile && subprofile->isChild()) {
        ids = validatedChanneldIds(subprofile->channelFilter(), jexConfig_->childChannelIds());
    }
    std::optional<restkit::Subprofile> old;
    {
        std::lock_guard lock(mutex_);
        old = std::exchange(activeSubprofile_, std::move(subprofile));
        parentalFilterChannelIds_ = std::move(ids);
    }
    // Keeps its owner alive: the profile is already switched, so every switch is announced (and the user-data user
    // reset) even when the manager is released before the hop runs; it reads its centre and its profile there.
    dispatch::Queue::main().async([self = shared_from_this(), old = std::move(old)] {
        resetUserDataUser();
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
    if (value) subprofile = value->subprofile;
    {
        std::lock_guard lock(mutex_);
        activeSubprofileWithSegment_ = std::move(value);
    }
    setActiveSubprofile(std::move(subprofile));
}

std::optional<bool> SubprofilesManager::isActiveSubprofileChild() const {
    std::lock_guard lock(mutex_);
    if (!activeSubprofile_) return std::nullopt;
    return activeSubprofile_->isChild();
}

std::optional<std::vector<std::string>> SubprofilesManager::parentalFilterChannelIds() const {
    std::lock_guard lock(mutex_);
    return parentalFilterChannelIds_;
}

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

void SubprofilesManager::setCachedSubprofiles(std::optional<Profiles> profiles) {
    const bool isList = profiles.has_value();
    std::lock_guard lock(mutex_);
    cachedSubprofiles_ = std::move(profiles);
    lastCachedSubprofilesUpdate_ = isList ? std::optional<foundation::Date>(dispatch::now()) : std::nullopt;
}

// MARK: Unlink

void SubprofilesManager::setupObservers() {
    std::weak_ptr<SubprofilesManager> weak = weak_from_this();
    unlinkObserver_ = center_->addObserver(linkAccountStateUnLinkedNotification, nullptr, std::nullopt,
                                           [weak](const foundation::Notification&) {
                                               // Posted on any thread; the state is written on the main queue, in this
                                               // order.
                                               dispatch::Queue::main().asyncAlways(weak, [](SubprofilesManager* self) {
                                                   if (self) {
                                                       self->setCachedSubprofiles(std::nullopt);
                                                       std::lock_guard lock(self->mutex_);
                                                       self->lastCachedSubprofilesUpdate_ = std::nullopt;
                                                   }
                                                   restkit::Kolvo::shared().clearAuth();
                                                   if (self) self->setActiveSubprofile(std::nullopt);
                                               });
                                           });
}

}  // namespace orvio
