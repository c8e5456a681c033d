// orvio-topshelf-host: stands in for the system's Top Shelf. Loads the plug-in, makes its principal object with
// the extension's bundle, data directory and trust, asks it for its content as the home screen would, and prints
// the carousel as JSON (`null` when the extension gave none). `--open N` then launches the app with the N-th
// item's display action (or, with `--play`, its play action), as selecting it on the shelf does; the app runs on
// the same data directory with its own services, and takes the arguments given after `--` (e.g. a script to run on
// the virtual clock).
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/KeyValueStore.h"
#include "foundation/ProcessInfo.h"
#include "net/TLSTrust.h"
#include "services/Server.h"
#include "topshelf/HostDriver.h"
#include "tvOS/TopShelf/JEXExtensionStorage.h"

namespace {

// Returned for a bad command line, and also when --open names an item the carousel does not have.
constexpr int kUsageError = 64;
// Covers three outcomes: no answer in time, an answer without content, and an item that lacks the
// requested action.
constexpr int kNoContent = 1;
// Returned when something needed could not be set up: services, certificate, shared store,
// plug-in, principal or the app itself.
constexpr int kStartError = 70;

// The /proc link names the running binary whatever argv[0] says. If it cannot be read, argv[0] is
// resolved against the current directory instead.
std::filesystem::path topShelfHostDirectory(const char* argv0) {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) return self.parent_path();
    return std::filesystem::absolute(argv0).parent_path();
}

}  // namespace

