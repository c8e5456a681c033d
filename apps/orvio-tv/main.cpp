// orvio-tv: the Orvio TV app on the terminal.
//
// By default it starts the local stand-in services in this process (ephemeral port, state kept under the data
// directory, a device linked 15 s after it asks for a code) and uses the "local" environment against them.
// `--services URL --trust-cert FILE` uses an orvio-services running elsewhere; `--env NAME` another configured
// environment. The screen is drawn on the terminal and driven by keys, or by a script (`--script FILE`,
// `--virtual-clock`). Quitting (q, Ctrl-C, the end of input, SIGINT, SIGTERM) stops the services, writes their
// state and restores the terminal.
//
// Exit status: the terminal host's (0, or 1 when a script's expectation failed, 2 for a script that cannot run),
// 64 for bad arguments, 70 when the services or the configuration cannot start.
#include <pthread.h>
#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "ScreenFamilies.h"
#include "dispatch/Clock.h"
#include "dispatch/Queue.h"
#include "foundation/Bundle.h"
#include "foundation/KeyValueStore.h"
#include "foundation/ProcessInfo.h"
#include "net/TLSTrust.h"
#include "services/Server.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Core/JEXScreenCoordinatorTable.h"
#include "shared/Environment/AppEnvironment.h"
#include "shared/Storage/JEXLocalStorage.h"
#include "tvOS/Application/AppDelegate.h"
#include "tvOS/Application/ScreenTableScreens.h"
#include "ui/Application.h"
#include "ui/TerminalHost.h"

namespace {

constexpr int kUsageError = 64;
constexpr int kStartError = 70;
constexpr const char* kLocalEnvironment = "local";
constexpr double kAutoLinkAfterSeconds = 15;

/// The `local` entry of the bundle's environments file: the keys and secrets the services check.
orvio::services::Settings localSettings(const orvio::JEXEnvironmentSettings& environments) {
    orvio::services::Settings settings;
    if (const auto* local = environments.entry(kLocalEnvironment)) settings.values = local->values;
    return settings;
}

/// Ends the main loop on SIGINT or SIGTERM (blocked everywhere else, so that only this thread takes them).
class StopSignals {
public:
    StopSignals() {
        sigemptyset(&set_);
        sigaddset(&set_, SIGINT);
        sigaddset(&set_, SIGTERM);
        sigaddset(&set_, SIGUSR1);
        pthread_sigmask(SIG_BLOCK, &set_, nullptr);
    }
    void start() {
        thread_ = std::thread([this] {
            int received = 0;
            sigwait(&set_, &received);
            if (received == SIGUSR1) return;  // the app ended on its own
            dispatch::Queue::main().async([] { ui::Application::shared().terminate(); });
        });
    }
    ~StopSignals() {
        if (thread_.joinable()) {
            pthread_kill(thread_.native_handle(), SIGUSR1);
            thread_.join();
        }
    }

private:
    sigset_t set_{};
    std::thread thread_;
};

}  // namespace

