// The environment is installed whole and given back whole, a seam it lacks is refused when read; the app test
// fixture's fake session is strict.
#include "shared/Environment/AppEnvironment.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "analytics/Core/ABTesting/ExperimentsRegistar.h"
#include "analytics/Core/Context/AnalyticsLastContextHolder.h"
#include "collect/Endpoints.h"
#include "collect/Sender.h"
#include "firebase/Analytics.h"
#include "firebase/Crashlytics.h"
#include "firebase/FakeAnalytics.h"
#include "firebase/FakeCrashlytics.h"
#include "firebase/FirebaseApp.h"
#include "firebase/Installations.h"
#include "foundation/Bundle.h"
#include "foundation/KeyValueStore.h"
#include "foundation/NotificationCenter.h"
#include "foundation/ProcessInfo.h"
#include "foundation/TimeZone.h"
#include "hostedsearch/Backend.h"
#include "imagecache/FakeImageManager.h"
#include "media/AudioSession.h"
#include "net/Session.h"
#include "net/UserAgent.h"
#include "oztam/Service.h"
#include "reachability/FakePathMonitor.h"
#include "shared/Config/ActiveSubprofile.h"
#include "shared/Config/GigyaUserContextProvider.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Core/JEXReachability.h"
#include "shared/Storage/JEXLocalStorage.h"
#include "shared/Subprofiles/SubprofilesManager.h"
#include "shared/Subprofiles/SubprofilesTestSupport.h"
#include "shared/Testing/AppTest.h"
#include "testing/TestPaths.h"
#include "tracker/Tracker.h"
#include "youbora/Plugin.h"

