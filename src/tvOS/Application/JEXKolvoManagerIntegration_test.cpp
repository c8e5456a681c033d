// The user-data interaction layer over the local environment against the stand-in services: progress saved and
// read back with its catalogue video, a show on the watchlist and back off it.
#include <gtest/gtest.h>

#include <mutex>

#include "dispatch/Clock.h"
#include "net/TLSTrust.h"
#include "rest-kit/kolvo/Kolvo.h"
#include "rest-kit/orvio/Video/Video.h"
#include "services/Server.h"
#include "shared/Testing/AppServicesTest.h"
#include "testing/LocalServices.h"
#include "testing/MainLoopTest.h"
#include "tvOS/Application/JEXKolvoManager.h"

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

}  // namespace
}  // namespace orvio
