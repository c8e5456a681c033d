// The player coordinator when a stream fails: the alert of a start that fails, the new token for a refused
// stream, and the fallback in quality (its direction set by the quality setting) until nothing is left.
#include <gmock/gmock.h>

#include <memory>
#include <string>

#include "shared/Config/GenericError.h"
#include "tvOS/Screens/Player/PlayerCoordinatorTestSupport.h"

namespace orvio {
namespace {

using JEXPlayerCoordinatorTest = testing::PlayerCoordinatorFixture;

TEST_F(JEXPlayerCoordinatorTest, AStartFailureShowsTheGenericAlertWhoseOKClosesThePlayer) {
    tokenStatus = 403;
    auto player = open("/video/hn1?play=1");
    ASSERT_TRUE(player);
    ASSERT_TRUE(runUntil([&] { return h().presentedAlert() != nullptr; }));
    auto alert = h().presentedAlert();
    EXPECT_EQ(alert->title(), GenericError::title);
    EXPECT_EQ(alert->message(), GenericError::message);
    std::weak_ptr<JEXPlayerCoordinator> weak = player;
    player.reset();
    ASSERT_TRUE(h().tapAction("OK"));
    ASSERT_TRUE(runUntil([&] { return weak.expired(); }));
}

TEST_F(JEXPlayerCoordinatorTest, ARefusedStreamIsRetriedOnceWithANewTokenThenFallsBackInQuality) {
    auto refused = media::StreamScript::onDemand(300);
    refused.outcomeByToken["tok1"] = media::StreamScript::Outcome::failed(-1102, 0.5);
    refused.outcomeByToken["tok2"] = media::StreamScript::Outcome::failed(-1102, 0.5);
    scripts->set("https://cdn.example/vod/HN1/1080.m3u8", refused);
    scripts->set("https://cdn.example/vod/HN1/720.m3u8", media::StreamScript::onDemand(300));
    auto player = open("/video/hn1?play=1");
    ASSERT_TRUE(player);
    ASSERT_TRUE(advanceUntil([&] { return playing(*player); }));
    // tok1 refused → one refresh (tok2, same stream) refused again → the next quality, with no third token.
    EXPECT_EQ(tokenRequests.load(), 2);
    EXPECT_THAT(currentURL(*player), ::testing::HasSubstr("/720.m3u8"));
    EXPECT_THAT(currentURL(*player), ::testing::HasSubstr("hdnea=tok2"));
}

TEST_F(JEXPlayerCoordinatorTest, WhenNoQualityIsLeftTheErrorAlertClosesThePlayer) {
    for (const char* rung : {"1080", "720", "sd"})
        scripts->set(std::string("https://cdn.example/vod/HN1/") + rung + ".m3u8",
                     media::StreamScript::failing(-1008, 0.2));
    auto player = open("/video/hn1?play=1");
    ASSERT_TRUE(player);
    ASSERT_TRUE(advanceUntil([&] { return h().presentedAlert() != nullptr; }));
    EXPECT_EQ(h().presentedAlert()->title(), "Error");
    EXPECT_EQ(h().presentedAlert()->message(), "There was an error loading the video");
    EXPECT_EQ(tokenRequests.load(), 1);
    std::weak_ptr<JEXPlayerCoordinator> weak = player;
    player.reset();
    ASSERT_TRUE(h().tapAction("OK"));
    ASSERT_TRUE(runUntil([&] { return weak.expired(); }));
}

TEST_F(JEXPlayerCoordinatorTest, TheQualitySettingSetsTheDirectionOfTheFallback) {
    // Items start at their highest quality: with the high-quality setting a failure steps one rung down; without it
    // the step goes up, where nothing is left, and the error alert closes the player.
    for (const bool high : {true, false}) {
        SCOPED_TRACE(high);
        configFixture.storage->setPlayVideoHighQuality(high);
        scripts->set("https://cdn.example/vod/HN1/1080.m3u8", media::StreamScript::failing(-1008, 0.2));
        scripts->set("https://cdn.example/vod/HN1/720.m3u8", media::StreamScript::onDemand(300));
        auto player = open("/video/hn1?play=1");
        ASSERT_TRUE(player);
        std::weak_ptr<JEXPlayerCoordinator> weak = player;
        if (high) {
            ASSERT_TRUE(advanceUntil([&] { return playing(*player); }));
            EXPECT_THAT(currentURL(*player), ::testing::HasSubstr("/vod/HN1/720.m3u8?hdnea=tok"));
            player->vc()->removePlayerAndDismiss(false, {});
        } else {
            ASSERT_TRUE(advanceUntil([&] { return h().presentedAlert() != nullptr; }));
            EXPECT_EQ(h().presentedAlert()->title(), "Error");
            ASSERT_TRUE(h().tapAction("OK"));
        }
        player.reset();
        ASSERT_TRUE(advanceUntil([&] { return weak.expired(); }, 5));
    }
}

}  // namespace
}  // namespace orvio
