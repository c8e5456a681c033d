// A session has at most `httpMaximumConnectionsPerHost` exchanges under way with one host; the tasks resumed
// beyond it wait, and each exchange that ends (answered, failed, timed out or cancelled) lets the next one start.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "dispatch/Activity.h"
#include "foundation/HTTPURLResponse.h"
#include "net/CompletionRecorder.h"
#include "net/LoopbackServer.h"
#include "net/Session.h"
#include "testing/MainLoopTest.h"

namespace net {
namespace {

using foundation::URLRequest;
using testing::CompletionRecorder;
using testing::LoopbackServer;
using testing::reply;

/// A server handler that keeps every request until the test opens it, counting the requests it holds at once.
class Gate {
public:
    testing::ServerHandler handler() {
        return [this](const testing::ReceivedRequest&) {
            std::unique_lock lock(mutex_);
            ++arrivals_;
            mostInside_ = std::max(mostInside_, ++inside_);
            changed_.notify_all();
            changed_.wait(lock, [&] { return open_; });
            --inside_;
            return reply(200, "passed");
        };
    }

    /// Waits (real time, on a signal) until `count` requests have arrived in all.
    bool waitForArrivals(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, testing_support::kRunUntilLimit, [&] { return arrivals_ >= count; });
    }

    void open() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }

    int mostInside() const {
        std::lock_guard lock(mutex_);
        return mostInside_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int arrivals_ = 0;
    int inside_ = 0;
    int mostInside_ = 0;
    bool open_ = false;
};

URLRequest request(const std::string& url, const std::string& method = "GET") {
    URLRequest r(*foundation::URL::parse(url));
    r.setHTTPMethod(method);
    if (method == "POST") r.setHTTPBody(foundation::Data{'{', '}'});
    return r;
}

int httpStatus(const ResponsePtr& response) {
    auto http = std::dynamic_pointer_cast<const foundation::HTTPURLResponse>(response);
    return http ? http->statusCode() : -1;
}

std::int64_t errorCode(const foundation::ErrorPtr& error) {
    return error ? error->code() : 0;
}

std::shared_ptr<Session> sessionWithLimit(int limit) {
    SessionConfiguration configuration;
    configuration.httpMaximumConnectionsPerHost = limit;
    return Session::make(configuration);
}

class ConnectionLimitTest : public testing_support::MainLoopTest {
protected:
    void TearDown() override {
        gate_.open();  // a test that stopped early must not leave the servers' threads waiting
        MainLoopTest::TearDown();
    }

    std::size_t requestsFor(const LoopbackServer& server, const std::string& path) const {
        const auto received = server.received();
        return static_cast<std::size_t>(
            std::count_if(received.begin(), received.end(), [&](const auto& r) { return r.path == path; }));
    }

