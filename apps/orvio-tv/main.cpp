// orvio-tv: the Orvio TV app on the terminal.
//
// By default it starts the local stand-in services in this process (ephemeral port, state kept under the data
// directory, a device linked 15 s after it asks for a code) and uses the "local" environment against them.
// `--services URL --trust-cert FILE` uses an orvio-services running elsewhere; `--env NAME` another configured
// environment. The screen is drawn on the terminal and driven by keys, or by a script (`--script FILE`,
// `--virtual-clock`). Interactive, what the app and the services print goes to `<data directory>/orvio-tv.log`,
// named in the status line under the screen with the services' address. Quitting (q, Ctrl-C, the end of input,
// SIGINT, SIGTERM) gives the terminal back as it was (the screen is drawn on its alternate screen), lets the viewer's
// writes under way finish (saying so on the shell when there are any: up to 3 s, or until Ctrl-C again), stops the
// services and writes their state. What the app prints after it has left the screen goes to the log too; the shell
// gets its closing line last.
//
// Exit status: the terminal host's (0, or 1 when a script's expectation failed, 2 for a script that cannot run),
// 64 for bad arguments, 70 when the services or the configuration cannot start.
#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "AppLaunch.h"
#include "BundleCheck.h"
#include "foundation/ProcessInfo.h"
#include "media/MediaSelection.h"
#include "media/SystemPreferences.h"
#include "services/Server.h"
#include "ui/terminal/StopSignals.h"
#include "ui/terminal/TerminalHost.h"
#include "ui/terminal/TerminalLog.h"
#include "ui/toolkit/Application.h"

