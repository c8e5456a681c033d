/*
 * Exercises the fake session through its public calls: route choice, kinds of answer, delivery
 * queue, hold mode, time-outs, publishers and use as the shared session. Each test starts tasks
 * whose completions go to a recorder or subscriber, lets the loop run with settle or moves the
 * clock with advance, and then checks what arrived. Counts are checked after settling because
 * answers come later on another queue. In hold mode settling delivers nothing by itself, so those
 * tests answer by id or advance the clock.
 */
#include "net/FakeSession.h"

#include <gtest/gtest.h>

#include <atomic>

#include "foundation/HTTPURLResponse.h"
#include "foundation/URLError.h"
#include "net/CompletionRecorder.h"
#include "rx/TestSubscriber.h"
#include "testing/MainLoopTest.h"

namespace net {
namespace {

using foundation::URLErrorCode;
using foundation::URLRequest;
using Answer = FakeSession::Answer;
using testing::CompletionRecorder;

// The URL text must parse, since the result is dereferenced without a check; the tests pass
// literals.
URLRequest requestFor(const std::string& url, const std::string& method = "GET") {
    URLRequest request(*foundation::URL::parse(url));
    request.setHTTPMethod(method);
    return request;
}

std::string text(const foundation::Data& data) {
    return std::string(data.begin(), data.end());
}

class FakeSessionTest : public testing_support::MainLoopTest {
protected:
    // Sends one request and returns its single delivery. It suits requests that are answered
    // without help; in hold mode nothing would arrive and the expectation would fail.
    testing::Delivery fetch(const URLRequest& request) {
        CompletionRecorder recorder;
        fake_->dataTask(request, recorder.completion(fake_->callbackQueue()))->resume();
        settle();
        auto delivery = recorder.single();
        // An EXPECT is used because gtest's ASSERT macros need a function returning void. On
        // failure the caller gets an empty delivery and goes on, which is why tests check pointers
        // before using them.
        EXPECT_TRUE(delivery.has_value()) << "deliveries: " << recorder.count();
        return delivery.value_or(testing::Delivery{});
    }

