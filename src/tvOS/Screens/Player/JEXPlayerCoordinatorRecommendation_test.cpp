// The player coordinator's recommendation of a related show at a programme's end: accepted, closed, refused or
// never offered.
#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "analytics/Core/Context/ContextValue.h"
#include "tvOS/Screens/Player/InPlayerRecommendation/JEXInPlayerRecommendationViewController.h"
#include "tvOS/Screens/Player/PlayerCoordinatorTestSupport.h"

namespace orvio {
namespace {

constexpr const char* kCoordinatorTestFinale = R"({"_entity":"video","_links":{
  "deeplink":{"href":"/show/harbour-lights/video/HN7"},"show":{"id":7,"href":"/show/harbour-lights"}},
  "houseNumber":"HN7","duration":20,"doneCuePoint":15,"channel":"ch1","_embedded":{"playlist":[
  {"type":"program","streams":{"hls":{"720":"https://cdn.example/vod/HN7/720.m3u8"}}}]}})";
constexpr const char* kCoordinatorTestRelated = R"({"items":[{"_entity":"show","id":9,"_links":{}}]})";
constexpr const char* kCoordinatorTestRecommended = R"({"_entity":"show","id":9,"title":"Tide Pools",
  "displayTitle":"Tide Pools","description":"Rock pools at low tide.","episodeCount":6,
  "_links":{"deeplink":{"href":"/show/tide-pools"}}})";

class JEXPlayerRecommendationTest : public testing::PlayerCoordinatorFixture {
protected:
    std::shared_ptr<JEXConfig> makeConfiguration() override {
        return remoteConfiguration({{"emitUnstructuredEventEnabled", "true"}});
    }
    void SetUp() override {
        PlayerCoordinatorFixture::SetUp();
        addRow(JEXScreenType::Tag::show, "show");
        routeVideo("/v2/video/hn7", kCoordinatorTestFinale);
        fake->route(
            [](const foundation::URLRequest& r) {
                return r.url().absoluteString().find("/v2/related/show/harbour-lights") != std::string::npos;
            },
            [this](const foundation::URLRequest&) { return Answer::json(200, relatedBody); });
        routeVideo("/v2/show/9", kCoordinatorTestRecommended);
        scripts->set("https://cdn.example/vod/HN7/720.m3u8", media::StreamScript::onDemand(20));
        eventObserver = notificationCenter->addObserver("App.unstructured", [this](const foundation::Notification& n) {
            const auto* context = std::any_cast<analytics::ContextDict>(&n.userInfo);
            std::string entry = "App.unstructured";
            for (const auto& [key, value] : context ? *context : analytics::ContextDict{}) {
                if ((key == "label" || key.rfind("ue_", 0) == 0) && value.asText())
                    entry += " " + key + "=" + *value.asText();
            }
            events.push_back(entry);
        });
    }
    std::shared_ptr<JEXInPlayerRecommendationViewController> offered(const JEXPlayerCoordinator& c) {
        auto controller = c.vc()->playerVC()->contentProposalViewController();
        if (!controller || !c.vc()->playerVC()->presentedContentProposal()) return nullptr;
        return std::dynamic_pointer_cast<JEXInPlayerRecommendationViewController>(controller);
    }

    std::string relatedBody = kCoordinatorTestRelated;
    std::vector<std::string> events;
    foundation::NotificationObserver eventObserver;
};

TEST_F(JEXPlayerRecommendationTest, AcceptingOpensTheShowOverTheStoppedPlayerAndRecordsTheChoice) {
    auto player = open("/video/hn7?play=1");
    ASSERT_TRUE(player);
    ASSERT_TRUE(advanceUntil([&] { return offered(*player) != nullptr; }, 30));
    EXPECT_GE(player->vc()->avPlayer()->currentTime().seconds(), 15);
    auto screen = offered(*player);
    EXPECT_NE(h().describe().find("Tide Pools"), std::string::npos) << h().describe();
    EXPECT_EQ(h().focusedItem(), screen->acceptButton());

    h().press(ui::PressType::select);
    ASSERT_TRUE(advanceUntil([&] { return built.size() == 1; }, 5));
    auto show = built.front().lock();
    ASSERT_TRUE(show);
    EXPECT_EQ(show->screenType().tag(), JEXScreenType::Tag::show);
    EXPECT_TRUE(player->vc()->avPlayer()->items().empty());  // stopped and cleared under the show page
    EXPECT_EQ(events,
              std::vector<std::string>{"App.unstructured label=ue_in_pl_rec_button ue_watch_button_tapped=true"});
    EXPECT_FALSE(root->childCoordinators().empty());  // the player stays until the show page closes

    // Back from the show page: the stopped player goes with it, not left behind as a screen of its own.
    std::weak_ptr<JEXPlayerCoordinator> weak = player;
    player.reset();
    show->rootViewController()->dismiss(true);
    show.reset();
    ASSERT_TRUE(advanceUntil([&] { return weak.expired(); }, 5)) << h().describe();
    EXPECT_EQ(rootScreen->presentedViewController(), nullptr) << h().describe();
    EXPECT_TRUE(root->childCoordinators().empty());
}

