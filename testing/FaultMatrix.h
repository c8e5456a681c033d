#pragma once
// The service fault matrix: every way a service can fail (the stand-in's fault rules), run against one client call
// at a time. A client's table names, per fault, the outcome its callers must see; the runner installs the rule,
// starts the call, makes a held request time out on the virtual clock or releases it, and collects what was
// delivered: how often the completion ran, whether it ran where the client promises, and the console lines printed
// meanwhile (which must hold no secret).
//
//   class CatalogueFaults : public testing_support::FaultMatrixTest { ... };
//   for (const auto& row : rows) {
//       auto run = runRow<Result>(row.fault, rule(row.fault, "GET", "/catalogue/v2/home"), start, onCallbackQueue);
//       EXPECT_EQ(outcome(run.only()), row.expected);
//   }
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "dispatch/Activity.h"
#include "foundation/Console.h"
#include "services/FaultRules.h"
#include "services/Options.h"
#include "services/Server.h"
#include "testing/LocalServices.h"
#include "testing/MainLoopTest.h"

namespace testing_support {

enum class Fault {
    timeOut,           ///< the request is held past the client's time-out (virtual clock), then let go
    heldThenReleased,  ///< the request is held, then answered as usual
    status401,
    status403,
    status404,
    status500,
    malformedJSON,      ///< 200 with text that is not JSON
    truncatedBody,      ///< the real status with the real body cut in half
    emptyBody,          ///< the real status with no body
    wrongContentType,   ///< 200 "text/html" with a page instead of JSON (a captive portal)
    connectionDropped,  ///< the connection closes without an answer
};

inline const std::vector<Fault>& allFaults() {
    static const std::vector<Fault> faults = {Fault::timeOut,          Fault::heldThenReleased, Fault::status401,
                                              Fault::status403,        Fault::status404,        Fault::status500,
                                              Fault::malformedJSON,    Fault::truncatedBody,    Fault::emptyBody,
                                              Fault::wrongContentType, Fault::connectionDropped};
    return faults;
}

/// A row of a client's table: the fault and the outcome the client gives for it, as the test spells outcomes.
struct FaultOutcome {
    Fault fault;
    const char* outcome;
};

/// The outcomes of a plain loader client (catalogue, recommendations, the device-link code): an HTTP status is
/// that error, any body that is not the record is a decoding failure, and a held answer times out.
inline constexpr FaultOutcome kLoaderFaultOutcomes[] = {
    {Fault::timeOut, "timed out"},           {Fault::heldThenReleased, "ok"},
    {Fault::status401, "http 401"},          {Fault::status403, "http 403"},
    {Fault::status404, "http 404"},          {Fault::status500, "http 500"},
    {Fault::malformedJSON, "undecodable"},   {Fault::truncatedBody, "undecodable"},
    {Fault::emptyBody, "undecodable"},       {Fault::wrongContentType, "undecodable"},
    {Fault::connectionDropped, "transport"},
};

inline const char* faultName(Fault fault) {
    switch (fault) {
        case Fault::timeOut:
            return "time-out";
        case Fault::heldThenReleased:
            return "held then released";
        case Fault::status401:
            return "401";
        case Fault::status403:
            return "403";
        case Fault::status404:
            return "404";
        case Fault::status500:
            return "500";
        case Fault::malformedJSON:
            return "malformed JSON";
        case Fault::truncatedBody:
            return "truncated body";
        case Fault::emptyBody:
            return "empty body";
        case Fault::wrongContentType:
            return "wrong content type";
        case Fault::connectionDropped:
            return "connection dropped";
    }
    return "?";
}

/// The stand-in's rule for `fault` on requests of `method` whose path starts with `pathPrefix`, applied once.
inline orvio::services::FaultRule faultRule(Fault fault, std::string method, std::string pathPrefix) {
    orvio::services::FaultRule rule;
    rule.method = std::move(method);
    rule.path = std::move(pathPrefix);
    rule.match = orvio::services::PathMatch::prefix;
    rule.times = 1;
    auto status = [&](int code, const char* body) {
        rule.status = code;
        rule.body = body;
    };
    switch (fault) {
        case Fault::timeOut:
        case Fault::heldThenReleased:
            rule.hold = true;
            break;
        case Fault::status401:
            status(401, R"({"error":{"status":401,"message":"Unauthorized"}})");
            break;
        case Fault::status403:
            status(403, R"({"error":{"status":403,"message":"Forbidden"}})");
            break;
        case Fault::status404:
            status(404, R"({"error":{"status":404,"message":"Not found"}})");
            break;
        case Fault::status500:
            status(500, R"({"error":{"status":500,"message":"Internal error"}})");
            break;
        case Fault::malformedJSON:
            status(200, R"({"items":[{"id":1,,]})");
            break;
        case Fault::truncatedBody:
            rule.malformed = true;
            break;
        case Fault::emptyBody:
            rule.empty = true;
            break;
        case Fault::wrongContentType:
            status(200, "<html><body>Sign in to the network</body></html>");
            rule.contentType = "text/html; charset=utf-8";
            break;
        case Fault::connectionDropped:
            rule.dropConnection = true;
            break;
    }
    return rule;
}

/// What one row delivered.
template <class R>
struct RowRun {
    std::vector<R> results;
    /// Whether every completion ran where the client promises.
    bool onPromisedQueue = true;
    /// The console lines printed while the row ran.
    std::vector<std::string> log;