int main(int argc, char** argv) {
    const auto here = topShelfHostDirectory(argv[0]);
    CLI::App cli{"orvio-topshelf-host: asks the Orvio Top Shelf plug-in for its carousel, as the home screen does"};
    // The defaults are filled in before the options are declared, because capture_default_str
    // copies the current value into the help text.
    std::string plugin = (here / "liborvio-topshelf.so").string();
    std::string resources = (here / "resources" / "topshelf").string();
    std::string dataDir, apiBaseUrl, trustCert;
    double timeout = 10;
    bool pretty = false, play = false, localServices = false;
    // -1 stands for "no --open"; every later test for opening an item is a test for a negative
    // number.
    int open = -1;
    std::vector<std::string> appArguments;
    cli.add_option("--plugin", plugin, "The plug-in library")->capture_default_str();
    cli.add_option("--resources", resources, "The plug-in's bundle directory")->capture_default_str();
    cli.add_option("--data-dir", dataDir, "Data directory shared with the app (default: $XDG_DATA_HOME/orvio-tv)");
    cli.add_option("--api-base-url", apiBaseUrl,
                   "Catalogue host (no scheme) to put in the shared store first, as a device's configuration would");
    cli.add_option("--trust-cert", trustCert, "PEM certificate of the services to trust");
    cli.add_flag("--local-services", localServices,
                 "Start the stand-in services in this process and read the carousel from their catalogue");
    cli.add_option("--timeout", timeout, "Seconds to wait for the answer")->capture_default_str();
    cli.add_flag("--pretty", pretty, "Indent the JSON");
    cli.add_option("--open", open, "Launch orvio-tv with the display action of item N (0 is the first)");
    cli.add_flag("--play", play, "With --open: the play action instead");
    cli.add_option("app-arguments", appArguments, "With --open: more arguments for orvio-tv (after --)");
    // CLI11 throws for --help as well. cli.exit prints the text and returns 0 in that case, which
    // is kept; any other status becomes kUsageError.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int status = cli.exit(e);
        return status == 0 ? 0 : kUsageError;
    }
    if (!appArguments.empty() && open < 0) {
        std::fprintf(stderr, "orvio-topshelf-host: arguments for orvio-tv need --open\n");
        return kUsageError;
    }

    auto process = foundation::ProcessInfo::processInfo();
    // Must come before the first read of the data directory below, since that one path is then
    // used for the services, the plug-in and the app.
    if (!dataDir.empty()) process->setDataDirectory(dataDir);
    const std::string data = process->dataDirectory().string();
    // Declared outside the `if` so that the services keep running while the plug-in loads its
    // content.
    std::unique_ptr<orvio::services::Server> server;
    if (localServices) {
        orvio::services::Options options;
        options.dataDir = process->dataDirectory() / "topshelf-services";
        auto started = orvio::services::Server::start(std::move(options));
        if (!started) {
            std::fprintf(stderr, "orvio-topshelf-host: the local services did not start: %s\n",
                         started.error().description().c_str());
            return kStartError;
        }
        server = std::move(*started);
        if (auto trusted = net::TLSTrust::addCertificatePEM(server->certificatePem()); !trusted) {
            std::fprintf(stderr, "orvio-topshelf-host: the services' certificate cannot be trusted\n");
            return kStartError;
        }
        const std::string origin = server->origin();
        apiBaseUrl = origin.substr(origin.find("://") + 3) + "/catalogue";
    }
    // Written before the plug-in is opened, so the host is in place by the time content is asked
    // for. With neither option given, the store is left as it is.
    if (!apiBaseUrl.empty()) {
        const auto group = foundation::KeyValueStore::suite(orvio::JEXExtensionStorage::kAppGroupId);
        if (!group->set(orvio::JEXExtensionStorage::kAPIBaseUrlKey, foundation::PlistValue(apiBaseUrl))) {
            std::fprintf(stderr, "orvio-topshelf-host: cannot write the shared store under %s\n", data.c_str());
            return kStartError;
        }
    }

    auto loaded = topshelf::Plugin::open(plugin);
    if (!loaded) {
        std::fprintf(stderr, "orvio-topshelf-host: %s\n", loaded.error().c_str());
        return kStartError;
    }
    topshelf::PluginEnvironment environment;
    // The environment holds bare pointers into `resources`, `data` and `trustCert`, so these
    // strings must stay alive and unchanged while the principal is made.
    environment.resourcesDirectory = resources.c_str();
    environment.dataDirectory = data.c_str();
    // The plug-in's entry skips a null certificate, whereas a pointer to an empty path would be
    // taken as a file to load.
    environment.trustedCertificate = trustCert.empty() ? nullptr : trustCert.c_str();
    auto principal = (*loaded)->makePrincipal(environment);
    // The entry returns null when the bundle cannot be opened or the certificate cannot be added,
    // which is why the message names both.
    if (!principal) {
        std::fprintf(stderr, "orvio-topshelf-host: the plug-in made no principal object (bundle %s, certificate %s)\n",
                     resources.c_str(), trustCert.empty() ? "none" : trustCert.c_str());
        return kStartError;
    }

    const auto outcome = topshelf::load(*principal, timeout);
    // No answer in time is kept apart from an answer without content: the latter still prints
    // `null` below, though both end with kNoContent.
    if (!outcome.answered) {
        std::fprintf(stderr, "orvio-topshelf-host: no answer within %g s\n", timeout);
        return kNoContent;
    }
    std::printf("%s\n", topshelf::carouselJSON(outcome.content, pretty).c_str());
    // execv replaces the process without flushing stdio, so JSON still in the buffer, as when
    // stdout is a pipe, would be lost.
    std::fflush(stdout);
    // Stopped by hand because a successful execv runs no destructors.
    if (server) server->stop();
    if (open < 0) return outcome.content ? 0 : kNoContent;

    // `open` is not negative here, so the cast keeps its value. With three items, 0 to 2 are
    // accepted.
    if (!outcome.content || static_cast<std::size_t>(open) >= outcome.content->items.size()) {
        std::fprintf(stderr, "orvio-topshelf-host: no item %d to open\n", open);
        return kUsageError;
    }
    const auto& item = outcome.content->items[static_cast<std::size_t>(open)];
    const auto& action = play ? item.playAction : item.displayAction;
    if (!action) {
        std::fprintf(stderr, "orvio-topshelf-host: item %d has no %s action\n", open, play ? "play" : "display");
        return kNoContent;
    }
    const std::string app = (here / "orvio-tv").string();
    const std::string url = action->url.absoluteString();
    // The array only borrows its text: `app`, `data`, `url` and `appArguments` must outlive it up
    // to execv. The caller's own arguments come after the fixed ones.
    std::vector<const char*> arguments{app.c_str(), "--data-dir", data.c_str(), "--open", url.c_str()};
    for (const auto& argument : appArguments) arguments.push_back(argument.c_str());
    // execv finds the end of the list by this null pointer.
    arguments.push_back(nullptr);
    // Returns only on failure, so the lines below are the error path; on success the exit status
    // is the app's.
    execv(app.c_str(), const_cast<char* const*>(arguments.data()));
    std::perror("orvio-topshelf-host: cannot start orvio-tv");
    return kStartError;
}
