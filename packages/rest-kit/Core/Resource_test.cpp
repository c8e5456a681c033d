/*
 * Drives Resource through its callback and publisher forms against a scripted session, then checks
 * FailableCodable and the fixed texts of LoaderError on their own. The fixture makes a fake the
 * shared session for the length of each test, so a test first registers routes or turns on hold
 * mode, then starts loads, and runs the main loop until enough results are in before it asserts on
 * them. Callback results come in on other threads and meet the test in a locked Box, while
 * publisher results are read from test subscribers.
 */
#include "rest-kit/Core/Resource.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "foundation/URLError.h"
#include "json/Writer.h"
#include "net/FakeSession.h"
#include "rest-kit/Core/FailableCodable.h"
#include "rest-kit/Core/TestSupport.h"
#include "rx/TestSubscriber.h"
#include "testing/MainLoopTest.h"

namespace restkit {
namespace {

using testing::Box;
using testing::TestContext;
using Answer = net::FakeSession::Answer;
using ResourceOutcome = core::Result<std::vector<int>, LoaderError>;

// Leaves the query items and the body at ResourceURI's defaults, so a request made from it carries
// neither.
class PathEndpoint final : public ResourceURI {
public:
    explicit PathEndpoint(std::string path, std::optional<std::string> method = std::nullopt)
        : path_(std::move(path)), method_(std::move(method)) {}
    std::string path() const override { return path_; }
    std::optional<std::string> httpMethod() const override { return method_; }

private:
    std::string path_;
    std::optional<std::string> method_;
};

/// An endpoint whose body cannot be encoded.
class UnencodableEndpoint final : public ResourceURI {
public:
    std::string path() const override { return "nan"; }
    // Overrides the Result form because it alone can carry a reason; postData() could only say
    // that there is no body. JSON has no way to write NaN, so the encoder's error is what comes
    // back.
    core::Result<std::optional<foundation::Data>, json::EncodingError> encodedPostData() const override {
        auto text = json::encode(std::vector<double>{std::numeric_limits<double>::quiet_NaN()});
        if (!text) return core::fail(text.error());
        return std::optional<foundation::Data>(foundation::dataFromText(*text));
    }
};

// Holds what the tests share: the fake session, the context that requests are built from, and the
// box that callback loads report to.
class ResourceTest : public testing_support::MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        fake = net::FakeSession::make();
        // The override lives in an optional so that TearDown can end it at a chosen point instead
        // of leaving that to the fixture's destructor.
        override_.emplace(net::Session::overrideSharedForTest(fake));
    }
    void TearDown() override {
        // Settling comes before the reset so that work still under way meets the fake and not the
        // session that the reset brings back.
        settle();
        override_.reset();
        MainLoopTest::TearDown();
    }
    // The context is handed over here, so a test that wants other headers or another time-out sets
    // them before calling this.
    Resource<std::vector<int>> resource(const std::string& path = "list") {
        auto r = Resource<std::vector<int>>::make(PathEndpoint(path), context);
        EXPECT_TRUE(r.has_value());
        return *r;
    }
    // The completion captures a copy of the shared pointer and not the fixture, so it has a live
    // box to write to whenever it runs.
    void load(const Resource<std::vector<int>>& r) {
        r.load([box = box](const ResourceOutcome& o) { box->put(o); });
    }
    // Waits for at least n results. An extra completion goes unnoticed here, so a test that must
    // rule one out settles afterwards and compares the exact count.
    bool waitFor(std::size_t n) {
        return runUntil([&] { return box->count() >= n; });
    }

    std::shared_ptr<net::FakeSession> fake;
    std::optional<core::ScopedOverride<net::Session>> override_;
    TestContext context;
    std::shared_ptr<Box<ResourceOutcome>> box = std::make_shared<Box<ResourceOutcome>>();
};

TEST_F(ResourceTest, LoadsDecodesAndCompletesOffTheMainThread) {
    fake->route("GET", "https://api.example/list", Answer::json(200, "[1,2,3]"));
    load(resource());
    ASSERT_TRUE(waitFor(1));
    ASSERT_TRUE(box->at(0).has_value());
    EXPECT_EQ(*box->at(0), (std::vector<int>{1, 2, 3}));
    // The box notes the thread at the moment of each put, so this checks where the completion ran
    // and not where the result is read.
    EXPECT_FALSE(box->anyOnMain());
}

