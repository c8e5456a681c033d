// A programme from the stand-in catalogue played end to end: the route opens the player, the signer's token opens
// the stream at the stand-in services, a minute of playback saves watch progress at the user-data service, and
// Menu ends the session.
#include <gmock/gmock.h>

#include <mutex>

#include "device-link/LinkState.h"
#include "shared/Testing/CoordinatorTestSupport.h"
#include "tvOS/Application/JEXKolvoManager.h"
#include "tvOS/Application/JEXLinkAccountManager.h"
#include "tvOS/Screens/Player/JEXPlayerCoordinator.h"
#include "tvOS/Screens/Player/PlayerScreens.h"
#include "tvOS/Testing/LinkedAppServicesTest.h"
#include "ui/Harness.h"

namespace orvio {
namespace {

class PlayerIntegrationTest : public testing::LinkedAppServicesTest {
protected:
    void SetUp() override {
        LinkedAppServicesTest::SetUp();
        harness.emplace();
        table.emplace();
        registerPlayerScreens(JEXScreenCoordinatorTable::shared());
        rootScreen = ui::make<ui::ViewController>();
        harness->setRoot(rootScreen);
        root = std::make_shared<testing::TestRootCoordinator>(rootScreen);
    }
    void TearDown() override {
        root.reset();
        settle();
        table.reset();
        harness.reset();
        LinkedAppServicesTest::TearDown();
    }
    /// Moves the virtual clock a quarter second at a time until `condition` holds. Each step first waits for every
    /// request in flight to the services to be answered (settle), so no step depends on how fast the machine is.
    bool advanceUntil(const std::function<bool()>& condition, double limit = 30) {
        for (double waited = 0; waited <= limit; waited += 0.25) {
            settle();
            if (condition()) return true;
            advance(0.25);
        }
        return condition();
    }
    std::optional<std::uint64_t> savedProgress(const std::string& houseNumber) {
        auto mutex = std::make_shared<std::mutex>();
        auto result = std::make_shared<std::optional<std::optional<std::uint64_t>>>();
        kolvo->listRecentVideoEntries(8, std::nullopt, [mutex, result, houseNumber](const auto& r) {
            std::lock_guard lock(*mutex);
            *result = r.has_value() ? r->progressTime(houseNumber) : std::nullopt;
        });
        EXPECT_TRUE(runUntil([&] {
            std::lock_guard lock(*mutex);
            return result->has_value();
        }));
        std::lock_guard lock(*mutex);
        return result->value_or(std::nullopt);
    }

    std::optional<ui::testing::Harness> harness;
    std::optional<JEXScreenCoordinatorTable::Scope> table;
    std::shared_ptr<ui::ViewController> rootScreen;
    std::shared_ptr<testing::TestRootCoordinator> root;
};

TEST_F(PlayerIntegrationTest, APlayedMinuteIsSavedAsProgress) {
    root->performDeeplinkNavigationRouting(JEXLink("/video/hrbl0103"));
    ASSERT_FALSE(root->childCoordinators().empty());
    auto player = std::dynamic_pointer_cast<JEXPlayerCoordinator>(root->childCoordinators().back());
    ASSERT_TRUE(player);
    auto avPlayer = player->vc()->avPlayer();
    ASSERT_TRUE(advanceUntil([&] {
        auto item = avPlayer->currentItem();
        return item && item->status() == media::PlayerItemStatus::ReadyToPlay && avPlayer->rate() == 1.0F;
    })) << harness->describe();
    EXPECT_THAT(avPlayer->currentItem()->asset()->url().absoluteString(),
                ::testing::HasSubstr("/streams/vod/HRBL0103/"));
    const double start = avPlayer->currentTime().seconds();
    for (int second = 0; second < 61; ++second) advance(1);
    EXPECT_NEAR(avPlayer->currentTime().seconds() - start, 61, 0.5);
    settle();
    EXPECT_EQ(savedProgress("HRBL0103"), 60u);

    std::weak_ptr<JEXPlayerCoordinator> weak = player;
    player.reset();
    harness->press(ui::PressType::menu);
    ASSERT_TRUE(runUntil([&] { return weak.expired(); }));
    EXPECT_TRUE(avPlayer->items().empty());
}

}  // namespace
}  // namespace orvio
