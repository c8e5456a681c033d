/*
 * Runs the real start-up against services in this process and checks what it leaves behind. The
 * main fixture builds a configuration for the "local" environment with its addresses on the test
 * server, lets AppStartup fill the environment, and then creates a coordinator whose construction
 * runs the start-up steps. The tests compare the step log, the console lines and the calls that
 * reached the server. A derived fixture repeats this with a bundle that lacks the Firebase folder,
 * and a separate test checks the bundle's own options files.
 */
#include "tvOS/Application/AppStartup.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "collect/Endpoints.h"
#include "firebase/FirebaseApp.h"
#include "firebase/FirebaseOptions.h"
#include "firebase/Installations.h"
#include "foundation/Bundle.h"
#include "foundation/Console.h"
#include "oztam/Service.h"
#include "shared/Config/JEXFirebaseRemoteConfig.h"
#include "shared/Testing/AppServicesTest.h"
#include "testing/TempDir.h"
#include "testing/TestPaths.h"
#include "tracker/Tracker.h"
#include "tvOS/Application/AppCoordinator.h"
#include "ui/toolkit/Application.h"
#include "ui/toolkit/Window.h"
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
        // The file name depends on the environment's type, so environments of the same type share
        // one file.
        const std::string file = "FirebaseOptions-" + std::string(firebaseOptionsSuffix(entry.type));
        auto url = bundle->url(file, "plist", "firebase");
        ASSERT_TRUE(url.has_value()) << "the bundle lacks firebase/" << file << ".plist (environment " << name << ")";
        auto options = firebase::FirebaseOptions::read(*url);
        // The error is read only when reading failed, since a successful result has none to
        // describe.
        EXPECT_TRUE(options.has_value()) << file << ": " << (options ? "" : options.error()->localizedDescription());
    }
}

/// Start-up against the services in this process, outside the unit-test host: the environment's vendor services
/// are the app's for the configuration (with the bundle's resources), the coordinator's steps run on it.
class AppStartupTest : public testing::AppServicesTest {
protected:
    // Set during construction so that a derived fixture, whose constructor body runs later, can
    // swap the bundle before makeConfiguration reads it.
    AppStartupTest() { bundle = foundation::Bundle::at(::orvio::testing::resourcesDir()); }

    /// The services check the keys of the "local" entry (the Firebase project among them), as the app's own do.
    static void SetUpTestSuite() {
        // GoogleTest calls this once per suite, before the suite's first test, and the derived
        // fixture inherits it. Without a "local" entry the services keep their default settings.
        auto options = serviceOptions();
        if (auto environments = testing::bundleEnvironments()) {
            if (const auto* local = environments->entry("local")) options.settings.values = local->values;
        }
        startServices(std::move(options));
    }

    std::shared_ptr<JEXConfig> makeConfiguration() override {
        // The environment is chosen in storage first, so that the configuration made below finds
        // "local" as its selection.
        configFixture.storage->setEnvironmentId("local");
        JEXConfig::Dependencies d;
        d.localStorage = configFixture.storage;
        d.unitTestHost = false;
        // Passing the server's origin makes the environments' addresses lead to the services in
        // this process.
        d.environments = testing::bundleEnvironments(server_->origin());
        d.bundle = bundle;
        d.userAgent = [] { return std::string("OrvioTV/1.0"); };
        return JEXConfig::make(std::move(d));
    }
    // Needs the configuration to exist already, as it is dereferenced here.
    void completeEnvironment(AppEnvironment& e) override { AppStartup::addVendorServices(e, *config); }
    void TearDown() override {
        // The coordinator is released and pending work settled before the application is reset and
        // the base fixture takes down its own parts, so nothing from the test still runs on them.
        coordinator.reset();
        settle();
        ui::Application::shared().resetForTesting();
        AppServicesTest::TearDown();
    }

    // Creates the coordinator and returns a copy of the steps logged during its construction;
    // steps logged later would not be in it.
    std::vector<std::string> startUp() {
        auto log = std::make_shared<std::vector<std::string>>();
        AppCoordinator::Dependencies d;
        d.window = ui::make<ui::Window>();
        d.config = config;
        d.localStorage = configFixture.storage;
        d.notificationCenter = notificationCenter;
        // Outside the unit-test host the coordinator does not skip the AppStartup steps, which are
        // what these tests look at.
        d.unitTestHost = false;
        // Does nothing in place of the real monitor; the "pathMonitor" step is still logged.
        d.startPathMonitor = [] {};
        d.startupLog = log;
        coordinator = AppCoordinator::make(d);
        return *log;
    }

