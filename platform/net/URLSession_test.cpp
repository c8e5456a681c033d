/*
 * Runs the session end to end against a loopback HTTP server and checks what a caller sees: data,
 * response, error, number of deliveries and the queue they arrive on. A typical test sets the
 * server's answers, starts a task and runs the main loop until a recorder has its delivery, then
 * may read the server's log to see what went over the wire. Held paths keep an exchange open, so
 * that time-outs, cancels and invalidation meet a transfer that is really under way.
 */
#include "net/URLSession.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "dispatch/Activity.h"
#include "dispatch/Queue.h"
#include "foundation/HTTPURLResponse.h"
#include "foundation/URLError.h"
#include "net/CompletionRecorder.h"
#include "net/LoopbackServer.h"
#include "net/UserAgent.h"
#include "rx/TestSubscriber.h"
#include "testing/MainLoopTest.h"

namespace net {
namespace {

using foundation::URLErrorCode;
using foundation::URLRequest;
using testing::CompletionRecorder;
using testing::LoopbackServer;
using testing::reply;

std::string bodyText(const foundation::Data& data) {
    return std::string(data.begin(), data.end());
}

// The URL must parse: the result is dereferenced without a check.
URLRequest getRequest(const std::string& url) {
    return URLRequest(*foundation::URL::parse(url));
}

// Gives -1 for a null response as well as for one that is not HTTP, so a failed fetch shows up as
// a mismatch instead of a crash.
int statusOf(const ResponsePtr& response) {
    auto http = std::dynamic_pointer_cast<const foundation::HTTPURLResponse>(response);
    return http ? http->statusCode() : -1;
}

// 0 stands for no error; the codes expected below are all negative.
std::int64_t codeOf(const foundation::ErrorPtr& error) {
    return error ? error->code() : 0;
}

class URLSessionTest : public testing_support::MainLoopTest {
protected:
    /// Runs the main loop until the condition holds, then settles.
    void waitFor(const std::function<bool()>& condition) {
        // An EXPECT, so a condition that never comes true is reported and the test goes on to its
        // own checks.
        EXPECT_TRUE(runUntil(condition));
        // Lets late work finish, so that a second, unwanted delivery is counted before the test
        // looks.
        settle();
    }

    /// Runs the request to its end and answers the one delivery.
    testing::Delivery fetch(const URLRequest& request, const std::shared_ptr<Session>& session = nullptr) {
        auto s = session ? session : session_;
        CompletionRecorder recorder;
        // The temporary task is dropped at once; the running transfer keeps it alive. The recorder
        // is given the session's queue so that it can tell whether the callback ran there.
        s->dataTask(request, recorder.completion(s->callbackQueue()))->resume();
        waitFor([&] { return recorder.count() > 0; });
        auto delivery = recorder.single();
        EXPECT_TRUE(delivery.has_value()) << "deliveries: " << recorder.count();
        // After a failed check callers get an empty Delivery, so they can read its fields without
        // dereferencing nothing.
        return delivery.value_or(testing::Delivery{});
    }

