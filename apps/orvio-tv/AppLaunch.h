#pragma once
// The app's start-up, shared by the executable and the end-to-end journeys: the local stand-in services in this
// process (unless an outside one is named), the environment and configuration, the screen families, then the run.
//
//   foundation::ProcessInfo::processInfo()->setArguments(argc, argv);   // --data-dir
//   auto launch = orvio::AppLaunch::start({});
//   if (!launch) return launch.error().status;
//   ui::TerminalHost host(options);
//   return (*launch)->run(host, {}, quit);   // quit: its limit, what to tell the shell, the stop signals
#include <cstdint>
#include <functional>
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

/// How the end of a run waits for the user-data writes under way, and what it tells the viewer meanwhile.
struct AppQuit {
    /// Real seconds that quitting waits for them at most (a test makes it short).
    double writesSeconds;
    /// Tells the viewer one short line on the shell, where the app has given the terminal back (the rest goes to the
    /// log): that quitting waits, and why it stopped waiting. Empty: nothing is told.
    std::function<void(const std::string& line)> tell;
    /// How many times the viewer has asked the app to stop so far (SIGINT, SIGTERM); once the run has ended, one
    /// more ask ends the wait. Empty: the wait ends by itself only.
    std::function<std::uint64_t()> stopRequests;
};

class AppLaunch {
public:
    /// Seconds after a device asks for a code that the in-process services link it by themselves.
    static constexpr double kAutoLinkAfterSeconds = 15;
    static constexpr const char* kLocalEnvironment = "local";
    /// Real seconds that quitting waits for the user-data writes under way (progress, watchlist, history, favourite
    /// channels, profiles) before the services stop.
    static constexpr double kQuitWritesSeconds = 3;
    /// Real seconds that the end of a run waits, once the services have stopped, for the completions of the writes
    /// they left unanswered (each fails at once then), so that what they print is printed before the run ends.
    static constexpr double kStoppedWritesSeconds = 1;
    /// The start of the line logged for each write that had not finished when that wait ended.
    static constexpr const char* kWriteNotSentPrefix = "Quitting before the user data was saved: ";
    /// The line told when quitting has to wait (its limit's seconds in it), and the one told when the viewer ends it.
    static constexpr const char* kQuitWaitsLine =
        "orvio-tv: saving what you did before quitting (up to %g s; "
        "Ctrl-C again quits at once)";
    static constexpr const char* kQuitHurriedLine = "orvio-tv: quitting at once: what was not saved is in the log";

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

    /// Runs the app on `host` until it ends, lets the user-data writes under way finish (the main loop turning, at
    /// most `quit.writesSeconds` of real time, however busy the loop is, or until the viewer asks again to stop; the
    /// viewer told when there are any; one line printed for each that did not finish), then stops the in-process
    /// services (their state is written) and lets the completions of the writes they left run (at most
    /// `kStoppedWritesSeconds`): once it returns, no user-data write is left to print anything. Answers the host's
    /// exit status.
    int run(ui::ApplicationHost& host, const ui::LaunchOptions& options);
    int run(ui::ApplicationHost& host, const ui::LaunchOptions& options, const AppQuit& quit);

private:
    AppLaunch();
    struct Parts;
    std::unique_ptr<services::Server> server_;
    std::string origin_;
    std::string environment_;
    std::unique_ptr<Parts> parts_;
};

}  // namespace orvio
