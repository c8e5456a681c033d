#include "tvOS/Application/AppStartup.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "collect/Endpoints.h"
#include "firebase/Analytics.h"
#include "firebase/Crashlytics.h"
#include "firebase/FirebaseApp.h"
#include "firebase/FirebaseOptions.h"
#include "firebase/Installations.h"
#include "foundation/Bundle.h"
#include "foundation/Console.h"
#include "net/UserAgent.h"
#include "oztam/Service.h"
#include "shared/Config/JEXFirebaseRemoteConfig.h"
#include "shared/Subprofiles/SubprofilesManager.h"
#include "shared/Testing/AppServicesTest.h"
#include "testing/TempDir.h"
#include "testing/TestPaths.h"
#include "tracker/Tracker.h"
#include "tvOS/Application/AppCoordinator.h"
#include "tvOS/Application/JEXKolvoManager.h"
#include "tvOS/Application/JEXLinkAccountManager.h"
#include "ui/Application.h"
#include "ui/Window.h"
#include "youbora/Plugin.h"

namespace orvio {
namespace {

// The bundle must carry the Firebase options file of every environment it configures: a missing one would start
// that environment without Firebase.
TEST(AppBundleTest, EveryEnvironmentHasItsFirebaseOptionsFile) {
    auto environments = testing::bundleEnvironments();
    ASSERT_NE(environments, nullptr);
    auto bundle = foundation::Bundle::at(::orvio::testing::resourcesDir());
    for (const auto& [name, entry] : environments->entries()) {
        const std::string file = "FirebaseOptions-" + std::string(firebaseOptionsSuffix(entry.type));
        auto url = bundle->url(file, "plist", "firebase");
        ASSERT_TRUE(url.has_value()) << "the bundle lacks firebase/" << file << ".plist (environment " << name << ")";
        auto options = firebase::FirebaseOptions::read(*url);
        EXPECT_TRUE(options.has_value()) << file << ": " << (options ? "" : options.error()->localizedDescription());
    }
}

/// Start-up against the services in this process, outside the unit-test host. Every process-wide service the
/// start-up installs is put back afterwards.
class AppStartupTest : public testing::AppServicesTest {
protected:
    /// The services check the keys of the "local" entry (the Firebase project among them), as the app's own do.
    static void SetUpTestSuite() {
        auto options = serviceOptions();
        if (auto environments = testing::bundleEnvironments()) {
            if (const auto* local = environments->entry("local")) options.settings.values = local->values;
        }
        startServices(std::move(options));
    }

    std::shared_ptr<JEXConfig> makeConfiguration() override {
        configFixture.storage->setEnvironmentId("local");
        JEXConfig::Dependencies d;
        d.localStorage = configFixture.storage;
        d.unitTestHost = false;
        d.environments = testing::bundleEnvironments(server_->origin());
        d.bundle = bundle;
        d.userAgent = [] { return std::string("OrvioTV/1.0"); };
        return JEXConfig::make(std::move(d));
    }
    void TearDown() override {
        coordinator.reset();
        settle();
        firebase::FirebaseApp::resetForTesting();
        collect::Endpoints::resetToDefaults();
        tracker::Tracker::setUserIdProvider(nullptr);
        net::UserAgent::reset();
        oztam::RecordingService::setDefaultConfiguration({});
        youbora::RecordingPlugin::setDefaultConfiguration({});
        ui::Application::shared().resetForTesting();
        AppServicesTest::TearDown();
    }

    std::vector<std::string> startUp() {
        auto log = std::make_shared<std::vector<std::string>>();
        AppCoordinator::Dependencies d;
        d.window = ui::make<ui::Window>();
        d.config = config;
        d.localStorage = configFixture.storage;
        d.notificationCenter = notificationCenter;
        d.unitTestHost = false;
        d.startPathMonitor = [] {};
        d.startupLog = log;
        coordinator = AppCoordinator::make(d);
        return *log;
    }

