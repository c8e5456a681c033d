#pragma once
// The app's remote configuration over the Firebase stand-in: the bundle's defaults ("RemoteConfigDefaults") are
// loaded when it is made, under the values the last launch activated when the configuration keeps them
// (`JEXConfig::remoteConfigStore`), the remote values are fetched and activated 2 seconds later, and
// "RemoteConfigFetched" is posted on the main queue when that fetch has ended (whatever its outcome: what was in
// use stays on failure). What reads the remote values once for what it shows (home's blocked rails) reads them
// again on that notification.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/Result.h"
#include "firebase/FirebaseOptions.h"
#include "foundation/Error.h"
#include "foundation/NotificationCenter.h"
#include "shared/Config/JEXRemoteConfigurable.h"

namespace firebase {
class RemoteConfig;
struct RemoteConfigConfiguration;
}  // namespace firebase

namespace orvio {

class JEXConfig;

class JEXFirebaseRemoteConfig final : public JEXRemoteConfigurable,
                                      public std::enable_shared_from_this<JEXFirebaseRemoteConfig> {
public:
    static constexpr const char* kFetchedNotification = "RemoteConfigFetched";
    static constexpr const char* kDefaultsName = "RemoteConfigDefaults";
    static constexpr double kFetchDelay = 2;

    struct Options {
        /// Null: the default centre.
        std::shared_ptr<foundation::NotificationCenter> notificationCenter;
        /// Session, installations, client and store of the Firebase stand-in (defaults: the shared ones, and the
        /// configuration's `remoteConfigStore`).
        std::shared_ptr<const firebase::RemoteConfigConfiguration> firebase;
    };

    /// Over the environment's "firebaseEndpoint" and the configured Firebase options (else those of the
    /// environment's options file). Without either, the bundle's defaults only (a console line says so; nothing
    /// is fetched). Fails without a usable endpoint or with a damaged options file.
    static core::Result<std::shared_ptr<JEXFirebaseRemoteConfig>, foundation::ErrorPtr> make(const JEXConfig& config,
                                                                                             Options options = {});

    /// The Firebase options of the configuration's environment, read from its options file
    /// ("firebase/FirebaseOptions-<Production|Staging|UAT|Test>.plist"); a missing or damaged file is the error.
    static core::Result<firebase::FirebaseOptions, foundation::ErrorPtr> firebaseOptions(const JEXConfig& jexConfig);
    /// The options file of the configuration's environment; none when the bundle lacks it.
    static std::optional<std::filesystem::path> optionsFile(const JEXConfig& jexConfig);

    std::optional<std::string> string(std::string_view key) const override;
    std::optional<bool> boolValue(std::string_view key) const override;
    std::optional<double> number(std::string_view key) const override;

    const std::shared_ptr<firebase::RemoteConfig>& remoteConfig() const { return remoteConfig_; }

    JEXFirebaseRemoteConfig(std::shared_ptr<firebase::RemoteConfig> remoteConfig,
                            std::shared_ptr<foundation::NotificationCenter> notificationCenter);

private:
    void scheduleFetch();

    std::shared_ptr<firebase::RemoteConfig> remoteConfig_;
    std::shared_ptr<foundation::NotificationCenter> notificationCenter_;
};

}  // namespace orvio
