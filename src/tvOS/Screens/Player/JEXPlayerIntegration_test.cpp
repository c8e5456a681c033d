// A programme from the stand-in catalogue played end to end: the route opens the player, the signer's token opens
// the stream at the stand-in services, a minute of playback saves watch progress at the user-data service, and
// Menu ends the session. Its captions come from its stream, and the system player's Subtitles menu turns them off.
#include <gmock/gmock.h>

#include <mutex>
#include <ostream>

#include "device-link/LinkState.h"
#include "media/MediaSelection.h"
#include "shared/Testing/CoordinatorTestSupport.h"
#include "tvOS/Application/JEXKolvoManager.h"
#include "tvOS/Application/JEXLinkAccountManager.h"
#include "tvOS/Screens/Player/JEXPlayerCoordinator.h"
#include "tvOS/Screens/Player/PlayerScreens.h"
#include "tvOS/Testing/LinkedAppServicesTest.h"
#include "ui/toolkit/Harness.h"
#include "ui/toolkit/Label.h"
#include "ui/toolkit/Menu.h"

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

    /// Opens a programme as a deep link does and waits until it plays.
    std::shared_ptr<JEXPlayerCoordinator> play(const std::string& path) {
        root->performDeeplinkNavigationRouting(JEXLink(path));
        EXPECT_FALSE(root->childCoordinators().empty());
        if (root->childCoordinators().empty()) return nullptr;
        auto player = std::dynamic_pointer_cast<JEXPlayerCoordinator>(root->childCoordinators().back());
        EXPECT_TRUE(player);
        if (!player) return nullptr;
        auto avPlayer = player->vc()->avPlayer();
        EXPECT_TRUE(advanceUntil([&] {
            auto item = avPlayer->currentItem();
            return item && item->status() == media::PlayerItemStatus::ReadyToPlay && avPlayer->rate() == 1.0F;
        })) << harness->describe();
        return player;
    }
    /// Menu on the player, until its coordinator is gone.
    void leave(std::shared_ptr<JEXPlayerCoordinator>& player) {
        std::weak_ptr<JEXPlayerCoordinator> weak = player;
        player.reset();
        harness->press(ui::PressType::menu);
        ASSERT_TRUE(runUntil([&] { return weak.expired(); }));
    }

    std::optional<ui::testing::Harness> harness;
    std::optional<JEXScreenCoordinatorTable::Scope> table;
    std::shared_ptr<ui::ViewController> rootScreen;
    std::shared_ptr<testing::TestRootCoordinator> root;
};

TEST_F(PlayerIntegrationTest, APlayedMinuteIsSavedAsProgress) {
    auto player = play("/video/hrbl0103");
    ASSERT_TRUE(player);
    auto avPlayer = player->vc()->avPlayer();
    EXPECT_THAT(avPlayer->currentItem()->asset()->url().absoluteString(),
                ::testing::HasSubstr("/streams/vod/HRBL0103/"));
    const double start = avPlayer->currentTime().seconds();
    for (int second = 0; second < 61; ++second) advance(1);
    EXPECT_NEAR(avPlayer->currentTime().seconds() - start, 61, 0.5);
    settle();
    EXPECT_EQ(savedProgress("HRBL0103"), 60u);

    leave(player);
    EXPECT_TRUE(avPlayer->items().empty());
}

// What the viewer sees of captions: the system player's subtitle of the moment, the app's own caption band, and the
// entry ticked in the Subtitles menu.
struct CaptionsSeen {
    std::string subtitle;
    std::string band;
    std::string ticked;
    friend bool operator==(const CaptionsSeen&, const CaptionsSeen&) = default;
    friend std::ostream& operator<<(std::ostream& out, const CaptionsSeen& seen) {
        return out << "{subtitle \"" << seen.subtitle << "\", band \"" << seen.band << "\", ticked \"" << seen.ticked
                   << "\"}";
    }
};

