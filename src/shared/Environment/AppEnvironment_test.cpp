// The environment is installed whole and given back whole; the app test fixture's fake session is strict.
#include "shared/Environment/AppEnvironment.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "analytics/Core/Context/AnalyticsLastContextHolder.h"
#include "collect/Sender.h"
#include "foundation/KeyValueStore.h"
#include "foundation/NotificationCenter.h"
#include "hostedsearch/Backend.h"
#include "imagecache/FakeImageManager.h"
#include "net/Session.h"
#include "shared/Config/GigyaUserContextProvider.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Storage/JEXLocalStorage.h"
#include "shared/Testing/AppTest.h"

namespace orvio {
namespace {

using AppEnvironmentTest = testing::AppTest;

TEST_F(AppEnvironmentTest, EveryAccessorReadsTheInstalledEnvironmentUntilItsHandleGoes) {
    const AppEnvironment outer = AppEnvironment::current();
    EXPECT_EQ(outer.session, fake);
    EXPECT_EQ(outer.configuration, config);
    EXPECT_EQ(outer.imageManager, imageManager);

    AppEnvironment inner = outer;
    inner.session = net::FakeSession::make();
    inner.standardStore = foundation::KeyValueStore::inMemory();
    inner.groupStore = foundation::KeyValueStore::inMemory();
    inner.notificationCenter = foundation::NotificationCenter::make();
    inner.analyticsHolder = std::make_shared<analytics::AnalyticsLastContextHolder>();
    inner.localStorage = JEXLocalStorage::make(inner.standardStore, inner.groupStore);
    inner.configuration = configFixture.make({.unitTestHost = true, .withRemote = false});
    inner.tokens = restkit::Kolvo::makeTokenStore();
    inner.collectSender = collect::FakeSender::make();
    inner.searchBackend = hostedsearch::FakeHostedSearch::make();
    inner.imageManager = imagecache::FakeImageManager::make();
    std::vector<std::string> emitted;
    inner.emitter = analytics::AnalyticsEmitter(
        [&emitted](std::string_view name, const analytics::ContextDict&) { emitted.emplace_back(name); });
    restkit::Kolvo::shared().setAuth(restkit::Auth{"at-outer", now().addingTimeInterval(60), "rt", "Bearer"});
    {
        const auto installed = AppEnvironment::install(inner);
        EXPECT_EQ(net::Session::shared(), inner.session);
        EXPECT_EQ(foundation::KeyValueStore::standard(), inner.standardStore);
        EXPECT_EQ(foundation::KeyValueStore::suite(JEXLocalStorage::kApplicationGroupId), inner.groupStore);
        EXPECT_EQ(foundation::NotificationCenter::defaultCenter(), inner.notificationCenter);
        EXPECT_EQ(analytics::AnalyticsLastContextHolder::sharedInstance(), inner.analyticsHolder);
        EXPECT_EQ(JEXLocalStorage::shared(), inner.localStorage);
        EXPECT_EQ(JEXConfig::shared(), inner.configuration);
        EXPECT_EQ(restkit::Kolvo::tokenStore(), inner.tokens);
        EXPECT_FALSE(restkit::Kolvo::shared().auth()) << "the inner token store is empty";
        EXPECT_EQ(collect::Sender::shared(), inner.collectSender);
        EXPECT_EQ(hostedsearch::Backend::shared(), inner.searchBackend);
        EXPECT_EQ(imagecache::ImageManager::shared(), inner.imageManager);
        AppEnvironment::currentEmitter().emit("Inner.Event", {});
        EXPECT_EQ(emitted, std::vector<std::string>{"Inner.Event"});
    }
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
    EXPECT_EQ(back.account, outer.account);
    EXPECT_EQ(restkit::Kolvo::shared().auth()->accessToken, "at-outer");
    AppEnvironment::currentEmitter().emit("Outer.Event", {});
    EXPECT_EQ(emitted.size(), 1u) << "the outer emitter is the bus again";
}

TEST_F(AppEnvironmentTest, ARequestNoRouteAnswersFailsTheTest) {
    auto task = net::Session::shared()->dataTask(foundation::URLRequest(*foundation::URL::parse("https://x.example/a")),
                                                 [](const auto&, const auto&, const auto&) {});
    EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(
        {
            task->resume();
            settle();
        },
        "a request no route answers: GET https://x.example/a");
}

}  // namespace
}  // namespace orvio