    LoopbackServer server_;
    std::shared_ptr<Session> session_ = Session::make();
};

TEST_F(URLSessionTest, EveryStatusDeliversDataAndAnHTTPResponse) {
    struct Case {
        int status;
        std::string body;
    };
    // A 404 or 500 is an ordinary answer with a null error, and a 204, which has no body, must
    // still deliver data that is present but empty.
    const Case cases[] = {{200, "hello"}, {204, ""}, {404, "missing"}, {500, "boom"}};
    for (const auto& c : cases) {
        const std::string path = "/status/" + std::to_string(c.status);
        // The case is captured by copy, as the handler stays registered on the server after this
        // iteration.
        server_.on("GET", path, [c](const auto&) { return reply(c.status, c.body, {{"X-Trace", "t-1"}}); });
        const auto delivery = fetch(getRequest(server_.url(path)));
        SCOPED_TRACE(c.status);
        EXPECT_EQ(delivery.error, nullptr);
        ASSERT_TRUE(delivery.data.has_value());
        EXPECT_EQ(bodyText(*delivery.data), c.body);
        auto http = std::dynamic_pointer_cast<const foundation::HTTPURLResponse>(delivery.response);
        ASSERT_NE(http, nullptr);
        EXPECT_EQ(http->statusCode(), c.status);
        // Sent as X-Trace and looked up in lower case: field names match whatever their case.
        EXPECT_EQ(http->value("x-trace"), "t-1");
        EXPECT_EQ(http->url().absoluteString(), server_.url(path));
    }
}

TEST_F(URLSessionTest, LargeAndCompressedBodiesArriveWhole) {
    // The fixed seed gives the same 6,291,456 bytes in each run, with all byte values possible, so
    // a body cut at a zero byte or altered as text would be noticed.
    std::mt19937 random(7);
    std::string noise(6 * 1024 * 1024, '\0');
    for (auto& ch : noise) ch = static_cast<char>(random() & 0xff);
    // Each piece holds the offset it starts at: the first, with its comma, is 9 characters long,
    // so the second carries id 9. Lost or swapped blocks after decoding therefore change the text.
    std::string textual;
    while (textual.size() < 3 * 1024 * 1024) textual += "{\"id\":" + std::to_string(textual.size()) + "},";

    struct Case {
        const char* name;
        std::string original;
        std::string encoding;
    };
    const Case cases[] = {{"plain", noise, ""}, {"gzip", textual, "gzip"}, {"deflate", textual, "deflate"}};
    for (const auto& c : cases) {
        const std::string path = std::string("/body/") + c.name;
        std::string wire = c.encoding == "gzip"      ? testing::gzipEncode(c.original)
                           : c.encoding == "deflate" ? testing::deflateEncode(c.original)
                                                     : c.original;
        server_.on("GET", path, [wire, encoding = c.encoding](const auto&) {
            auto r = reply(200, wire);
            r.contentType = "application/octet-stream";
            if (!encoding.empty()) r.headers.emplace_back("Content-Encoding", encoding);
            return r;
        });
        const auto delivery = fetch(getRequest(server_.url(path)));
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(delivery.data.has_value());
        EXPECT_EQ(delivery.data->size(), c.original.size());
        // Compared inside EXPECT_TRUE: EXPECT_EQ would print both multi-megabyte strings on a
        // mismatch.
        EXPECT_TRUE(bodyText(*delivery.data) == c.original);
    }
    // The compressed answers were asked for.
    const auto received = server_.received();
    ASSERT_FALSE(received.empty());
    const auto accepted = received.back().headerValues("Accept-Encoding");
    ASSERT_EQ(accepted.size(), 1u);
    EXPECT_NE(accepted[0].find("gzip"), std::string::npos);
    EXPECT_NE(accepted[0].find("deflate"), std::string::npos);
}

TEST_F(URLSessionTest, RedirectsAreFollowedToTheFinalURLWithinALimit) {
    // The first hop has a relative Location and the second an absolute one; both must resolve on
    // the way to /final.
    server_.on("GET", "/a", [](const auto&) { return reply(302, "", {{"Location", "/b"}}); });
    server_.on("GET", "/b", [this](const auto&) { return reply(301, "", {{"Location", server_.url("/final")}}); });
    server_.on("GET", "/final", [](const auto&) { return reply(200, "landed"); });
    const auto followed = fetch(getRequest(server_.url("/a")));
    ASSERT_TRUE(followed.data.has_value());
    EXPECT_EQ(bodyText(*followed.data), "landed");
    EXPECT_EQ(statusOf(followed.response), 200);
    // The response carries the URL that answered last, not the one asked for.
    EXPECT_EQ(followed.response->url().absoluteString(), server_.url("/final"));

    server_.on("GET", "/loop", [](const auto&) { return reply(302, "", {{"Location", "/loop"}}); });
    const auto looping = fetch(getRequest(server_.url("/loop")));
    // The driver follows 16 redirects; the 17th answer's Location ends the transfer as an error,
    // and the 302 itself is not delivered.
    EXPECT_EQ(codeOf(looping.error), -1007);
    EXPECT_EQ(looping.response, nullptr);
    EXPECT_FALSE(looping.data.has_value());
    // The first request and 16 redirects, no more.
    std::size_t loops = 0;
    for (const auto& r : server_.received()) loops += r.path == "/loop" ? 1 : 0;
    EXPECT_EQ(loops, 17u);
}

TEST_F(URLSessionTest, HeldRequestsTimeOutWhenTheClockPassesTheirDeadline) {
    struct Case {
        const char* name;
        std::optional<double> requestTimeout;
        double sessionRequestTimeout;
        std::optional<double> resourceTimeout;
        double expectedAt;
    };
    // The clock is advanced to half a second before the expected time and then to half a second
    // after it: 9.5 and 10.5 seconds in the first case. In the third the resource limit of 3 comes
    // before the idle limit of 60, and the smaller deadline wins.
    const Case cases[] = {
        {"request's own time-out", 10, 60, std::nullopt, 10},
        {"session's time-out for default requests", std::nullopt, 5, std::nullopt, 5},
        {"resource time-out bounds the exchange", std::nullopt, 60, 3, 3},
    };
    server_.holdOn("GET", "/held");
    const dispatch::ExpectHeldRequests parked(1);  // each case's request, until its time-out ends it
    std::size_t held = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SessionConfiguration configuration;
        configuration.timeoutIntervalForRequest = c.sessionRequestTimeout;
        configuration.timeoutIntervalForResource = c.resourceTimeout;
        auto session = Session::make(configuration);
        auto request = getRequest(server_.url("/held?token=abc"));
        if (c.requestTimeout) request.setTimeoutInterval(*c.requestTimeout);
        CompletionRecorder recorder;
        session->dataTask(request, recorder.completion())->resume();
        // The earlier requests stay held until the release at the end, so the count awaited grows
        // 1, 2, 3. Waiting here makes sure the request is with the server before the clock moves.
        ASSERT_TRUE(server_.waitForHeld(++held));

        advance(c.expectedAt - 0.5);
        EXPECT_EQ(recorder.count(), 0u);
        advance(1);
        auto delivery = recorder.single();
        ASSERT_TRUE(delivery.has_value());
        EXPECT_EQ(codeOf(delivery->error), -1001);
        EXPECT_EQ(delivery->error->localizedDescription(), "The request timed out.");
        EXPECT_EQ(delivery->error->failingURLString(), server_.url("/held?token=abc"));
        EXPECT_EQ(delivery->response, nullptr);
    }
    server_.release();
}

TEST_F(URLSessionTest, ARefusedConnectionFailsWithCannotConnect) {
    const std::string url = "http://127.0.0.1:" + std::to_string(testing::closedPort()) + "/x";
    const auto delivery = fetch(getRequest(url));
    ASSERT_NE(delivery.error, nullptr);
    EXPECT_EQ(delivery.error->domain(), "NSURLErrorDomain");
    EXPECT_EQ(delivery.error->code(), -1004);
    EXPECT_EQ(delivery.error->localizedDescription(), "Could not connect to the server.");
    const auto info = delivery.error->userInfo();
    EXPECT_NE(foundation::userInfoGet<std::string>(info, "NSErrorFailingURLKey"), nullptr);
    EXPECT_EQ(delivery.error->failingURLString(), url);
    EXPECT_FALSE(delivery.data.has_value());
    EXPECT_EQ(delivery.response, nullptr);
}

TEST_F(URLSessionTest, MalformedRequestsFailBeforeAnyIO) {
    struct Case {
        const char* name;
        std::function<void(URLRequest&)> spoil;
        std::string url;
        std::int64_t code;
    };
    const std::string url = server_.url("/never");
    // The NUL value is built with a length of 3, because the literal alone would end at the NUL
    // and leave just "a". The ftp address points at the test server's port, and resume turns it
    // down by its scheme before the driver is called.
    const Case cases[] = {
        {"CR LF in a header value", [](URLRequest& r) { r.setValue("a\r\nInjected: yes", "X-Note"); }, url, -1000},
        {"LF in a header name", [](URLRequest& r) { r.setValue("v", "X-Bad\nName"); }, url, -1000},
        {"CR in the method", [](URLRequest& r) { r.setHTTPMethod("GET\r"); }, url, -1000},
        {"NUL in a header value", [](URLRequest& r) { r.setValue(std::string("a\0b", 3), "X-Note"); }, url, -1000},
        {"unsupported scheme", [](URLRequest&) {}, "ftp://127.0.0.1:" + std::to_string(server_.port()) + "/f", -1002},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto request = getRequest(c.url);
        c.spoil(request);
        const auto delivery = fetch(request);
        EXPECT_EQ(codeOf(delivery.error), c.code);
        EXPECT_EQ(delivery.response, nullptr);
    }
    EXPECT_TRUE(server_.received().empty());
}

TEST_F(URLSessionTest, CancelDeliversCancelledExactlyOnce) {
    server_.holdOn("GET", "/held");
    CompletionRecorder running;
    auto task = session_->dataTask(getRequest(server_.url("/held")), running.completion());
    task->resume();
    ASSERT_TRUE(server_.waitForHeld(1));
    task->cancel();
    task->cancel();
    EXPECT_EQ(task->state(), Task::State::Completed);
    server_.release();  // the answer that now arrives must not be delivered as well
    waitFor([&] { return server_.received().size() == 1; });
    ASSERT_EQ(running.count(), 1u);
    EXPECT_EQ(codeOf(running.single()->error), -999);
    EXPECT_EQ(running.single()->error->failingURLString(), server_.url("/held"));

    // Before resume: cancelled at once and nothing is sent; a later resume does nothing.
    CompletionRecorder suspended;
    auto never = session_->dataTask(getRequest(server_.url("/other")), suspended.completion());
    // No transfer exists yet, so the cancelled error is delivered without a call to the driver,
    // and the resume below finds the task already ended.
    never->cancel();
    never->resume();
    settle();
    ASSERT_EQ(suspended.count(), 1u);
    EXPECT_EQ(codeOf(suspended.single()->error), -999);

    // After the end: nothing more.
    server_.on("GET", "/done", [](const auto&) { return reply(200, "ok"); });
    CompletionRecorder finished;
    auto done = session_->dataTask(getRequest(server_.url("/done")), finished.completion());
    done->resume();
    waitFor([&] { return finished.count() == 1; });
    // The task has completed, so this must not add a cancelled error to the success already
    // delivered.
    done->cancel();
    settle();
    ASSERT_EQ(finished.count(), 1u);
    EXPECT_EQ(finished.single()->error, nullptr);

    std::size_t otherRequests = 0;
    for (const auto& r : server_.received()) otherRequests += r.path == "/other" ? 1 : 0;
    EXPECT_EQ(otherRequests, 0u);
}

TEST_F(URLSessionTest, CompletionsRunOnTheSessionQueueUnlessADelegateQueueIsGiven) {
    server_.on("GET", "/q", [](const auto&) { return reply(200, "q"); });
    const auto own = fetch(getRequest(server_.url("/q")));
    EXPECT_FALSE(own.onMainThread);
    EXPECT_TRUE(own.onCallbackQueue);
    EXPECT_FALSE(session_->callbackQueue().isMain());

    auto onMain = Session::make({}, dispatch::Queue::main());
    // Works because fetch runs the main loop while it waits; a blocked main thread would never run
    // the delivery.
    const auto main = fetch(getRequest(server_.url("/q")), onMain);
    EXPECT_TRUE(main.onMainThread);

    EXPECT_FALSE(Session::shared()->callbackQueue().isMain());
    EXPECT_EQ(Session::shared()->configuration().timeoutIntervalForRequest, 30);
}

TEST_F(URLSessionTest, DefaultHeadersGoOutUnlessTheRequestSetsItsOwn) {
    LoopbackServer server(std::nullopt, 5);  // keeps the connection open between the two requests
    server.on("PUT", "/h", [](const auto&) { return reply(201); });
    auto plain = getRequest(server.url("/h"));
    plain.setHTTPMethod("PUT");  // idempotent: it may go out on a pooled connection
    plain.setHTTPBody(foundation::dataFromText("payload"));
    fetch(plain);

    // The second answer ends the connection, so the server's stop need not wait out its keep-alive.
    server.on("PUT", "/h", [](const auto&) { return reply(201, {}, {{"Connection", "close"}}); });
    auto custom = plain;
    // Given in lower case: the default Accept must still give way, or the server would get both.
    custom.setValue("application/json", "accept");
    custom.setValue("Custom/2", "User-Agent");
    custom.setValue("fr", "Accept-Language");
    fetch(custom);

    const auto received = server.received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].headerValues("Accept"), std::vector<std::string>{"*/*"});
    EXPECT_EQ(received[0].headerValues("Accept-Language"), std::vector<std::string>{"en"});
    EXPECT_EQ(received[0].headerValues("User-Agent"), std::vector<std::string>{UserAgent::current()});
    EXPECT_EQ(received[0].body, "payload");
    EXPECT_EQ(received[0].method, "PUT");
    EXPECT_EQ(received[1].headerValues("Accept"), std::vector<std::string>{"application/json"});
    EXPECT_EQ(received[1].headerValues("Accept-Language"), std::vector<std::string>{"fr"});
    EXPECT_EQ(received[1].headerValues("User-Agent"), std::vector<std::string>{"Custom/2"});
    // One connection serves both.
    EXPECT_EQ(received[0].remotePort, received[1].remotePort);
}

