/*
 * Decides what fills the window and steers it as profiles, links and notifications change.
 * Construction has two stages: the constructor fills in missing dependencies, then `make` attaches
 * observers and the tab bar delegate once a shared pointer exists. `presentMainScreen` swaps the
 * content and then records the choice in `mainScreen_`, which the observers and the deep-link code
 * read. `displayedTabCoordinators_` keeps the order of the tab bar's controllers, so one index
 * serves both. A deep link runs at once or waits until a notification brings up home, then goes to
 * the selected tab.
 */
#include "tvOS/Application/AppCoordinator.h"

#include <algorithm>

#include "analytics/Core/ABTesting/ABTesting.h"
#include "analytics/Core/AppLaunchEvents/AppDelegateAnalyticsEmitter.h"
#include "analytics/Core/Bus/EventListener.h"
#include "dispatch/Clock.h"
#include "dispatch/Date.h"
#include "dispatch/Queue.h"
#include "firebase/Crashlytics.h"
#include "foundation/Error.h"
#include "imagecache/ImageManager.h"
#include "media/Notifications.h"
#include "media/SystemPreferences.h"
#include "rest-kit/orvio/Endpoints/Endpoint.h"
#include "rx/NotificationPublisher.h"
#include "shared/Analytics/AppLaunchEventAnalyticsGTM.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Config/TalveryInNavExperiment.h"
#include "shared/Core/JEXCoordinator.h"
#include "shared/Core/JEXNavigationController.h"
#include "shared/Core/JEXReachability.h"
#include "shared/Environment/AppEnvironment.h"
#include "shared/Extensions/ImageLoading.h"
#include "shared/Extensions/ImagePathResizing.h"
#include "shared/Extensions/UIImageHelpers.h"
#include "shared/Networking/OrvioAPIContext.h"
#include "shared/Recommendations/RecommendationsService.h"
#include "shared/Storage/JEXLocalStorage.h"
#include "shared/Subprofiles/SubprofilesManager.h"
#include "shared/Utilities/StringExtensions.h"
#include "tvOS/Application/AppEmitterExtensions.h"
#include "tvOS/Application/AppStartup.h"
#include "tvOS/Application/JEXDeferredDeepLinkManager.h"
#include "tvOS/Application/JEXLinkAccountManager.h"
#include "tvOS/Application/ScreenTableScreens.h"
#include "ui/toolkit/Accessibility.h"
#include "ui/toolkit/NavigationController.h"
#include "ui/toolkit/ViewController.h"
#include "ui/toolkit/Window.h"

namespace orvio {

namespace {

// Works byte by byte. The cast to unsigned char matters because std::tolower has undefined
// behaviour for negative values, which a plain char can hold for non-ASCII bytes.
std::string lowercased(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Keeps empty parts and does not trim spaces: an empty text gives one empty string, and "a,,b"
// gives "a", "" and "b".
std::vector<std::string> splitAtCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const auto comma = text.find(',', start);
        // For the last part `comma` is npos, so the length is a huge number that substr cuts to
        // the end of the text. With "ab,cd" the first pass takes 2 characters from 0, and the
        // second takes everything from 3.
        parts.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return parts;
}

/// A grey disc as wide as a tab bar icon, drawn with its own colours.
ui::Image settingsGrayDisc() {
    const int side = static_cast<int>(JEXConfig::tabBarIconWidth);
    // Four bytes per pixel, all zero at first, so whatever the loop skips stays fully transparent.
    ui::Bitmap bitmap{side, side, std::vector<std::uint8_t>(static_cast<std::size_t>(side * side) * 4, 0)};
    const double r = side / 2.0;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // Measures from the pixel's centre, hence the 0.5. With a side of 4 and r = 2, pixel
            // (0, 0) lies at (-1.5, -1.5), and 4.5 > 4 leaves it clear; pixel (1, 0) gives 0.25 +
            // 2.25 = 2.5 and is painted.
            const double dx = x + 0.5 - r, dy = y + 0.5 - r;
            if (dx * dx + dy * dy > r * r) continue;
            std::uint8_t* p = bitmap.pixel(x, y);
            p[0] = p[1] = p[2] = 128;
            p[3] = 255;
        }
    }
    return ui::Image::fromBitmap(std::move(bitmap))
        .withName("roundGray")
        .withRenderingMode(ui::ImageRenderingMode::alwaysOriginal);
}

}  // namespace