    Gate gate_;  // outlives the servers whose handlers wait on it
    LoopbackServer server_;
    LoopbackServer otherHost_;
};

TEST_F(ConnectionLimitTest, PostsResumedAtOnceTakeNoMoreConnectionsThanTheLimitAndAllComplete) {
    const auto session = Session::make();
    const int limit = session->configuration().httpMaximumConnectionsPerHost;
    EXPECT_EQ(limit, 4);
    constexpr int kPosts = 50;
    server_.on("POST", "/event", gate_.handler());
    otherHost_.on("POST", "/event", [](const auto&) { return reply(200, "other"); });

    CompletionRecorder recorder;
    for (int i = 0; i < kPosts; ++i) {
        session->dataTask(request(server_.url("/event"), "POST"), recorder.completion())->resume();
    }
    ASSERT_TRUE(gate_.waitForArrivals(limit));
    // Another host (port) of the same session is not held back. Its answer also shows that the network thread has
    // taken every POST resumed before it: those beyond the limit are waiting, not connecting.
    CompletionRecorder other;
    session->dataTask(request(otherHost_.url("/event"), "POST"), other.completion())->resume();
    ASSERT_TRUE(runUntil([&] { return other.count() == 1; }));
    EXPECT_EQ(httpStatus(other.single()->response), 200);
    EXPECT_EQ(server_.connectionsAccepted(), static_cast<std::size_t>(limit));

    gate_.open();
    ASSERT_TRUE(runUntil([&] { return recorder.count() == kPosts; }));
    settle();
    for (const auto& delivery : recorder.deliveries()) {
        EXPECT_EQ(errorCode(delivery.error), 0);
        EXPECT_EQ(httpStatus(delivery.response), 200);
    }
    EXPECT_EQ(requestsFor(server_, "/event"), static_cast<std::size_t>(kPosts));
    EXPECT_LE(gate_.mostInside(), limit);
    // Each POST still takes a connection of its own (one that is never reused), one after another.
    EXPECT_EQ(server_.connectionsAccepted(), static_cast<std::size_t>(kPosts));
}

TEST_F(ConnectionLimitTest, AFailedExchangeGivesItsPlaceToTheNext) {
    const auto session = sessionWithLimit(1);
    const std::string refused = "http://127.0.0.1:" + std::to_string(testing::closedPort()) + "/x";
    for (const auto* method : {"GET", "POST"}) {
        SCOPED_TRACE(method);
        CompletionRecorder recorder;
        for (int i = 0; i < 3; ++i) session->dataTask(request(refused, method), recorder.completion())->resume();
        ASSERT_TRUE(runUntil([&] { return recorder.count() == 3; }));
        for (const auto& delivery : recorder.deliveries()) EXPECT_EQ(errorCode(delivery.error), -1004);
    }
}

TEST_F(ConnectionLimitTest, CancellingAWaitingOrRunningTaskEndsItAndTheNextStarts) {
    const auto session = sessionWithLimit(1);
    server_.on("GET", "/held", gate_.handler());
    server_.on("GET", "/quick", [](const auto&) { return reply(200, "quick"); });
    CompletionRecorder running;
    CompletionRecorder waiting;
    CompletionRecorder next;
    auto first = session->dataTask(request(server_.url("/held")), running.completion());
    first->resume();
    ASSERT_TRUE(gate_.waitForArrivals(1));
    auto second = session->dataTask(request(server_.url("/quick")), waiting.completion());
    second->resume();
    session->dataTask(request(server_.url("/quick")), next.completion())->resume();

    second->cancel();
    ASSERT_TRUE(runUntil([&] { return waiting.count() == 1; }));
    EXPECT_EQ(errorCode(waiting.single()->error), -999);
    EXPECT_EQ(next.count(), 0u);

    first->cancel();
    ASSERT_TRUE(runUntil([&] { return next.count() == 1; }));
    EXPECT_EQ(errorCode(running.single()->error), -999);
    EXPECT_EQ(httpStatus(next.single()->response), 200);
    gate_.open();
    settle();
    EXPECT_EQ(requestsFor(server_, "/quick"), 1u);  // the cancelled waiting task never went out
    EXPECT_EQ(running.count(), 1u);
}

TEST_F(ConnectionLimitTest, WaitingTasksGoOutInTheOrderTheyWereResumed) {
    const auto session = sessionWithLimit(1);
    server_.on("GET", "/held", gate_.handler());
    const std::vector<std::string> waitingPaths = {"/1", "/2", "/3", "/4", "/5"};
    for (const auto& path : waitingPaths) server_.on("GET", path, [](const auto&) { return reply(200, "quick"); });
    CompletionRecorder recorder;
    session->dataTask(request(server_.url("/held")), recorder.completion())->resume();
    ASSERT_TRUE(gate_.waitForArrivals(1));
    for (const auto& path : waitingPaths)
        session->dataTask(request(server_.url(path)), recorder.completion())->resume();
    gate_.open();
    ASSERT_TRUE(runUntil([&] { return recorder.count() == waitingPaths.size() + 1; }));
    std::vector<std::string> sent;
    for (const auto& received : server_.received()) sent.push_back(received.path);
    std::vector<std::string> expected = {"/held"};
    expected.insert(expected.end(), waitingPaths.begin(), waitingPaths.end());
    EXPECT_EQ(sent, expected);
}

// An exchange that times out gives its place back as any other end does: after as many time-outs as the limit, the
// host's task that waited behind them and a task resumed afterwards both go out.
TEST_F(ConnectionLimitTest, ExchangesThatTimeOutGiveTheirPlacesBack) {
    const auto session = Session::make();
    const auto limit = static_cast<std::size_t>(session->configuration().httpMaximumConnectionsPerHost);
    server_.on("GET", "/held", gate_.handler());
    server_.on("GET", "/quick", [](const auto&) { return reply(200, "quick"); });
    CompletionRecorder timedOut;
    CompletionRecorder waited;
    for (std::size_t i = 0; i < limit; ++i) {
        auto held = request(server_.url("/held"));
        held.setTimeoutInterval(5);
        session->dataTask(held, timedOut.completion())->resume();
    }
    ASSERT_TRUE(gate_.waitForArrivals(static_cast<int>(limit)));
    session->dataTask(request(server_.url("/quick")), waited.completion())->resume();
    {
        const dispatch::ExpectHeldRequests parked(limit + 1);
        advance(4.5);
        EXPECT_EQ(timedOut.count(), 0u);
        advance(1);
        ASSERT_EQ(timedOut.count(), limit);
        for (const auto& delivery : timedOut.deliveries()) EXPECT_EQ(errorCode(delivery.error), -1001);
        ASSERT_EQ(waited.count(), 1u);
        EXPECT_EQ(httpStatus(waited.single()->response), 200);
    }
    CompletionRecorder later;
    session->dataTask(request(server_.url("/quick")), later.completion())->resume();
    ASSERT_TRUE(runUntil([&] { return later.count() == 1; }));
    EXPECT_EQ(httpStatus(later.single()->response), 200);
}

// The limit is each session's own: two sessions to one host have as many exchanges under way there each. (A limit
// of 2: the loopback server's listen backlog of 5 would make more connections at once wait for a SYN resent.)
TEST_F(ConnectionLimitTest, EachSessionHasPlacesOfItsOwnAtAHost) {
    constexpr int limit = 2;
    const std::shared_ptr<Session> sessions[] = {sessionWithLimit(limit), sessionWithLimit(limit)};
    server_.on("GET", "/held", gate_.handler());
    CompletionRecorder recorder;
    for (const auto& session : sessions) {
        for (int i = 0; i <= limit; ++i)
            session->dataTask(request(server_.url("/held")), recorder.completion())->resume();
    }
    ASSERT_TRUE(gate_.waitForArrivals(2 * limit));
    EXPECT_EQ(server_.connectionsAccepted(), static_cast<std::size_t>(2 * limit));  // the last of each waits
    gate_.open();
    ASSERT_TRUE(runUntil([&] { return recorder.count() == static_cast<std::size_t>(2 * (limit + 1)); }));
    for (const auto& delivery : recorder.deliveries()) EXPECT_EQ(httpStatus(delivery.response), 200);
    EXPECT_LE(gate_.mostInside(), 2 * limit);
}

// The request time-out runs from the task's resume, as the platform's does, however long the task waits for a place:
// one that waits past its time-out fails as timed out without having been sent, and one that goes out after waiting
// a while still times out when its time-out from the resume is up (not a whole time-out after it went out).
TEST_F(ConnectionLimitTest, AWaitingTaskTimesOutFromItsResume) {
    struct Case {
        const char* name;
        /// The time-out of the exchange ahead of it, which the server holds: when it ends, the waiting task goes out.
        double aheadTimeout;
        bool sent;
    };
    const Case cases[] = {
        {"goes out after 3 s of its 5", 3, true},
        {"waits past its time-out", 8, false},
    };
    constexpr double kWaitingTimeout = 5;
    server_.on("GET", "/held", gate_.handler());
    int arrivals = 0;
    for (std::size_t row = 0; row < std::size(cases); ++row) {
        const auto& c = cases[row];
        SCOPED_TRACE(c.name);
        const auto session = sessionWithLimit(1);
        const std::string waitingPath = "/waiting/" + std::to_string(row);
        server_.on("GET", waitingPath, gate_.handler());
        CompletionRecorder ahead;
        CompletionRecorder waiting;
        auto aheadRequest = request(server_.url("/held"));
        aheadRequest.setTimeoutInterval(c.aheadTimeout);
        session->dataTask(aheadRequest, ahead.completion())->resume();
        ASSERT_TRUE(gate_.waitForArrivals(++arrivals));
        auto waitingRequest = request(server_.url(waitingPath));
        waitingRequest.setTimeoutInterval(kWaitingTimeout);
        session->dataTask(waitingRequest, waiting.completion())->resume();

        // The exchange ahead and the task behind it, waiting or held by the server in its turn.
        const dispatch::ExpectHeldRequests parked(2);
        double elapsed = 0;
        if (c.sent) {
            elapsed = c.aheadTimeout + 0.5;
            advance(elapsed);
            ASSERT_EQ(ahead.count(), 1u);
            EXPECT_EQ(errorCode(ahead.single()->error), -1001);
            ASSERT_TRUE(gate_.waitForArrivals(++arrivals));  // it went out in the place freed
        }
        advance(kWaitingTimeout - 0.5 - elapsed);
        EXPECT_EQ(waiting.count(), 0u);
        advance(1);
        ASSERT_EQ(waiting.count(), 1u);
        EXPECT_EQ(errorCode(waiting.single()->error), -1001);
        EXPECT_EQ(requestsFor(server_, waitingPath), c.sent ? 1u : 0u);
        if (!c.sent) {
            // What is ahead ends in its turn; the next row starts with nothing under way.
            EXPECT_EQ(ahead.count(), 0u);
            advance(c.aheadTimeout - kWaitingTimeout);
            ASSERT_EQ(ahead.count(), 1u);
            EXPECT_EQ(errorCode(ahead.single()->error), -1001);
        }
    }
}

TEST_F(ConnectionLimitTest, InvalidationLetsWaitingTasksRunToo) {
    const auto session = sessionWithLimit(1);
    server_.on("GET", "/held", gate_.handler());
    server_.on("GET", "/quick", [](const auto&) { return reply(200, "quick"); });
    CompletionRecorder recorder;
    session->dataTask(request(server_.url("/held")), recorder.completion())->resume();
    ASSERT_TRUE(gate_.waitForArrivals(1));
    session->dataTask(request(server_.url("/quick")), recorder.completion())->resume();
    session->finishTasksAndInvalidate();
    gate_.open();
    ASSERT_TRUE(runUntil([&] { return recorder.count() == 2; }));
    for (const auto& delivery : recorder.deliveries()) EXPECT_EQ(httpStatus(delivery.response), 200);
}

}  // namespace
}  // namespace net
