// The remote configuration under every fault the Firebase stand-in can make on the fetch: the fetched values when
// the answer comes (held then released), else the bundle's defaults, "RemoteConfigFetched" posted once on the main
// queue either way, and the Firebase API key nowhere in a console line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "firebase/FirebaseOptions.h"
#include "foundation/NotificationCenter.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Config/JEXFirebaseRemoteConfig.h"
#include "shared/Testing/ConfigTestSupport.h"
#include "testing/FaultMatrix.h"
#include "testing/TestPaths.h"

namespace orvio {
namespace {

using testing_support::Fault;

// The server knows the test project and its key, so a fetch that fails here does so through the
// injected fault and not through a refused key.
class RemoteConfigFaultsTest : public testing_support::FaultMatrixTest {
protected:
    static void SetUpTestSuite() {
        const auto options = testing::testFirebaseOptions();
        orvio::services::Options serverOptions;
        serverOptions.fixtures = ::orvio::testing::servicesFixturesDir();
        serverOptions.settings.values = {{"firebaseProjectId", options.projectId}, {"firebaseApiKey", options.apiKey}};
        startServices(std::move(serverOptions));
    }

    std::shared_ptr<JEXConfig> localConfig() {
        fixture.storage->setEnvironmentId("local");
        JEXConfig::Dependencies d;
        d.localStorage = fixture.storage;
        d.unitTestHost = false;
        d.bundle = foundation::Bundle::at(::orvio::testing::resourcesDir());
        d.environments = testing::bundleEnvironments(server().origin());
        d.userAgent = [] { return std::string("OrvioTest/1.0"); };
        auto center = this->center;
        d.remoteConfigFactory = [center](const JEXConfig& config) -> std::shared_ptr<JEXRemoteConfigurable> {
            auto made = JEXFirebaseRemoteConfig::make(config, {.notificationCenter = center, .firebase = nullptr});
            EXPECT_TRUE(made.has_value()) << (made ? "" : made.error()->localizedDescription());
            return made ? *made : nullptr;
        };
        return JEXConfig::make(std::move(d));
    }

    testing::ConfigFixture fixture;
    std::shared_ptr<foundation::NotificationCenter> center = foundation::NotificationCenter::make();
};

// Each fault is one row with its own observer and its own configuration, so every row starts again
// from the bundle's defaults and a full fetch delay.
TEST_F(RemoteConfigFaultsTest, FetchFaults) {
    const auto options = testing::testFirebaseOptions();
    // Built from the same options as the server's settings, so the fault rule falls on the project
    // path that the client posts to.
    const std::string fetchPath = "/firebase/v1/projects/" + options.projectId + "/namespaces/";
    for (const Fault fault : testing_support::allFaults()) {
        SCOPED_TRACE(testing_support::faultName(fault));
        // Both are declared outside the start function because they must outlive it: the
        // notification comes after that function has returned, and the configuration is read once
        // the run is over.
        std::shared_ptr<JEXConfig> config;
        std::optional<foundation::NotificationObserver> observer;
        const auto run = runRow<int>(
            fault, testing_support::faultRule(fault, "POST", fetchPath),
            [&](std::function<void(const int&)> done) {
                // The observer is registered before the configuration exists and before the clock
                // moves, so the notification cannot be missed. The 1 passed to `done` is a mere
                // token; what counts is that the call happens.
                observer.emplace(center->addObserver(JEXFirebaseRemoteConfig::kFetchedNotification,
                                                     [done](const foundation::Notification&) { done(1); }));
                config = localConfig();
                ASSERT_NE(config->jexRemoteConfigurable(), nullptr);
                // Crosses the whole delay in one step, which makes the fetch due at once.
                advance(JEXFirebaseRemoteConfig::kFetchDelay);
            },
            [] { return dispatch::isMainThread(); }, 60);
        EXPECT_TRUE(run.onPromisedQueue) << "notified off the main queue";
        run.only();
        // The fixture's remote values when the fetch got its answer; the bundle's defaults otherwise.
        const bool fetched = fault == Fault::heldThenReleased;
        // The switch and the frequency tell the two outcomes apart: true and 30 after an answer,
        // false and 60 without one. The collection id is "959" in both, so it only shows that the
        // value survives.
        EXPECT_EQ(config->nowNextEnabled(), fetched);
        EXPECT_EQ(config->livestreamRailUpdateFrequency(), fetched ? 30 : 60);
        EXPECT_EQ(config->watchliveCollectionID(), "959");
        // The row's captured log is searched for the API key, as failure paths are where a
        // request's details could be printed.
        expectNoSecret({options.apiKey}, "", run.log);
        // Drops this row's observer before the next row registers its own, so a `done` from a
        // finished row is not called again.
        observer.reset();
    }
}

}  // namespace
}  // namespace orvio
