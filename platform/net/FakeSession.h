#pragma once
// A session for tests: it records every request as sent and answers from a route table instead of the network.
// Answers are delivered on the session's own callback queue (a serial queue: never inline, never the main queue),
// so code that blocks the main thread waiting for an answer works. In hold mode requests wait until the test
// answers them (`respond`, `fail`, `timeOut`); a held request also times out on its own when the installed clock
// passes its time-out (on the main loop, as `advance` moves a virtual clock). `dispatch::settle()` waits for
// answers on their way.
//
//     auto fake = net::FakeSession::make();
//     fake->route("GET", "https://api.example/items", net::FakeSession::json(200, R"({"items":[]})"));
//     fake->route([](const foundation::URLRequest& r) { return r.url().path() == "/ping"; },
//                 net::FakeSession::Answer::status(204));
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "dispatch/Activity.h"
#include "dispatch/Queue.h"
#include "foundation/HTTPHeaders.h"
#include "foundation/URLError.h"
#include "net/Session.h"

namespace net {

class FakeSession final : public Session {
public:
    /// What a route answers.
    struct Answer {
        /// An HTTP response: data (present, possibly empty) and an HTTPURLResponse.
        struct HTTP {
            int status = 200;
            foundation::HTTPHeaders headers;
            foundation::Data body;
        };
        /// A transport failure: only the error.
        struct Failure {
            /// When null, an "NSURLErrorDomain" error with `code` and the request's URL is made.
            foundation::ErrorPtr error;
            foundation::URLErrorCode code = foundation::URLErrorCode::CannotConnectToHost;
        };
        /// Neither data, nor response, nor error.
        struct Nothing {};
        /// A plain URLResponse (not HTTP) with data.
        struct NonHTTP {
            std::optional<std::string> mimeType;
            foundation::Data body;
        };
        std::variant<HTTP, Failure, Nothing, NonHTTP> kind;

        static Answer status(int status, std::string_view body = {}, foundation::HTTPHeaders headers = {});
        /// The status with "Content-Type: application/json" and the text as body.
        static Answer json(int status, std::string_view body);
        static Answer failure(foundation::ErrorPtr error);
        /// An "NSURLErrorDomain" error with the request's URL as failing URL.
        static Answer urlError(foundation::URLErrorCode code);
        static Answer nothing();
        static Answer nonHTTP(std::optional<std::string> mimeType, std::string_view body = {});
    };

    using Predicate = std::function<bool(const foundation::URLRequest&)>;
    using Responder = std::function<Answer(const foundation::URLRequest&)>;

    struct PendingRequest {
        std::uint64_t id;
        foundation::URLRequest request;
    };

    static std::shared_ptr<FakeSession> make(SessionConfiguration configuration = {},
                                             std::optional<dispatch::Queue> delegateQueue = std::nullopt);

    // MARK: Routes (the newest matching route answers; unmatched requests get 404 with an empty body, after the
    // unrouted handler has seen them)

    /// Method (exact, upper-case as sent; "*" for any) and URL (the exact absolute text).
    void route(std::string method, std::string url, Answer answer);
    void route(Predicate predicate, Answer answer);
    void route(Predicate predicate, Responder responder);
    void removeAllRoutes();
    /// Called with each request that no route answers, on the answering thread, before it gets its 404. A strict
    /// fixture fails the test there: a request nobody routed is a fault of the test or of the code, not a 404.
    void setUnroutedHandler(std::function<void(const foundation::URLRequest&)> handler);

    // MARK: Hold mode

    /// While on, requests are kept until answered; switching it off does not release those already held.
    void setHoldMode(bool hold);
    /// Held requests, oldest first.
    std::vector<PendingRequest> pending() const;
    /// Answers a held request; false when it is not held (answered, cancelled or unknown).
    bool respond(std::uint64_t id, Answer answer);
    /// Answers a held request from the route table.
    bool respondFromRoutes(std::uint64_t id);
    /// Fails a held request with an "NSURLErrorDomain" error (its URL as failing URL).
    bool fail(std::uint64_t id, foundation::URLErrorCode code);
    /// Fails a held request with "timed out" (-1001).
    bool timeOut(std::uint64_t id);
    /// A held request hears a few bytes of its answer (a service trickling it): its idle time-out starts again and
    /// it stays held. False when it is not held.
    bool receiveBytes(std::uint64_t id);

    // MARK: Inspection

    /// Every request as sent, in order (requests refused before sending, e.g. with CR/LF in a header, are not).
    std::vector<foundation::URLRequest> requests() const;
    std::size_t requestCount() const;
    /// Forgets the recorded requests.
    void clearRequests();

    // MARK: Session

    TaskPtr dataTask(foundation::URLRequest request, DataTaskCompletion completion) override;
    void finishTasksAndInvalidate() override;
    const SessionConfiguration& configuration() const override { return configuration_; }
    dispatch::Queue callbackQueue() const override { return queue_; }

    FakeSession(SessionConfiguration configuration, dispatch::Queue queue, bool ownQueue);
    ~FakeSession() override;

    struct State;

private:
    friend class FakeTask;

    SessionConfiguration configuration_;
    dispatch::Queue queue_;
    std::shared_ptr<State> state_;
    dispatch::ActivityRegistration activity_;
};

}  // namespace net
