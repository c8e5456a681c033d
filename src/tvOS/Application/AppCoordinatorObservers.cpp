// The app coordinator's reactions to app-wide notifications, the system-settings copies, the server clock, the
// memory warning and deep links.
#include <algorithm>

#include "analytics/Core/AppLaunchEvents/AppDelegateAnalyticsEmitter.h"
#include "dispatch/Clock.h"
#include "dispatch/Date.h"
#include "dispatch/Queue.h"
#include "firebase/Crashlytics.h"
#include "foundation/Error.h"
#include "media/Notifications.h"
#include "media/SystemPreferences.h"
#include "rest-kit/orvio/Endpoints/Endpoint.h"
#include "rx/NotificationPublisher.h"
#include "shared/Analytics/AppLaunchEventAnalyticsGTM.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Core/JEXCoordinator.h"
#include "shared/Environment/AppEnvironment.h"
#include "shared/Networking/OrvioAPIContext.h"
#include "shared/Storage/JEXLocalStorage.h"
#include "shared/Subprofiles/SubprofilesManager.h"
#include "tvOS/Application/AppCoordinator.h"
#include "tvOS/Application/AppEmitterExtensions.h"
#include "tvOS/Application/JEXDeferredDeepLinkManager.h"
#include "tvOS/Application/JEXLinkAccountManager.h"
#include "ui/Accessibility.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace orvio {