    // gtest builds a new fixture for each test, so routes, hold mode and recorded requests do not
    // leak from one test to the next.
    std::shared_ptr<FakeSession> fake_ = FakeSession::make();
};

TEST_F(FakeSessionTest, RoutesPickTheNewestMatchAndUnmatchedRequestsGet404) {
    fake_->route("GET", "https://api.example/items", Answer::json(200, R"({"items":[]})"));
    fake_->route([](const URLRequest& r) { return r.url().path() == "/ping"; }, Answer::status(204));
    // Added after the plain "/ping" route and narrower than it. A POST to "/ping" matches both and
    // gets 201 from this one, while a GET fails this predicate and falls back to 204.
    fake_->route([](const URLRequest& r) { return r.url().path() == "/ping" && r.httpMethod() == "POST"; },
                 [](const URLRequest& r) { return Answer::status(201, "echo " + r.httpMethod()); });

    struct Case {
        URLRequest request;
        int status;
        std::string body;
    };
    const Case cases[] = {
        {requestFor("https://api.example/items"), 200, R"({"items":[]})"},
        {requestFor("https://api.example/items", "POST"), 404, ""},  // method is part of an exact route
        {requestFor("https://api.example/items?page=2"), 404, ""},   // so is the whole URL text
        {requestFor("https://other.example/ping"), 204, ""},
        {requestFor("https://other.example/ping", "POST"), 201, "echo POST"},
    };
    // The trace names the request in failure messages, since the cases share the same assertions.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request.description());
        const auto delivery = fetch(c.request);
        auto http = std::dynamic_pointer_cast<const foundation::HTTPURLResponse>(delivery.response);
        ASSERT_NE(http, nullptr);
        EXPECT_EQ(http->statusCode(), c.status);
        // Holds for the 404 and 204 cases too: an HTTP answer carries data even when its body is
        // empty.
        ASSERT_TRUE(delivery.data.has_value());
        EXPECT_EQ(text(*delivery.data), c.body);
        EXPECT_EQ(delivery.error, nullptr);
    }
    // The MIME type is not set directly; it comes from the Content-Type header that Answer::json
    // adds.
    const auto json = fetch(requestFor("https://api.example/items"));
    EXPECT_EQ(json.response->mimeType(), "application/json");
}

TEST_F(FakeSessionTest, AnswersCoverFailuresNothingAndNonHTTPResponses) {
    // Kept in a variable so that the check below can compare pointers and show that the same error
    // object comes through, not a rebuilt one.
    auto custom = foundation::Error::make("Custom", 7);
    fake_->route("GET", "https://x.example/offline", Answer::urlError(URLErrorCode::NotConnectedToInternet));
    fake_->route("GET", "https://x.example/custom", Answer::failure(custom));
    fake_->route("GET", "https://x.example/nothing", Answer::nothing());
    fake_->route("GET", "https://x.example/file", Answer::nonHTTP("text/plain", "abc"));

    const auto offline = fetch(requestFor("https://x.example/offline"));
    EXPECT_TRUE(foundation::isURLError(offline.error, URLErrorCode::NotConnectedToInternet));
    // The route gives only a code, so the URL must have been filled in from the request.
    EXPECT_EQ(offline.error->failingURLString(), "https://x.example/offline");
    EXPECT_FALSE(offline.data.has_value());
    EXPECT_EQ(offline.response, nullptr);

    EXPECT_EQ(fetch(requestFor("https://x.example/custom")).error, custom);

    // All three parts are absent, which a completion has to cope with although it signals neither
    // success nor failure.
    const auto nothing = fetch(requestFor("https://x.example/nothing"));
    EXPECT_FALSE(nothing.data.has_value());
    EXPECT_EQ(nothing.response, nullptr);
    EXPECT_EQ(nothing.error, nullptr);

    const auto file = fetch(requestFor("https://x.example/file"));
    ASSERT_NE(file.response, nullptr);
    // The cast must fail here: code that expects an HTTP response has to see that this one is a
    // plain URLResponse.
    EXPECT_EQ(std::dynamic_pointer_cast<const foundation::HTTPURLResponse>(file.response), nullptr);
    EXPECT_EQ(file.response->mimeType(), "text/plain");
    EXPECT_EQ(text(*file.data), "abc");
}

TEST_F(FakeSessionTest, DeliversLaterOnItsOwnQueueAndRecordsRequestsAsSent) {
    // "*" lets the PUT below match without naming its method.
    fake_->route("*", "https://x.example/a", Answer::status(200));
    CompletionRecorder recorder;
    auto request = requestFor("https://x.example/a", "PUT");
    request.setValue("Bearer t", "Authorization");
    request.setHTTPBody(foundation::dataFromText("{}"));
    // The completion is told which queue to expect, so that the recorder can report whether it ran
    // there.
    auto task = fake_->dataTask(request, recorder.completion(fake_->callbackQueue()));
    task->resume();
    settle();  // waits for the answer on its way
    ASSERT_EQ(recorder.count(), 1u);
    EXPECT_FALSE(recorder.single()->onMainThread);  // not inline: resume() ran on the main thread
    EXPECT_TRUE(recorder.single()->onCallbackQueue);

    // Refused before sending: not recorded.
    auto bad = requestFor("https://x.example/a");
    bad.setValue("a\r\nb", "X-Note");
    // The route for this URL would give 200, so an error shows that the request was turned away
    // before the route table was asked.
    EXPECT_EQ(fetch(bad).error->code(), -1000);

    const auto sent = fake_->requests();
    // Two tasks were resumed but one request is recorded. Comparing it whole covers the method,
    // header and body set above.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], request);
}

// Holds four requests and ends each in a different way: a direct answer, a failure, a route lookup
// and a cancel.
TEST_F(FakeSessionTest, HeldRequestsWaitForTheTest) {
    fake_->setHoldMode(true);
    fake_->route("GET", "https://x.example/routed", Answer::status(202, "from routes"));
    CompletionRecorder answered, failed, routed, cancelled;
    // The returned task pointer is dropped at once; the held list keeps the task alive until it is
    // answered.
    fake_->dataTask(requestFor("https://x.example/1"), answered.completion())->resume();
    fake_->dataTask(requestFor("https://x.example/2"), failed.completion())->resume();
    fake_->dataTask(requestFor("https://x.example/routed"), routed.completion())->resume();
    auto toCancel = fake_->dataTask(requestFor("https://x.example/4"), cancelled.completion());
    toCancel->resume();
    settle();
    EXPECT_EQ(answered.count() + failed.count() + routed.count() + cancelled.count(), 0u);

    // This is a snapshot, so its ids can still be used below to ask about requests that have since
    // left the held list.
    auto pending = fake_->pending();
    ASSERT_EQ(pending.size(), 4u);
    EXPECT_EQ(pending[0].request.url().absoluteString(), "https://x.example/1");

    EXPECT_TRUE(fake_->respond(pending[0].id, Answer::status(200, "one")));
    EXPECT_TRUE(fake_->fail(pending[1].id, URLErrorCode::NetworkConnectionLost));
    // Hold mode is still on. Answering from the routes goes straight to the table and does not
    // hold the request again.
    EXPECT_TRUE(fake_->respondFromRoutes(pending[2].id));
    toCancel->cancel();
    // The second cancel must have no effect; the count of one below proves it.
    toCancel->cancel();
    EXPECT_FALSE(fake_->respond(pending[0].id, Answer::status(500)));  // already answered
    EXPECT_FALSE(fake_->respond(pending[3].id, Answer::status(500)));  // cancelled
    settle();

    EXPECT_TRUE(fake_->pending().empty());
    EXPECT_EQ(text(*answered.single()->data), "one");
    EXPECT_TRUE(foundation::isURLError(failed.single()->error, URLErrorCode::NetworkConnectionLost));
    EXPECT_EQ(text(*routed.single()->data), "from routes");
    ASSERT_EQ(cancelled.count(), 1u);
    EXPECT_TRUE(foundation::isURLError(cancelled.single()->error, URLErrorCode::Cancelled));
}

// Covers both ways to time out. The first request has its own limit of 15 seconds, and the other
// keeps its default, which must be longer than the 15.1 seconds that pass before it is looked up.
TEST_F(FakeSessionTest, HeldRequestsTimeOutOnTheClockOrWhenTold) {
    fake_->setHoldMode(true);
    CompletionRecorder byClock, byTest;
    auto request = requestFor("https://x.example/slow");
    request.setTimeoutInterval(15);
    fake_->dataTask(request, byClock.completion())->resume();
    fake_->dataTask(requestFor("https://x.example/other"), byTest.completion())->resume();

    // 14.9 seconds is just short of the limit; the next 0.2 brings the total to 15.1 and fires the
    // timer.
    advance(14.9);
    EXPECT_EQ(byClock.count(), 0u);
    advance(0.2);
    ASSERT_EQ(byClock.count(), 1u);
    EXPECT_TRUE(foundation::isURLError(byClock.single()->error, URLErrorCode::TimedOut));

    const auto pending = fake_->pending();
    // Only the second request is left, because a clock time-out removes its entry from the held
    // list.
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_TRUE(fake_->timeOut(pending[0].id));
    settle();
    ASSERT_EQ(byTest.count(), 1u);
    EXPECT_TRUE(foundation::isURLError(byTest.single()->error, URLErrorCode::TimedOut));
    advance(60);  // the armed clock time-out of an answered request does nothing
    EXPECT_EQ(byTest.count(), 1u);
}

// With a limit of 10 seconds, bytes at 8 seconds move the deadline to 18. The request is therefore
// still held at 16 and has timed out at 18.1.
TEST_F(FakeSessionTest, BytesOnAHeldRequestRestartItsIdleTimeOut) {
    fake_->setHoldMode(true);
    CompletionRecorder recorder;
    auto request = requestFor("https://x.example/trickle");
    request.setTimeoutInterval(10);
    fake_->dataTask(request, recorder.completion())->resume();
    // The entry exists as soon as resume returns, so no settle is needed before reading its id.
    const auto pending = fake_->pending();
    ASSERT_EQ(pending.size(), 1u);

    advance(8);
    EXPECT_TRUE(fake_->receiveBytes(pending[0].id));
    advance(8);  // 16 s in all, 8 s since the bytes
    EXPECT_EQ(recorder.count(), 0u);
    EXPECT_EQ(fake_->pending().size(), 1u);
    advance(2.1);
    ASSERT_EQ(recorder.count(), 1u);
    EXPECT_TRUE(foundation::isURLError(recorder.single()->error, URLErrorCode::TimedOut));
    EXPECT_FALSE(fake_->receiveBytes(pending[0].id)) << "no longer held";
}

TEST_F(FakeSessionTest, PublisherIsColdAndCancellingItWithdrawsTheRequest) {
    fake_->route("GET", "https://x.example/p", Answer::status(200, "p"));
    fake_->route("GET", "https://x.example/empty", Answer::nothing());
    auto publisher = fake_->dataTaskPublisher(requestFor("https://x.example/p"));
    rx::TestSubscriber<DataTaskOutput, foundation::ErrorPtr> first(publisher);
    rx::TestSubscriber<DataTaskOutput, foundation::ErrorPtr> second(publisher);
    settle();
    // Two subscribers to one publisher make two requests, so each subscription starts its own
    // task.
    EXPECT_EQ(fake_->requestCount(), 2u);
    for (auto* s : {&first, &second}) {
        ASSERT_EQ(s->valueCount(), 1u);
        EXPECT_EQ(text(s->values()[0].data), "p");
        EXPECT_TRUE(s->isFinished());
    }

    rx::TestSubscriber<DataTaskOutput, foundation::ErrorPtr> empty(
        fake_->dataTaskPublisher(requestFor("https://x.example/empty")));
    settle();
    ASSERT_TRUE(empty.failure().has_value());
    // A publisher's output needs a response, so an answer with neither response nor error becomes
    // a failure instead of an empty value.
    EXPECT_TRUE(foundation::isURLError(*empty.failure(), URLErrorCode::BadServerResponse));

    // The route for this URL still exists, but hold mode comes first, so the request waits and can
    // be cancelled before any answer.
    fake_->setHoldMode(true);
    rx::TestSubscriber<DataTaskOutput, foundation::ErrorPtr> held(publisher);
    ASSERT_EQ(fake_->pending().size(), 1u);
    held.cancel();
    settle();
    EXPECT_TRUE(fake_->pending().empty());
    EXPECT_EQ(held.valueCount(), 0u);
    // Cancelling ends the subscription silently: neither a value nor a completion reaches the
    // subscriber.
    EXPECT_FALSE(held.isCompleted());
}

TEST_F(FakeSessionTest, CanStandInForTheSharedSession) {
    // The result is kept in a variable for the whole test, not discarded, so that the override is
    // in place while the shared session is used.
    auto installed = Session::overrideSharedForTest(fake_);
    EXPECT_EQ(Session::shared(), fake_);
    fake_->route("GET", "https://x.example/s", Answer::status(200));
    CompletionRecorder recorder;
    Session::shared()->dataTask(requestFor("https://x.example/s"), recorder.completion())->resume();
    settle();
    EXPECT_EQ(recorder.count(), 1u);
}

}  // namespace
}  // namespace net
