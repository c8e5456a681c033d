#pragma once
// URL loading as service clients see it: a session makes data tasks whose completions run on the session's own
// serial callback queue, and single-shot publishers built on them. `URLSession` goes over the network (libcurl);
// `FakeSession` answers from a route table for tests. Both implement `Session`.
//
//     auto task = net::Session::shared()->dataTask(request, [](const auto& data, const auto& response,
//                                                               const auto& error) { ... });
//     task->resume();  // the task keeps itself alive until its completion has been delivered
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/Result.h"
#include "core/ScopedOverride.h"
#include "dispatch/Queue.h"
#include "foundation/Data.h"
#include "foundation/Error.h"
#include "foundation/URLRequest.h"
#include "foundation/URLResponse.h"
#include "rx/Publisher.h"

namespace net {

using ResponsePtr = std::shared_ptr<const foundation::URLResponse>;

struct SessionConfiguration {
    /// Seconds without a byte before a request times out, for requests that keep the default time-out
    /// (`URLRequest::kDefaultTimeoutInterval`); a request with another time-out uses its own.
    double timeoutIntervalForRequest = 60;
    /// Bounds the whole exchange when set.
    std::optional<double> timeoutIntervalForResource;
    /// Recorded only: there is no HTTP cache.
    foundation::URLRequestCachePolicy requestCachePolicy = foundation::URLRequestCachePolicy::UseProtocolCachePolicy;
    /// Exchanges the session has under way with one host (scheme, host and port) at a time; tasks resumed beyond
    /// it wait, in the order they were resumed, until one of that host's exchanges ends. Every method counts, those
    /// that take a connection of their own (see the transport) too. Values below 1 count as 1.
    int httpMaximumConnectionsPerHost = 4;

    /// The configuration of `Session::shared()`: a 30-second request time-out.
    static SessionConfiguration sharedDefault();
};

/// The completion of a data task. A finished HTTP exchange brings data (empty for an empty body) and a response,
/// whatever the status; a transport failure brings only an error.
using DataTaskCompletion = std::function<void(const std::optional<foundation::Data>& data, const ResponsePtr& response,
                                              const foundation::ErrorPtr& error)>;

/// The value of `dataTaskPublisher`.
struct DataTaskOutput {
    foundation::Data data;
    ResponsePtr response;
};

class Task {
public:
    enum class State { Suspended, Running, Canceling, Completed };

    virtual ~Task() = default;

    /// Starts the task (it begins suspended). Further calls do nothing.
    virtual void resume() = 0;
    /// Ends the task: its completion gets "cancelled" (-999), once, unless it had already been delivered.
    virtual void cancel() = 0;

    virtual State state() const = 0;
    /// The request as given (the transport never changes it).
    virtual const foundation::URLRequest& originalRequest() const = 0;
    /// Unique in the process.
    virtual std::uint64_t taskIdentifier() const = 0;
};

using TaskPtr = std::shared_ptr<Task>;

class Session : public std::enable_shared_from_this<Session> {
public:
    virtual ~Session() = default;

    /// The process-wide session (a URLSession with `SessionConfiguration::sharedDefault()`); never invalidated.
    static std::shared_ptr<Session> shared();
    /// While the handle lives, `shared()` answers `replacement` (tests, or an app that routes all loading through
    /// another session).
    [[nodiscard]] static core::ScopedOverride<Session> overrideSharedForTest(std::shared_ptr<Session> replacement);

    /// A new URLSession. Completions run on `delegateQueue` when given, else on the session's own serial queue.
    static std::shared_ptr<Session> make(SessionConfiguration configuration = {},
                                         std::optional<dispatch::Queue> delegateQueue = std::nullopt);

    /// A suspended task for the request; `completion` runs once on the callback queue.
    virtual TaskPtr dataTask(foundation::URLRequest request, DataTaskCompletion completion) = 0;
    /// The fire-and-forget form: the task runs when resumed and its outcome goes nowhere.
    TaskPtr dataTask(foundation::URLRequest request) { return dataTask(std::move(request), nullptr); }

    /// Cold: each subscription starts its own task and gets one (data, response) value and finished, or the
    /// transport error. Cancelling the subscription cancels the task and nothing more arrives. Values arrive on
    /// the callback queue. A task that ends with neither a response nor an error fails with "bad server
    /// response" (-1011).
    rx::Publisher<DataTaskOutput, foundation::ErrorPtr> dataTaskPublisher(foundation::URLRequest request);

    /// Lets running tasks end and refuses new ones (making a task afterwards is a misuse). Ignored by the shared
    /// session.
    virtual void finishTasksAndInvalidate() = 0;

    virtual const SessionConfiguration& configuration() const = 0;
    /// Where completions and publisher values run.
    virtual dispatch::Queue callbackQueue() const = 0;

    /// The idle time-out that applies to `request` under `configuration` (see timeoutIntervalForRequest).
    static double effectiveRequestTimeout(const foundation::URLRequest& request,
                                          const SessionConfiguration& configuration);

protected:
    Session() = default;
};

/// A session of `Owner`'s own with `SessionConfiguration::sharedDefault()`, made by the first call (thread-safely)
/// and never destroyed (its owner may send until the process ends). What an SDK sends on it never waits behind the
/// app's exchanges at a host's limit, nor holds them up.
template <class Owner>
std::shared_ptr<Session> ownSessionOf() {
    static const auto* session = new std::shared_ptr<Session>(Session::make(SessionConfiguration::sharedDefault()));
    return *session;
}

/// Loads the URL and blocks the caller until it has the bytes (any HTTP status) or the transport error; a file URL
/// is read from disk (-1100 when missing). `timeout` is the idle time-out on the installed clock. Must not run on
/// the main thread (misuse).
core::Result<foundation::Data, foundation::ErrorPtr> contentsOf(const foundation::URL& url, double timeout = 60);

/// The next task identifier (shared by every session kind).
std::uint64_t nextTaskIdentifier();

}  // namespace net
