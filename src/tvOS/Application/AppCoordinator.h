#pragma once
// The root of the coordinator tree, one per process: it makes the window key, starts the network path monitor,
// registers the app-wide observers, becomes the tab bar's delegate and, outside the unit-test host, starts
// Firebase, A/B testing, the analytics listener with its reporters and the vendor services (AppStartup.h). `start`
// chooses the first screen (login prompt, profile list or home for the active profile), copies the system's
// caption, audio-description and autoplay settings and configures the image cache. `presentMainScreen` is the
// one way to change the top-level screen; the observers and deep-link handling call it.
//
// Main thread, except the system-settings reactions, which run on the thread that posts them.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/NotificationCenter.h"
#include "imagecache/ImageLoadOperation.h"
#include "rx/Cancellable.h"
#include "shared/Protocols/JEXThemeable.h"
#include "shared/Storage/LocalStorageProtocol.h"
#include "tvOS/Application/AppScreens.h"
#include "tvOS/Application/AppSystemSettings.h"
#include "tvOS/Application/JEXAppInitialScreen.h"
#include "ui/toolkit/TabBarController.h"

namespace analytics {
class ABTesting;
class EventListener;
}  // namespace analytics
namespace ui {
class Window;
}
namespace foundation {
class URL;
}

namespace orvio {

class JEXConfig;
class JEXDeferredDeepLinkManager;
class SubprofilesManager;

class AppCoordinator final : public ui::TabBarControllerDelegate, public std::enable_shared_from_this<AppCoordinator> {
public:
    /// Screen names the Firebase reporter does not send screen views for.
    static const std::vector<std::string>& ignoreableScreenTypes();
    /// The domain of the non-fatal error recorded on a memory warning.
    static constexpr const char* kMemoryWarningDomain = "app.didReceiveMemoryWarning";

    /// The shared image cache as the coordinator uses it (configured at start, measured and purged on a memory
    /// warning). Default (all four empty): the shared image manager.
    struct ImageCacheHooks {
        std::function<void(double maxDiskAgeSeconds, std::uint64_t maxMemoryCost)> configure;
        std::function<std::uint64_t()> totalDiskSize;
        std::function<void()> clearMemory;
        std::function<void()> clearDisk;
    };

    struct Dependencies {
        std::shared_ptr<ui::Window> window;
        /// Default: JEXLocalStorage::shared().
        std::shared_ptr<LocalStorageProtocol> localStorage;
        /// Default: the default centre.
        std::shared_ptr<foundation::NotificationCenter> notificationCenter;
        /// Default: DefaultAccessibilityProvider.
        std::shared_ptr<AccessibilityProvider> accessibilityProvider;
        /// Default: the screen-coordinator table's coordinators (`ScreenTableScreens`).
        std::shared_ptr<AppScreenFactory> screens;
        /// Default: the shared configuration.
        std::shared_ptr<JEXConfig> config;
        /// The account state, read each time. Defaults: the shared account-link and sub-profile managers.
        std::function<bool()> isLinked;
        std::function<std::optional<restkit::Subprofile>()> activeSubprofile;
        std::function<bool()> cachedSubprofilesIsEmpty;
        /// Whether the active profile may open a link; answers later on the main queue.
        std::function<void(const JEXLink&, std::function<void(bool)>)> eligibleToPlay;
        /// Starts the network path monitor. Default: starts JEXReachability::shared().
        std::function<void()> startPathMonitor;
        /// Emits the app-launch event of a routed deep link. Default: re-checks the linked account, then emits.
        std::function<void(const foundation::URL&)> emitDeepLinkLaunch;
        /// Default: the shared parking place.
        std::shared_ptr<JEXDeferredDeepLinkManager> deferredDeepLinks;
        /// Default: the configuration's unit-test-host flag.
        std::optional<bool> unitTestHost;
        /// Runs the construction steps that the unit-test host skips: A/B testing, the analytics listener with its
        /// reporters and, with Firebase configured, the installation token request (Firebase and the other vendor
        /// services are set up earlier, with the environment: AppStartup::addVendorServices). Default:
        /// AppStartup::configure.
        std::function<void(AppCoordinator&)> configureServices;
        ImageCacheHooks imageCache;
        /// Each start-up step appends its name here when set (tests check the order).
        std::shared_ptr<std::vector<std::string>> startupLog;
    };

    /// Builds and wires the coordinator (construction steps in order).
    static std::shared_ptr<AppCoordinator> make(Dependencies dependencies);
    ~AppCoordinator() override;

    /// Chooses and presents the first screen, copies the system settings, configures the image cache.
    void start();
    /// Makes `screen` the top-level screen.
    void presentMainScreen(const JEXAppInitialScreen& screen);
    /// The tab bar controller (also while the login prompt or the profile list is the window's root).
    std::shared_ptr<ui::ViewController> rootViewController() const;