const std::vector<std::string>& AppCoordinator::ignoreableScreenTypes() {
    // Built on the first call and kept for the life of the process, so callers may hold on to the
    // returned reference.
    static const std::vector<std::string> names = {"Home",          "Watchlist",
                                                   "Playlist",      "Settings",
                                                   "Onboarding",    "Onboarding Welcome",
                                                   "Notifications", "Notification Settings",
                                                   "Location",      "Location Permission",
                                                   "Weather",       "Weather Detail",
                                                   "Audio",         "Audio Player",
                                                   "Podcasts",      "Current Affairs",
                                                   "Article",       "Live Blog",
                                                   "Topics",        "Subject Preferences",
                                                   "My News",       "Local News",
                                                   "Radio",         "Radio Player",
                                                   "Push Prompt",   "Sign In",
                                                   "Sign Up",       "Account",
                                                   "Privacy",       "Terms",
                                                   "About",         "Help",
                                                   "Feedback",      "Search Results",
                                                   "Video Gallery", "Photo Gallery",
                                                   "Breaking News", "Newsletter",
                                                   "Live",          "Schedule",
                                                   "Categories",    "Favourites",
                                                   "Downloads",     "Profile",
                                                   "Home"};
    return names;
}

// Use this rather than the constructor alone: `setupObservers` and `initialiseTabBar` need
// weak_from_this and shared_from_this, which work only once a shared_ptr owns the object. Inside
// the constructor the weak pointer would be empty and shared_from_this would throw.
std::shared_ptr<AppCoordinator> AppCoordinator::make(Dependencies dependencies) {
    auto coordinator = std::make_shared<AppCoordinator>(std::move(dependencies));
    AppCoordinator& c = *coordinator;
    // The window, key and visible at once.
    c.window_->makeKeyAndVisible();
    c.step("window");
    // The network path monitor starts on first use.
    c.d_.startPathMonitor();
    c.step("pathMonitor");
    c.setupObservers();
    c.step("observers");
    c.initialiseTabBar();
    c.step("tabBarDelegate");
    // Runs last, so the services step receives a coordinator whose window, observers and delegate
    // are in place. It can call `setAnalytics` on it; without that call `abTesting_` stays null
    // and the experiment tab is left out.
    if (!c.unitTestHost_) {
        auto configure = c.d_.configureServices ? c.d_.configureServices : &AppStartup::configure;
        configure(c);
    }
    return coordinator;
}

// Resolves each missing dependency to its default. The order matters further down: `config_` must
// be set before the unit-test flag is read, and `screens_` before the settings coordinator is
// made. The tab bar controller is created here but gets its tabs only in `configureTabBar`.
AppCoordinator::AppCoordinator(Dependencies dependencies) : d_(std::move(dependencies)) {
    if (!d_.window) d_.window = ui::make<ui::Window>();
    window_ = d_.window;
    notificationCenter_ =
        d_.notificationCenter ? d_.notificationCenter : foundation::NotificationCenter::defaultCenter();
    systemSettings_.emplace(
        d_.localStorage ? d_.localStorage : JEXLocalStorage::shared(),
        d_.accessibilityProvider ? d_.accessibilityProvider : std::make_shared<DefaultAccessibilityProvider>());
    screens_ = d_.screens ? d_.screens : std::make_shared<ScreenTableScreens>();
    config_ = d_.config ? d_.config : JEXConfig::shared();
    if (!d_.startPathMonitor) d_.startPathMonitor = [] { JEXReachability::shared()->start(); };
    // The four hooks are replaced as a set. If a caller supplies even one, the others stay empty
    // and the shared cache is left alone, which is why the places that use a hook test it first.
    if (!d_.imageCache.configure && !d_.imageCache.totalDiskSize && !d_.imageCache.clearMemory &&
        !d_.imageCache.clearDisk) {
        d_.imageCache.configure = [](double maxDiskAge, std::uint64_t maxMemoryCost) {
            auto cache = imagecache::ImageManager::shared();
            auto configuration = cache->configuration();
            configuration.maxDiskAge = maxDiskAge;
            configuration.maxMemoryCost = maxMemoryCost;
            configuration.shouldUseWeakMemoryCache = false;
            configuration.memoryMappedReads = true;
            cache->setConfiguration(configuration);
        };
        d_.imageCache.totalDiskSize = [] { return imagecache::ImageManager::shared()->totalDiskSize(); };
        d_.imageCache.clearMemory = [] { imagecache::ImageManager::shared()->clearMemory(); };
        d_.imageCache.clearDisk = [] { imagecache::ImageManager::shared()->clearDisk(); };
    }
    if (!d_.deferredDeepLinks) d_.deferredDeepLinks = JEXDeferredDeepLinkManager::shared();
    if (!d_.activeSubprofile) d_.activeSubprofile = [] { return SubprofilesManager::shared()->activeSubprofile(); };
    if (!d_.cachedSubprofilesIsEmpty)
        d_.cachedSubprofilesIsEmpty = [] { return SubprofilesManager::shared()->cachedSubprofilesIsEmpty(); };
    if (!d_.eligibleToPlay) {
        d_.eligibleToPlay = [](const JEXLink& link, std::function<void(bool)> completion) {
            SubprofilesManager::shared()->eligibleToPlay(link, std::move(completion));
        };
    }
    // A value in the dependencies wins over the configuration, even when that value is false.
    unitTestHost_ = d_.unitTestHost.value_or(config_->isUnitTestHost());
    // Made once and reused each time the tabs are rebuilt, unlike the other tabs, which are made
    // afresh. Its tab bar item therefore carries over from one profile to the next unless it is
    // cleared.
    settingsCoordinator_ = screens_->makeSettings();
    tabBarController_ = ui::make<ui::TabBarController>();
}