namespace orvio {
namespace {

using AppEnvironmentTest = testing::AppTest;

// Installs a changed copy of the fixture's environment inside a block, reads it through the
// accessors, then checks after the block that the fixture's values are back.
TEST_F(AppEnvironmentTest, EveryAccessorReadsTheInstalledEnvironmentUntilItsHandleGoes) {
    const AppEnvironment outer = AppEnvironment::current();
    // The fixture's own members must be what is installed, otherwise the later comparisons with
    // outer would prove nothing about the fixture.
    EXPECT_EQ(outer.session, fake);
    EXPECT_EQ(outer.configuration, config);
    EXPECT_EQ(outer.imageManager, imageManager);

    // Starting from a copy keeps the seams this test does not replace, such as the account, equal
    // to the outer ones. install() would refuse an environment built from scratch without the
    // required seams.
    AppEnvironment inner = outer;
    inner.session = net::FakeSession::make();
    inner.standardStore = foundation::KeyValueStore::inMemory();
    inner.groupStore = foundation::KeyValueStore::inMemory();
    inner.notificationCenter = foundation::NotificationCenter::make();
    inner.analyticsHolder = std::make_shared<analytics::AnalyticsLastContextHolder>();
    // Built after the two stores are replaced, so that it wraps the inner ones; placed earlier it
    // would still hold the outer stores.
    inner.localStorage = JEXLocalStorage::make(inner.standardStore, inner.groupStore);
    inner.configuration = configFixture.make({.unitTestHost = true, .withRemote = false});
    inner.tokens = restkit::Kolvo::makeTokenStore();
    inner.collectSender = collect::FakeSender::make();
    inner.searchBackend = hostedsearch::FakeHostedSearch::make();
    inner.imageManager = imagecache::FakeImageManager::make();
    // The emitter's callback holds this vector by reference. It is declared outside the block so
    // that it can still be checked once the outer emitter is back.
    std::vector<std::string> emitted;
    inner.emitter = analytics::AnalyticsEmitter(
        [&emitted](std::string_view name, const analytics::ContextDict&) { emitted.emplace_back(name); });
    // Written while the outer token store is installed, so the token lands there. It has to be
    // hidden inside the block and found again after it.
    restkit::Kolvo::shared().setAuth(restkit::Auth{"at-outer", now().addingTimeInterval(60), "rt", "Bearer"});
    {
        // The handle needs a name: an unnamed one would be destroyed at the end of the statement
        // and undo the installation before the first check.
        const auto installed = AppEnvironment::install(inner);
        EXPECT_EQ(net::Session::shared(), inner.session);
        EXPECT_EQ(foundation::KeyValueStore::standard(), inner.standardStore);
        EXPECT_EQ(foundation::KeyValueStore::suite(JEXLocalStorage::kApplicationGroupId), inner.groupStore);
        EXPECT_EQ(foundation::NotificationCenter::defaultCenter(), inner.notificationCenter);
        EXPECT_EQ(analytics::AnalyticsLastContextHolder::sharedInstance(), inner.analyticsHolder);
        EXPECT_EQ(JEXLocalStorage::shared(), inner.localStorage);
        EXPECT_EQ(JEXConfig::shared(), inner.configuration);
        EXPECT_EQ(restkit::Kolvo::tokenStore(), inner.tokens);
        // The client is the same object as before; only the store behind it has changed, so the
        // token set above is out of its sight.
        EXPECT_FALSE(restkit::Kolvo::shared().auth()) << "the inner token store is empty";
        EXPECT_EQ(collect::Sender::shared(), inner.collectSender);
        EXPECT_EQ(hostedsearch::Backend::shared(), inner.searchBackend);
        EXPECT_EQ(imagecache::ImageManager::shared(), inner.imageManager);
        // The emitter has no slot, so this goes through the installed value itself.
        AppEnvironment::currentEmitter().emit("Inner.Event", {});
        EXPECT_EQ(emitted, std::vector<std::string>{"Inner.Event"});
    }
    // A copy of the restored value, so the comparisons below look at its fields. The Kolvo read
    // after them goes through the token slot instead.
    const AppEnvironment back = AppEnvironment::current();
    EXPECT_EQ(back.session, outer.session);
    EXPECT_EQ(back.standardStore, outer.standardStore);
    EXPECT_EQ(back.groupStore, outer.groupStore);
    EXPECT_EQ(back.notificationCenter, outer.notificationCenter);
    EXPECT_EQ(back.analyticsHolder, outer.analyticsHolder);
    EXPECT_EQ(back.localStorage, outer.localStorage);
    EXPECT_EQ(back.configuration, outer.configuration);
    EXPECT_EQ(back.tokens, outer.tokens);
    EXPECT_EQ(back.collectSender, outer.collectSender);
    EXPECT_EQ(back.searchBackend, outer.searchBackend);
    EXPECT_EQ(back.imageManager, outer.imageManager);
    // The account was not replaced in inner; it must come through the round trip unchanged as
    // well.
    EXPECT_EQ(back.account, outer.account);
    EXPECT_EQ(restkit::Kolvo::shared().auth()->accessToken, "at-outer");
    AppEnvironment::currentEmitter().emit("Outer.Event", {});
    // The count stays at the one inner event: had the inner emitter still been installed,
    // "Outer.Event" would have made it two.
    EXPECT_EQ(emitted.size(), 1u) << "the outer emitter is the bus again";
}

// The same round trip for the remaining seams, this time with the accessors themselves read again
// after the block, so the undo of each slot is checked directly.
TEST_F(AppEnvironmentTest, ThePlatformVendorAndProfileSeamsAreInstalledAndGivenBackToo) {
    const AppEnvironment outer = AppEnvironment::current();
    // These three are taken from the accessors before the installation, to be compared with the
    // same accessors afterwards.
    const auto outerZone = foundation::TimeZone::current();
    const auto outerAgent = net::UserAgent::current();
    const auto outerCollect = collect::Endpoints::current().collect.absoluteString();

    AppEnvironment inner = outer;
    inner.processInfo = foundation::ProcessInfo::make();
    inner.bundle = foundation::Bundle::at(::orvio::testing::resourcesDir());
    inner.timeZone = foundation::TimeZone::fixed(3600);
    inner.audioSession = media::AudioSession::make();
    inner.userAgent = "Inner/7";
    // Only the hosts are given; the collect address read back below has "/event" added to its
    // host.
    inner.collectEndpoints = collect::Endpoints::fromHosts("https://collect.inner.example", "https://ga.inner.example");
    firebase::FirebaseOptions options;
    options.apiKey = "inner-key";
    options.projectId = "inner-project";
    options.appId = "inner-app";
    inner.firebaseOptions = options;
    inner.installations = firebase::Installations::makeUnconfigured();
    inner.crashlytics = std::make_shared<firebase::FakeCrashlytics>();
    inner.firebaseAnalytics = std::make_shared<firebase::FakeAnalytics>();
    inner.trackerUserId = [] { return std::optional<std::string>("inner-user"); };
    // One field feeds two SDKs, so the block checks the default configuration of both.
    inner.sdkRecordingUrl = foundation::URL::parse("https://127.0.0.1:9/recordings");
    inner.experiments = analytics::ExperimentsRegistar::make();
    inner.reachability = JEXReachability::make(reachability::FakePathMonitor::make());
    // Made from the fixture's account, configuration, notification centre and emitter, but a
    // separate manager: a profile made active in it does not touch the outer one.
    inner.subprofiles = SubprofilesManager::make(account, config, {}, notificationCenter, emitter);
    int resets = 0;
    // Captures the counter by reference, so the counter is declared outside the block and outlives
    // the installation.
    inner.userDataUserReset = [&resets] { ++resets; };
    {
        const auto installed = AppEnvironment::install(inner);
        EXPECT_EQ(foundation::ProcessInfo::processInfo(), inner.processInfo);
        EXPECT_EQ(foundation::Bundle::main(), inner.bundle);
        EXPECT_EQ(foundation::TimeZone::current(), *inner.timeZone);
        EXPECT_EQ(media::AudioSession::shared(), inner.audioSession);
        EXPECT_EQ(net::UserAgent::current(), "Inner/7");
        EXPECT_EQ(collect::Endpoints::current().collect.absoluteString(), "https://collect.inner.example/event");
        EXPECT_EQ(firebase::FirebaseApp::options(), options);
        EXPECT_EQ(firebase::Installations::shared(), inner.installations);
        EXPECT_EQ(firebase::Crashlytics::shared(), inner.crashlytics);
        EXPECT_EQ(firebase::Analytics::shared(), inner.firebaseAnalytics);
        EXPECT_EQ(tracker::Tracker::userUUID(), "inner-user");
        EXPECT_EQ(oztam::RecordingService::defaultConfiguration().sdkRecordingUrl, inner.sdkRecordingUrl);
        EXPECT_EQ(youbora::RecordingPlugin::defaultConfiguration().sdkRecordingUrl, inner.sdkRecordingUrl);
        EXPECT_EQ(analytics::ExperimentsRegistar::shared(), inner.experiments);
        EXPECT_EQ(JEXReachability::shared(), inner.reachability);
        EXPECT_EQ(SubprofilesManager::shared(), inner.subprofiles);
        // Goes to the inner manager, which activeSubprofileUid() finds through
        // SubprofilesManager::shared(). The change also has to reach the hook in the installed
        // environment, taking the counter from 0 to 1.
        inner.subprofiles->setActiveSubprofile(testing::profile("p-kim", "Kim"));
        EXPECT_EQ(activeSubprofileUid(), "p-kim") << "the installed manager's active profile";
        // The count is read only after this, so the test does not depend on the reset running
        // inside setActiveSubprofile().
        settle();
        EXPECT_EQ(resets, 1) << "the manager reset the user-data user after the change";
    }
    EXPECT_EQ(foundation::ProcessInfo::processInfo(), outer.processInfo);
    EXPECT_EQ(foundation::Bundle::main(), outer.bundle);
    EXPECT_EQ(foundation::TimeZone::current(), outerZone);
    EXPECT_EQ(media::AudioSession::shared(), outer.audioSession);
    EXPECT_EQ(net::UserAgent::current(), outerAgent);
    EXPECT_EQ(collect::Endpoints::current().collect.absoluteString(), outerCollect);
    // The outer environment has no Firebase options, so the undo went through the reset branch of
    // setFirebaseOptions().
    EXPECT_FALSE(firebase::FirebaseApp::isConfigured());
    EXPECT_EQ(firebase::Installations::shared(), outer.installations);
    EXPECT_EQ(firebase::Crashlytics::shared(), outer.crashlytics);
    EXPECT_EQ(firebase::Analytics::shared(), outer.firebaseAnalytics);
    EXPECT_EQ(tracker::Tracker::userUUID(), std::nullopt);
    EXPECT_EQ(oztam::RecordingService::defaultConfiguration().sdkRecordingUrl, std::nullopt);
    EXPECT_EQ(youbora::RecordingPlugin::defaultConfiguration().sdkRecordingUrl, std::nullopt);
    EXPECT_EQ(analytics::ExperimentsRegistar::shared(), outer.experiments);
    EXPECT_EQ(JEXReachability::shared(), outer.reachability);
    EXPECT_EQ(SubprofilesManager::shared(), outer.subprofiles);
    // The profile "p-kim" was active in the inner manager alone; the outer manager, which answers
    // again, has none.
    EXPECT_EQ(activeSubprofileUid(), std::nullopt);
    // Runs against the outer environment, whose hook is empty: the call must do nothing rather
    // than throw, and the inner hook must not be reached.
    resetUserDataUser();
    EXPECT_EQ(resets, 1) << "the outer environment has no user-data user reset";
}

// The seams of this layer are written without a check, so install() accepts the two nulls and the
// refusal comes from the accessor. A null clock or session would already be refused by install().
TEST_F(AppEnvironmentTest, ASeamOfThisLayerThatTheEnvironmentLacksIsRefusedWhenRead) {
    AppEnvironment inner = AppEnvironment::current();
    inner.configuration = nullptr;
    inner.reachability = nullptr;
    const auto installed = AppEnvironment::install(inner);
    EXPECT_THROW(JEXConfig::shared(), std::logic_error);
    EXPECT_THROW(JEXReachability::shared(), std::logic_error);
    EXPECT_EQ(JEXLocalStorage::shared(), inner.localStorage) << "the others are read as ever";
}

// A plain TEST, because the fixture would install an environment. It also depends on fixture tests
// that ran earlier in the process having given theirs back.
TEST(AppEnvironmentNoneTest, WithoutAnInstalledEnvironmentTheAccessorsAreRefused) {
    EXPECT_THROW(JEXConfig::shared(), std::logic_error);
    EXPECT_THROW(SubprofilesManager::shared(), std::logic_error);
    // This one is refused by installed() itself, which finds a null pointer.
    EXPECT_THROW(AppEnvironment::currentEmitter(), std::logic_error);
}

// Shows that the fixture's fake session reports an unexpected request as a test failure instead of
// letting it pass silently.
TEST_F(AppEnvironmentTest, ARequestNoRouteAnswersFailsTheTest) {
    auto task = net::Session::shared()->dataTask(foundation::URLRequest(*foundation::URL::parse("https://x.example/a")),
                                                 [](const auto&, const auto&, const auto&) {});
    // Expects exactly one non-fatal failure containing the text, from whichever thread reports it.
    // settle() belongs inside the statement: a failure reported after the macro has finished would
    // count against this test.
    EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(
        {
            task->resume();
            settle();
        },
        "a request no route answers: GET https://x.example/a");
}

}  // namespace
}  // namespace orvio
