#include "rest-kit/Core/NetworkServiceble.h"

#include <gtest/gtest.h>

#include "foundation/URLError.h"
#include "net/FakeSession.h"
#include "rest-kit/Core/NetworkActivityCounter.h"
#include "rest-kit/Core/TestSupport.h"
#include "rx/TestSubscriber.h"
#include "testing/MainLoopTest.h"

namespace restkit {
namespace {

using testing::StubSession;
using testing::url;

class NetworkServicebleTest : public testing_support::MainLoopTest {
protected:
    std::shared_ptr<NetworkServiceble> make() {
        return NetworkServiceble::make(foundation::URLRequest(url("https://api.example/x?apikey=K1")), stub,
                                       [this](const foundation::ErrorPtr& e) { logged.push_back(e); });
    }
    FetchResult fetchAnswered(const std::optional<foundation::Data>& data, const net::ResponsePtr& response,
                              const foundation::ErrorPtr& error) {
        auto service = make();
        std::optional<FetchResult> out;
        service->fetch([&](const FetchResult& r) { out = r; });
        stub->answer(data, response, error);
        EXPECT_TRUE(out.has_value());
        return out.value_or(core::fail(foundation::ErrorPtr()));
    }

    std::shared_ptr<StubSession> stub = std::make_shared<StubSession>();
    std::vector<foundation::ErrorPtr> logged;
};

const NetworkError* asNetworkError(const FetchResult& r) {
    return r ? nullptr : dynamic_cast<const NetworkError*>(r.error().get());
}

TEST_F(NetworkServicebleTest, StatusesBelow400WithABodySucceed) {
    auto ok = fetchAnswered(foundation::dataFromText("body"), StubSession::http(399), nullptr);
    ASSERT_TRUE(ok);
    EXPECT_EQ(testing::text(*ok), "body");

    auto empty = fetchAnswered(foundation::Data{}, StubSession::http(204), nullptr);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
    EXPECT_TRUE(logged.empty());
}

TEST_F(NetworkServicebleTest, FailuresAreTypedAndLoggedWhereTheyShouldBe) {
    auto http = fetchAnswered(foundation::dataFromText("nope"), StubSession::http(400), nullptr);
    const NetworkError* e = asNetworkError(http);
    ASSERT_NE(e, nullptr);
    const auto* httpError = e->as<NetworkError::HttpError>();
    ASSERT_NE(httpError, nullptr);
    EXPECT_EQ(testing::text(httpError->body), "nope");
    EXPECT_EQ(logged.size(), 1u);

    // The transport error decides first, and the response that came with it is kept.
    auto transport = foundation::makeURLError(foundation::URLErrorCode::NetworkConnectionLost);
    auto failed = fetchAnswered(std::nullopt, StubSession::http(500), transport);
    e = asNetworkError(failed);
    ASSERT_NE(e, nullptr);
    const auto* requestFailed = e->as<NetworkError::RequestFailed>();
    ASSERT_NE(requestFailed, nullptr);
    EXPECT_EQ(requestFailed->error, transport);
    ASSERT_NE(requestFailed->response, nullptr);
    EXPECT_EQ(logged.size(), 2u);

    // No response at all: not HTTP, and not logged.
    auto none = fetchAnswered(std::nullopt, nullptr, nullptr);
    e = asNetworkError(none);
    ASSERT_NE(e, nullptr);
    const auto* notHTTP = e->as<NetworkError::NotAHTTPResponse>();
    ASSERT_NE(notHTTP, nullptr);
    EXPECT_EQ(notHTTP->response, nullptr);
    EXPECT_EQ(notHTTP->message,
              "Unable to cast to http responese for a http request, so unable to check http status codes");
    EXPECT_EQ(logged.size(), 2u);

    auto noData = fetchAnswered(std::nullopt, StubSession::http(200), nullptr);
    e = asNetworkError(noData);
    ASSERT_NE(e, nullptr);
    const auto* missing = e->as<NetworkError::DataNotFoundInResponse>();
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->message, "");
    EXPECT_EQ(logged.size(), 3u);
}

TEST_F(NetworkServicebleTest, AServiceReleasedBeforeItsAnswerCompletesOnceWithAnInternalError) {
    std::optional<FetchResult> out;
    int calls = 0;
    const auto before = NetworkActivityCounter::current();
    {
        auto service = make();
        service->fetch([&](const FetchResult& r) {
            ++calls;
            out = r;
        });
    }
    settle();
    EXPECT_EQ(NetworkActivityCounter::current(), before + 1);
    stub->answer(foundation::dataFromText("late"), StubSession::http(200), nullptr);
    settle();
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(out);
    const NetworkError* e = asNetworkError(*out);
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->as<NetworkError::InternalSDKError>(), nullptr);
    EXPECT_EQ(e->localizedDescription(), "Lost reference to self when escaping closure for fetch returned");
    EXPECT_TRUE(logged.empty());
    EXPECT_EQ(NetworkActivityCounter::current(), before);
}