AppCoordinator::~AppCoordinator() = default;

void AppCoordinator::step(const char* name) {
    if (d_.startupLog) d_.startupLog->push_back(name);
}

void AppCoordinator::setAnalytics(std::shared_ptr<analytics::ABTesting> abTesting,
                                  std::shared_ptr<analytics::EventListener> listener) {
    abTesting_ = std::move(abTesting);
    analyticsEventListener_ = std::move(listener);
}

bool AppCoordinator::isLinked() const {
    // Evaluated on each call rather than stored, so linking or unlinking the device takes effect
    // at the next check.
    return d_.isLinked ? d_.isLinked() : JEXLinkAccountManager::shared()->isLinked();
}

std::shared_ptr<ui::ViewController> AppCoordinator::rootViewController() const {
    return tabBarController_;
}

void AppCoordinator::initialiseTabBar() {
    // Needs shared ownership of this object, so it cannot move into the constructor.
    tabBarController_->setDelegate(shared_from_this());
}

// MARK: Start and the main screen

void AppCoordinator::start() {
    // The manager gets callbacks for the link state and the active profile. Both capture or copy
    // what they need for this local object only, so the raw `this` does not outlive the call.
    JEXAppInitialScreenManager manager([this] { return isLinked(); }, d_.activeSubprofile);
    presentMainScreen(manager.initialScreen());
    step("initialScreen");
    syncWithSystemClosedCaptionSettings();
    syncWithSystemAudioDescriptionSettings();
    checkAutoPlayEnabledSettingsHasChanged();
    step("systemSettings");
    setupImageCache();
    step("imageCache");
}

// Drops the login and profile-list coordinators first, so at most one of them is held afterwards,
// and neither on home. `mainScreen_` changes only at the end: code that runs during the switch
// still sees the previous screen, and a caller that wants to test the new one must do so after
// this returns.
void AppCoordinator::presentMainScreen(const JEXAppInitialScreen& screen) {
    loginUpliftCoordinator_.reset();
    subprofilesCoordinator_.reset();
    if (auto p = screen.subprofile())
        configureTabBar(*p);
    else if (screen.isLoginUplift())
        presentLoginUpliftAsRootViewController();
    else
        presentSubprofilesAsRootViewController();
    mainScreen_ = screen;
}

void AppCoordinator::presentLoginUpliftAsRootViewController() {
    auto c = screens_->makeLoginUplift();
    // When the factory gives no coordinator, the window keeps the root it had.
    if (!c) return;
    loginUpliftCoordinator_ = c;
    c->start();
    window_->setRootViewController(ui::make<JEXNavigationController>(c->rootViewController()));
}

void AppCoordinator::presentSubprofilesAsRootViewController() {
    auto c = screens_->makeSubprofiles(true);
    if (!c) return;
    subprofilesCoordinator_ = c;
    // Started before its root view controller is asked for and wrapped in a navigation controller.
    c->start();
    window_->setRootViewController(ui::make<JEXNavigationController>(c->rootViewController()));
}