TEST_F(URLSessionTest, BodilessMethodsAnnounceWhatTheyCarry) {
    // A PUT or PATCH without a body says so (Content-Length: 0); otherwise a server waits for a body.
    struct Case {
        const char* method;
        std::vector<std::string> contentLength;
    };
    // An empty list means the header must be absent, not zero: DELETE and GET carry no body and
    // announce none.
    const Case cases[] = {{"POST", {"0"}}, {"PUT", {"0"}}, {"PATCH", {"0"}}, {"DELETE", {}}, {"GET", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        LoopbackServer server;
        server.on(c.method, "/m", [](const auto&) { return reply(200, "done"); });
        auto request = getRequest(server.url("/m"));
        request.setHTTPMethod(c.method);
        const auto delivery = fetch(request);
        EXPECT_EQ(statusOf(delivery.response), 200);
        const auto received = server.received();
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0].method, c.method);
        EXPECT_EQ(received[0].headerValues("Content-Length"), c.contentLength);
    }
}

TEST_F(URLSessionTest, ARunningTaskOutlivesEveryReferenceToIt) {
    server_.on("GET", "/alive", [](const auto&) { return reply(200, "alive"); });
    CompletionRecorder recorder;
    {
        // The session and both tasks go out of scope while the transfers run. The driver's job
        // holds the task and the task holds the session until the outcome has been handed over.
        auto session = Session::make();
        session->dataTask(getRequest(server_.url("/alive")), recorder.completion())->resume();
        session->dataTask(getRequest(server_.url("/alive")))->resume();  // fire and forget
    }
    // The second task has no completion, so only the server's log shows that it ran.
    waitFor([&] { return recorder.count() == 1 && server_.received().size() == 2; });
    ASSERT_EQ(recorder.count(), 1u);
    EXPECT_EQ(bodyText(*recorder.single()->data), "alive");
    EXPECT_EQ(server_.received().size(), 2u);
}

