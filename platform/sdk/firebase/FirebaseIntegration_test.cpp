// The Firebase stand-ins against the local services over loopback HTTPS, with the bundle's Test options.
#include <gtest/gtest.h>

#include "dispatch/Clock.h"
#include "firebase/Analytics.h"
#include "firebase/Crashlytics.h"
#include "firebase/FirebaseOptions.h"
#include "firebase/RemoteConfig.h"
#include "firebase/RestInstallations.h"
#include "json/Parse.h"
#include "net/Session.h"
#include "net/TLSTrust.h"
#include "services/Server.h"
#include "services/ServicesTestSupport.h"
#include "testing/LocalServices.h"
#include "testing/MainLoopTest.h"
#include "testing/TempDir.h"
#include "testing/TestPaths.h"

namespace firebase {
namespace {

namespace svc = orvio::services;

// Shares one local server and one set of options across the suite, and gives each test its own
// session, endpoint and installations object. The server is started with the project and key from
// those same options, so requests made with them are accepted and a changed key is refused. Tests
// drive the main loop with runUntil, because the answers arrive asynchronously.
class FirebaseIntegrationTest : public testing_support::MainLoopTest {
protected:
    // The options are read first because the server settings are built from them. A fatal
    // assertion returns from here early and leaves server_ null, which SetUp then detects.
    static void SetUpTestSuite() {
        auto options = FirebaseOptions::read(std::filesystem::path(::orvio::testing::resourcesDir()) / "firebase" /
                                             "FirebaseOptions-Test.plist");
        ASSERT_TRUE(options) << options.error()->localizedDescription();
        testOptions_ = new FirebaseOptions(*options);
        svc::Options serverOptions;
        serverOptions.fixtures = ::orvio::testing::servicesFixturesDir();
        serverOptions.seed = 7;
        // The server takes its time from the dispatch clock, the same one RemoteConfig reads, so
        // both sides agree on the time even when a test replaces that clock.
        serverOptions.clock = [] { return dispatch::currentClock()->now().timeIntervalSince1970(); };
        // The local services accept the Test options' project and key.
        serverOptions.settings.values = {{"firebaseProjectId", options->projectId},
                                         {"firebaseApiKey", options->apiKey}};
        server_ = testing_support::startLocalServices(std::move(serverOptions));
        ASSERT_NE(server_, nullptr);
    }
    static void TearDownTestSuite() {
        server_.reset();
        delete testOptions_;
        testOptions_ = nullptr;
    }
    void SetUp() override {
        MainLoopTest::SetUp();
        // A server that is not null also proves testOptions_ is set, since it is assigned before
        // the server starts; the dereference further down relies on this.
        ASSERT_NE(server_, nullptr);
        // The server outlives the single test, so recorded requests and overrides are cleared
        // here. Otherwise the exact counts below would include those of earlier tests.
        server_->control().reset();
        session_ = net::Session::make();
        endpoint_ = *foundation::URL::parse(server_->origin() + "/firebase");
        installations_ =
            RestInstallations::make({.endpoint = endpoint_, .options = *testOptions_, .session = session_});
    }
    void TearDown() override {
        // The session is wound up while the base fixture's main loop still exists, so the base
        // TearDown comes last.
        session_->finishTasksAndInvalidate();
        MainLoopTest::TearDown();
    }

    // Takes the options as a parameter so that a test can pass a wrong key, while installations_
    // keeps the right one. The client information is given explicitly, which keeps
    // ClientInfo::current() and the host's own bundle and locale out of the request.
    std::shared_ptr<RemoteConfig> makeConfig(const FirebaseOptions& options) {
        auto config =
            RemoteConfig::make(endpoint_, options,
                               {.session = session_,
                                .installations = installations_,
                                .client = ClientInfo{"1.0.0", "1", "en", "6.1", "UTC", "org.example.orvio.tv"}});
        // With an interval of 0 the elapsed time is not below the minimum, so a second fetch right
        // after the first still reaches the server.
        config->setMinimumFetchInterval(0);
        return config;
    }
    // Turns the callback into a return value by running the loop until it fires; the result is
    // empty if it did not fire in time.
    std::optional<FetchAndActivateStatus> fetch(RemoteConfig& config) {
        std::optional<FetchAndActivateStatus> status;
        config.fetchAndActivate([&status](FetchAndActivateStatus s, const foundation::ErrorPtr&) { status = s; });
        EXPECT_TRUE(runUntil([&] { return status.has_value(); }));
        return status;
    }
    svc::test::Client client() {
        return svc::test::Client(server_->port(), server_->certificatePem(), scratch_.path());
    }

