/*
 * Drives RestInstallations against a fake session and an adjustable clock, checking both the
 * requests it sends and the outcomes it hands out. The fixture gives each test a fresh,
 * unregistered object; request only makes the call, while requestNow also settles and returns what
 * was reported. The object starts from the identifier fid-local and the registration answer names
 * fid-srv, so the tests can tell which one is in use. The last test covers the identifier and
 * duration helpers without a session.
 */
#include "firebase/RestInstallations.h"

#include <gtest/gtest.h>

#include "json/Parse.h"
#include "net/FakeSession.h"
#include "testing/MainLoopTest.h"

namespace firebase {
namespace {

using Answer = net::FakeSession::Answer;

constexpr const char* kRegisterUrl = "https://fis.test/v1/projects/demo-project/installations";
constexpr const char* kGenerateUrl =
    "https://fis.test/v1/projects/demo-project/installations/fid-srv/authTokens:generate";

// Dummy tokens: never real ones in tests.
Answer registered(const char* token = "tok-1", const char* expiresIn = "604800s") {
    return Answer::json(200, std::string(R"({"name":"projects/demo-project/installations/fid-srv","fid":"fid-srv",)") +
                                 R"("refreshToken":"refresh-1","authToken":{"token":")" + token + R"(","expiresIn":")" +
                                 expiresIn + R"("}})");
}

// Collects what one completion reported; count shows both a missing and a repeated call.
struct Got {
    int count = 0;
    std::optional<std::string> token;
    foundation::ErrorPtr error;
    bool onMain = false;
};

class RestInstallationsTest : public testing_support::MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        session_ = net::FakeSession::make();
        FirebaseOptions options;
        options.apiKey = "dummy-key";
        options.projectId = "demo-project";
        options.appId = "1:1:tv:demo";
        installations_ = RestInstallations::make({.endpoint = *foundation::URL::parse("https://fis.test"),
                                                  .options = options,
                                                  .session = session_,
                                                  .fid = "fid-local"});
    }
    // The completion holds got by reference, so got must live until the answer has been delivered.
    // requestNow settles before its local goes out of scope for that reason.
    void request(bool force, Got& got) {
        installations_->authToken(force,
                                  [&got](const std::optional<std::string>& token, const foundation::ErrorPtr& e) {
                                      ++got.count;
                                      got.token = token;
                                      got.error = e;
                                      got.onMain = dispatch::isMainThread();
                                  });
    }
    Got requestNow(bool force = false) {
        Got got;
        request(force, got);
        settle();
        return got;
    }

    std::shared_ptr<net::FakeSession> session_;
    std::shared_ptr<RestInstallations> installations_;
};

// Follows one object through registration, reuse, a forced renewal and a renewal due by time. The
// request count after a step tells a reused token from a fetched one.
TEST_F(RestInstallationsTest, RegistersOnceThenReusesAndRenewsTheToken) {
    session_->route("POST", kRegisterUrl, registered());
    session_->route("POST", kGenerateUrl, Answer::json(200, R"({"token":"tok-2","expiresIn":"7200s"})"));

    EXPECT_EQ(installations_->installationID(), std::nullopt);
    auto first = requestNow();
    EXPECT_EQ(first.count, 1);
    EXPECT_TRUE(first.onMain);
    EXPECT_EQ(first.token, "tok-1");
    EXPECT_EQ(installations_->installationID(), "fid-srv");  // the service's identifier wins
    ASSERT_EQ(session_->requestCount(), 1u);
    const auto sent = session_->requests()[0];
    EXPECT_EQ(sent.httpMethod(), "POST");
    EXPECT_EQ(sent.url().absoluteString(), kRegisterUrl);
    EXPECT_EQ(
        *json::parse(*sent.httpBody()),
        json::Value(json::Object{
            {"fid", "fid-local"}, {"appId", "1:1:tv:demo"}, {"authVersion", "FIS_v2"}, {"sdkVersion", kSdkVersion}}));

    EXPECT_EQ(requestNow().token, "tok-1");  // still valid: no request
    EXPECT_EQ(session_->requestCount(), 1u);

    // tok-1 has a week left, so only the force flag can cause this request.
    EXPECT_EQ(requestNow(true).token, "tok-2");  // forced
    ASSERT_EQ(session_->requestCount(), 2u);
    EXPECT_EQ(session_->requests()[1].url().absoluteString(), kGenerateUrl);
    EXPECT_EQ(session_->requests()[1].value("Authorization"), "FIS_v2 refresh-1");

    // tok-2 lives two hours: renewed once less than an hour is left.
    session_->route("POST", kGenerateUrl, Answer::json(200, R"({"token":"tok-3","expiresIn":"7200s"})"));
    // tok-2 lasts 7200 seconds: after 3599 it has 3601 left and is reused, and two seconds later
    // it has 3599, below the limit of 3600, and is renewed.
    advance(3599);
    EXPECT_EQ(requestNow().token, "tok-2");
    advance(2);
    EXPECT_EQ(requestNow().token, "tok-3");
    EXPECT_EQ(session_->requestCount(), 3u);
}

