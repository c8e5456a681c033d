// orvio-services: the local stand-in for every remote service of the Orvio app, in the foreground.
// Exit status: 0 after a clean stop (SIGINT, SIGTERM), 1 for a fixture or settings error, 2 when the port is taken.
#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "json/Parse.h"
#include "services/Server.h"

namespace {

/// The `local` entry of an environments file: its text values become the settings (keys and secrets).
bool loadSettings(const std::filesystem::path& file, orvio::services::Settings& settings, std::string& error) {
    // Returns false with `error` filled in when the file can't be opened, isn't valid JSON, or has
    // no `environments.local` object. All three checks come before the first write to `settings`,
    // so a failure leaves it as it was.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto doc = json::parse(text.str());
    if (!doc) {
        error = file.string() + ": " + doc.error().describe();
        return false;
    }
    const json::Value* environments = doc->find("environments");
    const json::Value* local = environments ? environments->find("local") : nullptr;
    if (!local || !local->isObject()) {
        error = file.string() + ": environments.local: missing";
        return false;
    }
    // Members that aren't text (numbers, objects, null) are skipped without an error. A key
    // already in `settings.values` is overwritten, so the last of two equal keys wins.
    for (const auto& member : local->asObject()) {
        if (member.value.isString()) settings.values[member.key] = member.value.asString();
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"orvio-services: local stand-ins for every remote service of the Orvio app"};
    orvio::services::Options options;
    std::string data, fixtures, config;
    // -1 marks an option that wasn't given, because 0 is a valid value: `--http-port 0` passes the
    // `>= 0` test below and asks for an ephemeral port.
    int httpPort = -1;
    double autoLinkAfter = -1;
    std::uint64_t seed = 0;
    app.add_option("--port", options.port, "HTTPS port on 127.0.0.1 (0: ephemeral)")->required();
    app.add_option("--data", data, "Directory for tls/cert.pem, tls/key.pem and state.json")->required();
    app.add_option("--http-port", httpPort, "Also listen with plain HTTP on this port (0: ephemeral)");
    app.add_option("--fixtures", fixtures, "Fixture directory (default: services-fixtures next to the executable)");
    app.add_option("--config", config, "Environments file whose `local` entry gives keys and secrets");
    app.add_option("--auto-link-after", autoLinkAfter, "Link a device whose code is this many seconds old");
    app.add_flag("--persist", options.persist, "Keep the user-visible state in DIR/state.json");
    // A seed has no spare value to mean "not given", so the option is kept and its count tested
    // below; `--seed 0` therefore still sets a seed.
    auto* seedOption = app.add_option("--seed", seed, "Seed of codes, uids and tokens");
    app.add_flag("--log-requests", options.logRequests, "Print one line per request (secrets masked)");
    // This macro returns from main by itself on bad arguments and on `--help`, with CLI11's own
    // exit code.
    CLI11_PARSE(app, argc, argv);

    options.dataDir = std::filesystem::path(data);
    if (!fixtures.empty()) options.fixtures = fixtures;
    if (httpPort >= 0) options.httpPort = httpPort;
    if (autoLinkAfter >= 0) options.autoLinkAfterSeconds = autoLinkAfter;
    if (seedOption->count() > 0) options.seed = seed;
    // Without `--config`, the bundled file is used if it exists, and its absence is no error. A
    // file named by `--config` must load, or the program ends with 1. The bundled path starts from
    // the default fixtures directory even when `--fixtures` names another.
    if (config.empty()) {
        auto bundled =
            orvio::services::defaultFixturesDirectory().parent_path() / "resources" / "config" / "environments.json";
        if (std::filesystem::exists(bundled)) config = bundled.string();
    }
    if (!config.empty()) {
        std::string error;
        if (!loadSettings(config, options.settings, error)) {
            std::fprintf(stderr, "orvio-services: settings error: %s\n", error.c_str());
            return 1;
        }
    }

    // Block the stop signals before any thread starts, so that only sigwait below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // New threads inherit this mask. A signal that arrives while the server starts stays pending
    // until sigwait takes it, so the stop still runs.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the client has closed then fails with an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);

    auto server = orvio::services::Server::start(std::move(options));
    if (!server) {
        std::fprintf(stderr, "orvio-services: %s\n", server.error().description().c_str());
        return server.error().kind == orvio::services::StartError::Kind::portTaken ? 2 : 1;
    }
    std::printf("orvio-services listening on %s (certificate %s)\n", (*server)->origin().c_str(),
                (*server)->certificatePath()->string().c_str());
    if (auto http = (*server)->httpOrigin()) std::printf("orvio-services also listening on %s\n", http->c_str());
    // Stdout to a pipe or file is block-buffered, and main is about to block: without the flush, a
    // reader of these lines would wait until exit.
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSignals, &received);
    (*server)->stop();
    return 0;
}
