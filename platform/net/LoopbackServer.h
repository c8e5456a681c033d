#pragma once
// Test support: an HTTP or HTTPS server on 127.0.0.1 (ephemeral port) running on its own threads, with handlers
// per method and path, requests it can hold until the test releases them, and a record of what it received.
// Implemented in LoopbackServer_test.cpp so that only the test executable carries the HTTP server.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace net::testing {

struct ReceivedRequest {
    std::string method;
    /// The request target as sent (path and query).
    std::string target;
    std::string path;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    int remotePort = 0;

    /// The values sent under the name (any case), in order.
    std::vector<std::string> headerValues(std::string_view name) const;
};

struct ServerReply {
    int status = 200;
    std::string body;
    std::string contentType = "text/plain";
    std::vector<std::pair<std::string, std::string>> headers;
};

inline ServerReply reply(int status, std::string body = {},
                         std::vector<std::pair<std::string, std::string>> headers = {}) {
    ServerReply r;
    r.status = status;
    r.body = std::move(body);
    r.headers = std::move(headers);
    return r;
}

using ServerHandler = std::function<ServerReply(const ReceivedRequest&)>;

/// A self-signed certificate for 127.0.0.1 and localhost, and its private key, as PEM.
struct TLSIdentity {
    std::string certificatePem;
    std::string privateKeyPem;

    static TLSIdentity makeSelfSigned();
};

class LoopbackServer {
public:
    /// Plain HTTP, or HTTPS with the identity. With `keepAliveSeconds` 0 every answer closes its connection (so
    /// nothing sits idle and the server stops at once); otherwise a connection stays open that long for another
    /// request (and the server's destruction waits as long for a connection a client keeps open). Either way a new
    /// connection waits long enough for its first request that a slow client on a busy machine is not cut off.
    explicit LoopbackServer(const std::optional<TLSIdentity>& identity = std::nullopt, int keepAliveSeconds = 0);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    /// Requests with that method ("GET", "POST"...) and path get the handler's reply; others 404.
    void on(const std::string& method, const std::string& path, ServerHandler handler);
    /// Requests with that method and path wait until `release()`, then answer 200 "released".
    void holdOn(const std::string& method, const std::string& path);
    void release();
    /// Waits (real time, on a signal) until `count` requests are held; false after `guard`.
    bool waitForHeld(std::size_t count, std::chrono::milliseconds guard = std::chrono::milliseconds(30000));

    std::vector<ReceivedRequest> received() const;
    /// Connections the server has accepted so far.
    std::size_t connectionsAccepted() const;
    int port() const;
    /// "http[s]://127.0.0.1:<port>" + pathAndQuery.
    std::string url(std::string_view pathAndQuery) const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

/// A loopback port nothing listens on: held bound, never listening, for the life of the process.
int closedPort();

/// gzip and zlib ("deflate" in HTTP) encodings of the bytes.
std::string gzipEncode(std::string_view bytes);
std::string deflateEncode(std::string_view bytes);

}  // namespace net::testing