// The context is changed before resource() is called, and the request that the fake recorded is
// then compared with it.
TEST_F(ResourceTest, SendsTheContextsHeadersAndTimeOut) {
    context.headers = {{"A", "1"}, {"B", "2"}};
    context.timeout = 2;
    fake->route("GET", "https://api.example/list", Answer::json(200, "[]"));
    load(resource());
    ASSERT_TRUE(waitFor(1));
    ASSERT_EQ(fake->requests().size(), 1u);
    const auto sent = fake->requests()[0];
    EXPECT_EQ(sent.value("A"), "1");
    EXPECT_EQ(sent.value("B"), "2");
    EXPECT_EQ(sent.timeoutInterval(), 2);
}

// Two reasons for having no request: "a/../b" holds a ".." segment, which the URL builder refuses,
// and the other endpoint's body cannot be encoded. The last line passes a service pointer as well,
// here null, and still expects no resource.
TEST_F(ResourceTest, NoResourceWhenNoRequestCanBeBuilt) {
    EXPECT_FALSE((Resource<int>::make(PathEndpoint("a/../b"), context)));
    EXPECT_FALSE((Resource<int>::make(UnencodableEndpoint(), context)));
    EXPECT_FALSE((Resource<int>::make(UnencodableEndpoint(), context, std::shared_ptr<Serviceable>())));
}

// A load under way must not depend on the caller keeping the resource, or callers that load from a
// temporary would never hear back.
TEST_F(ResourceTest, ADroppedResourceStillCompletes) {
    fake->route("GET", "https://api.example/list", Answer::json(200, "[7]"));
    load(resource());  // the temporary is gone at once
    ASSERT_TRUE(waitFor(1));
    EXPECT_EQ(*box->at(0), std::vector<int>{7});
}

TEST_F(ResourceTest, OneLoadAtATimePerLoaderButNotAcrossResources) {
    // With answers held back, the first load stays in flight for as long as the test needs to try
    // a second one.
    fake->setHoldMode(true);
    auto kept = resource();
    load(kept);
    EXPECT_TRUE(kept.isBusy());
    load(kept);  // ignored: never completes
    auto other = resource();
    load(other);
    ASSERT_TRUE(runUntil([&] { return fake->pending().size() == 2; }));
    // Two pending requests are already there, so the wait above cannot show that the ignored load
    // sent nothing. Settling gives a third request time to turn up before the count is checked
    // again.
    settle();
    EXPECT_EQ(fake->pending().size(), 2u);

    for (const auto& p : fake->pending()) fake->respond(p.id, Answer::json(200, "[1]"));
    ASSERT_TRUE(waitFor(2));
    // The same check for completions: two have arrived, and a third from the ignored load would
    // have to show up now.
    settle();
    EXPECT_EQ(box->count(), 2u);
    EXPECT_FALSE(kept.isBusy());
}

// The loader has to stop being busy before it runs the completion. If it did so afterwards, the
// inner load would be ignored as a second load and the wait for two results would fail.
TEST_F(ResourceTest, ALoadStartedInsideACompletionIsAccepted) {
    fake->route("GET", "https://api.example/list", Answer::json(200, "[1]"));
    auto kept = resource();
    // Starts as true so that the final check passes only if the completion really stored false. It
    // is atomic because the completion writes it on another thread.
    auto busyInCompletion = std::make_shared<std::atomic<bool>>(true);
    kept.load([kept, box = box, busyInCompletion](const ResourceOutcome& first) {
        busyInCompletion->store(kept.isBusy());
        box->put(first);
        // Copies the box held by the outer lambda, so the inner completion does not reach for the
        // fixture either.
        kept.load([box](const ResourceOutcome& second) { box->put(second); });
    });
    ASSERT_TRUE(waitFor(2));
    EXPECT_FALSE(busyInCompletion->load());
    EXPECT_TRUE(box->at(1).has_value());
}