TEST_F(JEXPlayerRecommendationTest, ClosingOrMenuLeavesThePlayer) {
    struct Case {
        const char* name;
        std::vector<ui::PressType> presses;
        std::vector<std::string> events;
    };
    const std::vector<Case> cases{
        {"close",
         {ui::PressType::downArrow, ui::PressType::select},
         {"App.unstructured label=ue_in_pl_rec_button ue_dismiss_button_tapped=true"}},
        {"menu", {ui::PressType::menu}, {}},
    };
    for (const auto& c : cases) {
        events.clear();
        auto player = open("/video/hn7?play=1");
        ASSERT_TRUE(player) << c.name;
        ASSERT_TRUE(advanceUntil([&] { return offered(*player) != nullptr; }, 30)) << c.name;
        for (auto press : c.presses) h().press(press);
        std::weak_ptr<JEXPlayerCoordinator> weak = player;
        player.reset();
        ASSERT_TRUE(advanceUntil([&] { return weak.expired(); }, 5)) << c.name;
        EXPECT_TRUE(root->childCoordinators().empty()) << c.name;
        EXPECT_TRUE(built.empty()) << c.name;
        EXPECT_EQ(events, c.events) << c.name;
    }
}

TEST_F(JEXPlayerRecommendationTest, WithoutARecommendedShowNothingIsOfferedAndTheEndClosesThePlayer) {
    relatedBody = R"({"items":[]})";
    auto player = open("/video/hn7?play=1");
    ASSERT_TRUE(player);
    std::weak_ptr<JEXPlayerCoordinator> weak = player;
    ASSERT_TRUE(advanceUntil([&] { return player->vc()->avPlayer()->currentTime().seconds() >= 16; }, 30));
    EXPECT_FALSE(player->vc()->playerVC()->presentedContentProposal());
    player.reset();
    ASSERT_TRUE(advanceUntil([&] { return weak.expired(); }, 10));
    EXPECT_TRUE(events.empty());
}

TEST_F(JEXPlayerRecommendationTest, ARefusedProposalLeavesThePlayerOnTheEndedItemWhichMenuLeaves) {
    // The related show is named but cannot be loaded: playback reaches the proposal with nothing to offer and
    // refuses it. The end of the programme then leaves the viewer on it; Menu leaves the player.
    fake->route(
        [](const foundation::URLRequest& r) {
            return r.url().absoluteString().find("/v2/show/9") != std::string::npos;
        },
        Answer::json(500, R"({"message":"down"})"));
    auto player = open("/video/hn7?play=1");
    ASSERT_TRUE(player);
    std::weak_ptr<JEXPlayerCoordinator> weak = player;
    ASSERT_TRUE(advanceUntil([&] { return player->vc()->avPlayer()->currentTime().seconds() >= 16; }, 30));
    auto item = player->vc()->avPlayer()->currentItem();
    ASSERT_TRUE(item && item->nextContentProposal());
    EXPECT_FALSE(player->vc()->playerVC()->presentedContentProposal());
    item.reset();
    advance(10);  // past the programme's end
    settle();
    EXPECT_EQ(rootScreen->presentedViewController(), player->vc()) << h().describe();
    EXPECT_FALSE(root->childCoordinators().empty());

    h().press(ui::PressType::menu);
    player.reset();
    ASSERT_TRUE(advanceUntil([&] { return weak.expired(); }, 5)) << h().describe();
    EXPECT_TRUE(built.empty());
    EXPECT_TRUE(events.empty());
}

TEST_F(JEXPlayerRecommendationTest, AnItemEndingWithAProposalNeverOfferedClosesThePlayer) {
    // The programme's end comes while its proposal was never offered (playback resumed past its moment, say): the
    // end closes the player as the end of an item without a proposal does (it stayed on a black screen).
    auto player = open("/video/hn7?play=1");
    ASSERT_TRUE(player);
    std::weak_ptr<JEXPlayerCoordinator> weak = player;
    ASSERT_TRUE(advanceUntil([&] { return playing(*player); }, 10));
    auto item = player->vc()->avPlayer()->currentItem();
    ASSERT_TRUE(item->nextContentProposal());
    ASSERT_FALSE(player->vc()->playerVC()->presentedContentProposal());
    player->vc()->proposals().playlistItemDidEnd(item);
    player.reset();
    item.reset();
    ASSERT_TRUE(advanceUntil([&] { return weak.expired(); }, 5)) << h().describe();
    EXPECT_TRUE(built.empty());
}

}  // namespace
}  // namespace orvio
