#pragma once
// The app environment: one value that holds every seam the app reads through a `shared()` accessor, each field
// naming its accessor. The app builds it once at launch (apps/orvio-tv/AppLaunch.cpp) and installs it for the whole
// run; a test installs a fresh one for each test (shared/Testing/AppTest.h). The app's managers above this layer
// are installed beside it (tvOS/Application/AppManagers.h).
//
// The installed value is the seams' source. `currentEmitter()`, and below the profile manager
// `activeSubprofileUid()` and `resetUserDataUser()`, are thin reads of it, defined in AppEnvironment.cpp. The classes
// that answer the other accessors sit below this file (`JEXLocalStorage::shared()`, `JEXConfig::shared()`,
// `GigyaUserContextProvider::current()`, `JEXReachability::shared()`, `SubprofilesManager::shared()`), as do the
// platform and package code: each of these seams keeps a slot at its own class or layer, which only `install()`
// writes from app code and puts back when its handle goes. Call sites keep using the accessors; code that can take
// a dependency should still be given it.
//
// Install and uninstall on the main thread while nothing else runs (start-up, a test's set-up and tear-down).
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "analytics/Core/Bus/AnalyticsEmitter.h"
#include "collect/Endpoints.h"
#include "firebase/FirebaseOptions.h"
#include "foundation/TimeZone.h"
#include "foundation/URL.h"
#include "rest-kit/kolvo/Kolvo.h"

namespace dispatch {
class Clock;
}
namespace net {
class Session;
}
namespace foundation {
class Bundle;
class KeyValueStore;
class NotificationCenter;
class ProcessInfo;
}  // namespace foundation
namespace media {
class AudioSession;
}
namespace analytics {
class AnalyticsLastContextHolder;
class ExperimentsRegistar;
}  // namespace analytics
namespace collect {
class Sender;
}
namespace hostedsearch {
class Backend;
}
namespace imagecache {
class ImageManager;
}
namespace firebase {
class Analytics;
class Crashlytics;
class Installations;
}  // namespace firebase

namespace orvio {

class JEXConfig;
class JEXLocalStorage;
class JEXReachability;
class GigyaUserContextProvider;
class SubprofilesManager;

/// Adding a seam is one field here and one line in AppEnvironment.cpp, the write of its slot in `install()` (for a
/// read of the environment itself, the read); then its value where environments are built (AppLaunch, AppTest). A
/// missing seam is refused (a misuse): below this layer by `install()`, in this layer by its accessor when it is
/// read.
struct AppEnvironment {
    // MARK: The platform

    /// `dispatch::currentClock()`, `dispatch::now()`.
    std::shared_ptr<dispatch::Clock> clock;
    /// `foundation::ProcessInfo::processInfo()`: the arguments, the data directory, the device.
    std::shared_ptr<foundation::ProcessInfo> processInfo;
    /// `foundation::Bundle::main()`: the app's resources.
    std::shared_ptr<const foundation::Bundle> bundle;
    /// `foundation::TimeZone::current()`.
    std::optional<foundation::TimeZone> timeZone;
    /// `net::Session::shared()`.
    std::shared_ptr<net::Session> session;
    /// `foundation::KeyValueStore::standard()`: the app's own store.
    std::shared_ptr<foundation::KeyValueStore> standardStore;
    /// `foundation::KeyValueStore::suite(JEXLocalStorage::kApplicationGroupId)`: the store shared with the Top
    /// Shelf plug-in.
    std::shared_ptr<foundation::KeyValueStore> groupStore;
    /// `foundation::NotificationCenter::defaultCenter()`.
    std::shared_ptr<foundation::NotificationCenter> notificationCenter;
    /// `media::AudioSession::shared()`.
    std::shared_ptr<media::AudioSession> audioSession;
    /// `net::UserAgent::current()`: the User-Agent of every request that sets none ("<bundle name>/<build>").
    std::string userAgent;

    // MARK: The vendor SDKs