void AppCoordinator::setupImageCache() {
    // The disk age is 7 × 24 × 3600 = 604800 seconds, one week, and the memory cost limit is 200 ×
    // 1024 × 1024 = 209715200.
    if (d_.imageCache.configure) d_.imageCache.configure(604800, 209715200);
}

// MARK: Tabs

std::shared_ptr<AppScreenCoordinator> AppCoordinator::makeChannelTab(const std::string& channelId) {
    // Name and recommendations are chosen together from the id. An id that matches neither of the
    // first two takes the last branch, yet `tab.channelId` keeps the id as passed, and that is
    // what `selectTabForChannel` is meant to find. The result may be null, so callers have to
    // allow for it.
    ChannelTab tab;
    tab.channelId = channelId;
    if (channelId == toRaw(ChannelIDs::JexWumbly)) {
        tab.displayName = "JEX Wumbly";
        tab.recommendations = RecommendationsService::forChannel(config_, ChannelIDs::JexWumbly);
    } else if (channelId == toRaw(ChannelIDs::JexBexil)) {
        tab.displayName = "JEX Bexil";
        tab.recommendations = RecommendationsService::forChannel(config_, ChannelIDs::JexBexil);
    } else {
        tab.displayName = "JEX TALVERY";
        tab.recommendations = RecommendationsService::forChannel(config_, ChannelIDs::JexTalvery);
    }
    auto c = screens_->makeChannel(tab);
    if (c) c->showSpinner({.show = true, .fullscreen = true});
    return c;
}

void AppCoordinator::addChildChannelTab(std::vector<std::shared_ptr<AppScreenCoordinator>>& tabs,
                                        const std::vector<std::string>& channelFilterIds,
                                        const std::string& channelId) {
    // The profile's filter must hold exactly this id; the comparison is case-sensitive, so the
    // caller lowercases both sides. An empty filter list allows no channel.
    const bool allowed =
        std::find(channelFilterIds.begin(), channelFilterIds.end(), channelId) != channelFilterIds.end();
    if (!allowed) return;
    if (channelId == toRaw(ChannelIDs::JexWumbly) || channelId == toRaw(ChannelIDs::JexBexil))
        tabs.push_back(makeChannelTab(channelId));
}

// Rebuilds the whole tab bar. A child profile gets its allowed channels, then search and settings.
// Any other profile, or none, gets home, search, live, categories, perhaps the experiment's
// channel, wumbly and settings. With no null coordinators and the experiment off, settings sits at
// index 5; with it on, at 6.
void AppCoordinator::configureTabBar(const std::optional<restkit::Subprofile>& subprofile) {
    auto search = screens_->makeSearch();
    auto wumbly = makeChannelTab(std::string(toRaw(ChannelIDs::JexWumbly)));
    std::vector<std::shared_ptr<AppScreenCoordinator>> tabs;
    if (subprofile && subprofile->isChild()) {
        const auto filter = subprofile->channelFilter();
        // A filter such as "A,B" becomes "a" and "b". No filter gives an empty list, which leads
        // to the fallback below.
        const std::vector<std::string> ids = filter ? splitAtCommas(lowercased(*filter)) : std::vector<std::string>{};
        const std::string bexilId = lowercased(std::string(toRaw(ChannelIDs::JexBexil)));
        const std::string wumblyId = lowercased(std::string(toRaw(ChannelIDs::JexWumbly)));
        if (config_->childChannels() == JEXConfig::defaultChildChannelsOrder) {
            addChildChannelTab(tabs, ids, bexilId);
            addChildChannelTab(tabs, ids, wumblyId);
        } else {
            addChildChannelTab(tabs, ids, wumblyId);
            addChildChannelTab(tabs, ids, bexilId);
        }
        // A child always has a channel to open if the factory can make one: when the filter let
        // nothing through, or the tabs it allowed came back null, the wumbly tab made above goes
        // in before search.
        if (std::none_of(tabs.begin(), tabs.end(), [](const auto& t) { return t != nullptr; })) tabs.push_back(wumbly);
        tabs.push_back(search);
    } else {
        auto home = screens_->makeHome();
        if (home) home->showSpinner({.show = true, .fullscreen = false});
        tabs.push_back(home);
        tabs.push_back(search);
        tabs.push_back(screens_->makeWatchLive());
        tabs.push_back(screens_->makeChannelsCategories());
        // The experiment is read while the tabs are built, so a variant that changes later shows
        // only at the next rebuild.
        if (abTesting_ &&
            abTesting_->isVariantOn(TalveryInNavExperiment::experimentNameKey, analytics::Variant::VariantA, true).isOn)
            tabs.push_back(makeChannelTab(std::string(toRaw(ChannelIDs::JexTalvery))));
        tabs.push_back(wumbly);
    }
    tabs.push_back(settingsCoordinator_);
    displayedTabCoordinators_.clear();
    // Null coordinators are dropped here and not later. From this point on the list can be
    // dereferenced without checks, and its indexes match those of the controllers built from it.
    for (auto& t : tabs)
        if (t) displayedTabCoordinators_.push_back(t);
    if (settingsCoordinator_) {
        auto root = settingsCoordinator_->rootViewController();
        auto item = root->tabBarItem();
        // Removes the previous profile's picture from the reused settings tab. `item` is a copy,
        // so nothing changes until it is set back on the controller.
        item.image.reset();
        item.selectedImage.reset();
        root->setTabBarItem(item);
    }
    setUpSettingCoordinatorTabBarItemImage(subprofile);
    std::vector<std::shared_ptr<ui::ViewController>> controllers;
    for (auto& t : displayedTabCoordinators_) controllers.push_back(t->rootViewController());
    // The settings controller belongs to both the old and the new list, so the old list is emptied
    // before the same controller is added again.
    tabBarController_->setViewControllers({}, false);
    tabBarController_->setViewControllers(std::move(controllers), false);
    // Without a remembered index, the next `didSelect` starts its tab even if its index equals the
    // one chosen before the rebuild.
    tabPreviousSelectedIndex_.reset();
    tabBarController_->setSelectedIndex(0);
    window_->setRootViewController(tabBarController_);
}

