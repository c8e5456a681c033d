#pragma once
// The app's start-up beyond the screens. Building the app environment (apps/orvio-tv/AppLaunch.cpp), the vendor
// services are pointed at the configuration's environment: Firebase from the environment's options file with its
// installations and the recording of crash reports and analytics events, hosted search, the tracker's user id, the
// collect endpoints, the user agent and where the measurement and quality SDKs record. Then, as a construction step
// of the app coordinator that the unit-test host skips: A/B testing over remote configuration (its defaults at once,
// fetched and activated 2 seconds later), the analytics listener with the Tealium, Snowplow and Firebase reporters,
// and the installation token request.
//
// A missing Firebase options file is one diagnostic line and a start without the Firebase parts: no Firebase
// reporter, no installations, remote configuration from the bundle's defaults; Tealium and Snowplow still run.
// The installation token is a secret: only the fact that it arrived is logged.
#include <string>

namespace orvio {

class AppCoordinator;
class JEXConfig;
struct AppEnvironment;

struct AppStartup {
    static constexpr const char* kTokenObtained = "Installation auth token obtained";
    static constexpr const char* kTokenFailedPrefix = "Error fetching token: ";

    /// Points the environment's vendor services at the configuration's environment: each seam the configuration
    /// sets is replaced, the others keep what `environment` holds (Firebase stays unconfigured, after the
    /// diagnostic line, without the options file; the collect endpoints stay, after theirs, without usable
    /// addresses). Reads the environment's process information.
    static void addVendorServices(AppEnvironment& environment, const JEXConfig& config);
    /// The coordinator's steps (construction step of the app coordinator), after the environment is installed.
    static void configure(AppCoordinator& coordinator);
};

}  // namespace orvio
