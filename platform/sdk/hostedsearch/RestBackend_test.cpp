/*
 * Drives the REST backend through its public client objects over a fake session: a test routes an
 * answer or holds the requests, starts searches, settings changes or clicks, lets the main loop
 * settle, then looks at the recorded requests and at what the completion got. One fake session
 * carries searches and clicks alike, so its request list shows both in the order sent. Insights
 * registrations outlive a test, so the fixture resets them before and after. The last test stands
 * outside the fixture and compares the backend's real sessions.
 */
#include "hostedsearch/RestBackend.h"

#include <gtest/gtest.h>

#include "foundation/URLError.h"
#include "json/Parse.h"
#include "net/FakeSession.h"
#include "net/Session.h"
#include "testing/MainLoopTest.h"

namespace hostedsearch {
namespace {

using Answer = net::FakeSession::Answer;

constexpr const char* kAppId = "TESTAPP001";
constexpr const char* kKey = "dummy-search-key-for-tests";  // a dummy key: never a real one in tests
// The expected address for the index "shows idx": the base's path is kept, its trailing slash does
// not double, and the space becomes %20.
constexpr const char* kQueryUrl = "https://search.test/base/1/indexes/shows%20idx/query";

// A missing body and a body that is not JSON both come back as a default value, so a comparison
// with the expected object fails instead of crashing the test.
json::Value bodyOf(const foundation::URLRequest& request) {
    const auto& data = request.httpBody();
    if (!data) return {};
    return json::parse(*data).value_or(json::Value());
}

// The count tells a completion that never ran (0) from one that ran twice. The completion writes
// here through a reference, so the object has to outlive the search.
struct Delivered {
    int count = 0;
    std::optional<json::Value> response;
    foundation::ErrorPtr error;
    bool onMain = false;
};

class RestBackendTest : public testing_support::MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        // A registration left by an earlier test would change what Insights::shared() answers,
        // which depends on how many apps are registered.
        Insights::resetForTesting();
        session_ = net::FakeSession::make();
        // A session given in the configuration replaces both of the backend's own sessions, so no
        // request of these tests reaches the network.
        backend_ = RestBackend::make({.searchBaseUrl = foundation::URL::parse("https://search.test/base/"),
                                      .insightsBaseUrl = foundation::URL::parse("https://insights.test"),
                                      .session = session_});
    }
    void TearDown() override {
        Insights::resetForTesting();
        MainLoopTest::TearDown();
    }

    // The client and the index handle go out of scope on return, so these tests also show that a
    // started search needs neither kept by its caller.
    OperationPtr search(const Query& query, Delivered& out) {
        auto index = backend_->makeClient(kAppId, kKey)->index("shows idx");
        return index->search(query,
                             [&out](const std::optional<json::Value>& response, const foundation::ErrorPtr& error) {
                                 ++out.count;
                                 out.response = response;
                                 out.error = error;
                                 out.onMain = dispatch::isMainThread();
                             });
    }

    std::shared_ptr<net::FakeSession> session_;
    std::shared_ptr<RestBackend> backend_;
};

TEST_F(RestBackendTest, SearchPostsTheParametersWithTheCredentialHeadersAndDeliversOnMain) {
    session_->route("POST", kQueryUrl, Answer::json(200, R"({"hits":[{"objectID":"a"}],"nbHits":1,"queryID":"q1"})"));
    Query query;
    query.query = "harbour lights";
    query.page = 1;
    query.hitsPerPage = 40;
    // Holds quotes, parentheses and a backslash, which all have to survive two layers:
    // percent-encoding in the parameter string, then JSON around it.
    query.filters = R"((docType:"Program") AND (tags:"a\"b"))";
    query.analytics = true;
    query.facets = std::vector<std::string>{"*"};
    Delivered out;
    search(query, out);
    query.query = "changed after start";  // the search took its own copy
    settle();

    ASSERT_EQ(session_->requests().size(), 1u);
    const auto sent = session_->requests()[0];
    EXPECT_EQ(sent.httpMethod(), "POST");
    EXPECT_EQ(sent.value("X-Algolia-Application-Id"), kAppId);
    EXPECT_EQ(sent.value("X-Algolia-API-Key"), kKey);
    EXPECT_EQ(sent.value("Content-Type"), "application/json; charset=UTF-8");
    // The parameters travel in the body, so the URL has no query part at all.
    EXPECT_EQ(sent.url().query(), std::nullopt);
    EXPECT_EQ(sent.description().find(kKey), std::string::npos);
    // The parameters are compared as one string, so their order counts too. The facets go as the
    // text of a JSON array: ["*"] becomes %5B%22%2A%22%5D, and the \" inside the filter becomes
    // %5C%22.
    EXPECT_EQ(bodyOf(sent),
              (json::Value(
                  json::Object{{"params",
                                "query=harbour%20lights&page=1&hitsPerPage=40&filters=%28docType%3A%22Program"
                                "%22%29%20AND%20%28tags%3A%22a%5C%22b%22%29&analytics=true&facets=%5B%22%2A%22%5D"}})));

    EXPECT_EQ(out.count, 1);
    EXPECT_TRUE(out.onMain);
    EXPECT_EQ(out.error, nullptr);
    ASSERT_TRUE(out.response.has_value());
    EXPECT_EQ(*out.response->find("queryID"), json::Value("q1"));
}

