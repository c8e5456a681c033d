#pragma once
// The app environment: one value that holds every seam the app reads through a `shared()` accessor (the clock, the
// URL session, the two key-value stores, the notification centre, the analytics holder and emitter, the local
// storage, the configuration, the user-data token store, the collect sender, the hosted-search backend, the image
// cache and the linked account).
//
// Each seam is stored where its type lives (platform and packages cannot see this layer), in its accessor's slot;
// the environment is those slots read or written together. `current()` reads them all, `install()` writes them all
// at once and puts the previous set back when its handle goes. The app installs its environment once at start-up;
// tests install a fresh one per test (shared/Testing/AppTest.h). Call sites keep using the accessors
// (`net::Session::shared()`, `JEXConfig::shared()`, ...), which are thin reads of the installed environment; code
// that can take a dependency should still be given it.
//
// Install and uninstall on the main thread while nothing else runs (start-up, a test's set-up and tear-down).
#include <memory>
#include <optional>

#include "analytics/Core/Bus/AnalyticsEmitter.h"
#include "rest-kit/kolvo/Kolvo.h"

namespace dispatch {
class Clock;
}
namespace net {
class Session;
}
namespace foundation {
class KeyValueStore;
class NotificationCenter;
}  // namespace foundation
namespace analytics {
class AnalyticsLastContextHolder;
}
namespace collect {
class Sender;
}
namespace hostedsearch {
class Backend;
}
namespace imagecache {
class ImageManager;
}

namespace orvio {

class JEXConfig;
class JEXLocalStorage;
class GigyaUserContextProvider;

struct AppEnvironment {
    std::shared_ptr<dispatch::Clock> clock;
    std::shared_ptr<net::Session> session;
    /// The app's own store and the application-group store shared with the Top Shelf plug-in.
    std::shared_ptr<foundation::KeyValueStore> standardStore;
    std::shared_ptr<foundation::KeyValueStore> groupStore;
    std::shared_ptr<foundation::NotificationCenter> notificationCenter;
    std::shared_ptr<analytics::AnalyticsLastContextHolder> analyticsHolder;
    /// What screens and managers emit their analytics events through.
    analytics::AnalyticsEmitter emitter;
    /// Over the two stores above.
    std::shared_ptr<JEXLocalStorage> localStorage;
    std::shared_ptr<JEXConfig> configuration;
    /// The user-data client's token record and failure.
    std::shared_ptr<restkit::Kolvo::TokenStore> tokens;
    std::shared_ptr<collect::Sender> collectSender;
    std::shared_ptr<hostedsearch::Backend> searchBackend;
    /// What `imagecache::ImageManager::shared()` answers: the image cache every picture of the app loads through.
    std::shared_ptr<imagecache::ImageManager> imageManager;
    /// The linked account (the not-linked provider when there is none).
    std::shared_ptr<const GigyaUserContextProvider> account;

    /// The installed environment, seam by seam (each accessor makes its default on first use, as before).
    static AppEnvironment current();
    /// The installed emitter alone (the one seam without an accessor of its own below this layer).
    static analytics::AnalyticsEmitter currentEmitter();

    /// Puts the previous environment back when destroyed.
    class Installation {
    public:
        Installation(Installation&&) noexcept;
        Installation& operator=(Installation&&) = delete;
        Installation(const Installation&) = delete;
        Installation& operator=(const Installation&) = delete;
        ~Installation();

    private:
        friend struct AppEnvironment;
        struct Previous;
        explicit Installation(std::unique_ptr<Previous> previous);
        std::unique_ptr<Previous> previous_;
    };

    /// Installs every seam of `environment` at once; a null seam is refused (a misuse): an environment is whole.
    [[nodiscard]] static Installation install(AppEnvironment environment);
};

}  // namespace orvio