TEST_F(URLSessionTest, InvalidationLetsRunningTasksFinish) {
    server_.holdOn("GET", "/slow");
    auto session = Session::make();
    CompletionRecorder recorder;
    session->dataTask(getRequest(server_.url("/slow")), recorder.completion())->resume();
    ASSERT_TRUE(server_.waitForHeld(1));
    // Comes after the server holds the request, so the task is surely running when the session is
    // invalidated.
    session->finishTasksAndInvalidate();
    server_.release();
    waitFor([&] { return recorder.count() == 1; });
    ASSERT_EQ(recorder.count(), 1u);
    EXPECT_EQ(bodyText(*recorder.single()->data), "released");

    Session::shared()->finishTasksAndInvalidate();  // ignored
    // The task is made but never resumed: only the refusal is tested, and no request goes out.
    EXPECT_NO_FATAL_FAILURE(Session::shared()->dataTask(getRequest(server_.url("/slow"))));
}

using URLSessionDeathTest = URLSessionTest;

TEST_F(URLSessionDeathTest, MakingATaskOnAnInvalidatedSessionIsAMisuse) {
    // The threadsafe style runs the test binary again for the child instead of continuing from a
    // bare fork, which would copy none of the process's other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto session = Session::make();
    session->finishTasksAndInvalidate();
    EXPECT_DEATH(session->dataTask(getRequest(server_.url("/x"))), "misuse: URLSession::dataTask");
}