    /// The one result (the row fails when there were none or several).
    const R* only() const {
        EXPECT_EQ(results.size(), 1u) << "the completion must run exactly once";
        return results.size() == 1 ? &results.front() : nullptr;
    }
};

/// One server per suite (ephemeral port, fixed seed, the virtual clock), reset before each test.
class FaultMatrixTest : public MainLoopTest {
protected:
    static void startServices(orvio::services::Options options) {
        if (!options.seed) options.seed = 7;
        if (!options.clock) options.clock = [] { return dispatch::now().timeIntervalSince1970(); };
        server_ = startLocalServices(std::move(options));
        ASSERT_NE(server_, nullptr);
    }
    static void TearDownTestSuite() { server_.reset(); }
    void SetUp() override {
        MainLoopTest::SetUp();
        ASSERT_NE(server_, nullptr);
        server_->control().reset();
    }

    static orvio::services::Server& server() { return *server_; }

    /// Runs one row: installs `rule`, calls `start` with a completion that records its result, and, for a held
    /// request, moves the virtual clock past `timeoutSeconds` (time-out) or releases it (held then released). Then
    /// waits for the completion, settles, moves the clock a further minute and settles again, so that a second
    /// completion would be seen. `onPromisedQueue` is asked inside each completion.
    template <class R>
    RowRun<R> runRow(Fault fault, const orvio::services::FaultRule& rule,
                     const std::function<void(std::function<void(const R&)>)>& start,
                     const std::function<bool()>& onPromisedQueue, double timeoutSeconds) {
        struct Collected {
            std::mutex mutex;
            std::vector<R> results;
            bool onQueue = true;
        };
        auto collected = std::make_shared<Collected>();
        auto count = [collected] {
            std::lock_guard lock(collected->mutex);
            return collected->results.size();
        };
        foundation::console::Capture capture;
        const std::string id = server_->control().addFault(rule);
        auto completion = [collected, onPromisedQueue](const R& result) {
            const bool onQueue = onPromisedQueue();
            std::lock_guard lock(collected->mutex);
            collected->results.push_back(result);
            collected->onQueue = collected->onQueue && onQueue;
        };
        if (rule.hold) {
            const dispatch::ExpectHeldRequests held(1);
            start(completion);
            EXPECT_TRUE(server_->control().waitUntilHeld(id, 1)) << "the request never reached the stand-in";
            if (fault == Fault::timeOut) {
                advance(timeoutSeconds + 1);
                EXPECT_TRUE(runUntil([&] { return count() >= 1; })) << "no completion after the time-out";
            }
            server_->control().releaseFault(id);
        } else {
            start(completion);
        }
        EXPECT_TRUE(runUntil([&] { return count() >= 1; })) << "no completion";
        settle();
        advance(60);
        settle();
        RowRun<R> run;
        {
            std::lock_guard lock(collected->mutex);
            run.results = collected->results;
            run.onPromisedQueue = collected->onQueue;
        }
        run.log = capture.lines();
        return run;
    }

    /// Fails the row when a secret appears in `text` or in a console line.
    static void expectNoSecret(const std::vector<std::string>& secrets, const std::string& text,
                               const std::vector<std::string>& log) {
        for (const auto& secret : secrets) {
            if (secret.empty()) continue;
            EXPECT_EQ(text.find(secret), std::string::npos) << "a secret in the error text: " << text;
            for (const auto& line : log) {
                EXPECT_EQ(line.find(secret), std::string::npos) << "a secret in the log: " << line;
            }
        }
    }

    static inline LocalServicesPtr server_;
};

}  // namespace testing_support
