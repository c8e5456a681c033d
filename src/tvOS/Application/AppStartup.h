#pragma once
// The start-up steps the unit-test host skips, in order: Firebase from the options file of the environment, A/B
// testing over remote configuration (its defaults at once, fetched and activated 2 seconds later), the analytics
// listener with the Tealium, Snowplow and Firebase reporters, the installation token request; then the vendor
// services pointed at the environment (hosted search, the tracker's user id, the collect endpoints, the user
// agent) and the shared account-link, profile and user-data managers.
//
// A missing Firebase options file is one diagnostic line and a start without the Firebase parts: no Firebase
// reporter, no installations, remote configuration from the bundle's defaults; Tealium and Snowplow still run.
// The installation token is a secret: only the fact that it arrived is logged.
#include <string>

namespace orvio {

class AppCoordinator;
class JEXConfig;

struct AppStartup {
    static constexpr const char* kTokenObtained = "Installation auth token obtained";
    static constexpr const char* kTokenFailedPrefix = "Error fetching token: ";

    /// Runs every step for the coordinator (construction step of the app coordinator).
    static void configure(AppCoordinator& coordinator);
    /// Firebase from the environment's options file; false (after the diagnostic line) when it cannot be.
    static bool configureFirebase(const JEXConfig& config);
    /// Points the vendor services at the configuration's environment.
    static void configureVendorServices(const JEXConfig& config);
};

}  // namespace orvio
