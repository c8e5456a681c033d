/*
 * Connects the vendor services to a configuration in two stages. The first fills an environment
 * that is still being put together, taking addresses from the configuration and printing a line
 * when Firebase or the collect endpoints cannot be set. The second runs on the coordinator and
 * builds A/B testing and the reporters behind its event listener. The first has to come before the
 * second, because the presence of Firebase decides whether the second adds a Firebase reporter and
 * asks for a token.
 */
#include "tvOS/Application/AppStartup.h"

#include "analytics/Core/ABTesting/ABTesting.h"
#include "analytics/Core/Bus/EventListener.h"
#include "analytics/GA/FirebaseReporter.h"
#include "analytics/SnowPlow/SnowPlowReporter.h"
#include "analytics/Tealium/TealiumReporter.h"
#include "collect/Endpoints.h"
#include "firebase/Analytics.h"
#include "firebase/Crashlytics.h"
#include "firebase/FirebaseApp.h"
#include "firebase/Installations.h"
#include "firebase/RestInstallations.h"
#include "foundation/Console.h"
#include "foundation/ProcessInfo.h"
#include "hostedsearch/RestBackend.h"
#include "shared/AnalyticsCompliance/IdentifierSuppression.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Config/JEXFirebaseRemoteConfig.h"
#include "shared/Config/TalveryInNavExperiment.h"
#include "shared/Environment/AppEnvironment.h"
#include "tvOS/Application/AppCoordinator.h"

namespace orvio {

namespace {

// A missing key and text that does not parse both come back as none, so callers have one case to
// handle.
std::optional<foundation::URL> urlSetting(const JEXConfig& config, std::string_view key) {
    auto text = config.environmentValue(key);
    return text ? foundation::URL::parse(*text) : std::nullopt;
}

}  // namespace

void AppStartup::addVendorServices(AppEnvironment& e, const JEXConfig& config) {
    const auto recordings = urlSetting(config, "sdkRecordingUrl");
    if (auto options = JEXFirebaseRemoteConfig::firebaseOptions(config)) {
        if (auto endpoint = urlSetting(config, "firebaseEndpoint")) {
            // The options are copied here because they are still needed below, where they are
            // moved into the environment; that move has to stay last.
            e.installations = firebase::RestInstallations::make({*endpoint, *options});
        }
        if (recordings) {
            e.crashlytics = firebase::RecordingCrashlytics::make({*recordings});
            // Reads through processInfo, so the caller must have set it before this point. A
            // device without a vendor identifier is recorded with an empty one.
            auto instance = e.processInfo->vendorIdentifier();
            e.firebaseAnalytics = firebase::RecordingAnalytics::make({*recordings, instance.value_or("")});
        }
        e.firebaseOptions = std::move(*options);
    } else {
        foundation::console::print("Firebase not configured, starting without it: " +
                                   options.error()->localizedDescription());
    }
    hostedsearch::Configuration search;
    search.searchBaseUrl = urlSetting(config, "searchBaseUrl");
    search.insightsBaseUrl = urlSetting(config, "searchInsightsUrl");
    e.searchBackend = hostedsearch::RestBackend::make(std::move(search));
    e.trackerUserId = trackerUserIdProvider();
    const auto tealium = config.environmentValue("tealiumCollectUrl");
    const auto ga = config.environmentValue("gaCollectUrl");
    std::optional<collect::Endpoints> endpoints;
    // Both addresses are needed: with one of them missing the endpoints stay empty and the
    // environment keeps those it had.
    if (tealium && ga) {
        // The settings hold whole addresses; the senders append their fixed paths to the hosts.
        auto host = [](const std::string& url, std::string_view path) {
            return url.size() >= path.size() && url.compare(url.size() - path.size(), path.size(), path) == 0
                       ? url.substr(0, url.size() - path.size())
                       : url;
        };
        endpoints = collect::Endpoints::fromHosts(host(*tealium, collect::Endpoints::kCollectPath),
                                                  host(*ga, collect::Endpoints::kMeasurementPath));
    }
    if (endpoints)
        e.collectEndpoints = *endpoints;
    else
        foundation::console::print("Analytics collect endpoints not set: the environment " + config.environment().name +
                                   " has no usable tealiumCollectUrl and gaCollectUrl");
    // With no bundle name and build number 12 this gives "OrvioTV/12".
    e.userAgent = config.bundle()->info("CFBundleName").value_or("OrvioTV") + "/" + config.appBuildNumber();
    // The audience-measurement and video-quality SDKs record their calls where the environment says, as Firebase's do.
    if (recordings) e.sdkRecordingUrl = *recordings;
}

void AppStartup::configure(AppCoordinator& coordinator) {
    const auto& config = coordinator.config();
    // Read once, so the reporter and the token request below follow the same answer.
    const bool firebase = firebase::FirebaseApp::isConfigured();

    // The remote configuration is made on this first read: its defaults at once, the fetch 2 seconds later.
    auto abTesting =
        analytics::ABTesting::make(std::make_shared<TalveryInNavExperiment>(config->jexRemoteConfigurable()), 3);
    // A step is named after its work is done, and the names form the start-up log that the tests
    // compare in order.
    coordinator.step("abTesting");

    std::vector<std::shared_ptr<analytics::Reporter>> reporters;
    reporters.push_back(
        std::make_shared<analytics::TealiumReporter>(analytics::TealiumDataSource::OrvioTvSandbox, true, std::nullopt));
    coordinator.step("tealiumReporter");
    reporters.push_back(analytics::SnowPlowReporter::make(
        config->environmentValue("trackerCollectorUrl")
            .value_or(std::string(analytics::SnowPlowReporter::defaultCollectorHost))));
    coordinator.step("snowplowReporter");
    if (firebase) {
        reporters.push_back(std::make_shared<analytics::FirebaseReporter>(
            config->gaAnalyticsID(), analytics::GADirectSupportedApps::Orvio, AppCoordinator::ignoreableScreenTypes(),
            analytics::FirebaseReporter::Options{.useDefaultConfig = false, .appCampaignEventsEnabled = false}));
        coordinator.step("firebaseReporter");
    }
    // The listener takes over the whole list, so a reporter has to be added before this line.
    coordinator.setAnalytics(std::move(abTesting), analytics::EventListener::make(std::move(reporters)));
    coordinator.step("eventListener");

    if (firebase) {
        // True asks for a fresh token instead of the one already held. The callback captures
        // nothing, so it does not depend on the coordinator still being there when the answer
        // comes.
        firebase::Installations::shared()->authToken(
            true, [](const std::optional<std::string>& token, const foundation::ErrorPtr& error) {
                if (error)
                    foundation::console::print(std::string(kTokenFailedPrefix) + error->localizedDescription());
                else if (token)
                    foundation::console::print(kTokenObtained);
            });
        // Marks that the request was made; the token itself may arrive later.
        coordinator.step("installationToken");
    }
}

}  // namespace orvio