// Sets the title at once and the picture in up to two steps. It is called both on a rebuild, where
// the images have just been cleared, and on a profile edit, where the old picture stays up while
// the new one loads.
void AppCoordinator::setUpSettingCoordinatorTabBarItemImage(const std::optional<restkit::Subprofile>& subprofile) {
    if (!settingsCoordinator_) return;
    // A load for an earlier profile must not land on this one.
    cancelImageDownload(avatarLoad_);
    avatarLoad_.reset();
    auto root = settingsCoordinator_->rootViewController();
    auto item = root->tabBarItem();
    if (!subprofile) {
        item.title = "Settings";
        root->setTabBarItem(item);
        return;
    }
    const auto name = subprofile->displayName();
    // Long names are shortened with a limit of 10 so that they fit the tab; a profile without a
    // name gets the same title as no profile at all.
    item.title = name ? trunc(*name, 10, "...") : std::string("Settings");
    const auto avatar = subprofile->avatar();
    if (!avatar) {
        item.image = settingsGrayDisc();
        item.selectedImage = item.image;
        root->setTabBarItem(item);
        return;
    }
    // The avatar replaces the tab's image once it has loaded; until then (or when it fails) the tab keeps what it
    // shows.
    root->setTabBarItem(item);
    const auto path = resizedImagePath(*avatar, static_cast<std::int64_t>(JEXConfig::tabBarIconWidth), true);
    std::weak_ptr<AppCoordinator> weak = weak_from_this();
    // Holds the coordinator weakly, so a slow download does not keep it alive. If the coordinator
    // has gone or the load has failed, nothing is touched.
    auto completion = [weak](const ImageResult& result) {
        auto me = weak.lock();
        if (!me || !result || !me->settingsCoordinator_) return;
        // Cropped to a square first, so that scaling does not distort it and the rounding gives a
        // circle.
        auto round = roundImage(resizeImage(squareImage(*result), JEXConfig::tabBarIconWidth));
        auto settingsRoot = me->settingsCoordinator_->rootViewController();
        // Reads the item again instead of capturing the earlier copy, which would write back a
        // stale title if it had changed during the load.
        auto loaded = settingsRoot->tabBarItem();
        loaded.image = round
                           ? std::optional<ui::Image>(round->withRenderingMode(ui::ImageRenderingMode::alwaysOriginal))
                           : std::nullopt;
        loaded.selectedImage = loaded.image;
        settingsRoot->setTabBarItem(loaded);
    };
    avatarLoad_ =
        config_ ? loadImagePath(path, *config_, std::move(completion)) : loadImagePath(path, std::move(completion));
}

