#pragma once
// The real session: HTTP and HTTPS over libcurl. Every URLSession in the process shares one network thread and
// one connection cache; each session has at most `httpMaximumConnectionsPerHost` exchanges under way with one host
// and queues the rest. Redirects are followed (at most 16), gzip and deflate bodies are decoded, nothing is
// cached, and the default headers "Accept: */*", "Accept-Language: en" and "User-Agent: <name>/<build>" go out
// unless the request sets its own. Time-outs run on the installed dispatch clock. Errors are in
// "NSURLErrorDomain"; HTTP statuses are never errors.
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

#include "net/Session.h"

namespace net {

class URLSession final : public Session {
public:
    static std::shared_ptr<URLSession> make(SessionConfiguration configuration = {},
                                            std::optional<dispatch::Queue> delegateQueue = std::nullopt);
    /// A session that ignores `finishTasksAndInvalidate` (the process-wide one).
    static std::shared_ptr<URLSession> makeShared();

    TaskPtr dataTask(foundation::URLRequest request, DataTaskCompletion completion) override;
    void finishTasksAndInvalidate() override;
    const SessionConfiguration& configuration() const override { return configuration_; }
    dispatch::Queue callbackQueue() const override { return queue_; }

    bool isInvalidated() const { return invalidated_.load(); }
    /// Names the session's connections to the network thread: its limit of connections per host counts them.
    std::uint64_t poolIdentifier() const { return poolIdentifier_; }

    URLSession(SessionConfiguration configuration, dispatch::Queue queue, bool neverInvalidate);

private:
    SessionConfiguration configuration_;
    dispatch::Queue queue_;
    bool neverInvalidate_;
    const std::uint64_t poolIdentifier_;
    std::atomic<bool> invalidated_{false};
};

}  // namespace net