TEST_F(URLSessionTest, PublisherIsColdAndCarriesTransportErrors) {
    server_.on("GET", "/p", [](const auto&) { return reply(404, "nope"); });
    auto publisher = session_->dataTaskPublisher(getRequest(server_.url("/p")));
    // Each subscriber starts a request of its own, which the count of 2 below proves; the
    // publisher alone sends nothing.
    rx::TestSubscriber<DataTaskOutput, foundation::ErrorPtr> first(publisher);
    rx::TestSubscriber<DataTaskOutput, foundation::ErrorPtr> second(publisher);
    waitFor([&] { return first.isCompleted() && second.isCompleted(); });
    for (auto* subscriber : {&first, &second}) {
        // A 404 arrives as a value, since only transport failures fail the publisher; the message
        // prints the failure if no value came.
        ASSERT_EQ(subscriber->valueCount(), 1u)
            << (subscriber->failure() ? (*subscriber->failure())->localizedDescription() + " " +
                                            std::to_string(codeOf(*subscriber->failure()))
                                      : std::string("no failure"));
        EXPECT_EQ(bodyText(subscriber->values()[0].data), "nope");
        EXPECT_EQ(statusOf(subscriber->values()[0].response), 404);
        EXPECT_TRUE(subscriber->isFinished());
    }
    EXPECT_EQ(server_.received().size(), 2u);

    const std::string refused = "http://127.0.0.1:" + std::to_string(testing::closedPort()) + "/";
    rx::TestSubscriber<DataTaskOutput, foundation::ErrorPtr> failing(session_->dataTaskPublisher(getRequest(refused)));
    waitFor([&] { return failing.isCompleted(); });
    EXPECT_EQ(failing.valueCount(), 0u);
    ASSERT_TRUE(failing.failure().has_value());
    EXPECT_EQ(codeOf(*failing.failure()), -1004);
}