// Matches the tab by the identity of its root controller, not by index. Choosing the tab that is
// already current does nothing, so its coordinator is not started again: going 0, 2, 2 starts tab
// 0 and tab 2 once each.
void AppCoordinator::didSelect(ui::TabBarController& controller, ui::ViewController& selected) {
    auto it = std::find_if(displayedTabCoordinators_.begin(), displayedTabCoordinators_.end(),
                           [&](const auto& c) { return c->rootViewController().get() == &selected; });
    if (it == displayedTabCoordinators_.end()) return;
    if (tabPreviousSelectedIndex_ && *tabPreviousSelectedIndex_ == controller.selectedIndex()) return;
    (*it)->start();
    tabPreviousSelectedIndex_ = controller.selectedIndex();
}

// The first tab with the given channel id wins. No id, or one that no displayed tab has, leads to
// tab 0, as can happen when a child's filter has left that channel out.
void AppCoordinator::selectTabForChannel(const std::optional<std::string>& channelId) {
    int index = 0;
    if (channelId) {
        for (std::size_t i = 0; i < displayedTabCoordinators_.size(); ++i) {
            if (displayedTabCoordinators_[i]->channelId() == channelId) {
                index = static_cast<int>(i);
                break;
            }
        }
    }
    tabBarController_->setSelectedIndex(index);
}

// MARK: App-wide notifications, the server clock, the memory warning and deep links

namespace {

/// Posted by the player when home is pressed on a playlist's end frame (object: the channel id, or none).
constexpr const char* kSelectedHomeButtonPlaylist = "SelectedHomeButtonPlaylist";

std::optional<restkit::Subprofile> subprofileIn(const foundation::Notification& n) {
    // The pointer form of any_cast gives null for an empty object or another type instead of
    // throwing, so both cases count as "no profile".
    if (const auto* p = std::any_cast<restkit::Subprofile>(&n.object)) return *p;
    return std::nullopt;
}

}  // namespace

