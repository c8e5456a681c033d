#pragma once
// The app's start-up, shared by the executable and the end-to-end journeys: the local stand-in services in this
// process (unless an outside one is named), the environment and configuration, the screen families, then the run.
//
//   foundation::ProcessInfo::processInfo()->setArguments(argc, argv);   // --data-dir
//   auto launch = orvio::AppLaunch::start({});
//   if (!launch) return launch.error().status;
//   ui::TerminalHost host(options);
//   return (*launch)->run(host, {});
#include <memory>
#include <string>

#include "core/Result.h"
#include "ui/toolkit/Application.h"

namespace orvio {

namespace services {
class Server;
}  // namespace services

struct AppLaunchSettings {
    /// An orvio-services running elsewhere ("https://127.0.0.1:8443"); empty: the services start in this process.
    std::string servicesUrl;
    /// The PEM certificate of `servicesUrl` to trust.
    std::string trustCert;
    /// The entry of the bundle's environments file; empty: "local".
    std::string environment;
};

struct AppLaunchError {
    static constexpr int kUsage = 64;  // bad arguments
    static constexpr int kStart = 70;  // the services or the configuration cannot start
    int status;
    std::string message;
};

class AppLaunch {
public:
    /// Seconds after a device asks for a code that the in-process services link it by themselves.
    static constexpr double kAutoLinkAfterSeconds = 15;
    static constexpr const char* kLocalEnvironment = "local";
    /// Real seconds that quitting waits for the user-data writes under way (progress, watchlist, history) before
    /// the services stop.
    static constexpr double kQuitWritesSeconds = 3;
    /// The start of the line logged for each write that had not finished when that wait ended.
    static constexpr const char* kWriteNotSentPrefix = "Quitting before the user data was saved: ";

    /// Starts the services (in process: an ephemeral port, state kept under `<data directory>/services`, auto-link,
    /// the installed dispatch clock, which a host may make virtual before the run) and trusts their certificate,
    /// loads the environment, stores the environment choice and catalogue host in the application-group store,
    /// installs the app environment and registers the screen families.
    static core::Result<std::unique_ptr<AppLaunch>, AppLaunchError> start(AppLaunchSettings settings);
    ~AppLaunch();
    AppLaunch(const AppLaunch&) = delete;
    AppLaunch& operator=(const AppLaunch&) = delete;

    /// The in-process services; null when the app uses outside ones.
    services::Server* server() const { return server_.get(); }
    /// The services' origin (empty for an environment of its own without --services).
    const std::string& origin() const { return origin_; }
    const std::string& environment() const { return environment_; }

    /// Runs the app on `host` until it ends, lets the user-data writes under way finish (the main loop turning,
    /// at most `kQuitWritesSeconds`; one line logged for each that did not), then stops the in-process services
    /// (their state is written). Answers the host's exit status.
    int run(ui::ApplicationHost& host, const ui::LaunchOptions& options);

private:
    AppLaunch();
    struct Parts;
    std::unique_ptr<services::Server> server_;
    std::string origin_;
    std::string environment_;
    std::unique_ptr<Parts> parts_;
};

}  // namespace orvio
