// The Home tab against the stand-in services in this process: the home page from the catalogue fixtures becomes
// the screen's sections, with the live rail's channels handed to the now/next poller; the rails the remote
// configuration blocks, on a first launch and on the next one.
#include <gtest/gtest.h>

#include <algorithm>

#include "shared/Config/JEXFirebaseRemoteConfig.h"
#include "shared/Testing/AppServicesTest.h"
#include "testing/TempDir.h"
#include "tvOS/Components/Testing/ScriptedKolvo.h"
#include "tvOS/Components/Testing/ScriptedRecommendations.h"
#include "tvOS/Screens/Home/JEXHomeCoordinator.h"
#include "tvOS/Testing/AppManagersTest.h"
#include "ui/terminal/ViewerLines.h"
#include "ui/toolkit/Harness.h"

namespace orvio {
namespace {

class HomeIntegrationTest : public testing::WithAppManagers<testing::AppServicesTest> {};

TEST_F(HomeIntegrationTest, TheHomePageFromTheServicesBecomesTheScreensRails) {
    ui::testing::Harness harness;
    auto updater = NowNextUpdater::make();
    JEXHomeCoordinator::Dependencies d;
    d.kolvo = std::make_shared<testing::ScriptedKolvo>();
    d.recommendations = std::make_shared<testing::ScriptedRecommendations>();  // fails: no rail
    d.nowNextUpdater = updater;
    d.notificationCenter = notificationCenter;
    auto coordinator = JEXHomeCoordinator::make(JEXScreenType(JEXScreenType::Home{}), std::move(d));
    harness.setRoot(coordinator->rootViewController());
    coordinator->start();
    ASSERT_TRUE(
        runUntil([&] { return coordinator->homeViewController()->homeViewModel() != JEXHomeViewModel::empty(); }));
    settle();

    const auto model = coordinator->homeViewController()->homeViewModel();
    std::vector<std::string> titles;
    for (const auto& s : model->sections()) {
        if (const auto* c = s.asMixedCollection()) titles.push_back(c->title);
    }
    ASSERT_TRUE(model->sections().front().isHeader());
    EXPECT_FALSE(model->sections().front().as<aggsection::Header>()->model.items().empty());
    ASSERT_GE(titles.size(), 3u);
    EXPECT_EQ(titles[0], "Watch Live");
    EXPECT_EQ(titles[1], "New Episodes");
    // All live streams were asked for: the live rail holds them, and the poller follows their channels.
    EXPECT_FALSE(updater->houseNumbers().empty());
    ASSERT_TRUE(runUntil([&] { return updater->nowNextData(updater->houseNumbers().front()).has_value(); }));
    settle();
}

/// The remote configuration over the services' Firebase stand-in, its activated values kept in a folder of the
/// test's: the services' configuration blocks collection 990, "Hidden Rail", the home page's last.
class HomeRemoteConfigTest : public testing::WithAppManagers<testing::AppServicesTest> {
protected:
    static void SetUpTestSuite() {
        const auto options = testing::testFirebaseOptions();
        auto serverOptions = serviceOptions();
        serverOptions.settings.values = {{"firebaseProjectId", options.projectId}, {"firebaseApiKey", options.apiKey}};
        startServices(std::move(serverOptions));
    }
    std::shared_ptr<JEXConfig> makeConfiguration() override { return launchConfiguration(nullptr); }
    /// A configuration as a launch of the app makes it: the remote configuration on its first read, posting on
    /// `center` (null: the default centre), over the values kept in the test's folder.
    std::shared_ptr<JEXConfig> launchConfiguration(std::shared_ptr<foundation::NotificationCenter> center) {
        configFixture.storage->setEnvironmentId("local");
        JEXConfig::Dependencies d;
        d.localStorage = configFixture.storage;
        d.unitTestHost = false;
        d.bundle = foundation::Bundle::at(::orvio::testing::resourcesDir());
        d.environments = testing::bundleEnvironments(server_->origin());
        d.userAgent = [] { return std::string("OrvioTV/1.0"); };
        d.remoteConfigStore = foundation::KeyValueStore::open(kept.path(), "RemoteConfig");
        d.remoteConfigFactory = [center](const JEXConfig& config) -> std::shared_ptr<JEXRemoteConfigurable> {
            auto made = JEXFirebaseRemoteConfig::make(config, {.notificationCenter = center, .firebase = nullptr});
            EXPECT_TRUE(made.has_value()) << (made ? "" : made.error()->localizedDescription());
            return made ? *made : nullptr;
        };
        return JEXConfig::make(std::move(d));
    }
    std::size_t fetches() const { return server_->control().requests("/firebase/v1/projects/").size(); }