    const JEXAppInitialScreen& mainScreen() const { return mainScreen_; }
    const std::shared_ptr<ui::Window>& window() const { return window_; }
    const std::shared_ptr<ui::TabBarController>& tabBarController() const { return tabBarController_; }
    const std::vector<std::shared_ptr<AppScreenCoordinator>>& displayedTabCoordinators() const {
        return displayedTabCoordinators_;
    }
    const std::shared_ptr<AppScreenCoordinator>& loginUpliftCoordinator() const { return loginUpliftCoordinator_; }
    const std::shared_ptr<AppScreenCoordinator>& subprofilesCoordinator() const { return subprofilesCoordinator_; }
    const std::shared_ptr<AppScreenCoordinator>& settingsCoordinator() const { return settingsCoordinator_; }
    const std::shared_ptr<analytics::ABTesting>& abTesting() const { return abTesting_; }
    const std::shared_ptr<analytics::EventListener>& analyticsEventListener() const { return analyticsEventListener_; }
    const std::shared_ptr<JEXConfig>& config() const { return config_; }
    const std::shared_ptr<AccessibilityProvider>& accessibilityProvider() const {
        return systemSettings_->accessibilityProvider();
    }
    std::optional<int> tabPreviousSelectedIndex() const { return tabPreviousSelectedIndex_; }
    /// Set by the start-up services step (AppStartup).
    void setAnalytics(std::shared_ptr<analytics::ABTesting> abTesting,
                      std::shared_ptr<analytics::EventListener> listener);

    // MARK: System settings (captions, audio description, autoplay: `AppSystemSettings`)

    void syncWithSystemClosedCaptionSettings() { systemSettings_->syncWithSystemClosedCaptionSettings(); }
    void syncWithSystemAudioDescriptionSettings() { systemSettings_->syncWithSystemAudioDescriptionSettings(); }
    void checkAutoPlayEnabledSettingsHasChanged() { systemSettings_->checkAutoPlayEnabledSettingsHasChanged(); }
    void syncWithAutoPlayEnabledSettings() { systemSettings_->syncWithAutoPlayEnabledSettings(); }
    void handleCaptionAppearanceSettingsChangedNotification() {
        systemSettings_->handleCaptionAppearanceSettingsChangedNotification();
    }
    void handleADSettingsChangedNotification() { systemSettings_->handleADSettingsChangedNotification(); }

    // MARK: App-wide hooks

    /// Starts one server-time request; on success stores server minus device seconds as the offset.
    void fetchServerTime();
    /// Records the non-fatal error with the image cache's disk size, then clears the cache in memory and on disk.
    void didReceiveMemoryWarning();

    // MARK: Deep links

    /// The delegate's hand-off of a URL kept until activation: a linked device shows the profile list first;
    /// the routing runs at once on home, else it is parked until home is built for a profile.
    void handleDeepLink(const foundation::URL& url);
    /// Tears down what is presented over the main screen, checks a linked device's profile may open the link,
    /// and routes it through the selected tab.
    void performDeeplinkRouting(const foundation::URL& url);

    // MARK: Tab bar

    void didSelect(ui::TabBarController& controller, ui::ViewController& selected) override;

    /// Records a start-up step in the start-up log (when there is one).
    void step(const char* name);

    explicit AppCoordinator(Dependencies dependencies);

private:
    void setupObservers();
    void initialiseTabBar();
    void configureTabBar(const std::optional<restkit::Subprofile>& subprofile);
    void addChildChannelTab(std::vector<std::shared_ptr<AppScreenCoordinator>>& tabs,
                            const std::vector<std::string>& channelFilterIds, const std::string& channelId);
    std::shared_ptr<AppScreenCoordinator> makeChannelTab(const std::string& channelId);
    void setUpSettingCoordinatorTabBarItemImage(const std::optional<restkit::Subprofile>& subprofile);
    void presentLoginUpliftAsRootViewController();
    void presentSubprofilesAsRootViewController();
    void setupImageCache();
    void performDeepLinkIfApplicable();
    void removePresentedViewControllersAndCoordinatorTree(std::function<void()> completion);
    void performDeepLink(const JEXLink& link, const foundation::URL& url);
    void selectTabForChannel(const std::optional<std::string>& channelId);
    bool isLinked() const;

    Dependencies d_;
    JEXAppInitialScreen mainScreen_ = JEXAppInitialScreen::loginUplift();
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<AppScreenCoordinator> loginUpliftCoordinator_;
    std::shared_ptr<AppScreenCoordinator> subprofilesCoordinator_;
    std::shared_ptr<AppScreenCoordinator> settingsCoordinator_;
    /// The settings tab's avatar being loaded, if any.
    imagecache::ImageLoadOperationPtr avatarLoad_;
    std::vector<std::shared_ptr<AppScreenCoordinator>> displayedTabCoordinators_;
    std::shared_ptr<ui::TabBarController> tabBarController_;
    std::optional<int> tabPreviousSelectedIndex_;
    std::shared_ptr<analytics::EventListener> analyticsEventListener_;
    std::shared_ptr<analytics::ABTesting> abTesting_;
    rx::CancellableSet cancellables_;
    std::vector<foundation::NotificationObserver> systemObservers_;
    std::shared_ptr<foundation::NotificationCenter> notificationCenter_;
    std::optional<AppSystemSettings> systemSettings_;
    std::shared_ptr<AppScreenFactory> screens_;
    std::shared_ptr<JEXConfig> config_;
    bool unitTestHost_ = false;
};

}  // namespace orvio