namespace {

constexpr int kUsageError = orvio::AppLaunchError::kUsage;

/// The log's path as a viewer reads it: under the home directory as `~/...`.
std::string shownPath(const std::filesystem::path& path) {
    const std::string text = path.string();
    const auto environment = foundation::ProcessInfo::processInfo()->environment();
    const auto found = environment.find("HOME");
    const std::string home = found == environment.end() ? std::string() : found->second;
    if (!home.empty() && home != "/" && text.rfind(home + "/", 0) == 0) return "~" + text.substr(home.size());
    return text;
}

/// The lines under the interactive screen: on the link screen where to link the TV, then the services' address
/// and the log.
std::vector<std::string> statusLines(const orvio::AppLaunch& launch, const std::string& log,
                                     const std::vector<ui::DescribedLine>& lines) {
    std::vector<std::string> status;
    if (launch.server()) {
        for (const auto& line : lines)
            if (line.text == "@JEXLinkAccountViewController") {
                char text[512];
                std::snprintf(text, sizeof text, "Link this TV: open %s/activate, enter the code or wait %g s",
                              launch.origin().c_str(), orvio::AppLaunch::kAutoLinkAfterSeconds);
                status.emplace_back(text);
                break;
            }
        status.push_back("services " + launch.origin() + " \u00b7 log " + log);
    } else {
        status.push_back("services " + launch.origin() + " (" + launch.environment() + ") \u00b7 log " + log);
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    ui::StopSignals signals;  // before any thread starts
    std::signal(SIGPIPE, SIG_IGN);

    CLI::App cli{"orvio-tv: the Orvio TV app on the terminal"};
    std::string servicesUrl, trustCert, environment, script, dataDir, openUrl, snapshotDir, finalSnapshot;
    bool virtualClock = false, checkBundle = false, closedCaptions = false;
    cli.add_option("--services", servicesUrl, "Use an orvio-services at this origin instead of starting one");
    cli.add_option("--trust-cert", trustCert, "PEM certificate of --services to trust");
    cli.add_option("--env", environment, "Configured environment to use (default: local)");
    cli.add_option("--script", script, "Run a script of presses and expectations (- for standard input)");
    cli.add_flag("--virtual-clock", virtualClock, "Run on the virtual clock (scripts: wait advances it)");
    cli.add_option("--data-dir", dataDir, "Data directory (default: $XDG_DATA_HOME/orvio-tv)");
    cli.add_option("--open", openUrl, "Launch with this deep link (orvio://...), as the Top Shelf does");
    cli.add_flag("--check-bundle", checkBundle,
                 "Look up every image the app can ask for and load every font face from the bundle next to the "
                 "executable, list the missing ones and exit (1 when one is missing)");
    cli.add_flag("--closed-captions", closedCaptions,
                 "The TV's accessibility setting \"Closed Captions and SDH\" is on: the app takes it at start and "
                 "shows captions where a programme has them");
    cli.add_option("--snapshot-dir", snapshotDir,
                   "Scripts: write the screen's picture (1920x1080 PNG) at each describe and expect into DIR");
    cli.add_option("--final-snapshot", finalSnapshot,
                   "Scripts: write the last screen's picture to FILE.png (a picture of one colour fails the run)");
    cli.footer(
        "Keys: arrows move, Enter selects, Backspace or Esc is menu (back), Space is play/pause, q quits,\n"
        "p shows the screen as a picture (again: as text), s saves its picture in <data directory>/screens,\n"
        "? shows the keys. Interactive, the app's and the services' messages go to <data directory>/orvio-tv.log.\n"
        "Script commands: press up|down|left|right|select|menu|playpause [COUNT], type TEXT, wait SECONDS,\n"
        "expect \"TEXT\", expect-not \"TEXT\", describe, snapshot FILE.png.");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int status = cli.exit(e);
        return status == 0 ? 0 : kUsageError;
    }
    ui::LaunchOptions launchOptions;
    if (!openUrl.empty()) {
        launchOptions.url = foundation::URL::parse(openUrl);
        if (!launchOptions.url) {
            std::fprintf(stderr, "orvio-tv: --open needs a URL, not \"%s\"\n", openUrl.c_str());
            return kUsageError;
        }
    }

    foundation::ProcessInfo::processInfo()->setArguments(argc, argv);
    if (closedCaptions)
        media::setPreferredCaptioningCharacteristics({std::string(media::kMediaCharacteristicTranscribesSpokenDialog),
                                                      std::string(media::kMediaCharacteristicDescribesMusicAndSound)});
    if (checkBundle) {
        const auto images = orvio::checkBundleImages();
        for (const auto& name : images.missing)
            std::fprintf(stderr, "orvio-tv: the bundle has no image named %s\n", name.c_str());
        std::printf("orvio-tv: %d of the %d images the app can ask for are in the bundle\n",
                    images.checked - static_cast<int>(images.missing.size()), images.checked);
        const auto fonts = orvio::checkBundleFonts();
        for (const auto& name : fonts.missing)
            std::fprintf(stderr, "orvio-tv: the bundle has no font face named %s\n", name.c_str());
        std::printf("orvio-tv: %d of the %d font faces load from the bundle\n",
                    fonts.checked - static_cast<int>(fonts.missing.size()), fonts.checked);
        return images.missing.empty() && fonts.missing.empty() ? 0 : 1;
    }
    // Interactive, from here on what the app and the services print goes to the log, not over the screen.
    std::unique_ptr<ui::TerminalLog> log;
    if (script.empty()) {
        auto opened = ui::TerminalLog::open(foundation::ProcessInfo::processInfo()->dataDirectory() / "orvio-tv.log");
        if (!opened) {
            std::fprintf(stderr, "orvio-tv: the log cannot be written: %s\n", opened.error().c_str());
            return orvio::AppLaunchError::kStart;
        }
        log = std::move(*opened);
    }
    auto launch = orvio::AppLaunch::start({servicesUrl, trustCert, environment});
    if (!launch) {
        log.reset();  // the reason goes to the terminal
        std::fprintf(stderr, "orvio-tv: %s\n", launch.error().message.c_str());
        return launch.error().status;
    }
    const auto& origin = (*launch)->origin();
    if (auto* server = (*launch)->server()) {
        // Where to link the TV is said by the services when the app asks for a code, not at every start.
        std::printf("orvio-services listening on %s (certificate %s)\n", origin.c_str(),
                    server->certificatePath() ? server->certificatePath()->string().c_str() : "in memory");
    } else {
        std::printf("orvio-tv using the services at %s (environment %s)\n", origin.c_str(),
                    (*launch)->environment().c_str());
    }
    std::fflush(stdout);

    ui::TerminalHostOptions hostOptions;
    if (!script.empty()) hostOptions.script = script;
    hostOptions.virtualClock = virtualClock;
    if (!snapshotDir.empty()) hostOptions.snapshotDir = snapshotDir;
    if (!finalSnapshot.empty()) hostOptions.finalSnapshot = finalSnapshot;
    if (log) {
        hostOptions.screensDir = (foundation::ProcessInfo::processInfo()->dataDirectory() / "screens").string();
        hostOptions.drawFd = log->terminalFd();
        hostOptions.statusLines = [&launch = **launch, shown = shownPath(log->path())](const auto& lines) {
            return statusLines(launch, shown, lines);
        };
    }
    ui::TerminalHost host(hostOptions);
    signals.start();
    orvio::AppQuit quit{orvio::AppLaunch::kQuitWritesSeconds, nullptr, [&signals] { return signals.received(); }};
    if (log) quit.tell = [&log = *log](const std::string& line) { log.tell(line); };
    const int status = (*launch)->run(host, launchOptions, quit);
    if ((*launch)->server())
        std::printf("orvio-services stopped (state kept under %s)\n",
                    (foundation::ProcessInfo::processInfo()->dataDirectory() / "services").c_str());
    if (log) {
        // The closing line, the last on the shell: what any thread prints from here to the process's end is logged.
        std::fflush(stdout);
        log->tell("orvio-tv: what this run printed is at the end of " + log->path().string() +
                  " (the log keeps every run)");
        log->keepOutputToTheEnd();
        log.reset();
    }
    return status;
}
