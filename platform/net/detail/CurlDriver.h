#pragma once
// The one network thread under every URLSession: a libcurl multi handle (shared connection and DNS caches)
// polled with a wake-up. Transfers are started and cancelled from any thread; their outcome is handed to
// `finish` on the network thread.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "foundation/Data.h"
#include "foundation/Error.h"
#include "foundation/URLRequest.h"
#include "net/Session.h"

namespace net::detail {

struct TransferOutcome {
    std::optional<foundation::Data> data;
    ResponsePtr response;
    foundation::ErrorPtr error;
};

struct TransferJob {
    foundation::URLRequest request;
    /// Seconds on the installed clock without a byte before the transfer fails with -1001 (none when infinite).
    double idleSeconds = 60;
    /// Seconds on the installed clock for the whole exchange.
    std::optional<double> resourceSeconds;
    /// The transfers of one pool (a session) have at most `maximumConnectionsPerHost` exchanges under way with
    /// one host at a time; the others wait in the order they were started. Their time-outs run while they wait.
    std::uint64_t pool = 0;
    int maximumConnectionsPerHost = 4;
    /// Called once on the network thread when the transfer ends, unless it was cancelled first.
    std::function<void(TransferOutcome)> finish;
};

class CurlDriver {
public:
    static CurlDriver& shared();

    /// Queues the transfer (the request must already be valid) and returns its id. Its time-outs count from now.
    std::uint64_t start(TransferJob job);
    /// Drops the transfer without calling its `finish`, freeing its place for the next transfer to its host.
    /// Unknown or finished ids are ignored.
    void cancel(std::uint64_t id);

    /// Real time a transfer may go without receiving anything before settle() reports it as quiet: one a server
    /// may be holding, which a settle that expects held requests lets stay in flight.
    static constexpr std::int64_t kHeldAfterMillis = 200;

    struct Impl;

private:
    CurlDriver();
    Impl* impl_;
};

/// "<METHOD> <scheme://host/path>": what settle() and diagnostics may print (never the query or headers).
std::string transferLabel(const foundation::URLRequest& request);

}  // namespace net::detail