    std::shared_ptr<const foundation::Bundle> bundle = foundation::Bundle::at(::orvio::testing::resourcesDir());
    std::shared_ptr<AppCoordinator> coordinator;
    core::ScopedOverride<firebase::Installations> installations =
        firebase::Installations::overrideSharedForTest(nullptr);
    core::ScopedOverride<firebase::Crashlytics> crashlytics = firebase::Crashlytics::overrideSharedForTest(nullptr);
    core::ScopedOverride<firebase::Analytics> analytics = firebase::Analytics::overrideSharedForTest(nullptr);
    core::ScopedOverride<JEXLinkAccountManager> linkManager = JEXLinkAccountManager::overrideForTest(nullptr);
    core::ScopedOverride<SubprofilesManager> subprofiles = SubprofilesManager::overrideForTest(nullptr);
    core::ScopedOverride<JEXKolvoManager> kolvo = JEXKolvoManager::overrideForTest(nullptr);
};

TEST_F(AppStartupTest, ServicesStartInOrderAndTheTokenIsNeverPrinted) {
    foundation::console::Capture console;
    const auto steps = startUp();
    EXPECT_EQ(steps,
              (std::vector<std::string>{"window", "pathMonitor", "observers", "tabBarDelegate", "firebase", "abTesting",
                                        "tealiumReporter", "snowplowReporter", "firebaseReporter", "eventListener",
                                        "installationToken", "vendorServices", "sharedManagers"}));
    ASSERT_TRUE(runUntil([&] {
        for (const auto& line : console.lines())
            if (line == AppStartup::kTokenObtained) return true;
        return false;
    })) << ::testing::PrintToString(console.lines());
    // The token the installation holds now appears in no line.
    std::optional<std::string> token;
    firebase::Installations::shared()->authToken(false, [&](const auto& t, const auto&) { token = t; });
    ASSERT_TRUE(runUntil([&] { return token.has_value(); }));
    for (const auto& line : console.lines()) EXPECT_EQ(line.find(*token), std::string::npos) << line;
    EXPECT_NE(coordinator->abTesting(), nullptr);
    EXPECT_NE(coordinator->analyticsEventListener(), nullptr);
    EXPECT_EQ(collect::Endpoints::current().collect.absoluteString(), server_->origin() + "/tealium/event");
    EXPECT_EQ(collect::Endpoints::current().measurement.absoluteString(), server_->origin() + "/ga/collect");
    EXPECT_TRUE(tracker::Tracker::userUUID().has_value());
}

TEST_F(AppStartupTest, TheMeasurementAndQualitySdksRecordTheirCallsToTheServices) {
    startUp();
    auto measurement = oztam::Service::make(
        {.publisherId = "orvio-local", .vendorVersion = "orvio_tvos_1.0-(1)", .production = false, .verbose = false});
    ASSERT_NE(measurement, nullptr);
    measurement->startSession("HRBL0101", "", 1637, oztam::MediaType::Vod);
    auto quality = youbora::Plugin::make(youbora::Options::make());
    ASSERT_NE(quality, nullptr);
    quality->fireStop();
    ASSERT_TRUE(runUntil([&] {
        return !server_->control().hits().hits("oztam").empty() && !server_->control().hits().hits("youbora").empty();
    }));
    EXPECT_NE(server_->control().hits().hits("oztam")[0].body.find(R"("call":"startSession")"), std::string::npos);
}

TEST_F(AppStartupTest, WithoutTheFirebaseOptionsFileTheAppStartsWithoutFirebase) {
    // A bundle with everything but the Firebase options.
    testing_support::TempDir dir;
    std::filesystem::copy(::orvio::testing::resourcesDir(), dir.path() / "bundle",
                          std::filesystem::copy_options::recursive);
    std::filesystem::remove_all(dir.path() / "bundle" / "firebase");
    bundle = foundation::Bundle::at(dir.path() / "bundle");
    config = makeConfiguration();
    foundation::console::Capture console;
    const auto steps = startUp();
    EXPECT_EQ(steps, (std::vector<std::string>{"window", "pathMonitor", "observers", "tabBarDelegate", "firebase",
                                               "abTesting", "tealiumReporter", "snowplowReporter", "eventListener",
                                               "vendorServices", "sharedManagers"}));
    ASSERT_FALSE(console.lines().empty());
    EXPECT_NE(console.lines()[0].find("FirebaseOptions-Test.plist"), std::string::npos) << console.lines()[0];
    EXPECT_FALSE(firebase::FirebaseApp::isConfigured());
    EXPECT_NE(coordinator->analyticsEventListener(), nullptr) << "Tealium and Snowplow still run";
    EXPECT_EQ(config->watchliveCollectionID(), "959") << "remote configuration from the bundle's defaults";
}

}  // namespace
}  // namespace orvio