// Three kinds of failure are told apart: a status of 400 or above gives the HTTP domain with the
// status as code, a 200 whose body is not a JSON object gives a URL error, and a transport error
// arrives with its own code.
TEST_F(RestBackendTest, FailedAnswersBecomeErrorsWithoutAResponse) {
    struct Case {
        const char* name;
        Answer answer;
        std::string domain;
        std::int64_t code;
        std::string description;
    };
    // An empty description means that the case does not check the text. The 503 body "busy" holds
    // no message, so the description is built from the status.
    const Case cases[] = {
        {"bad key", Answer::json(403, R"({"message":"Invalid Application-ID or API key","status":403})"),
         std::string(kHTTPErrorDomain), 403, "Invalid Application-ID or API key"},
        {"status without message", Answer::status(503, "busy"), std::string(kHTTPErrorDomain), 503,
         "The search service answered with status 503."},
        {"not an object", Answer::json(200, "[1,2]"), "NSURLErrorDomain", -1011, ""},
        {"empty body", Answer::status(200), "NSURLErrorDomain", -1011, ""},
        {"transport", Answer::urlError(foundation::URLErrorCode::NotConnectedToInternet), "NSURLErrorDomain", -1009,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one address, so each route has to take the place of the previous one.
        session_->route("POST", kQueryUrl, c.answer);
        Delivered out;
        search(Query{}, out);
        settle();
        ASSERT_EQ(out.count, 1);
        EXPECT_FALSE(out.response.has_value());
        ASSERT_NE(out.error, nullptr);
        EXPECT_EQ(out.error->domain(), c.domain);
        EXPECT_EQ(out.error->code(), c.code);
        if (!c.description.empty()) {
            EXPECT_EQ(out.error->localizedDescription(), c.description);
        }
        // The debug text is likely to end up in logs, so the key must be absent there as well.
        EXPECT_EQ(out.error->debugDescription().find(kKey), std::string::npos);
    }
}

TEST_F(RestBackendTest, ACancelledSearchNeverCompletesEvenWhenItsAnswerIsOnItsWay) {
    // Completions stay on this queue until drain(), which opens the gap between an answer's
    // arrival and its delivery that the third search needs.
    dispatch::ManualQueue completions("search completions");
    backend_ = RestBackend::make({.searchBaseUrl = foundation::URL::parse("https://search.test/base"),
                                  .session = session_,
                                  .completionQueue = completions.queue()});
    // Requests now stay pending until the test answers them by id.
    session_->setHoldMode(true);
    Delivered first, second, third;
    auto op1 = search(Query{}, first);
    auto op2 = search(Query{}, second);
    auto op3 = search(Query{}, third);
    settle();
    // The entries are in starting order: held[1] belongs to op2 and held[2] to op3. held[0],
    // op1's, is never answered.
    const auto held = session_->pending();
    ASSERT_EQ(held.size(), 3u);

    op1->cancel();  // before any answer: the transfer is cancelled as well
    EXPECT_TRUE(op1->isCancelled());
    EXPECT_TRUE(op1->isFinished());
    session_->respond(held[1].id, Answer::json(200, "{}"));
    session_->respond(held[2].id, Answer::json(200, "{}"));
    settle();       // both answers now wait on the completion queue
    op3->cancel();  // cancelled while its answer is already queued
    completions.drain();

    EXPECT_EQ(first.count, 0);
    EXPECT_EQ(second.count, 1);
    EXPECT_EQ(third.count, 0);
    EXPECT_TRUE(op2->isFinished());
    EXPECT_FALSE(op2->isCancelled());
    op2->cancel();  // a finished operation stays finished, not cancelled
    EXPECT_FALSE(op2->isCancelled());
    // Two requests were answered and op1's left with its cancel, so a leftover here would mean
    // that the cancel did not reach the transfer.
    EXPECT_TRUE(session_->pending().empty());
}

// A missing base URL is reported at request time, through the completion, and not when the client
// is made.
TEST_F(RestBackendTest, WithoutAHostSearchesFailAndNothingIsSent) {
    auto bare = RestBackend::make({.session = session_});
    Delivered out;
    bare->makeClient(kAppId, kKey)->index("x")->search(Query{}, [&out](const auto&, const foundation::ErrorPtr& e) {
        ++out.count;
        out.error = e;
    });
    // Settings have no completion, so their failure shows just in the request count staying at 0.
    bare->makeClient(kAppId, kKey)->index("x")->setSettings(json::Object{});
    settle();
    EXPECT_EQ(out.count, 1);
    EXPECT_TRUE(foundation::isURLError(out.error, foundation::URLErrorCode::BadURL));
    EXPECT_EQ(session_->requestCount(), 0u);
}

TEST_F(RestBackendTest, SettingsArePutWithoutWaitingForTheOutcome) {
    // No route is set for this PUT: the test looks at what was sent, whatever the answer.
    backend_->makeClient(kAppId, kKey)
        ->index("shows idx")
        ->setSettings(json::Object{{"attributesToRetrieve", json::Array{"*"}}});
    settle();
    ASSERT_EQ(session_->requestCount(), 1u);
    const auto sent = session_->requests()[0];
    EXPECT_EQ(sent.httpMethod(), "PUT");
    EXPECT_EQ(sent.url().absoluteString(), "https://search.test/base/1/indexes/shows%20idx/settings");
    EXPECT_EQ(bodyOf(sent), json::Value(json::Object{{"attributesToRetrieve", json::Array{"*"}}}));
}

TEST_F(RestBackendTest, ClickEventsCarryTheRegisteredOrAnAnonymousUserToken) {
    // registerApp takes its instance from the installed backend, so the fixture's backend has to
    // be installed before the first registration.
    auto installed = Backend::overrideSharedForTest(backend_);
    auto anonymous = Insights::registerApp(kAppId, kKey);
    anonymous->clickedObjectIDsAfterSearch("interact", "idx", {"show-1"}, {3}, "q1");
    auto named = Insights::registerApp("OTHERAPP01", kKey, "viewer-7");
    named->clickedObjectIDsAfterSearch("interact", "idx", {"show-2"}, {1}, "q2");
    settle();

    ASSERT_EQ(session_->requestCount(), 2u);
    const auto sent = session_->requests();
    EXPECT_EQ(sent[0].url().absoluteString(), "https://insights.test/1/events");
    EXPECT_EQ(sent[0].value("X-Algolia-API-Key"), kKey);
    // Kept in a local because find() and the event reference below point into it. The last check
    // of this test can use a temporary, as it is done within one expression.
    const json::Value first = bodyOf(sent[0]);
    const json::Value& event = first.find("events")->asArray().at(0);
    EXPECT_EQ(*event.find("eventType"), json::Value("click"));
    EXPECT_EQ(*event.find("eventName"), json::Value("interact"));
    EXPECT_EQ(*event.find("index"), json::Value("idx"));
    EXPECT_EQ(*event.find("objectIDs"), json::Value(json::Array{"show-1"}));
    EXPECT_EQ(*event.find("positions"), json::Value(json::Array{3}));
    EXPECT_EQ(*event.find("queryID"), json::Value("q1"));
    // The service gets milliseconds. The test clock has not been advanced, so the click carries
    // the start time, seconds times 1000.
    EXPECT_EQ(*event.find("timestamp"), json::Value(static_cast<std::int64_t>(kStartSeconds * 1000)));
    // The rest of an anonymous token is not fixed, so this checks the prefix alone: rfind from
    // position 0 can match just at the start.
    EXPECT_EQ(event.find("userToken")->asString().rfind("anonymous-", 0), 0u);
    EXPECT_EQ(*bodyOf(sent[1]).find("events")->asArray().at(0).find("userToken"), json::Value("viewer-7"));
}

// The steps go from no app (null) to APP1 (that instance), to APP1 again (its replacement, still
// one app), to APP2 as well (two apps, so null). With two apps an instance has to be asked for by
// its id.
TEST_F(RestBackendTest, TheSharedInsightsInstanceExistsOnlyWhileExactlyOneAppIsRegistered) {
    auto installed = Backend::overrideSharedForTest(backend_);
    EXPECT_EQ(Insights::shared(), nullptr);
    auto first = Insights::registerApp("APP1", kKey);
    EXPECT_EQ(Insights::shared(), first);
    auto replaced = Insights::registerApp("APP1", kKey, "token");
    EXPECT_EQ(Insights::shared(), replaced);
    EXPECT_NE(replaced, first);
    auto other = Insights::registerApp("APP2", kKey);
    EXPECT_EQ(Insights::shared(), nullptr);
    EXPECT_EQ(Insights::shared("APP2"), other);
}

TEST(RestBackendSessions, TheQueriesAndTheClicksEachHaveASessionOfTheirOwn) {
    // Neither waits behind the other, nor behind the app's requests, at a host's limit.
    const auto search = RestBackend::searchSession();
    const auto insights = RestBackend::insightsSession();
    // A second call has to return the same object, or the limit per host would not hold across
    // calls.
    EXPECT_EQ(RestBackend::searchSession(), search);
    EXPECT_EQ(RestBackend::insightsSession(), insights);
    EXPECT_NE(search, insights);
    EXPECT_NE(search, net::Session::shared());
    EXPECT_NE(insights, net::Session::shared());
    // A session of its own must not bring a request timeout of its own: both keep the shared
    // default's.
    for (const auto& session : {search, insights}) {
        EXPECT_EQ(session->configuration().timeoutIntervalForRequest,
                  net::SessionConfiguration::sharedDefault().timeoutIntervalForRequest);
    }
}

}  // namespace
}  // namespace hostedsearch