// Sends four requests without waiting in between: three HTTP statuses and one connection that
// fails. All four must come back as ServerError, and only the status tests tell them apart.
TEST_F(ResourceTest, HTTPFailuresAreServerErrorsWithTheirStatusTests) {
    struct Case {
        int status;
        bool is404;
        bool is401;
    };
    for (const Case c : {Case{404, true, false}, Case{401, false, true}, Case{500, false, false}}) {
        fake->route("GET", "https://api.example/s" + std::to_string(c.status), Answer::json(c.status, "{}"));
        load(resource("s" + std::to_string(c.status)));
    }
    fake->route("GET", "https://api.example/down", Answer::urlError(foundation::URLErrorCode::CannotConnectToHost));
    load(resource("down"));
    ASSERT_TRUE(waitFor(4));

    // The answers may arrive in any order, so they are looked up by error code and not by
    // position. Two outcomes with the same code would leave one key out, and at() would then
    // throw.
    std::map<int, LoaderError> byCode;
    for (std::size_t i = 0; i < 4; ++i) {
        const ResourceOutcome o = box->at(i);
        ASSERT_FALSE(o.has_value());
        ASSERT_NE(o.error().as<LoaderError::ServerError>(), nullptr);
        byCode.emplace(static_cast<int>(o.error().wrappedError()->code()), o.error());
    }
    EXPECT_TRUE(byCode.at(404).is404Error());
    EXPECT_FALSE(byCode.at(404).is401Error());
    EXPECT_TRUE(byCode.at(401).is401Error());
    EXPECT_FALSE(byCode.at(401).is404Error());
    EXPECT_FALSE(byCode.at(500).is404Error());
    // -1004 is the URL error code for a host that cannot be connected to. It shares the map with
    // the HTTP statuses because both kinds are wrapped in the same way.
    const LoaderError& transport = byCode.at(-1004);
    EXPECT_FALSE(transport.is404Error());
    EXPECT_FALSE(transport.is401Error());
    // The generic bridging text of the wrapped NetworkError, not its own description.
    EXPECT_EQ(byCode.at(404).localizedDescription(),
              "The operation couldn\u2019t be completed. (" + NetworkError::errorDomain() + " error 404.)");
}

// Each answer has status 200, so the failure can only come from decoding: null where a list is
// expected, a string where an int is expected, and no body at all.
TEST_F(ResourceTest, BodiesThatDoNotDecodeFailToDecode) {
    fake->route("GET", "https://api.example/null", Answer::json(200, "null"));
    fake->route("GET", "https://api.example/text", Answer::json(200, "[\"a\"]"));
    fake->route("GET", "https://api.example/empty", Answer::status(200));
    for (const char* path : {"null", "text", "empty"}) load(resource(path));
    ASSERT_TRUE(waitFor(3));
    for (std::size_t i = 0; i < 3; ++i) {
        const ResourceOutcome o = box->at(i);
        ASSERT_FALSE(o.has_value());
        ASSERT_NE(o.error().as<LoaderError::FailedToDecode>(), nullptr);
        EXPECT_EQ(o.error().localizedDescription(), "Unable to decode the server response");
        // The public text is the same for all three, so the decoder's own error has to stay
        // reachable as the wrapped one.
        EXPECT_NE(dynamic_cast<const DecodingFailure*>(o.error().wrappedError().get()), nullptr);
    }
}

TEST_F(ResourceTest, PublisherForms) {
    fake->route("GET", "https://api.example/list", Answer::json(200, "[4]"));
    fake->route("GET", "https://api.example/null", Answer::json(200, "null"));
    fake->route("GET", "https://api.example/broken", Answer::json(500, "{}"));

    // Each publisher comes from a temporary resource, so it has to carry what it needs for its
    // request by itself.
    rx::TestSubscriber<std::vector<int>, foundation::ErrorPtr> values(resource().resourceLoader());
    rx::TestSubscriber<DecodedResponse<std::vector<int>>, foundation::ErrorPtr> pairs(
        resource().resourceWithURLResponseLoader());
    // The optional form has no error type. A body that does not decode and a status of 500 both
    // turn into one empty value followed by a normal finish.
    rx::TestSubscriber<std::optional<std::vector<int>>> nothing(resource("null").optionalResourceLoader());
    rx::TestSubscriber<std::optional<std::vector<int>>> failed(resource("broken").optionalResourceLoader());
    // The same null body as for the optional form, but here it has to end in a failure.
    rx::TestSubscriber<std::vector<int>, foundation::ErrorPtr> undecodable(resource("null").resourceLoader());
    ASSERT_TRUE(runUntil([&] {
        return values.isCompleted() && pairs.isCompleted() && nothing.isCompleted() && failed.isCompleted() &&
               undecodable.isCompleted();
    }));

    EXPECT_EQ(values.values(), std::vector<std::vector<int>>{{4}});
    ASSERT_EQ(pairs.valueCount(), 1u);
    EXPECT_EQ(pairs.values()[0].value, std::vector<int>{4});
    EXPECT_NE(pairs.values()[0].response, nullptr);
    EXPECT_EQ(nothing.values(), std::vector<std::optional<std::vector<int>>>{std::nullopt});
    EXPECT_EQ(failed.values(), std::vector<std::optional<std::vector<int>>>{std::nullopt});
    EXPECT_TRUE(failed.isFinished());
    ASSERT_TRUE(undecodable.failure());
    EXPECT_NE(dynamic_cast<const DecodingFailure*>(undecodable.failure()->get()), nullptr);
}

