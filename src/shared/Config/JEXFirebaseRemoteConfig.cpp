/*
 * Builds the app's remote configuration and answers typed lookups from it. make settles the
 * endpoint, the Firebase options and the store, loads the bundle's defaults, and only then wraps
 * the result and schedules one delayed fetch. The end of that fetch is announced through the
 * notification centre. Lookups ask the shared remoteConfig_ object on each call; no values are
 * cached here.
 */
#include "shared/Config/JEXFirebaseRemoteConfig.h"

#include "dispatch/Queue.h"
#include "firebase/FirebaseApp.h"
#include "firebase/FirebaseOptions.h"
#include "firebase/RemoteConfig.h"
#include "foundation/Console.h"
#include "shared/Config/JEXConfig.h"

namespace orvio {

// The file follows the environment's type, not its name: an entry "local" of type test uses
// FirebaseOptions-Test.plist.
std::optional<std::filesystem::path> JEXFirebaseRemoteConfig::optionsFile(const JEXConfig& jexConfig) {
    const std::string name = "FirebaseOptions-" + std::string(firebaseOptionsSuffix(jexConfig.environmentType()));
    return jexConfig.bundle()->url(name, "plist", "firebase");
}

core::Result<firebase::FirebaseOptions, foundation::ErrorPtr> JEXFirebaseRemoteConfig::firebaseOptions(
    const JEXConfig& jexConfig) {
    auto file = optionsFile(jexConfig);
    // The message rebuilds the file name from the same suffix as optionsFile, so a change to the
    // naming has to be made in both places.
    if (!file) {
        return core::fail(firebase::makeError(firebase::ErrorCode::OptionsFileMissing,
                                              "The Firebase options file firebase/FirebaseOptions-" +
                                                  std::string(firebaseOptionsSuffix(jexConfig.environmentType())) +
                                                  ".plist is missing"));
    }
    return firebase::FirebaseOptions::read(*file);
}

core::Result<std::shared_ptr<JEXFirebaseRemoteConfig>, foundation::ErrorPtr> JEXFirebaseRemoteConfig::make(
    const JEXConfig& config, Options options) {
    const auto endpointText = config.environmentValue("firebaseEndpoint");
    auto endpoint = endpointText ? foundation::URL::parse(*endpointText) : std::nullopt;
    // A missing value and text that does not parse both leave the endpoint empty; a URL without a
    // host is refused as well.
    if (!endpoint || !endpoint->host()) {
        return core::fail(
            firebase::makeError(firebase::ErrorCode::NotConfigured,
                                "The environment " + config.environment().name + " has no usable firebaseEndpoint"));
    }
    // Options already configured in the Firebase app win; the environment's file is consulted only
    // when there are none.
    auto firebaseOptions = firebase::FirebaseApp::options();
    bool defaultsOnly = false;
    if (!firebaseOptions) {
        if (auto file = optionsFile(config)) {
            auto read = firebase::FirebaseOptions::read(*file);
            // A file that is present but cannot be read is an error, while a missing file falls
            // back to the defaults below.
            if (!read) return core::fail(read.error());
            firebaseOptions = std::move(*read);
        } else {
            // Without Firebase the app still reads the bundle's defaults; nothing is fetched.
            foundation::console::print(
                "Remote configuration from the bundle's defaults only: Firebase is not configured and the "
                "environment's options file is missing");
            // The empty options only allow the RemoteConfig object to be built; defaultsOnly then
            // keeps the fetch from being scheduled.
            firebaseOptions = firebase::FirebaseOptions{};
            defaultsOnly = true;
        }
    }
    // This is a copy, since the caller's configuration is shared and const; filling in the store
    // below leaves the caller's object as it was. A store the caller has set is kept.
    auto configuration = options.firebase ? *options.firebase : firebase::RemoteConfigConfiguration{};
    if (!configuration.store) configuration.store = config.remoteConfigStore();
    auto remote = firebase::RemoteConfig::make(*endpoint, *firebaseOptions, std::move(configuration));
    // Missing or unreadable defaults cost only a console line, and make still succeeds.
    if (auto defaults = config.bundle()->url(kDefaultsName, "plist")) {
        if (auto set = remote->setDefaults(*defaults); !set) {
            foundation::console::print("Remote config defaults not loaded: " + set.error()->localizedDescription());
        }
    } else {
        foundation::console::print(std::string("Remote config defaults not loaded: the bundle has no ") +
                                   kDefaultsName + ".plist");
    }
    auto center = options.notificationCenter ? std::move(options.notificationCenter)
                                             : foundation::NotificationCenter::defaultCenter();
    auto made = std::make_shared<JEXFirebaseRemoteConfig>(std::move(remote), std::move(center));
    // The fetch is scheduled here and not in the constructor because weak_from_this yields an
    // empty pointer until the shared_ptr from make_shared owns the object.
    if (!defaultsOnly) made->scheduleFetch();
    return made;
}

JEXFirebaseRemoteConfig::JEXFirebaseRemoteConfig(std::shared_ptr<firebase::RemoteConfig> remoteConfig,
                                                 std::shared_ptr<foundation::NotificationCenter> notificationCenter)
    : remoteConfig_(std::move(remoteConfig)), notificationCenter_(std::move(notificationCenter)) {}

void JEXFirebaseRemoteConfig::scheduleFetch() {
    // Both callbacks capture a weak pointer, so neither the delay nor a running fetch keeps this
    // object alive through them.
    std::weak_ptr<JEXFirebaseRemoteConfig> weak = weak_from_this();
    dispatch::Queue::main().asyncAfter(kFetchDelay, weak, [weak](JEXFirebaseRemoteConfig& self) {
        self.remoteConfig_->fetchAndActivate(
            [weak](firebase::FetchAndActivateStatus status, const foundation::ErrorPtr& error) {
                if (status == firebase::FetchAndActivateStatus::Error && error) {
                    foundation::console::print("Remote config fetch failed: " + error->localizedDescription());
                }
                // Outside the error branch, so observers hear of failed fetches too. If the object
                // is gone by then, nothing is posted; otherwise the lock keeps it alive during the
                // post.
                if (auto self = weak.lock()) self->notificationCenter_->post(kFetchedNotification);
            });
    });
}

std::optional<std::string> JEXFirebaseRemoteConfig::string(std::string_view key) const {
    return remoteConfig_->configValue(std::string(key)).stringValue();
}

std::optional<bool> JEXFirebaseRemoteConfig::boolValue(std::string_view key) const {
    const auto value = remoteConfig_->configValue(std::string(key));
    // The text is checked first so that a key without a value gives nothing instead of false, and
    // callers can tell unset from switched off.
    if (!value.stringValue()) return std::nullopt;
    return value.boolValue();
}

std::optional<double> JEXFirebaseRemoteConfig::number(std::string_view key) const {
    const auto value = remoteConfig_->configValue(std::string(key));
    // As for booleans: a caller can tell a key without a value from a configured 0.
    if (!value.stringValue()) return std::nullopt;
    return value.numberValue();
}

}  // namespace orvio
