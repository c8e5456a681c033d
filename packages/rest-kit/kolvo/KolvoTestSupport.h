/*
 * Supports two styles of test: request checks that need just a context and the text of a URL, and
 * client tests that run on KolvoFixture with canned answers. In the second style a test routes
 * answers by path, gives the client a token or routes the token endpoint, starts a call, and waits
 * on a box while the main loop runs. The requests recorded by the fake session can then be
 * compared as targets, in the same form as the request checks use.
 */
#pragma once
// Shared by the user-data client's tests: a context with settable parts, a fixture with the fake session
// installed and the shared client's token state cleared, and helpers for answers and requests.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "core/ScopedOverride.h"
#include "foundation/Data.h"
#include "net/FakeSession.h"
#include "rest-kit/Core/TestSupport.h"
#include "rest-kit/kolvo/Kolvo.h"
#include "rest-kit/kolvo/KolvoContext.h"
#include "testing/MainLoopTest.h"

namespace restkit::kolvo_test {

// The source and headers are public so that a test can change them on its own instance before use;
// make returns a const context with the defaults.
class TestKolvoContext final : public KolvoContext {
public:
    // Pass std::nullopt for a context without a user. The base must end in a slash-terminated path
    // if targets are to start with "/kolvo/".
    explicit TestKolvoContext(std::optional<std::string> uid = "u1", std::string base = "https://kolvo.example/kolvo/")
        : uid_(std::move(uid)), base_(std::move(base)) {}
    std::optional<std::string> uid() const override { return uid_; }
    SourceSystem source() const override { return source_; }
    foundation::URL baseURL() const override { return testing::url(base_); }
    HeaderMap HTTPHeaderFields() const override { return headers_; }

    static std::shared_ptr<const TestKolvoContext> make(std::optional<std::string> uid = "u1") {
        return std::make_shared<const TestKolvoContext>(std::move(uid));
    }

    SourceSystem source_ = SourceSystem::orvio;
    HeaderMap headers_{{"User-Agent", "OrvioTV/1.0"}};

private:
    std::optional<std::string> uid_;
    std::string base_;
};

/// The request's URL without scheme and host: "/kolvo/v2/token?UID=u1&source=orvio".
inline std::string target(const foundation::URLRequest& request) {
    const std::string& text = request.url().absoluteString();
    const auto host = text.find("://");
    const auto slash = text.find('/', host == std::string::npos ? 0 : host + 3);
    return slash == std::string::npos ? text : text.substr(slash);
}

// The strings are inserted without JSON escaping, so they must not contain quotes or backslashes.
// The expiry is in seconds and is written with six decimals, as in 4600.000000.
inline std::string tokenBody(const std::string& access, double expiry, const std::string& refresh = "rt-1") {
    return R"({"meta":{"status_code":200},"auth":{"access_token":")" + access + R"(","refresh_token":")" + refresh +
           R"(","token_type":"Bearer","expiry":)" + std::to_string(expiry) + "}}";
}

// The default refresh token differs from the one in tokenBody, so a test can tell a stored record
// from a fetched one.
inline Auth record(const std::string& access, foundation::Date expiry, const std::string& refresh = "rt-0") {
    return Auth{access, expiry, refresh, "Bearer"};
}

class KolvoFixture : public testing_support::MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        fake = net::FakeSession::make();
        // Replaces the shared session until override_ is reset, so the client's requests reach the
        // fake instead of the network.
        override_.emplace(net::Session::overrideSharedForTest(fake));
        kolvo().clearAuth();
    }
    // Work is settled while the fake is still installed, so a late request can't reach the real
    // session. The override is then dropped before the base fixture is torn down.
    void TearDown() override {
        settle();
        kolvo().clearAuth();
        override_.reset();
        MainLoopTest::TearDown();
    }

    static Kolvo& kolvo() { return Kolvo::shared(); }
    /// A token valid for an hour.
    void giveToken(const std::string& access = "at-stored") {
        // The hour is measured on the test's clock, so advancing that clock far enough makes the
        // token expire.
        kolvo().setAuth(record(access, now().addingTimeInterval(3600)));
    }
    void routePath(const std::string& path, net::FakeSession::Answer answer) {
        // The path must match exactly and the query is ignored. It is captured by value because
        // the route outlives this call.
        fake->route([path](const foundation::URLRequest& r) { return r.url().path() == path; }, std::move(answer));
    }
    void routeToken(net::FakeSession::Answer answer) { routePath("/kolvo/v2/token", std::move(answer)); }
    std::vector<std::string> targets() const {
        std::vector<std::string> out;
        for (const auto& r : fake->requests()) out.push_back(target(r));
        return out;
    }
    // The box is filled by the callback the test started; this runs the loop until the first
    // answer is in and returns that one.
    template <class T>
    T waitFor(const std::shared_ptr<testing::Box<T>>& box) {
        EXPECT_TRUE(runUntil([&] { return box->count() >= 1; }));
        return box->at(0);
    }

    std::shared_ptr<net::FakeSession> fake;
    std::optional<core::ScopedOverride<net::Session>> override_;
};

}  // namespace restkit::kolvo_test
