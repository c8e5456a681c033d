// The user-data interaction layer over the local environment against the stand-in services: progress saved and
// read back with its catalogue video, a show on the watchlist and back off it; the writes under way; and a write
// that goes while every SDK's requests (the analytics', the image cache's, Firebase's) wait at the same host's limit.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "collect/Sender.h"
#include "collect/TealiumRequest.h"
#include "dispatch/Clock.h"
#include "dispatch/Queue.h"
#include "firebase/Analytics.h"
#include "firebase/Crashlytics.h"
#include "firebase/Installations.h"
#include "firebase/RemoteConfig.h"
#include "firebase/RestInstallations.h"
#include "foundation/Error.h"
#include "hostedsearch/Insights.h"
#include "hostedsearch/RestBackend.h"
#include "imagecache/CachingImageManager.h"
#include "net/TLSTrust.h"
#include "oztam/Service.h"
#include "rest-kit/kolvo/Kolvo.h"
#include "rest-kit/orvio/Video/Video.h"
#include "services/FaultRules.h"
#include "services/Server.h"
#include "shared/Testing/AppServicesTest.h"
#include "testing/LocalServices.h"
#include "testing/MainLoopTest.h"
#include "testing/TempDir.h"
#include "tracker/Tracker.h"
#include "tvOS/Application/JEXKolvoManager.h"
#include "youbora/Options.h"
#include "youbora/Plugin.h"

namespace orvio {
namespace {

using Error = JEXKolvoInteractError;

class KolvoManagerIntegrationTest : public testing::AppServicesTest {
protected:
    void SetUp() override {
        AppServicesTest::SetUp();
        manager = JEXKolvoManager::make(config);
        manager->setUser(KolvoUser{"p-robin", "", ""});
    }
    void TearDown() override {
        settle();
        manager.reset();
        AppTest::TearDown();
    }
    template <class T, class Start>
    core::Result<T, Error> run(Start start) {
        auto mutex = std::make_shared<std::mutex>();
        auto result = std::make_shared<std::optional<core::Result<T, Error>>>();
        // Started on the main thread, as a screen would: the layer never blocks its caller.
        start([mutex, result](const core::Result<T, Error>& r) {
            std::lock_guard lock(*mutex);
            *result = r;
        });
        EXPECT_TRUE(runUntil(
            [&] {
                std::lock_guard lock(*mutex);
                return result->has_value();
            },
            std::chrono::seconds(20)));
        std::lock_guard lock(*mutex);
        return result->value_or(core::fail(Error::unknown()));
    }

