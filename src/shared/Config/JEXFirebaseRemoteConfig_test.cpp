// The remote configuration over the Firebase stand-in and the local services: bundle defaults at once, the fetch
// two seconds later on the virtual clock, the notification, and the configuration's switches reading both.
#include "shared/Config/JEXFirebaseRemoteConfig.h"

#include <gtest/gtest.h>

#include "firebase/FirebaseApp.h"
#include "firebase/FirebaseOptions.h"
#include "firebase/RemoteConfig.h"
#include "net/TLSTrust.h"
#include "services/Server.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Testing/AppServicesTest.h"
#include "shared/Testing/ConfigTestSupport.h"
#include "testing/LocalServices.h"
#include "testing/MainLoopTest.h"
#include "testing/TempDir.h"
#include "testing/TestPaths.h"

namespace orvio {
namespace {

/// The Firebase stand-in of the local services knows the project of the bundle's test options; Firebase itself is
/// not configured.
class JEXFirebaseRemoteConfigTest : public testing::AppServicesTest {
protected:
    // The server gets the project id and API key that the bundle's test options carry, so a
    // configuration built from that file has its fetch accepted, and a fixture that changes the
    // key has it refused.
    static void SetUpTestSuite() {
        const auto options = testing::testFirebaseOptions();
        orvio::services::Options serverOptions;
        serverOptions.fixtures = ::orvio::testing::servicesFixturesDir();
        serverOptions.seed = 7;
        serverOptions.settings.values = {{"firebaseProjectId", options.projectId}, {"firebaseApiKey", options.apiKey}};
        startServices(std::move(serverOptions));
    }

    // The environment id "local" selects the test options file, and the environments are built on
    // the server's origin, so the suite's server must already be running when this is called.
    std::shared_ptr<JEXConfig> localConfig() {
        fixture.storage->setEnvironmentId("local");
        JEXConfig::Dependencies d;
        d.localStorage = fixture.storage;
        d.unitTestHost = false;
        d.bundle = foundation::Bundle::at(::orvio::testing::resourcesDir());
        d.environments = testing::bundleEnvironments(server_->origin());
        d.userAgent = [] { return std::string("OrvioTest/1.0"); };
        // Copied to a local so that the factory captures the shared pointer and not `this`; the
        // closure then holds its own share of the notification center.
        auto center = this->center;
        d.remoteConfigFactory = [center](const JEXConfig& config) -> std::shared_ptr<JEXRemoteConfigurable> {
            auto made = JEXFirebaseRemoteConfig::make(config, {.notificationCenter = center, .firebase = nullptr});
            // A failed `make` is reported with its error text and then becomes null, so the test
            // stops at its own null assertion and never dereferences an error.
            EXPECT_TRUE(made.has_value()) << (made ? "" : made.error()->localizedDescription());
            return made ? *made : nullptr;
        };
        return JEXConfig::make(std::move(d));
    }
    std::size_t fetches() const { return server_->control().requests("/firebase/v1/projects/").size(); }