    static inline testing_support::LocalServicesPtr server_;
    static inline FirebaseOptions* testOptions_ = nullptr;
    testing_support::TempDir scratch_;
    std::shared_ptr<net::Session> session_;
    // A valid placeholder, replaced in SetUp once the server's origin is known.
    foundation::URL endpoint_ = *foundation::URL::parse("https://127.0.0.1");
    std::shared_ptr<RestInstallations> installations_;
};

TEST_F(FirebaseIntegrationTest, FetchWithAnInstallationTokenActivatesTheServedEntriesAndControlOverrides) {
    std::optional<std::string> token;
    // A failure is stored as an empty string, so the wait ends either way and the assertion on an
    // empty token reports it.
    installations_->authToken(
        true, [&token](const std::optional<std::string>& t, const foundation::ErrorPtr&) { token = t.value_or(""); });
    ASSERT_TRUE(runUntil([&] { return token.has_value(); }));
    ASSERT_FALSE(token->empty());

    auto config = makeConfig(*testOptions_);
    // One default is also served remotely and the other is not, so the checks show both the remote
    // value winning and the fallback to a default.
    ASSERT_TRUE(config->setDefaults(RemoteConfigDefaults{{"nowNextEnabled", false}, {"onlyDefault", "d"}}));
    EXPECT_EQ(fetch(*config), FetchAndActivateStatus::FetchedFromRemote);
    EXPECT_TRUE(config->configValue("nowNextEnabled").boolValue());
    EXPECT_EQ(config->configValue("nowNextEnabled").source(), RemoteConfigSource::Remote);
    EXPECT_EQ(config->configValue("livestreamRailUpdateFrequency").numberValue(), 30);
    EXPECT_EQ(config->configValue("blockedCollections").jsonValue(),
              json::Value(json::Object{{"collectionIds", json::Array{"990"}}}));
    EXPECT_EQ(config->configValue("onlyDefault").source(), RemoteConfigSource::Default);

    const auto fetches =
        server_->control().requests("/firebase/v1/projects/" + testOptions_->projectId + "/namespaces");
    ASSERT_EQ(fetches.size(), 1u);
    EXPECT_EQ(fetches[0].status, 200);
    // Header names are compared in lower case because HTTP treats them as case-insensitive. An
    // absent header gives an empty string, which cannot equal the token checked above.
    const auto sentToken = [&] {
        for (const auto& [name, value] : fetches[0].headers) {
            if (svc::asciiLower(name) == "x-goog-firebase-installations-auth") return value;
        }
        return std::string();
    }();
    // The fetch asks for a token without forcing a refresh, so equality shows that the token
    // obtained earlier was reused.
    EXPECT_EQ(sentToken, *token);

    // The override replaces the served value with the text "off". The next fetch must activate it,
    // and it reads as false while its text stays "off".
    ASSERT_EQ(client().send("PUT", "/_control/remote-config", R"({"entries":{"nowNextEnabled":"off"}})").status, 200);
    EXPECT_EQ(fetch(*config), FetchAndActivateStatus::FetchedFromRemote);
    EXPECT_FALSE(config->configValue("nowNextEnabled").boolValue());
    EXPECT_EQ(config->configValue("nowNextEnabled").stringValue(), "off");
}

// Only the configuration's own request carries the wrong key; the installation token still comes
// from the right options. The refusal is therefore that of the fetch itself.
TEST_F(FirebaseIntegrationTest, AWrongKeyIsRefusedAndTheDefaultsStay) {
    FirebaseOptions wrong = *testOptions_;
    wrong.apiKey = "dummy-wrong-key";
    auto config = makeConfig(wrong);
    ASSERT_TRUE(config->setDefaults(RemoteConfigDefaults{{"nowNextEnabled", false}}));
    std::optional<FetchAndActivateStatus> status;
    foundation::ErrorPtr error;
    config->fetchAndActivate([&](FetchAndActivateStatus s, const foundation::ErrorPtr& e) {
        status = s;
        error = e;
    });
    ASSERT_TRUE(runUntil([&] { return status.has_value(); }));
    EXPECT_EQ(status, FetchAndActivateStatus::Error);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->code(), 400);
    // Defaults are stored as text, so the boolean false set above comes back as "false" with the
    // Default source.
    EXPECT_EQ(config->configValue("nowNextEnabled"), RemoteConfigValue("false", RemoteConfigSource::Default));
}

TEST_F(FirebaseIntegrationTest, AnalyticsEventsAndNonFatalErrorsAreRecordedByTheServices) {
    const auto sdk = *foundation::URL::parse(server_->origin() + "/sdk");
    auto analytics = RecordingAnalytics::make({.sdkRecordingUrl = sdk, .appInstanceId = "inst-1", .session = session_});
    analytics->log("screen_view", {{"screen_name", "home"}});
    auto crashlytics = RecordingCrashlytics::make(
        {.sdkRecordingUrl = sdk, .reportFile = scratch_ / "crash.jsonl", .session = session_});
    crashlytics->record(foundation::Error::make("app.didReceiveMemoryWarning", 0));

    auto& hits = server_->control().hits();
    // Both recorders send on their own, in no fixed order, so the wait covers the two together.
    // The counts are exact: a duplicate report would keep the condition false.
    ASSERT_TRUE(
        runUntil([&] { return hits.hits("firebase-analytics").size() == 1 && hits.hits("crashlytics").size() == 1; }));
    const auto event = hits.hits("firebase-analytics")[0];
    EXPECT_TRUE(event.accepted) << (event.problems.empty() ? "" : event.problems[0]);
    auto body = *json::parse(event.body);
    EXPECT_EQ(*body.find("name"), json::Value("screen_view"));
    EXPECT_EQ(*body.find("params"), json::Value(json::Object{{"screen_name", "home"}}));
    const auto crash = hits.hits("crashlytics")[0];
    EXPECT_TRUE(crash.accepted) << (crash.problems.empty() ? "" : crash.problems[0]);
    EXPECT_EQ(*json::parse(crash.body)->find("domain"), json::Value("app.didReceiveMemoryWarning"));
}

}  // namespace
}  // namespace firebase
