#pragma once
// The local stand-in services: one HTTPS listener on 127.0.0.1 (certificate created once in the data directory),
// an optional plain-HTTP listener with the same routes, worker threads as connections come (32 at most unless the
// options say otherwise), one clock.
//
//   auto server = services::Server::start({.clock = [&] { return virtualNow; }});
//   client.trust((*server)->certificatePem());
//   get((*server)->origin() + "/catalogue/v2/home");
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/Result.h"
#include "services/Control.h"
#include "services/Options.h"

namespace orvio::services {

class Server {
public:
    /// Checks the fixtures, creates or loads the certificate, binds and returns once the listener accepts.
    static core::Result<std::unique_ptr<Server>, StartError> start(Options options);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    /// "https://127.0.0.1:43123"
    std::string origin() const;
    /// "http://127.0.0.1:8080" when the plain listener runs.
    std::optional<std::string> httpOrigin() const;
    int port() const;
    std::string certificatePem() const;
    /// Where the certificate is kept, when there is a data directory.
    std::optional<std::filesystem::path> certificatePath() const;
    Control& control();
    /// Idempotent; also in the destructor. Open requests finish, held ones get 503.
    /// For an embedder whose own requests have all ended (the app, at quit): the HTTPS connections with nothing under
    /// way (idle between two requests, or unused since their handshake) end at once, so that `stop` need not wait for
    /// their keep-alive time-out. A connection in the middle of a request, or with bytes of one unread, goes on.
    /// A connection counts as idle once its answer is written and logged. Returns how many were ended.
    std::size_t endIdleConnections();
    void stop();

    struct Impl;

private:
    explicit Server(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

/// <executable dir>/services-fixtures
std::filesystem::path defaultFixturesDirectory();

}  // namespace orvio::services
