#pragma once
// The app test fixture: each test runs in a fresh app environment on the virtual clock. The environment has a
// strict fake URL session (a request no route answers fails the test), in-memory key-value stores, a fresh
// notification centre and analytics holder, the bus emitter, a local storage and a configuration over those
// stores (unit-test host, no remote configuration), an empty user-data token store, a fake collect sender, a fake
// hosted-search backend, a fake image manager (every image load fails until a test scripts its URL) and no linked
// account. Fixtures built on it add only what differs: routes, a token, an
// account, an object under test.
//
//     class WatchlistTest : public orvio::testing::AppTest {};
//     TEST_F(WatchlistTest, ...) { route("GET", url, Answer::json(200, body)); ... runUntil(...); }
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "analytics/Core/Context/AnalyticsLastContextHolder.h"
#include "collect/FakeSender.h"
#include "foundation/KeyValueStore.h"
#include "foundation/NotificationCenter.h"
#include "hostedsearch/FakeHostedSearch.h"
#include "imagecache/FakeImageManager.h"
#include "net/FakeSession.h"
#include "rest-kit/kolvo/Kolvo.h"
#include "shared/Config/GigyaUserContextProvider.h"
#include "shared/Environment/AppEnvironment.h"
#include "shared/Testing/ConfigTestSupport.h"
#include "testing/MainLoopTest.h"

namespace orvio::testing {

class AppTest : public testing_support::MainLoopTest {
protected:
    using Answer = net::FakeSession::Answer;

    void SetUp() override {
        MainLoopTest::SetUp();
        fake = net::FakeSession::make();
        fake->setUnroutedHandler([](const foundation::URLRequest& request) {
            ADD_FAILURE() << "a request no route answers: " << request.httpMethod() << " "
                          << request.url().absoluteString();
        });
        AppEnvironment e;
        e.clock = dispatch::currentClock();  // the fixture's virtual clock
        e.session = session ? session : fake;
        e.standardStore = configFixture.standard;
        e.groupStore = configFixture.group;
        e.notificationCenter = notificationCenter;
        e.analyticsHolder = analyticsHolder;
        e.localStorage = configFixture.storage;
        e.configuration = makeConfiguration();
        e.tokens = restkit::Kolvo::makeTokenStore();
        e.collectSender = collectSender;
        e.searchBackend = searchBackend;
        e.imageManager = imageManager;
        e.account = account;
        config = e.configuration;
        environment_.emplace(AppEnvironment::install(std::move(e)));
    }
    void TearDown() override {
        settle();  // the test's work ends in its own environment
        environment_.reset();
        MainLoopTest::TearDown();
    }

    /// The installed configuration: over the fixture's stores, on the unit-test host, without remote configuration.
    virtual std::shared_ptr<JEXConfig> makeConfiguration() {
        return configFixture.make(/*unitTestHost=*/true, /*withRemote=*/false);
    }

    /// Answers requests of `method` ("*" for any) to exactly `url`.
    void route(std::string method, std::string url, Answer answer) {
        fake->route(std::move(method), std::move(url), std::move(answer));
    }

    /// Fixtures set these before `AppTest::SetUp()` to change a seam (e.g. the linked account).
    std::shared_ptr<const GigyaUserContextProvider> account = GigyaUserContextProvider::current();
    std::shared_ptr<foundation::NotificationCenter> notificationCenter = foundation::NotificationCenter::make();
    std::shared_ptr<analytics::AnalyticsLastContextHolder> analyticsHolder =
        std::make_shared<analytics::AnalyticsLastContextHolder>();
    std::shared_ptr<collect::FakeSender> collectSender = collect::FakeSender::make();
    std::shared_ptr<hostedsearch::FakeHostedSearch> searchBackend = hostedsearch::FakeHostedSearch::make();
    std::shared_ptr<imagecache::FakeImageManager> imageManager = imagecache::FakeImageManager::make();
    ConfigFixture configFixture;
    /// Null: the strict fake below. Integration fixtures give the process's real session here.
    std::shared_ptr<net::Session> session;

    std::shared_ptr<net::FakeSession> fake;
    /// The installed configuration.
    std::shared_ptr<JEXConfig> config;

private:
    std::optional<AppEnvironment::Installation> environment_;
};

}  // namespace orvio::testing