TEST_F(NetworkServicebleTest, TwoFetchesSendTheRequestTwice) {
    auto service = make();
    int calls = 0;
    service->fetch([&](const FetchResult&) { ++calls; });
    service->fetch([&](const FetchResult&) { ++calls; });
    ASSERT_EQ(stub->requests().size(), 2u);
    stub->answer(foundation::Data{}, StubSession::http(200), nullptr);
    stub->answer(foundation::Data{}, StubSession::http(200), nullptr);
    EXPECT_EQ(calls, 2);
}

class NetworkServicePublisherTest : public testing_support::MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        fake = net::FakeSession::make();
    }
    std::shared_ptr<NetworkServiceble> make(std::string_view at) {
        return NetworkServiceble::make(foundation::URLRequest(url(at)), NetworkSession::over(fake),
                                       [this](const foundation::ErrorPtr& e) {
                                           std::lock_guard lock(mutex);
                                           logged.push_back(e);
                                       });
    }
    std::size_t loggedCount() {
        std::lock_guard lock(mutex);
        return logged.size();
    }

    std::shared_ptr<net::FakeSession> fake;
    std::mutex mutex;
    std::vector<foundation::ErrorPtr> logged;
};

TEST_F(NetworkServicePublisherTest, TransportFailuresPassUnchangedAndHTTPFailuresAreTyped) {
    fake->route("GET", "https://api.example/down",
                net::FakeSession::Answer::urlError(foundation::URLErrorCode::TimedOut));
    fake->route("GET", "https://api.example/broken", net::FakeSession::Answer::json(500, "{}"));
    fake->route("GET", "https://api.example/ok", net::FakeSession::Answer::json(200, "[1]"));
    const auto before = NetworkActivityCounter::current();

    rx::TestSubscriber<foundation::Data, foundation::ErrorPtr> down(make("https://api.example/down")->fetch());
    rx::TestSubscriber<foundation::Data, foundation::ErrorPtr> broken(make("https://api.example/broken")->fetch());
    rx::TestSubscriber<net::DataTaskOutput, foundation::ErrorPtr> ok(
        make("https://api.example/ok")->fetchWithURLResponse());
    ASSERT_TRUE(runUntil([&] { return down.isCompleted() && broken.isCompleted() && ok.isCompleted(); }));
    settle();

    ASSERT_TRUE(down.failure());
    EXPECT_EQ(dynamic_cast<const NetworkError*>(down.failure()->get()), nullptr);
    EXPECT_TRUE(foundation::isURLError(*down.failure(), foundation::URLErrorCode::TimedOut));

    ASSERT_TRUE(broken.failure());
    const auto* e = dynamic_cast<const NetworkError*>(broken.failure()->get());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->errorCode(), 500);

    ASSERT_EQ(ok.valueCount(), 1u);
    EXPECT_EQ(testing::text(ok.values()[0].data), "[1]");
    EXPECT_TRUE(ok.isFinished());

    EXPECT_EQ(loggedCount(), 1u);  // only the HTTP failure
    EXPECT_EQ(NetworkActivityCounter::current(), before);
}

}  // namespace
}  // namespace restkit