    std::shared_ptr<JEXKolvoManager> manager;
};

TEST_F(KolvoManagerIntegrationTest, ProgressAndWatchlistRoundTrips) {
    auto saved = run<bool>([this](auto done) { manager->updateVideoProgress("HRBL0103", 1001, 754, false, done); });
    ASSERT_TRUE(saved.has_value()) << saved.error().describe();

    auto recent = run<JEXProgressValuesModel>([this](auto done) { manager->listRecentVideoEntries(8, false, done); });
    ASSERT_TRUE(recent.has_value()) << recent.error().describe();
    EXPECT_EQ(recent->progressTime("HRBL0103"), 754u);
    EXPECT_EQ(recent->progressIsDone("hrbl0103"), false);
    ASSERT_TRUE(recent->aggregationItems.has_value());
    ASSERT_EQ(recent->aggregationItems->size(), 1u);
    EXPECT_EQ(std::dynamic_pointer_cast<const restkit::Video>(recent->aggregationItems->at(0))->fields().houseNumber,
              "HRBL0103");

    auto added = run<bool>([this](auto done) { manager->addWatchlistShow(1001, done); });
    ASSERT_TRUE(added.has_value()) << added.error().describe();
    auto entries = run<JEXKolvoInteractable::Items>([this](auto done) { manager->listWatchlistEntries(done); });
    ASSERT_TRUE(entries.has_value()) << entries.error().describe();
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_EQ(entries->at(0)->title(), "Harbour Lights");

    auto removed = run<bool>([this](auto done) { manager->removeWatchlistShow(1001, done); });
    ASSERT_TRUE(removed.has_value()) << removed.error().describe();
    auto ids = run<std::vector<std::string>>([this](auto done) { manager->listWatchlistShowIds(done); });
    ASSERT_TRUE(ids.has_value());
    EXPECT_TRUE(ids->empty());

    auto cleared = run<bool>([this](auto done) { manager->clearAllVideoProgress(std::nullopt, done); });
    ASSERT_TRUE(cleared.has_value()) << cleared.error().describe();
    auto after = run<JEXProgressValuesModel>([this](auto done) { manager->listRecentVideoEntries(8, false, done); });
    ASSERT_TRUE(after.has_value());
    EXPECT_TRUE(after->progressValues.empty());
    EXPECT_FALSE(after->aggregationItems.has_value());
}

TEST_F(KolvoManagerIntegrationTest, WritesAreUnderWayFromTheCallToTheirCompletion) {
    services::FaultRule hold;
    hold.path = "/kolvo/v2/";
    hold.match = services::PathMatch::prefix;
    hold.method = "*";
    hold.hold = true;
    // The token first, unheld, so that the writes themselves are what the services hold.
    auto warm = run<std::vector<std::string>>([this](auto done) { manager->listWatchlistShowIds(done); });
    ASSERT_TRUE(warm.has_value()) << warm.error().describe();
    const auto id = server_->control().addFault(hold);
    std::atomic<int> answered{0};
    auto count = [&answered](const core::Result<bool, Error>&) { ++answered; };
    manager->updateVideoProgress("HRBL0301", 1001, 300, false, count);
    manager->addWatchlistShow(1001, count);
    manager->removeWatchlistShow(1002, count);
    manager->clearAllVideoProgress(std::nullopt, count);
    EXPECT_EQ(manager->writesUnderWay(),
              (std::vector<std::string>{"the progress of HRBL0301 at 300 s", "the watchlist's show 1001 added",
                                        "the watchlist's show 1002 removed", "the viewing history cleared"}));
    ASSERT_TRUE(server_->control().waitUntilHeld(id, 4));
    // Finishing them gives up after its limit and answers those still under way.
    EXPECT_EQ(manager->finishWrites(std::chrono::milliseconds(50)).size(), 4u);
    // The main loop turns while they are waited for: what runs there (here, the services letting them go) runs.
    dispatch::Queue::main().async([] { server_->control().clearFaults(); });
    EXPECT_EQ(manager->finishWrites(std::chrono::seconds(10)), std::vector<std::string>{});
    EXPECT_EQ(answered.load(), 4);
}

TEST_F(KolvoManagerIntegrationTest, AProgressWriteGoesWhileFiftyAnalyticsPostsWaitAtTheSameHostsLimit) {
    // Each analytics SDK as the app makes it (its default session); the services are one host, as in the app.
    const testing_support::TempDir reports;
    const std::string origin = server_->origin();
    auto at = [origin](const std::string& path) { return *foundation::URL::parse(origin + path); };
    auto plugin = youbora::RecordingPlugin::make(std::make_shared<youbora::Options>(), {at("/sdk"), nullptr});
    auto oztam = oztam::RecordingService::make({"publisher", "1.0", false, false}, {at("/sdk"), nullptr});
    auto crashlytics = firebase::RecordingCrashlytics::make({at("/sdk"), reports / "crash-reports.jsonl"});
    auto analytics = firebase::RecordingAnalytics::make({at("/sdk"), "instance-1"});
    auto insights = hostedsearch::RestBackend::make({.insightsBaseUrl = at("/insights")})
                        ->makeInsights("LOCALSEARCHAPP", "0123456789abcdef0123456789abcdef", std::nullopt);
    auto images = imagecache::CachingImageManager::make({.directory = reports / "ImageCache"});
    firebase::FirebaseOptions firebaseOptions;  // dummy project and key
    firebaseOptions.projectId = "demo-project";
    firebaseOptions.apiKey = "dummy-firebase-key";
    firebaseOptions.appId = "1:1:tv:demo";
    struct Row {
        const char* name;
        const char* path;  // where the SDK sends, held by the services
        std::function<void(int)> post;
        const char* method = "POST";
    };
    const Row rows[] = {
        {"tealium", "/tealium/event",
         [&](int i) {
             json::Object layer{{"tealium_event", "seek " + std::to_string(i)}};
             collect::Sender::make()->send(*collect::tealiumRequest(at("/tealium/event"), layer));
         }},
        // A tracker of its own for each event: each is one POST.
        {"tracker", "/tracker/",
         [&](int i) {
             tracker::Tracker::make(origin + "/tracker", "app", false, "ns")
                 ->trackUnstructuredEvent("seek", std::to_string(i));
         }},
        {"firebase-analytics", "/sdk/firebase-analytics",
         [&](int i) {
             analytics->log("seek", {{"n", std::to_string(i)}});
         }},
        {"crashlytics", "/sdk/crashlytics",
         [&](int i) { crashlytics->record(foundation::Error::make("app.test", i)); }},
        {"youbora", "/sdk/youbora", [&](int i) { plugin->options()->setContentTitle("title " + std::to_string(i)); }},
        {"oztam", "/sdk/oztam", [&](int) { oztam->seekBegin(); }},
        {"search-insights", "/insights/",
         [&](int i) { insights->clickedObjectIDsAfterSearch("click", "shows", {"1001"}, {i + 1}, "query-1"); }},
        // A picture of its own for each load: loads of one address share a download.
        {"image-cache", "/images/",
         [&](int i) {
             images->loadImage(at("/images/64/videos/HRBL01" + std::to_string(i) + "/thumb-16x9.jpg"),
                               [](const auto&...) {});
         },
         "GET"},
        // Installations and remote configurations of their own: each registers or fetches once.
        {"firebase-installations", "/firebase/v1/projects/demo-project/installations",
         [&](int) {
             firebase::RestInstallations::make({at("/firebase"), firebaseOptions})
                 ->authToken(false, [](const auto&...) {});
         }},
        {"firebase-remote-config", "/firebase/v1/projects/demo-project/namespaces/",
         [&](int) {
             firebase::RemoteConfig::make(
                 at("/firebase"), firebaseOptions,
                 {.installations = firebase::Installations::makeUnconfigured(), .client = firebase::ClientInfo{}})
                 ->fetchAndActivate(nullptr);
         }},
    };
    constexpr int kPosts = 50;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        server_->control().clearRequests();
        services::FaultRule hold;
        hold.method = row.method;
        hold.path = row.path;
        hold.match = services::PathMatch::prefix;
        hold.hold = true;
        const auto id = server_->control().addFault(hold);
        for (int i = 0; i < kPosts; ++i) row.post(i);
        // The SDK's session has as many under way at the host as it may; the rest wait behind them. The main loop
        // turns meanwhile: a remote configuration asks its installations there before it sends.
        ASSERT_TRUE(runUntil([&] { return server_->control().waitUntilHeld(id, 4, 0); }, std::chrono::seconds(10)));

        std::atomic<bool> saved{false};
        manager->updateVideoProgress("HRBL0301", 1001, 300, false,
                                     [&saved](const core::Result<bool, Error>& result) { saved = result.has_value(); });
        EXPECT_TRUE(runUntil([&] { return saved.load(); }, std::chrono::seconds(5)))
            << "the progress write waited behind the analytics";
        EXPECT_TRUE(server_->control().requests(row.path).empty());

        server_->control().clearFaults();
        EXPECT_TRUE(
            runUntil([&] { return server_->control().requests(row.path).size() >= kPosts; }, std::chrono::seconds(20)));
        settle();
        EXPECT_EQ(server_->control().requests(row.path).size(), std::size_t(kPosts));
    }
}

}  // namespace
}  // namespace orvio