    /// The home screen of an adult with nothing watched, shown in the harness, its first model loaded.
    void showHome() {
        JEXHomeCoordinator::Dependencies d;
        d.kolvo = std::make_shared<testing::ScriptedKolvo>();
        d.recommendations = std::make_shared<testing::ScriptedRecommendations>();
        d.nowNextUpdater = NowNextUpdater::make();
        d.notificationCenter = notificationCenter;
        coordinator = JEXHomeCoordinator::make(JEXScreenType(JEXScreenType::Home{}), std::move(d));
        harness.emplace();
        harness->setRoot(coordinator->rootViewController());
        coordinator->start();
        ASSERT_TRUE(
            runUntil([&] { return coordinator->homeViewController()->homeViewModel() != JEXHomeViewModel::empty(); }));
        settle();
        harness->settle();
    }
    std::vector<std::string> railTitles() const {
        std::vector<std::string> titles;
        for (const auto& s : coordinator->homeViewController()->homeViewModel()->sections()) {
            if (const auto* c = s.asMixedCollection()) titles.push_back(c->title);
        }
        return titles;
    }
    bool showsRail(const std::string& title) const {
        const auto titles = railTitles();
        return std::find(titles.begin(), titles.end(), title) != titles.end();
    }
    std::string terminalWords() const {
        std::string read;
        for (const auto& line : ui::describeForViewer(*harness->window())) read += line.text + "\n";
        return read;
    }
    void TearDown() override {
        coordinator.reset();
        harness.reset();
        WithAppManagers::TearDown();
    }

    testing_support::TempDir kept;
    std::optional<ui::testing::Harness> harness;
    std::shared_ptr<JEXHomeCoordinator> coordinator;
};

TEST_F(HomeRemoteConfigTest, AHomeBuiltOnTheDefaultsLosesTheBlockedRailWhenTheFetchEnds) {
    // The first launch: the profile picked before the fetch, two seconds after the remote configuration is made.
    showHome();
    ASSERT_EQ(fetches(), 0u);
    ASSERT_TRUE(showsRail("Hidden Rail"));
    ASSERT_NE(terminalWords().find("Hidden Rail"), std::string::npos);
    const auto railsBefore = railTitles().size();

    advance(JEXFirebaseRemoteConfig::kFetchDelay);
    ASSERT_TRUE(runUntil([&] { return !showsRail("Hidden Rail"); }, std::chrono::seconds(20))) << terminalWords();
    settle();
    harness->settle();
    EXPECT_EQ(fetches(), 1u);
    EXPECT_EQ(railTitles().size(), railsBefore - 1);
    EXPECT_EQ(terminalWords().find("Hidden Rail"), std::string::npos) << terminalWords();
    EXPECT_NE(terminalWords().find("Watch Live"), std::string::npos) << terminalWords();
}

TEST_F(HomeRemoteConfigTest, AQuickPickOnTheNextLaunchShowsNoBlockedRail) {
    // A launch that fetched and quit.
    {
        auto center = foundation::NotificationCenter::make();
        int posted = 0;
        auto observer = center->addObserver(JEXFirebaseRemoteConfig::kFetchedNotification,
                                            [&](const foundation::Notification&) { ++posted; });
        auto earlier = launchConfiguration(center);
        EXPECT_EQ(earlier->blockedCollections(), std::vector<std::string>{});  // the bundle's defaults
        advance(JEXFirebaseRemoteConfig::kFetchDelay);
        ASSERT_TRUE(runUntil([&] { return posted == 1; }, std::chrono::seconds(20)));
        ASSERT_EQ(earlier->blockedCollections(), std::vector<std::string>{"990"});
    }
    // This launch: the profile picked at once, before its own fetch.
    showHome();
    EXPECT_EQ(fetches(), 1u);
    EXPECT_FALSE(showsRail("Hidden Rail"));
    EXPECT_TRUE(showsRail("Watch Live"));
    EXPECT_EQ(terminalWords().find("Hidden Rail"), std::string::npos) << terminalWords();
}

}  // namespace
}  // namespace orvio
