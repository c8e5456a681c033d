#pragma once
// How the stand-in services are started, in-process or by the orvio-services executable.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orvio::services {

/// Keys and secrets of the `local` environment entry, by the entry's key names ("streamTokenSecret",
/// "loginApiKey", …), plus switches the embedder may force. Values are never logged.
struct Settings {
    std::map<std::string, std::string> values;
    std::optional<bool> strictUserAgent;  // overrides settings.json
    /// One line on standard error each time a device is given a link code: where to enter it, and how long until
    /// the device links by itself when auto-link is on (an app with the services in its own process shows it).
    bool announceLinkCodes = false;
    /// Files of further search hits ({"hits":[…]}, as search/extra-hits.json) added to the index: the tests'
    /// edge-case records, which the fixtures every viewer sees do not hold.
    std::vector<std::filesystem::path> extraSearchHits;

    std::string value(const std::string& key) const {
        auto it = values.find(key);
        return it == values.end() ? std::string() : it->second;
    }
};

struct Options {
    std::string bind = "127.0.0.1";
    int port = 0;  // 0: ephemeral
    std::optional<int> httpPort;
    std::filesystem::path fixtures;                // default: <executable dir>/services-fixtures
    std::optional<std::filesystem::path> dataDir;  // TLS material, state.json
    bool persist = false;
    std::optional<double> autoLinkAfterSeconds;
    std::optional<std::uint64_t> seed;
    std::function<double()> clock;  // epoch seconds; default: system clock
    Settings settings;
    bool logRequests = false;  // one masked console line per request on standard error
    /// Threads serving the connections, started as connections come. An open connection holds one, keep-alive
    /// included; when a connection waits with all of them taken, the HTTPS connections idling between two
    /// requests are ended to free theirs. Absent: `kManyClientsWorkerThreads`.
    std::optional<std::size_t> workerThreads;
    /// How long a request may stall part-way (its line, headers or body unfinished) before the server gives up
    /// waiting and refuses it. Tests of requests cut short set it short.
    std::chrono::milliseconds readTimeout{5000};

    /// For many clients at once (the orvio-services executable, load tests).
    static constexpr std::size_t kManyClientsWorkerThreads = 32;
    /// For services serving one app in its own process.
    static constexpr std::size_t kOneAppWorkerThreads = 6;
};

/// Why the services could not start.
struct StartError {
    enum class Kind { fixtures, settings, certificate, portTaken, bind };
    Kind kind;
    std::string message;  // names the file and member for fixture errors

    std::string description() const;
};

}  // namespace orvio::services