CaptionsSeen captionsSeen(const ui::testing::Harness& harness, const JEXPlayerCoordinator& player) {
    CaptionsSeen seen;
    if (auto label = std::dynamic_pointer_cast<ui::Label>(harness.findByIdentifier("subtitle")))
        seen.subtitle = label->text().value_or("");
    seen.band = player.vc()->captions().legacyClosedCaption()->text().value_or("");
    for (const auto& element : player.vc()->playerVC()->transportBarSystemMenuItems()) {
        auto menu = std::dynamic_pointer_cast<ui::Menu>(element);
        if (!menu || menu->title() != "Subtitles") continue;
        for (const auto& child : menu->children()) {
            auto action = std::dynamic_pointer_cast<ui::Action>(child);
            if (action && action->state() == ui::MenuElementState::on) seen.ticked = action->title();
        }
    }
    return seen;
}

// The stored settings apply to the stream once it has loaded. With captions on, a programme whose stream carries them
// shows them once, as the stream's subtitles (the catalogue also names a caption file for it, which stays unread);
// with audio description on, its described soundtrack plays. Off in the Subtitles menu turns captions off and stores
// that; the next programme starts without captions, and English in its menu turns them on again.
TEST_F(PlayerIntegrationTest, StoredSettingsPickTheStreamsTracksAndTheSubtitlesMenuTurnsCaptionsOffForGood) {
    configFixture.storage->setClosedCaptions(true);
    configFixture.storage->setAudioDescriptionTrack(true);
    auto player = play("/video/hrbl0103");
    ASSERT_TRUE(player);
    auto avPlayer = player->vc()->avPlayer();
    settle();
    auto item = avPlayer->currentItem();
    const auto soundtrack = item->currentMediaSelection().selectedOption(
        item->asset()->mediaSelectionGroup(media::kMediaCharacteristicAudible));
    ASSERT_TRUE(soundtrack);
    EXPECT_TRUE(soundtrack->hasMediaCharacteristic(media::kMediaCharacteristicDescribesVideo))
        << soundtrack->displayName();
    // Back to the start, to the first cue (1 s to 4 s).
    avPlayer->seek(media::Time::zero());
    ASSERT_TRUE(advanceUntil([&] { return avPlayer->currentTime().seconds() >= 1.5; }));
    EXPECT_EQ(captionsSeen(*harness, *player), (CaptionsSeen{"The tide is turning.", "", "English"}));
    EXPECT_FALSE(player->vc()->captions().legacyCaptionService());

    ASSERT_TRUE(player->vc()->playerVC()->performMenuAction({"Subtitles", "Off"}));
    settle();
    EXPECT_FALSE(configFixture.storage->closedCaptions());
    EXPECT_EQ(captionsSeen(*harness, *player), (CaptionsSeen{"", "", "Off"}));
    // Nothing brings them back: not the app's re-application of the setting, not the next cue.
    ASSERT_TRUE(advanceUntil([&] { return avPlayer->currentTime().seconds() >= 7; }));
    EXPECT_EQ(captionsSeen(*harness, *player), (CaptionsSeen{"", "", "Off"}));
    EXPECT_FALSE(player->vc()->captions().legacyCaptionService());
    leave(player);

    player = play("/video/hrbl0101");
    ASSERT_TRUE(player);
    settle();
    EXPECT_EQ(captionsSeen(*harness, *player), (CaptionsSeen{"", "", "Off"}));
    EXPECT_FALSE(player->vc()->captions().legacyCaptionService());
    EXPECT_FALSE(configFixture.storage->closedCaptions());

    ASSERT_TRUE(player->vc()->playerVC()->performMenuAction({"Subtitles", "English"}));
    settle();
    EXPECT_TRUE(configFixture.storage->closedCaptions());
    EXPECT_EQ(captionsSeen(*harness, *player).ticked, "English");
    EXPECT_FALSE(player->vc()->captions().legacyCaptionService());
    leave(player);
}

}  // namespace
}  // namespace orvio
