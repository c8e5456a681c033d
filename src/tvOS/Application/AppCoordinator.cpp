#include "tvOS/Application/AppCoordinator.h"

#include "analytics/Core/ABTesting/ABTesting.h"
#include "analytics/Core/Bus/EventListener.h"
#include "dispatch/Queue.h"
#include "imagecache/ImageManager.h"
#include "rx/NotificationPublisher.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Config/TalveryInNavExperiment.h"
#include "shared/Core/JEXNavigationController.h"
#include "shared/Core/JEXReachability.h"
#include "shared/Extensions/ImageLoading.h"
#include "shared/Extensions/ImagePathResizing.h"
#include "shared/Extensions/UIImageHelpers.h"
#include "shared/Storage/JEXLocalStorage.h"
#include "shared/Subprofiles/SubprofilesManager.h"
#include "shared/Utilities/StringExtensions.h"
#include "tvOS/Application/AppStartup.h"
#include "tvOS/Application/JEXDeferredDeepLinkManager.h"
#include "tvOS/Application/JEXLinkAccountManager.h"
#include "tvOS/Application/ScreenTableScreens.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace orvio {

namespace {

std::string lowercased(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::vector<std::string> splitAtCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const auto comma = text.find(',', start);
        parts.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return parts;
}

/// A grey disc as wide as a tab bar icon, drawn with its own colours.
ui::Image settingsGrayDisc() {
    const int side = static_cast<int>(JEXConfig::tabBarIconWidth);
    ui::Bitmap bitmap{side, side, std::vector<std::uint8_t>(static_cast<std::size_t>(side * side) * 4, 0)};
    const double r = side / 2.0;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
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
    if (!c.unitTestHost_) {
        auto configure = c.d_.configureServices ? c.d_.configureServices : &AppStartup::configure;
        configure(c);
    }
    return coordinator;
}

AppCoordinator::AppCoordinator(Dependencies dependencies) : d_(std::move(dependencies)) {
    if (!d_.window) d_.window = ui::make<ui::Window>();
    window_ = d_.window;
    localStorage_ = d_.localStorage ? d_.localStorage : JEXLocalStorage::shared();
    notificationCenter_ =
        d_.notificationCenter ? d_.notificationCenter : foundation::NotificationCenter::defaultCenter();
    accessibilityProvider_ =
        d_.accessibilityProvider ? d_.accessibilityProvider : std::make_shared<DefaultAccessibilityProvider>();
    screens_ = d_.screens ? d_.screens : std::make_shared<ScreenTableScreens>();
    config_ = d_.config ? d_.config : JEXConfig::shared();
    if (!d_.startPathMonitor) d_.startPathMonitor = [] { JEXReachability::shared()->start(); };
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
    unitTestHost_ = d_.unitTestHost.value_or(config_->isUnitTestHost());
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
    return d_.isLinked ? d_.isLinked() : JEXLinkAccountManager::shared()->isLinked();
}

std::shared_ptr<ui::ViewController> AppCoordinator::rootViewController() const {
    return tabBarController_;
}

void AppCoordinator::initialiseTabBar() {
    tabBarController_->setDelegate(shared_from_this());
}

// MARK: Start and the main screen

void AppCoordinator::start() {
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
    if (!c) return;
    loginUpliftCoordinator_ = c;
    c->start();
    window_->setRootViewController(ui::make<JEXNavigationController>(c->rootViewController()));
}

void AppCoordinator::presentSubprofilesAsRootViewController() {
    auto c = screens_->makeSubprofiles(true);
    if (!c) return;
    subprofilesCoordinator_ = c;
    c->start();
    window_->setRootViewController(ui::make<JEXNavigationController>(c->rootViewController()));
}

void AppCoordinator::setupImageCache() {
    if (d_.imageCache.configure) d_.imageCache.configure(604800, 209715200);
}

// MARK: Tabs

std::shared_ptr<AppScreenCoordinator> AppCoordinator::makeChannelTab(const std::string& channelId) {
    ChannelTab tab;
    tab.channelId = channelId;
    if (channelId == toRaw(ChannelIDs::JexWumbly)) {
        tab.displayName = "JEX Wumbly";
        tab.recommendations = config_->recommendationService(ChannelIDs::JexWumbly);
    } else if (channelId == toRaw(ChannelIDs::JexBexil)) {
        tab.displayName = "JEX Bexil";
        tab.recommendations = config_->recommendationService(ChannelIDs::JexBexil);
    } else {
        tab.displayName = "JEX TALVERY";
        tab.recommendations = config_->recommendationService(ChannelIDs::JexTalvery);
    }
    auto c = screens_->makeChannel(tab);
    if (c) c->showSpinner({.show = true, .fullscreen = true});
    return c;
}

void AppCoordinator::addChildChannelTab(std::vector<std::shared_ptr<AppScreenCoordinator>>& tabs,
                                        const std::vector<std::string>& channelFilterIds,
                                        const std::string& channelId) {
    const bool allowed =
        std::find(channelFilterIds.begin(), channelFilterIds.end(), channelId) != channelFilterIds.end();
    if (!allowed) return;
    if (channelId == toRaw(ChannelIDs::JexWumbly) || channelId == toRaw(ChannelIDs::JexBexil))
        tabs.push_back(makeChannelTab(channelId));
}

void AppCoordinator::configureTabBar(const std::optional<restkit::Subprofile>& subprofile) {
    auto search = screens_->makeSearch();
    auto wumbly = makeChannelTab(std::string(toRaw(ChannelIDs::JexWumbly)));
    std::vector<std::shared_ptr<AppScreenCoordinator>> tabs;
    if (subprofile && subprofile->isChild()) {
        const auto filter = subprofile->channelFilter();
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
        if (std::none_of(tabs.begin(), tabs.end(), [](const auto& t) { return t != nullptr; })) tabs.push_back(wumbly);
        tabs.push_back(search);
    } else {
        auto home = screens_->makeHome();
        if (home) home->showSpinner({.show = true, .fullscreen = false});
        tabs.push_back(home);
        tabs.push_back(search);
        tabs.push_back(screens_->makeWatchLive());
        tabs.push_back(screens_->makeChannelsCategories());
        if (abTesting_ &&
            abTesting_->isVariantOn(TalveryInNavExperiment::experimentNameKey, analytics::Variant::VariantA, true).isOn)
            tabs.push_back(makeChannelTab(std::string(toRaw(ChannelIDs::JexTalvery))));
        tabs.push_back(wumbly);
    }
    tabs.push_back(settingsCoordinator_);
    displayedTabCoordinators_.clear();
    for (auto& t : tabs)
        if (t) displayedTabCoordinators_.push_back(t);
    if (settingsCoordinator_) {
        auto root = settingsCoordinator_->rootViewController();
        auto item = root->tabBarItem();
        item.image.reset();
        item.selectedImage.reset();
        root->setTabBarItem(item);
    }
    setUpSettingCoordinatorTabBarItemImage(subprofile);
    std::vector<std::shared_ptr<ui::ViewController>> controllers;
    for (auto& t : displayedTabCoordinators_) controllers.push_back(t->rootViewController());
    tabBarController_->setViewControllers({}, false);
    tabBarController_->setViewControllers(std::move(controllers), false);
    tabPreviousSelectedIndex_.reset();
    tabBarController_->setSelectedIndex(0);
    window_->setRootViewController(tabBarController_);
}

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
    auto completion = [weak](const ImageResult& result) {
        auto me = weak.lock();
        if (!me || !result || !me->settingsCoordinator_) return;
        auto round = roundImage(resizeImage(squareImage(*result), JEXConfig::tabBarIconWidth));
        auto settingsRoot = me->settingsCoordinator_->rootViewController();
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

void AppCoordinator::didSelect(ui::TabBarController& controller, ui::ViewController& selected) {
    auto it = std::find_if(displayedTabCoordinators_.begin(), displayedTabCoordinators_.end(),
                           [&](const auto& c) { return c->rootViewController().get() == &selected; });
    if (it == displayedTabCoordinators_.end()) return;
    if (tabPreviousSelectedIndex_ && *tabPreviousSelectedIndex_ == controller.selectedIndex()) return;
    (*it)->start();
    tabPreviousSelectedIndex_ = controller.selectedIndex();
}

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

}  // namespace orvio