int main(int argc, char** argv) {
    StopSignals signals;  // before any thread starts
    std::signal(SIGPIPE, SIG_IGN);

    CLI::App cli{"orvio-tv: the Orvio TV app on the terminal"};
    std::string servicesUrl, trustCert, environment, script, dataDir, openUrl;
    bool virtualClock = false;
    cli.add_option("--services", servicesUrl, "Use an orvio-services at this origin instead of starting one");
    cli.add_option("--trust-cert", trustCert, "PEM certificate of --services to trust");
    cli.add_option("--env", environment, "Configured environment to use (default: local)");
    cli.add_option("--script", script, "Run a script of presses and expectations (- for standard input)");
    cli.add_flag("--virtual-clock", virtualClock, "Run on the virtual clock (scripts: wait advances it)");
    cli.add_option("--data-dir", dataDir, "Data directory (default: $XDG_DATA_HOME/orvio-tv)");
    cli.add_option("--open", openUrl, "Launch with this deep link (orvio://...), as the Top Shelf does");
    cli.footer(
        "Keys: arrows move, Enter selects, Backspace or Esc is menu (back), Space is play/pause, q quits.\n"
        "Script commands: press up|down|left|right|select|menu|playpause, type TEXT, wait SECONDS,\n"
        "expect \"TEXT\", expect-not \"TEXT\", describe.");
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
    if (!trustCert.empty() && servicesUrl.empty()) {
        std::fprintf(stderr, "orvio-tv: --trust-cert needs --services\n");
        return kUsageError;
    }

    auto process = foundation::ProcessInfo::processInfo();
    process->setArguments(argc, argv);
    const auto bundle = foundation::Bundle::main();
    const auto environmentsFile = bundle->url("environments", "json", "config");
    if (!environmentsFile) {
        std::fprintf(stderr, "orvio-tv: the bundle has no config/environments.json\n");
        return kStartError;
    }

    // The services: in this process unless an outside one is named.
    std::unique_ptr<orvio::services::Server> server;
    std::string origin = servicesUrl;
    if (servicesUrl.empty()) {
        auto settingsOnly = orvio::JEXEnvironmentSettings::load(*environmentsFile,
                                                                orvio::JEXEnvironmentSettings::kDefaultServicesOrigin);
        if (!settingsOnly) {
            std::fprintf(stderr, "orvio-tv: %s\n", settingsOnly.error().c_str());
            return kStartError;
        }
        orvio::services::Options options;
        options.dataDir = process->dataDirectory() / "services";
        options.persist = true;
        options.autoLinkAfterSeconds = kAutoLinkAfterSeconds;
        options.clock = [] { return dispatch::now().timeIntervalSince1970(); };
        options.settings = localSettings(*settingsOnly);
        auto started = orvio::services::Server::start(std::move(options));
        if (!started) {
            std::fprintf(stderr, "orvio-tv: the local services did not start: %s\n",
                         started.error().description().c_str());
            return kStartError;
        }
        server = std::move(*started);
        origin = server->origin();
        if (auto trusted = net::TLSTrust::addCertificatePEM(server->certificatePem()); !trusted) {
            std::fprintf(stderr, "orvio-tv: the services' certificate cannot be trusted: %s\n",
                         trusted.error()->localizedDescription().c_str());
            return kStartError;
        }
        if (environment.empty()) environment = kLocalEnvironment;
    } else if (!trustCert.empty()) {
        if (auto trusted = net::TLSTrust::addCertificateFile(trustCert); !trusted) {
            std::fprintf(stderr, "orvio-tv: %s: %s\n", trustCert.c_str(),
                         trusted.error()->localizedDescription().c_str());
            return kUsageError;
        }
    }
    if (environment.empty()) environment = kLocalEnvironment;

    auto loaded = orvio::JEXEnvironmentSettings::load(
        *environmentsFile, origin.empty() ? orvio::JEXEnvironmentSettings::kDefaultServicesOrigin : origin,
        process->environment());
    if (!loaded) {
        std::fprintf(stderr, "orvio-tv: %s\n", loaded.error().c_str());
        return kStartError;
    }
    if (!loaded->entry(environment)) {
        std::fprintf(stderr, "orvio-tv: no environment named \"%s\" in %s\n", environment.c_str(),
                     environmentsFile->string().c_str());
        return kUsageError;
    }
    const auto environments = std::make_shared<const orvio::JEXEnvironmentSettings>(std::move(*loaded));

    // The environment choice and the catalogue host go to the application-group store (the Top Shelf reads it).
    auto storage = orvio::JEXLocalStorage::shared();
    storage->setEnvironmentId(environment);
    orvio::JEXConfig::Dependencies configDependencies;
    configDependencies.localStorage = storage;
    configDependencies.environments = environments;
    configDependencies.unitTestHost = false;
    auto config = orvio::JEXConfig::make(std::move(configDependencies));
    if (auto host = config->environmentValue("catalogueHost")) {
        (void)storage->store(orvio::LocalStore::ApplicationGroup)
            ->set("orvio-api-base-url", foundation::PlistValue(*host));
    }

    orvio::AppEnvironment appEnvironment = orvio::AppEnvironment::current();
    appEnvironment.configuration = config;
    appEnvironment.localStorage = storage;
    auto installed = orvio::AppEnvironment::install(std::move(appEnvironment));

    if (server) {
        std::printf("orvio-services listening on %s (certificate %s)\n", origin.c_str(),
                    server->certificatePath() ? server->certificatePath()->string().c_str() : "in memory");
        std::printf("Link this TV: open %s/activate and enter the code the app shows, or wait %g s.\n", origin.c_str(),
                    kAutoLinkAfterSeconds);
    } else {
        std::printf("orvio-tv using the services at %s (environment %s)\n", origin.c_str(), environment.c_str());
    }
    std::fflush(stdout);

    orvio::AppCoordinator::Dependencies dependencies;
    dependencies.config = config;
    dependencies.localStorage = storage;
    // Each screen family sets its rows of the screen-coordinator table; a screen without a row shows its
    // placeholder.
    orvio::registerScreenFamilies(orvio::JEXScreenCoordinatorTable::shared());
    dependencies.screens = std::make_shared<orvio::ScreenTableScreens>();
    auto delegate = std::make_shared<orvio::AppDelegate>(dependencies);

    ui::TerminalHostOptions hostOptions;
    if (!script.empty()) hostOptions.script = script;
    hostOptions.virtualClock = virtualClock;
    ui::TerminalHost host(hostOptions);
    signals.start();
    const int status = ui::Application::shared().run(delegate, launchOptions, &host);

    if (server) {
        server->endIdleConnections();  // the app has ended: its idle connections need not hold the stop
        server->stop();
        std::printf("orvio-services stopped (state kept under %s)\n", (process->dataDirectory() / "services").c_str());
    }
    return status;
}