TEST_F(RestInstallationsTest, RequestsDuringARegistrationShareIt) {
    // Holding the answer keeps the first request under way while the second call arrives. That
    // call is forced, yet only one request may be pending.
    session_->setHoldMode(true);
    Got a, b;
    request(false, a);
    request(true, b);
    settle();
    const auto held = session_->pending();
    ASSERT_EQ(held.size(), 1u);
    session_->respond(held[0].id, registered());
    settle();
    EXPECT_EQ(a.token, "tok-1");
    EXPECT_EQ(b.token, "tok-1");
    // Both tokens are set, so each completion ran at least once; a sum of 2 then rules out a
    // repeat.
    EXPECT_EQ(a.count + b.count, 2);
}

TEST_F(RestInstallationsTest, FailuresAreErrorsWithoutTokensAndARefusedRefreshRegistersAgain) {
    struct Case {
        const char* name;
        Answer answer;
        std::int64_t code;
    };
    // The 400 and the transport error keep their own codes. The other answers have status 200 but
    // fail the registration checks or tokenFrom, hence -1011: the text soon, for one, does not end
    // in s.
    const Case cases[] = {
        {"refused", Answer::json(400, R"({"error":{"code":400,"status":"INVALID_ARGUMENT"}})"), 400},
        {"transport", Answer::urlError(foundation::URLErrorCode::CannotConnectToHost), -1004},
        {"no token", Answer::json(200, R"({"fid":"f","refreshToken":"r","authToken":{}})"), -1011},
        {"bad expiry", registered("tok", "soon"), -1011},
        {"no refresh token", Answer::json(200, R"({"fid":"f","authToken":{"token":"t","expiresIn":"1s"}})"), -1011},
    };
    // None of the cases registers the object, so each round goes to the registration URL again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        session_->route("POST", kRegisterUrl, c.answer);
        auto got = requestNow();
        EXPECT_EQ(got.count, 1);
        EXPECT_TRUE(got.onMain);
        EXPECT_EQ(got.token, std::nullopt);
        ASSERT_NE(got.error, nullptr);
        EXPECT_EQ(got.error->code(), c.code);
        EXPECT_EQ(installations_->installationID(), std::nullopt);
    }

    session_->route("POST", kRegisterUrl, registered());
    ASSERT_EQ(requestNow().token, "tok-1");
    session_->route("POST", kGenerateUrl, Answer::json(401, R"({"error":{"code":401,"status":"UNAUTHENTICATED"}})"));
    auto refused = requestNow(true);
    EXPECT_EQ(refused.token, std::nullopt);
    EXPECT_EQ(refused.error->code(), 401);
    // The refresh token travels in the Authorization header and must not turn up in the error's
    // text.
    EXPECT_EQ(refused.error->debugDescription().find("refresh-1"), std::string::npos);
    EXPECT_EQ(installations_->installationID(), std::nullopt);
    // Starts the count afresh. The 401 dropped tok-1 although it had not expired, so the next
    // unforced call has to register.
    session_->clearRequests();
    EXPECT_EQ(requestNow().token, "tok-1");  // registered again, not left with a dead token
    ASSERT_EQ(session_->requestCount(), 1u);
    EXPECT_EQ(session_->requests()[0].url().absoluteString(), kRegisterUrl);
}

TEST(RestInstallationsFormsTest, IdentifiersAndDurations) {
    const std::string fid = RestInstallations::makeFid();
    EXPECT_EQ(fid.size(), 22u);
    EXPECT_EQ(fid.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);
    EXPECT_NE(std::string("cdef").find(fid[0]), std::string::npos);  // the top bits 0111
    EXPECT_NE(fid, RestInstallations::makeFid());

    EXPECT_EQ(RestInstallations::parseDuration("604800s"), 604800);
    EXPECT_EQ(RestInstallations::parseDuration("1.5s"), 1.5);
    // 12ms does end in s, so only the check that the number reaches up to the s refuses it. -1s
    // parses in full and fails on its sign.
    for (const char* bad : {"", "s", "604800", "-1s", "12ms", " 3s"}) {
        EXPECT_EQ(RestInstallations::parseDuration(bad), std::nullopt) << bad;
    }
}

}  // namespace
}  // namespace firebase