    /// `collect::Sender::shared()` and `collect::Endpoints::current()`: what the collect senders post through,
    /// and where.
    std::shared_ptr<collect::Sender> collectSender;
    std::optional<collect::Endpoints> collectEndpoints;
    /// `hostedsearch::Backend::shared()`.
    std::shared_ptr<hostedsearch::Backend> searchBackend;
    /// `imagecache::ImageManager::shared()`: the image cache every picture of the app loads through.
    std::shared_ptr<imagecache::ImageManager> imageManager;
    /// `firebase::FirebaseApp::options()`: none while Firebase is not configured.
    std::optional<firebase::FirebaseOptions> firebaseOptions;
    /// `firebase::Installations::shared()`, `firebase::Crashlytics::shared()`, `firebase::Analytics::shared()`.
    std::shared_ptr<firebase::Installations> installations;
    std::shared_ptr<firebase::Crashlytics> crashlytics;
    std::shared_ptr<firebase::Analytics> firebaseAnalytics;
    /// What `tracker::Tracker::userUUID()` asks; empty: the tracker answers none.
    std::function<std::optional<std::string>()> trackerUserId;
    /// Where the audience-measurement and video-quality SDKs record their calls (their default configurations);
    /// none: nowhere.
    std::optional<foundation::URL> sdkRecordingUrl;

    // MARK: The packages

    /// `analytics::AnalyticsLastContextHolder::sharedInstance()`.
    std::shared_ptr<analytics::AnalyticsLastContextHolder> analyticsHolder;
    /// `currentEmitter()`: what screens and managers emit their analytics events through.
    analytics::AnalyticsEmitter emitter;
    /// `analytics::ExperimentsRegistar::shared()`: the A/B experiments the viewer takes part in.
    std::shared_ptr<analytics::ExperimentsRegistar> experiments;
    /// `restkit::Kolvo::tokenStore()`: the user-data client's token record and failure.
    std::shared_ptr<restkit::Kolvo::TokenStore> tokens;

    // MARK: This layer

    /// `JEXLocalStorage::shared()`, over the two stores above.
    std::shared_ptr<JEXLocalStorage> localStorage;
    /// `JEXConfig::shared()`.
    std::shared_ptr<JEXConfig> configuration;
    /// `GigyaUserContextProvider::current()`: the linked account (the app's account-link manager;
    /// `GigyaUserContextProvider::notLinked()` for none).
    std::shared_ptr<const GigyaUserContextProvider> account;
    /// `JEXReachability::shared()`: the network path monitor, started by the app coordinator.
    std::shared_ptr<JEXReachability> reachability;
    /// `SubprofilesManager::shared()`: the linked account's profiles and the active one, whose uid is also what
    /// `activeSubprofileUid()` answers below it (shared/Config/ActiveSubprofile.h).
    std::shared_ptr<SubprofilesManager> subprofiles;
    /// `resetUserDataUser()`: what the profile manager runs after each change of the active profile, to make the
    /// user-data layer's user (above this layer) the active profile again; empty: nothing to reset.
    std::function<void()> userDataUserReset;

    /// The installed environment (a misuse when none is).
    static std::shared_ptr<const AppEnvironment> installed();
    /// A copy of the installed environment, to build a changed one from.
    static AppEnvironment current() { return *installed(); }
    /// The installed emitter.
    static analytics::AnalyticsEmitter currentEmitter();

    /// Puts the previous environment back when destroyed.
    class Installation {
    public:
        Installation(Installation&&) noexcept;
        Installation& operator=(Installation&&) = delete;
        Installation(const Installation&) = delete;
        Installation& operator=(const Installation&) = delete;
        ~Installation();

        /// What the installation puts back.
        struct Previous;

    private:
        friend struct AppEnvironment;
        explicit Installation(std::unique_ptr<Previous> previous);
        std::unique_ptr<Previous> previous_;
    };

    /// Writes the slots below this layer from `environment` and makes it the installed environment.
    [[nodiscard]] static Installation install(AppEnvironment environment);
};

}  // namespace orvio