    testing::ConfigFixture fixture;
    std::shared_ptr<foundation::NotificationCenter> center = foundation::NotificationCenter::make();
};

/// Firebase configured with options whose API key the stand-in refuses.
class JEXFirebaseRemoteConfigRefusedKeyTest : public JEXFirebaseRemoteConfigTest {
protected:
    // The constructor runs before the test body, so the options are in place when the
    // configuration is built. Only the key is altered; the project id stays the one the server
    // knows.
    JEXFirebaseRemoteConfigRefusedKeyTest() {
        firebaseOptions = testing::testFirebaseOptions();
        firebaseOptions->apiKey = "refused-key";
    }
};

TEST_F(JEXFirebaseRemoteConfigTest, DefaultsAtOnceRemoteValuesTwoSecondsLater) {
    int posted = 0;
    auto observer = center->addObserver("RemoteConfigFetched", [&](const foundation::Notification&) { ++posted; });
    auto config = localConfig();
    ASSERT_NE(config->jexRemoteConfigurable(), nullptr);

    // The bundle's defaults, before anything is fetched.
    EXPECT_EQ(config->watchliveCollectionID(), "959");
    // The four values from here on all differ from those checked after the fetch (false to true,
    // 60 to 30, empty to "990", none to a list), so the later checks cannot pass on defaults.
    EXPECT_FALSE(config->nowNextEnabled());
    EXPECT_EQ(config->livestreamRailUpdateFrequency(), 60);
    EXPECT_EQ(config->blockedCollections(), std::vector<std::string>{});
    EXPECT_FALSE(config->playlistConfigs().has_value());

    // The two steps bracket the delay: at 1.9 seconds no request may have left, and the further
    // 0.1 reaches 2.0 and makes the fetch due.
    advance(1.9);
    EXPECT_EQ(fetches(), 0u);
    advance(0.1);
    // Advancing the clock only starts the fetch. The answer still has to come from the server, so
    // the test runs until the notification, for at most 20 seconds, before it reads fetched
    // values.
    ASSERT_TRUE(runUntil([&] { return posted == 1; }, std::chrono::seconds(20)));
    EXPECT_EQ(fetches(), 1u);

    EXPECT_TRUE(config->nowNextEnabled());
    EXPECT_TRUE(config->hls4StreamEnabled());
    EXPECT_EQ(config->livestreamRailUpdateFrequency(), 30);
    EXPECT_EQ(config->blockedCollections(), std::vector<std::string>{"990"});
    EXPECT_EQ(config->remotePlaylistQueryParamsLive(),
              (std::map<std::string, std::string>{{"cdn", "local"}, {"dvr", "1"}}));
    // Fatal, unlike the checks around it, because the next line dereferences the optional.
    ASSERT_TRUE(config->playlistConfigs().has_value());
    EXPECT_EQ(config->playlistConfigs()->at(0).position, 2);
}

// The notification means that the fetch has ended, not that it succeeded: the count still reaches
// 1 with a refused key, so code waiting for it is released.
TEST_F(JEXFirebaseRemoteConfigRefusedKeyTest, AFailedFetchKeepsTheDefaultsAndStillNotifies) {
    int posted = 0;
    auto observer = center->addObserver("RemoteConfigFetched", [&](const foundation::Notification&) { ++posted; });
    // The configured options come before the options file.
    auto config = localConfig();
    ASSERT_NE(config->jexRemoteConfigurable(), nullptr);
    advance(2);
    ASSERT_TRUE(runUntil([&] { return posted == 1; }, std::chrono::seconds(20)));
    // This is the telling check, since the fixture's remote values turn the switch on. The
    // collection id below is "959" with or without a fetch.
    EXPECT_FALSE(config->nowNextEnabled());
    EXPECT_EQ(config->watchliveCollectionID(), "959");
}

TEST(JEXFirebaseRemoteConfigOptions, TheEnvironmentTypeChoosesTheOptionsFile) {
    // "test" and "local" share one options file; the other three ids have their own.
    const std::pair<const char*, const char*> cases[] = {
        {"production", "FirebaseOptions-Production.plist"},
        {"staging", "FirebaseOptions-Staging.plist"},
        {"uat", "FirebaseOptions-UAT.plist"},
        {"test", "FirebaseOptions-Test.plist"},
        {"local", "FirebaseOptions-Test.plist"},
    };
    for (const auto& [id, file] : cases) {
        testing::ConfigFixture f;
        f.storage->setEnvironmentId(id);
        JEXConfig::Dependencies d;
        d.localStorage = f.storage;
        d.unitTestHost = true;
        d.bundle = foundation::Bundle::at(::orvio::testing::resourcesDir());
        d.environments = testing::bundleEnvironments();
        auto config = JEXConfig::make(d);
        auto path = JEXFirebaseRemoteConfig::optionsFile(*config);
        ASSERT_TRUE(path.has_value()) << id;
        EXPECT_EQ(path->filename(), file) << id;
    }
    // No environment id is set this time and the bundle directory is empty. The error is expected
    // to name the production file, which is the one looked for when nothing else is chosen.
    testing::ConfigFixture f;
    testing_support::TempDir empty;
    JEXConfig::Dependencies d;
    d.localStorage = f.storage;
    d.unitTestHost = true;
    d.bundle = foundation::Bundle::at(empty.path());
    d.environments = testing::bundleEnvironments();
    auto read = JEXFirebaseRemoteConfig::firebaseOptions(*JEXConfig::make(d));
    ASSERT_FALSE(read.has_value());
    EXPECT_NE(read.error()->localizedDescription().find("FirebaseOptions-Production.plist"), std::string::npos);
}

}  // namespace
}  // namespace orvio