    // Held by the fixture so that it outlives startUp and the test can inspect it.
    std::shared_ptr<AppCoordinator> coordinator;
};

TEST_F(AppStartupTest, ServicesStartInOrderAndTheTokenIsNeverPrinted) {
    // Capturing has to begin before the start-up, or lines printed during it would be missed.
    foundation::console::Capture console;
    const auto steps = startUp();
    // The first four steps are the coordinator's own; the six from "abTesting" on come from
    // AppStartup::configure.
    EXPECT_EQ(steps, (std::vector<std::string>{"window", "pathMonitor", "observers", "tabBarDelegate", "abTesting",
                                               "tealiumReporter", "snowplowReporter", "firebaseReporter",
                                               "eventListener", "installationToken"}));
    // The token arrives asynchronously, after the last step has been logged, so the test waits for
    // the line.
    ASSERT_TRUE(runUntil([&] {
        for (const auto& line : console.lines())
            if (line == AppStartup::kTokenObtained) return true;
        return false;
    })) << ::testing::PrintToString(console.lines());
    // The token the installation holds now appears in no line.
    std::optional<std::string> token;
    // False accepts the token already held, so the search below looks for the current one and does
    // not cause a refresh.
    firebase::Installations::shared()->authToken(false, [&](const auto& t, const auto&) { token = t; });
    ASSERT_TRUE(runUntil([&] { return token.has_value(); }));
    for (const auto& line : console.lines()) EXPECT_EQ(line.find(*token), std::string::npos) << line;
    EXPECT_NE(coordinator->abTesting(), nullptr);
    EXPECT_NE(coordinator->analyticsEventListener(), nullptr);
    // The start-up cuts the fixed path from the configured address and the endpoints append it
    // again, so the full address must come out unchanged.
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
    // The two SDKs report independently, so the wait ends once both have at least one hit; that
    // also makes the index below valid.
    ASSERT_TRUE(runUntil([&] {
        return !server_->control().hits().hits("oztam").empty() && !server_->control().hits().hits("youbora").empty();
    }));
    EXPECT_NE(server_->control().hits().hits("oztam")[0].body.find(R"("call":"startSession")"), std::string::npos);
}

/// A bundle with everything but the Firebase options; what the start-up prints is kept from the first line.
class AppStartupWithoutFirebaseTest : public AppStartupTest {
protected:
    // Works on a copy, so removing the folder leaves the shared resources intact for other tests.
    AppStartupWithoutFirebaseTest() {
        std::filesystem::copy(::orvio::testing::resourcesDir(), dir.path() / "bundle",
                              std::filesystem::copy_options::recursive);
        std::filesystem::remove_all(dir.path() / "bundle" / "firebase");
        bundle = foundation::Bundle::at(dir.path() / "bundle");
    }
    testing_support::TempDir dir;
    // A member, because the diagnostic is printed while the fixture builds the environment, before
    // the test body could start a capture.
    foundation::console::Capture console;
};

TEST_F(AppStartupWithoutFirebaseTest, WithoutTheFirebaseOptionsFileTheAppStartsWithoutFirebase) {
    const auto steps = startUp();
    // The same order as with Firebase, less "firebaseReporter" and "installationToken".
    EXPECT_EQ(steps, (std::vector<std::string>{"window", "pathMonitor", "observers", "tabBarDelegate", "abTesting",
                                               "tealiumReporter", "snowplowReporter", "eventListener"}));
    ASSERT_FALSE(console.lines().empty());
    // The diagnostic names the file looked for, which for the "local" environment has the suffix
    // "Test".
    EXPECT_NE(console.lines()[0].find("FirebaseOptions-Test.plist"), std::string::npos) << console.lines()[0];
    EXPECT_FALSE(firebase::FirebaseApp::isConfigured());
    EXPECT_NE(coordinator->analyticsEventListener(), nullptr) << "Tealium and Snowplow still run";
    EXPECT_EQ(config->watchliveCollectionID(), "959") << "remote configuration from the bundle's defaults";
}

}  // namespace
}  // namespace orvio
