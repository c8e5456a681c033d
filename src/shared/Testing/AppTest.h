#pragma once
// The app test fixture: each test runs in a fresh app environment (shared/Environment/AppEnvironment.h) on the
// virtual clock, built from the fields below and installed by `AppTest::SetUp()`. By default: a strict fake URL
// session (a request no route answers fails the test), in-memory key-value stores, a fresh notification centre,
// audio session and analytics holder, the process's own information and bundle, the system's time zone and the
// user agent read from the bundle, the bus emitter and a fresh experiments register over it, a local storage and
// a configuration over those stores (unit-test host, no remote configuration), an empty user-data token store, a
// fake collect sender at the placeholder endpoints, a fake hosted-search backend, a fake image manager (every image
// load fails until a test scripts its URL), Firebase not configured (token requests fail; crash reports and
// analytics events are kept in memory), no tracker user id, no SDK recording address, no linked account, a path
// monitor that has not started (over a fake network), a profile manager over the account and configuration and no
// user-data user reset.
//
// A fixture changes a seam by setting its field before `AppTest::SetUp()` (in its constructor, or in its own
// `SetUp()` before calling this one): routes, a token, an account, a time zone, a bundle, a configuration
// (`makeConfiguration()`, or `config`), a profile manager, ... Tests do not write the seams' slots one by one. The
// app's managers above the shared layer come with the fixtures of tvOS/Testing/AppManagersTest.h.
//
//     class WatchlistTest : public orvio::testing::AppTest {};
//     TEST_F(WatchlistTest, ...) { route("GET", url, Answer::json(200, body)); ... runUntil(...); }
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "analytics/Core/ABTesting/ExperimentsRegistar.h"
#include "analytics/Core/Context/AnalyticsLastContextHolder.h"
#include "collect/Endpoints.h"
#include "collect/FakeSender.h"
#include "firebase/FakeAnalytics.h"
#include "firebase/FakeCrashlytics.h"
#include "firebase/FirebaseOptions.h"
#include "firebase/Installations.h"
#include "foundation/Bundle.h"
#include "foundation/KeyValueStore.h"
#include "foundation/NotificationCenter.h"
#include "foundation/ProcessInfo.h"
#include "foundation/TimeZone.h"
#include "hostedsearch/FakeHostedSearch.h"
#include "imagecache/FakeImageManager.h"
#include "media/AudioSession.h"
#include "net/FakeSession.h"
#include "net/UserAgent.h"
#include "reachability/FakePathMonitor.h"
#include "rest-kit/kolvo/Kolvo.h"
#include "shared/Config/GigyaUserContextProvider.h"
#include "shared/Core/JEXReachability.h"
#include "shared/Environment/AppEnvironment.h"
#include "shared/Subprofiles/SubprofilesManager.h"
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
        if (!config) config = makeConfiguration();
        if (!experiments) experiments = analytics::ExperimentsRegistar::make(emitter);
        if (!subprofiles) subprofiles = makeSubprofilesManager();
        AppEnvironment e;
        e.clock = dispatch::currentClock();  // the fixture's virtual clock
        e.processInfo = processInfo;
        e.bundle = bundle;
        e.timeZone = timeZone;
        e.session = session ? session : fake;
        e.standardStore = configFixture.standard;
        e.groupStore = configFixture.group;
        e.notificationCenter = notificationCenter;
        e.audioSession = audioSession;
        e.userAgent = userAgent;
        e.collectSender = collectSender;
        e.collectEndpoints = collectEndpoints;
        e.searchBackend = searchBackend;
        e.imageManager = imageManager;
        e.firebaseOptions = firebaseOptions;
        e.installations = installations;
        e.crashlytics = crashlytics;
        e.firebaseAnalytics = firebaseAnalytics;
        e.trackerUserId = trackerUserId;
        e.sdkRecordingUrl = sdkRecordingUrl;
        e.analyticsHolder = analyticsHolder;
        e.emitter = emitter;
        e.experiments = experiments;
        e.tokens = tokens;
        e.localStorage = configFixture.storage;
        e.configuration = config;
        e.account = account;
        e.reachability = reachability;
        e.subprofiles = subprofiles;
        e.userDataUserReset = userDataUserReset;
        completeEnvironment(e);
        environment_.emplace(AppEnvironment::install(std::move(e)));
    }
    void TearDown() override {
        settle();  // the test's work ends in its own environment
        environment_.reset();
        MainLoopTest::TearDown();
    }

    /// The installed configuration, unless the fixture gave `config`: over the fixture's stores, on the unit-test
    /// host, without remote configuration.
    virtual std::shared_ptr<JEXConfig> makeConfiguration() {
        return configFixture.make({.unitTestHost = true, .withRemote = false});
    }
    /// Called with the environment built from the fields, just before it is installed: a fixture completes it
    /// with parts it builds as the app does (the start-up's vendor services, for example).
    virtual void completeEnvironment(AppEnvironment&) {}

    /// A profile manager over the fixture's account, configuration (made now when the fixture has none yet),
    /// centre and emitter: the default of `subprofiles`, which a fixture may make earlier to hold it.
    std::shared_ptr<SubprofilesManager> makeSubprofilesManager() {
        if (!config) config = makeConfiguration();
        return SubprofilesManager::make(account, config, {}, notificationCenter, emitter);
    }

    /// Answers requests of `method` ("*" for any) to exactly `url`.
    void route(std::string method, std::string url, Answer answer) {
        fake->route(std::move(method), std::move(url), std::move(answer));
    }

    // The seams. Fixtures set these before `AppTest::SetUp()` to change one.
    std::shared_ptr<foundation::ProcessInfo> processInfo = foundation::ProcessInfo::processInfo();
    std::shared_ptr<const foundation::Bundle> bundle = foundation::Bundle::main();
    std::optional<foundation::TimeZone> timeZone = foundation::TimeZone::system();
    /// Null: the strict fake below. Integration fixtures give the process's real session here.
    std::shared_ptr<net::Session> session;
    std::shared_ptr<foundation::NotificationCenter> notificationCenter = foundation::NotificationCenter::make();
    std::shared_ptr<media::AudioSession> audioSession = media::AudioSession::make();
    std::string userAgent = net::UserAgent::current();
    std::shared_ptr<collect::FakeSender> collectSender = collect::FakeSender::make();
    std::optional<collect::Endpoints> collectEndpoints = collect::Endpoints::defaults();
    std::shared_ptr<hostedsearch::FakeHostedSearch> searchBackend = hostedsearch::FakeHostedSearch::make();
    std::shared_ptr<imagecache::FakeImageManager> imageManager = imagecache::FakeImageManager::make();
    /// Whether a picture whose address holds `part` was asked of the image manager.
    bool pictureRequested(const std::string& part) const {
        for (const auto& url : imageManager->loadedURLs())
            if (url.find(part) != std::string::npos) return true;
        return false;
    }
    std::optional<firebase::FirebaseOptions> firebaseOptions;
    std::shared_ptr<firebase::Installations> installations = firebase::Installations::makeUnconfigured();
    std::shared_ptr<firebase::FakeCrashlytics> crashlytics = std::make_shared<firebase::FakeCrashlytics>();
    std::shared_ptr<firebase::FakeAnalytics> firebaseAnalytics = std::make_shared<firebase::FakeAnalytics>();
    std::function<std::optional<std::string>()> trackerUserId;
    std::optional<foundation::URL> sdkRecordingUrl;
    std::shared_ptr<analytics::AnalyticsLastContextHolder> analyticsHolder =
        std::make_shared<analytics::AnalyticsLastContextHolder>();
    analytics::AnalyticsEmitter emitter;  // the bus
    /// Null: a fresh register over `emitter`.
    std::shared_ptr<analytics::ExperimentsRegistar> experiments;
    std::shared_ptr<restkit::Kolvo::TokenStore> tokens = restkit::Kolvo::makeTokenStore();
    /// The two stores and the local storage over them.
    ConfigFixture configFixture;
    std::shared_ptr<const GigyaUserContextProvider> account = GigyaUserContextProvider::notLinked();
    std::shared_ptr<JEXReachability> reachability =
        JEXReachability::make(reachability::FakePathMonitor::make(reachability::FakeNetwork::wired()));
    /// Null: `makeSubprofilesManager()`.
    std::shared_ptr<SubprofilesManager> subprofiles;
    /// Empty: nothing to reset (the app's managers' fixtures give the user-data manager's).
    std::function<void()> userDataUserReset;

    std::shared_ptr<net::FakeSession> fake;
    /// The installed configuration (a fixture may give its own before `AppTest::SetUp()`).
    std::shared_ptr<JEXConfig> config;

private:
    std::optional<AppEnvironment::Installation> environment_;
};

}  // namespace orvio::testing
