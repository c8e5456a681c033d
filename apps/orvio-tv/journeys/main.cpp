// orvio_journeys: runs one end-to-end journey of the app. The app starts as `orvio-tv --virtual-clock` does, with
// the stand-in services in this process; the journey's script drives it line by line (the terminal host's
// commands) and, between the app's lines, acts on the services and checks what they recorded (JourneyChecks.h).
//
//   orvio_journeys --data-dir DIR [--fresh] [--open URL] [--snapshot-dir DIR] [--final-snapshot FILE.png]
//                  --script FILE
//
// --fresh empties the data directory first (a new device); without it the run continues from the state a
// previous journey left there (the services keep theirs under DIR/services). A failing line prints the line, the
// screen's description and the services' last requests; the run stops there.
//
// Exit status: 0 when the journey held, 1 when a line failed, 2 for a script that cannot run, 64 for bad
// arguments, 70 when the app or the services cannot start.
#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "AppLaunch.h"
#include "JourneyChecks.h"
#include "foundation/ProcessInfo.h"
#include "foundation/URL.h"
#include "ui/terminal/TerminalHost.h"

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);

    CLI::App cli{"orvio_journeys: one end-to-end journey of the app against its in-process services"};
    std::string script, dataDir, openUrl, snapshotDir, finalSnapshot;
    bool fresh = false;
    cli.add_option("--script", script, "The journey")->required();
    cli.add_option("--data-dir", dataDir, "The device's data directory")->required();
    cli.add_flag("--fresh", fresh, "Empty the data directory first (a new device)");
    cli.add_option("--open", openUrl, "Launch with this deep link (orvio://...)");
    cli.add_option("--snapshot-dir", snapshotDir, "Write the screen's picture at each describe and expect into DIR");
    cli.add_option("--final-snapshot", finalSnapshot,
                   "Write the last screen's picture to FILE.png (a picture of one colour fails the journey)");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int status = cli.exit(e);
        return status == 0 ? 0 : orvio::AppLaunchError::kUsage;
    }
    ui::LaunchOptions launchOptions;
    if (!openUrl.empty()) {
        launchOptions.url = foundation::URL::parse(openUrl);
        if (!launchOptions.url) {
            std::fprintf(stderr, "orvio_journeys: --open needs a URL, not \"%s\"\n", openUrl.c_str());
            return orvio::AppLaunchError::kUsage;
        }
    }
    if (fresh) {
        std::error_code error;
        std::filesystem::remove_all(dataDir, error);
        if (error) {
            std::fprintf(stderr, "orvio_journeys: cannot empty %s: %s\n", dataDir.c_str(), error.message().c_str());
            return orvio::AppLaunchError::kStart;
        }
    }

    foundation::ProcessInfo::processInfo()->setArguments({argv[0], "--data-dir", dataDir});
    auto launch = orvio::AppLaunch::start({});
    if (!launch) {
        std::fprintf(stderr, "orvio_journeys: %s\n", launch.error().message.c_str());
        return launch.error().status;
    }
    orvio::journeys::JourneyChecks checks((*launch)->origin());
    ui::TerminalHostOptions hostOptions;
    hostOptions.script = script;
    hostOptions.virtualClock = true;
    hostOptions.stopAtFirstFailure = true;
    if (!snapshotDir.empty()) hostOptions.snapshotDir = snapshotDir;
    if (!finalSnapshot.empty()) hostOptions.finalSnapshot = finalSnapshot;
    checks.install(hostOptions);
    ui::TerminalHost host(hostOptions);
    return (*launch)->run(host, launchOptions);
}