// The limit of one load at a time applies to load() and not to publishers. The three pending
// requests are the load plus one for each of the two subscriptions to the same publisher.
TEST_F(ResourceTest, PublishersMakeTheirOwnRequestsWhileALoadIsInFlight) {
    fake->setHoldMode(true);
    auto kept = resource();
    load(kept);
    auto publisher = kept.resourceLoader();
    rx::TestSubscriber<std::vector<int>, foundation::ErrorPtr> a(publisher);
    rx::TestSubscriber<std::vector<int>, foundation::ErrorPtr> b(publisher);
    ASSERT_TRUE(runUntil([&] { return fake->pending().size() == 3; }));
    EXPECT_TRUE(kept.isBusy());
    for (const auto& p : fake->pending()) fake->respond(p.id, Answer::json(200, "[2]"));
    ASSERT_TRUE(runUntil([&] { return a.isCompleted() && b.isCompleted() && box->count() == 1; }));
}

TEST_F(ResourceTest, TheGivenServiceIsTheOneThatRuns) {
    auto stub = std::make_shared<testing::StubSession>();
    // The service is bound to a different URL than the endpoint's "list", so the recorded request
    // shows which of the two was used.
    auto service =
        NetworkServiceble::make(foundation::URLRequest(testing::url("https://other.example/given")), stub, nullptr);
    auto r = Resource<std::vector<int>>::make(PathEndpoint("list"), context, service);
    ASSERT_TRUE(r);
    load(*r);
    // The load reaches the stub from another thread, and answer() asserts that a handler is
    // waiting, so the request has to be seen first.
    ASSERT_TRUE(runUntil([&] { return stub->requests().size() == 1; }));
    EXPECT_EQ(stub->requests()[0].url().absoluteString(), "https://other.example/given");
    EXPECT_EQ(fake->requestCount(), 0u);
    stub->answer(foundation::dataFromText("[5]"), testing::StubSession::http(200), nullptr);
    ASSERT_TRUE(waitFor(1));
    EXPECT_EQ(*box->at(0), std::vector<int>{5});
}

// One bad element must not fail the whole list or shift the others: five elements in, five
// wrappers out. For an int, null and 2.5 count as bad just as "x" does.
TEST(FailableCodable, ElementsThatDoNotDecodeBecomeEmptyWrappers) {
    auto list = json::decode<std::vector<FailableCodable<int>>>(std::string_view(R"([1, "x", 3, null, 2.5])"));
    ASSERT_TRUE(list.has_value());
    ASSERT_EQ(list->size(), 5u);
    EXPECT_EQ((*list)[0].wrappedValue, 1);
    EXPECT_EQ((*list)[1].wrappedValue, std::nullopt);
    EXPECT_EQ((*list)[2].wrappedValue, 3);
    EXPECT_EQ((*list)[3].wrappedValue, std::nullopt);
    EXPECT_EQ((*list)[4].wrappedValue, std::nullopt);
}

// With no wrapped error there is no code or text to draw on, so the description is a fixed one and
// the 404 test has to answer false.
TEST(LoaderError, FixedDescriptions) {
    EXPECT_EQ(LoaderError::serverError(nullptr).localizedDescription(), "Unknown server error");
    EXPECT_EQ(LoaderError::failedToDecode(nullptr).localizedDescription(), "Unable to decode the server response");
    EXPECT_EQ(LoaderError(LoaderError::UnknowError{}).localizedDescription(), "Unknown error");
    EXPECT_EQ(LoaderError(LoaderError::UnknownResponse{}).localizedDescription(), "Unknown response");
    EXPECT_EQ(LoaderError(LoaderError::LoaderStateError{}).localizedDescription(), "Loaded in incorrect state");
    EXPECT_FALSE(LoaderError::serverError(nullptr).is404Error());
}

}  // namespace
}  // namespace restkit