// The subscriptions live in `cancellables_`, which this object owns. Their callbacks therefore
// hold it weakly: a strong pointer would form a cycle and the coordinator would never be released.
void AppCoordinator::setupObservers() {
    std::weak_ptr<AppCoordinator> weak = weak_from_this();
    auto onMain = [this, weak](const char* name,
                               std::function<void(AppCoordinator&, const foundation::Notification&)> fn) {
        // Delivery goes through the main queue because the handlers change the window and the tab
        // bar, while the notification may be posted from another thread. The coordinator is locked
        // only when the handler runs, since it may have gone in between.
        rx::NotificationPublisher::make(notificationCenter_, name)
            .receiveOn(dispatch::Queue::main())
            .sink([weak, fn = std::move(fn)](const foundation::Notification& n) {
                if (auto self = weak.lock()) fn(*self, n);
            })
            .store(cancellables_);
    };
    // 1. A new active profile (or none).
    onMain(SubprofilesManager::activeSubprofileChangedNotification,
           [](AppCoordinator& self, const foundation::Notification& n) {
               // With a profile, home must be presented before the parked link is tried, because
               // the link check reads `mainScreen_`. Without one, an empty profile cache means the
               // login prompt, and a filled cache means the list to choose from.
               if (auto p = subprofileIn(n)) {
                   self.presentMainScreen(JEXAppInitialScreen::home(*p));
                   self.performDeepLinkIfApplicable();
               } else if (self.d_.cachedSubprofilesIsEmpty()) {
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
               // On home the tabs already belong to this profile, so going back to the first is
               // enough and their state survives. On the profile list home has to be built, and a
               // parked link may then run. On the login prompt the notification has no effect.
               if (self.mainScreen_.isHome()) {
                   self.tabBarController_->setSelectedIndex(0);
               } else if (self.mainScreen_.isProfileList()) {
                   self.presentMainScreen(JEXAppInitialScreen::home(*p));
                   self.performDeepLinkIfApplicable();
               }
           });
    // 3. Home pressed on a playlist's end frame: back to the tab of the playlist's channel.
    onMain(kSelectedHomeButtonPlaylist, [](AppCoordinator& self, const foundation::Notification& n) {
        std::optional<std::string> channelId;
        if (const auto* s = std::any_cast<std::string>(&n.object)) channelId = *s;
        std::weak_ptr<AppCoordinator> weakSelf = self.weak_from_this();
        // The tab is selected in the completion, after whatever covers the tab bar has been
        // dismissed.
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
        // No hop to the main queue here, so these handlers must not touch views. They go straight
        // to `systemSettings_`, and the weak lock keeps the coordinator alive for the length of
        // the call.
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

// MARK: Server time and memory warning

void AppCoordinator::fetchServerTime() {
    auto resource = restkit::Endpoint::time(OrvioAPIContext(std::nullopt, config_));
    if (!resource) return;
    // The offset is stored from the loader's thread: the local store is safe from any thread.
    auto storage = config_->localStorage();
    resource->load([storage](const core::Result<double, restkit::LoaderError>& result) {
        if (!result || !storage) return;
        // The device time is read when the answer arrives, not when the request is sent. A server
        // time of 1000 against a device time of 990 stores +10, to be added to the device's clock.
        // A failed request leaves the earlier offset in place.
        storage->setServerTimeOffset(*result - dispatch::now().timeIntervalSince1970());
    });
}

void AppCoordinator::didReceiveMemoryWarning() {
    // Measured before the purge below, as the recorded size would otherwise describe a cache
    // already emptied. A missing hook reports 0.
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
    // May be parked for a long time, so it holds the coordinator weakly and its own copy of the
    // URL.
    auto block = [weak, url] {
        if (auto self = weak.lock()) self->performDeeplinkRouting(url);
    };
    // Comes before the check below because it updates `mainScreen_`: a linked device is judged by
    // the profile list, not by the screen it was on. The parked block is picked up by
    // `performDeepLinkIfApplicable` once a profile notification has brought up home.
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
    // Everything else waits for the teardown, since the tab must not navigate beneath screens that
    // are still presented.
    removePresentedViewControllersAndCoordinatorTree([weak, url] {
        auto self = weak.lock();
        if (!self) return;
        JEXLink link(url.absoluteString());
        if (self->isLinked()) {
            // The answer comes later, so the coordinator is locked again when it does. A link the
            // profile may not open is dropped without a message or a launch event. An unlinked
            // device skips this step.
            self->d_.eligibleToPlay(link, [weak, link, url](bool eligible) {
                if (!eligible) return;
                if (auto me = weak.lock()) me->performDeepLink(link, url);
            });
        } else {
            self->performDeepLink(link, url);
        }
    });
}

// Runs `completion` in both cases, but at different times: at once, inside this call, when there
// is no root or nothing is presented over it, otherwise when the dismissal finishes. Callers must
// cope with either.
void AppCoordinator::removePresentedViewControllersAndCoordinatorTree(std::function<void()> completion) {
    auto root = window_->rootViewController();
    if (!root || !root->presentedViewController()) {
        completion();
        return;
    }
    // The coordinators let go of their presented children before the screens themselves are
    // dismissed, so the tree does not keep entries for screens that have gone.
    for (auto& tab : displayedTabCoordinators_) tab->removePresentedCoordinators();
    // A player among the presented screens ends its playback and analytics before the screens go.
    for (auto presented = root->presentedViewController(); presented;
         presented = presented->presentedViewController()) {
        // Walks from the lowest presented screen upwards and stops at the first player found; a
        // second one above it would not be stopped here.
        if (auto* player = dynamic_cast<JEXRemovablePlayer*>(presented.get())) {
            player->stopAndClearPlayer();
            break;
        }
    }
    root->dismiss(false, std::move(completion));
}

// Routes through whichever tab is selected, not the one whose channel the link names. A tab that
// declines the link is not started, and no launch event is sent.
void AppCoordinator::performDeepLink(const JEXLink& link, const foundation::URL& url) {
    const int index = tabBarController_->selectedIndex();
    // Covers the time before the first `configureTabBar`, when the list is empty, and a controller
    // that reports a negative index for no selection.
    if (index < 0 || index >= static_cast<int>(displayedTabCoordinators_.size())) return;
    // A copy of the shared pointer, so the coordinator stays alive even if routing causes the tabs
    // to be rebuilt.
    auto tab = displayedTabCoordinators_[static_cast<std::size_t>(index)];
    if (!tab->performDeeplinkNavigationRouting(link)) return;
    tab->start();
    // A supplied hook replaces the default emission below entirely, including its refresh of the
    // link state.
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