TEST_F(URLSessionTest, CancellingThePublisherCancelsTheTransfer) {
    server_.holdOn("GET", "/held");
    rx::TestSubscriber<DataTaskOutput, foundation::ErrorPtr> subscriber(
        session_->dataTaskPublisher(getRequest(server_.url("/held"))));
    ASSERT_TRUE(server_.waitForHeld(1));
    subscriber.cancel();
    server_.release();
    waitFor([&] { return server_.received().size() == 1; });
    // Unlike a cancelled task, which delivers error -999, a cancelled subscriber hears nothing at
    // all.
    EXPECT_EQ(subscriber.valueCount(), 0u);
    EXPECT_FALSE(subscriber.isCompleted());
}

TEST_F(URLSessionTest, ContentsOfBlocksItsQueueUntilTheBytesOrTheError) {
    server_.on("GET", "/captions.vtt", [](const auto&) { return reply(200, "WEBVTT"); });
    const std::string refused = "http://127.0.0.1:" + std::to_string(testing::closedPort()) + "/c.vtt";
    std::mutex mutex;
    std::vector<core::Result<foundation::Data, foundation::ErrorPtr>> results;
    // contentsOf blocks and may not run on the main thread. A serial queue runs the two calls in
    // order, so results[0] is the served file and results[1] the refused one.
    auto queue = dispatch::SerialQueue::make("captions");
    for (const auto& url : {server_.url("/captions.vtt"), refused}) {
        // The url is copied because the loop variable may be gone when the block runs; the rest is
        // captured by reference and must outlive the wait below.
        queue.async([&, url] {
            auto result = contentsOf(*foundation::URL::parse(url), 10);
            std::lock_guard lock(mutex);
            results.push_back(std::move(result));
        });
    }
    // The predicate takes the lock too, as the queue's thread may be appending while the main
    // thread looks.
    waitFor([&] {
        std::lock_guard lock(mutex);
        return results.size() == 2;
    });
    ASSERT_TRUE(results[0].has_value());
    EXPECT_EQ(bodyText(*results[0]), "WEBVTT");
    ASSERT_FALSE(results[1].has_value());
    EXPECT_EQ(codeOf(results[1].error()), -1004);
}

}  // namespace
}  // namespace net