namespace {

// These two strings are compared byte for byte with the entries the system reports, so a changed
// character here makes the matching setting read as off.
constexpr const char* kCaptionCharacteristic = "public.accessibility.transcribes-spoken-dialog";
constexpr const char* kAudioDescriptionCharacteristic = "public.accessibility.describes-video";
/// Posted by the player when home is pressed on a playlist's end frame (object: the channel id, or none).
constexpr const char* kSelectedHomeButtonPlaylist = "SelectedHomeButtonPlaylist";

// An empty list gives false, which the change handlers below store as "off" and the start-up syncs
// ignore.
bool contains(const std::vector<std::string>& list, const char* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// The pointer form of any_cast yields null instead of throwing when the object is empty or holds
// another type, so a notification with a foreign object is handled as one without a profile.
std::optional<restkit::Subprofile> subprofileIn(const foundation::Notification& n) {
    if (const auto* p = std::any_cast<restkit::Subprofile>(&n.object)) return *p;
    return std::nullopt;
}

}  // namespace

// The subscriptions live in cancellables_, a member, so their closures capture the coordinator
// weakly; a strong capture would form a cycle and keep it alive for good.
void AppCoordinator::setupObservers() {
    std::weak_ptr<AppCoordinator> weak = weak_from_this();
    // Handlers registered through this helper change screens and tabs, so delivery is moved to the
    // main queue. The poster therefore gets control back before the reaction has run.
    auto onMain = [this, weak](const char* name,
                               std::function<void(AppCoordinator&, const foundation::Notification&)> fn) {
        rx::NotificationPublisher::make(notificationCenter_, name)
            .receiveOn(dispatch::Queue::main())
            .sink([weak, fn = std::move(fn)](const foundation::Notification& n) {
                // The lock holds the coordinator for the length of the handler; a delivery that
                // was queued before the coordinator went away is dropped here.
                if (auto self = weak.lock()) fn(*self, n);
            })
            .store(cancellables_);
    };
    // 1. A new active profile (or none).
    onMain(SubprofilesManager::activeSubprofileChangedNotification,
           [](AppCoordinator& self, const foundation::Notification& n) {
               // Home has to be presented first: performDeepLinkIfApplicable() looks at
               // mainScreen_ and would leave a parked link waiting if the profile list were still
               // current.
               if (auto p = subprofileIn(n)) {
                   self.presentMainScreen(JEXAppInitialScreen::home(*p));
                   self.performDeepLinkIfApplicable();
               } else if (self.d_.cachedSubprofilesIsEmpty()) {
                   // Without an active profile the cache decides: an empty one leads to the login
                   // prompt, while cached profiles mean there is still something to choose from.
                   self.presentMainScreen(JEXAppInitialScreen::loginUplift());
               } else {
                   self.presentMainScreen(JEXAppInitialScreen::profileList());
               }
           });
    // 2. The same profile chosen again.
    onMain(SubprofilesManager::reassignedActiveSubprofileNotification,
           [](AppCoordinator& self, const foundation::Notification& n) {
               auto p = subprofileIn(n);
               if (!p) return;
               // On home the tabs stay as they are and the first one is selected. From the profile
               // list home is built and a parked link may run. On the login prompt nothing
               // happens.
               if (self.mainScreen_.isHome()) {
                   self.tabBarController_->setSelectedIndex(0);
               } else if (self.mainScreen_.isProfileList()) {
                   self.presentMainScreen(JEXAppInitialScreen::home(*p));
                   self.performDeepLinkIfApplicable();
               }
           });
    // 3. Home pressed on a playlist's end frame: back to the tab of the playlist's channel.
    onMain(kSelectedHomeButtonPlaylist, [](AppCoordinator& self, const foundation::Notification& n) {
        // An object that isn't a string leaves the channel empty, and the teardown and tab
        // selection still go ahead with that empty value.
        std::optional<std::string> channelId;
        if (const auto* s = std::any_cast<std::string>(&n.object)) channelId = *s;
        std::weak_ptr<AppCoordinator> weakSelf = self.weak_from_this();
        // The tab is selected in the completion, so presented screens are dismissed first; with
        // nothing presented the completion runs at once.
        self.removePresentedViewControllersAndCoordinatorTree([weakSelf, channelId] {
            if (auto me = weakSelf.lock()) me->selectTabForChannel(channelId);
        });
    });
    // 4. The active profile edited: the settings tab's title and image follow.
    onMain(SubprofilesManager::editedActiveSubprofileNotification,
           [](AppCoordinator& self, const foundation::Notification& n) {
               if (auto p = subprofileIn(n)) self.setUpSettingCoordinatorTabBarItemImage(*p);
           });
    // 5. The device linked: the viewer chooses who is watching.
    onMain(JEXLinkAccountManager::kLinkedNotification, [](AppCoordinator& self, const foundation::Notification&) {
        self.presentMainScreen(JEXAppInitialScreen::profileList());
    });
    // 6-8. System settings, on the posting thread.
    auto onPostingThread = [this, weak](std::string_view name, void (AppCoordinator::*handler)()) {
        // There is no receiveOn here, so the handler runs inside the post call. The three handlers
        // touch stored settings and no screens, and a new one that needs the UI belongs with
        // onMain.
        rx::NotificationPublisher::make(notificationCenter_, std::string(name))
            .sink([weak, handler](const foundation::Notification&) {
                if (auto self = weak.lock()) ((*self).*handler)();
            })
            .store(cancellables_);
    };
    onPostingThread(media::kCaptionAppearanceSettingsChangedNotification,
                    &AppCoordinator::handleCaptionAppearanceSettingsChangedNotification);
    onPostingThread(media::kAudibleMediaSettingsChangedNotification,
                    &AppCoordinator::handleADSettingsChangedNotification);
    onPostingThread(ui::Accessibility::kVideoAutoplayStatusDidChange, &AppCoordinator::syncWithAutoPlayEnabledSettings);
}

// MARK: System settings

void AppCoordinator::syncWithSystemClosedCaptionSettings() {
    // This works in one direction: a system preference turns captions on, but its absence leaves
    // the stored value alone, so a viewer who enabled them in the app keeps them.
    if (contains(media::preferredCaptioningCharacteristics(), kCaptionCharacteristic))
        localStorage_->setClosedCaptions(true);
}

void AppCoordinator::syncWithSystemAudioDescriptionSettings() {
    if (contains(media::preferredAudibleCharacteristics(), kAudioDescriptionCharacteristic))
        localStorage_->setAudioDescriptionTrack(true);
}

void AppCoordinator::checkAutoPlayEnabledSettingsHasChanged() {
    // The copy is made on the first run, when nothing is remembered, or when the system value
    // moved. With a remembered false and a system false, a trailer setting the viewer turned on
    // stays on.
    const auto last = localStorage_->lastKnownIsVideoAutoplayEnabledSystemSettings();
    if (!last || *last != accessibilityProvider_->isVideoAutoplayEnabled()) syncWithAutoPlayEnabledSettings();
}

void AppCoordinator::syncWithAutoPlayEnabledSettings() {
    // Both values are written together; without the second, the check above would see a difference
    // at the next start and overwrite the viewer's own choice again.
    localStorage_->setIsAutoPlayTrailerEnabled(accessibilityProvider_->isVideoAutoplayEnabled());
    localStorage_->setLastKnownIsVideoAutoplayEnabledSystemSettings(accessibilityProvider_->isVideoAutoplayEnabled());
}

void AppCoordinator::handleCaptionAppearanceSettingsChangedNotification() {
    // Unlike the start-up sync, this stores the result in both directions, so switching captions
    // off in the system also switches them off here.
    localStorage_->setClosedCaptions(contains(media::preferredCaptioningCharacteristics(), kCaptionCharacteristic));
}

void AppCoordinator::handleADSettingsChangedNotification() {
    localStorage_->setAudioDescriptionTrack(
        contains(media::preferredAudibleCharacteristics(), kAudioDescriptionCharacteristic));
}

// MARK: Server time and memory warning

void AppCoordinator::fetchServerTime() {
    auto resource = restkit::Endpoint::time(OrvioAPIContext(std::nullopt, config_));
    if (!resource) return;
    // The offset is stored from the loader's thread: the local store is safe from any thread.
    auto storage = config_->localStorage();
    // The closure holds the storage and not the coordinator, so a late answer can still be stored
    // after the coordinator is gone.
    resource->load([storage](const core::Result<double, restkit::LoaderError>& result) {
        // A failed load returns before the write, which keeps the offset from the last successful
        // fetch.
        if (!result || !storage) return;
        // The offset is server minus device in seconds: a server at 5000 and a device at 4000
        // store 1000, to be added to the device clock.
        storage->setServerTimeOffset(*result - dispatch::now().timeIntervalSince1970());
    });
}

void AppCoordinator::didReceiveMemoryWarning() {
    // The size is read before the caches are cleared below, since afterwards the report would
    // describe the emptied cache. An unset hook reports 0.
    const std::uint64_t size = d_.imageCache.totalDiskSize ? d_.imageCache.totalDiskSize() : 0;
    foundation::UserInfo info;
    info[std::string(foundation::kLocalizedDescriptionKey)] =
        "didReceiveMemoryWarning - totalDiskSize: " + std::to_string(size);
    firebase::Crashlytics::shared()->record(foundation::Error::make(kMemoryWarningDomain, 0, std::move(info)));
    if (d_.imageCache.clearMemory) d_.imageCache.clearMemory();
    if (d_.imageCache.clearDisk) d_.imageCache.clearDisk();
}

// MARK: Deep links

void AppCoordinator::handleDeepLink(const foundation::URL& url) {
    std::weak_ptr<AppCoordinator> weak = weak_from_this();
    // The block may be parked for a long time, so it holds the coordinator weakly and does nothing
    // if that is gone.
    auto block = [weak, url] {
        if (auto self = weak.lock()) self->performDeeplinkRouting(url);
    };
    // On a linked device the viewer picks a profile again even when home is showing. This precedes
    // the check below, which must see the new screen in order to park the link.
    if (isLinked()) presentMainScreen(JEXAppInitialScreen::profileList());
    if (mainScreen_.deepLinkingPerfomable())
        block();
    else
        d_.deferredDeepLinks->setDeepLink(block);
}

void AppCoordinator::performDeepLinkIfApplicable() {
    if (mainScreen_.deepLinkingPerfomable()) d_.deferredDeepLinks->performDeepLink();
}

void AppCoordinator::performDeeplinkRouting(const foundation::URL& url) {
    std::weak_ptr<AppCoordinator> weak = weak_from_this();
    removePresentedViewControllersAndCoordinatorTree([weak, url] {
        auto self = weak.lock();
        if (!self) return;
        JEXLink link(url.absoluteString());
        // The eligibility answer may arrive later, so the coordinator is locked again inside that
        // callback; a refusal ends the link without a message. An unlinked device skips the
        // question.
        if (self->isLinked()) {
            self->d_.eligibleToPlay(link, [weak, link, url](bool eligible) {
                if (!eligible) return;
                if (auto me = weak.lock()) me->performDeepLink(link, url);
            });
        } else {
            self->performDeepLink(link, url);
        }
    });
}

// The completion runs synchronously when nothing is presented and is otherwise handed to the
// dismissal, so callers put their follow-up work inside it.
void AppCoordinator::removePresentedViewControllersAndCoordinatorTree(std::function<void()> completion) {
    auto root = window_->rootViewController();
    if (!root || !root->presentedViewController()) {
        completion();
        return;
    }
    for (auto& tab : displayedTabCoordinators_) tab->removePresentedCoordinators();
    // A player among the presented screens ends its playback and analytics before the screens go.
    for (auto presented = root->presentedViewController(); presented;
         presented = presented->presentedViewController()) {
        if (auto* player = dynamic_cast<JEXRemovablePlayer*>(presented.get())) {
            player->stopAndClearPlayer();
            break;
        }
    }
    // Dismissing from the root takes down the whole chain of presented screens, without animation.
    root->dismiss(false, std::move(completion));
}

void AppCoordinator::performDeepLink(const JEXLink& link, const foundation::URL& url) {
    const int index = tabBarController_->selectedIndex();
    // The index comes from the tab bar and the coordinators from a separate list, so it is checked
    // against that list before use; a mismatch drops the link.
    if (index < 0 || index >= static_cast<int>(displayedTabCoordinators_.size())) return;
    auto tab = displayedTabCoordinators_[static_cast<std::size_t>(index)];
    // A tab that doesn't recognise the link ends the work here: the tab isn't started and no
    // launch event is sent.
    if (!tab->performDeeplinkNavigationRouting(link)) return;
    tab->start();
    // When this hook is set it replaces the emission below entirely.
    if (d_.emitDeepLinkLaunch) {
        d_.emitDeepLinkLaunch(url);
        return;
    }
    // The launch event carries the data layer once the link state is fresh (it says whether an account is linked).
    emitAppEventAfterUpdatingUserState(AppEnvironment::currentEmitter(),
                                       std::make_shared<const AppLaunchEventAnalyticsGTM>(url, JEXConfig::shared()),
                                       JEXLinkAccountManager::shared());
}

}  // namespace orvio
