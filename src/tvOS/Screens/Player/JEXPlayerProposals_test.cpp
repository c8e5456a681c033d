// The player screen's end-of-item proposals built on a small fake of the screen instead of the screen itself: what
// an answer to a proposal and an item's end do, and that a late answer does nothing.
#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "shared/Testing/AppTest.h"
#include "tvOS/Screens/Player/JEXPlayerProposals.h"

namespace orvio {
namespace {

using ::testing::ElementsAre;

/// A screen without a view model, analytics or delegate; logs the moves the proposals ask of it.
class FakeScreen : public JEXPlayerScreenHost {
public:
    const std::shared_ptr<JEXPlayerViewModel>& viewModel() const override { return viewModel_; }
    const std::shared_ptr<media::QueuePlayer>& avPlayer() const override { return player; }
    double currentPlaybackTime() const override { return 0; }
    std::optional<restkit::PlaylistItem::ItemType> currentPlaylistType() const override { return std::nullopt; }
    WatchProgressSaver::Playback watchedPlayback() const override { return {}; }
    std::shared_ptr<media::ContentProposalViewController> installedProposalController() const override {
        return nullptr;
    }
    const std::shared_ptr<JEXPlayerAnalytics>& analytics() const override { return analytics_; }
    std::shared_ptr<JEXPlayerViewControllerDelegate> screenDelegate() const override { return nullptr; }
    bool isLeaving() const override { return leaving; }
    void hideClassification() override { log.push_back("hide classification"); }
    void updatePlayProgress() override { log.push_back("save progress"); }
    void stopAndClearPlayer() override { log.push_back("stop"); }
    void closePlayer() override { log.push_back("close"); }
    void dismissScreen() override { log.push_back("dismiss"); }
    void itemDidPlayToEnd(const media::PlayerItemPtr&) override {}
    std::shared_ptr<void> keepAlive() override { return nullptr; }

    std::shared_ptr<media::QueuePlayer> player = media::QueuePlayer::make();
    bool leaving = false;
    std::vector<std::string> log;

private:
    std::shared_ptr<JEXPlayerViewModel> viewModel_;
    std::shared_ptr<JEXPlayerAnalytics> analytics_;
};

class PlayerProposalsTest : public testing::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        proposals = std::make_unique<JEXPlayerProposals>(screen, configFixture.storage);  // needs the app environment
    }

    FakeScreen screen;
    std::unique_ptr<JEXPlayerProposals> proposals;
};

TEST_F(PlayerProposalsTest, ARejectionClosesThePlayerAndAnAcceptanceDoesNotAndALateAnswerDoesNothing) {
    struct Case {
        const char* name;
        bool accept;
        bool leaving;
        std::vector<std::string> log;
    };
    const std::vector<Case> cases = {
        {"rejected", false, false, {"hide classification", "save progress", "close"}},
        // Without a next video to link to, an accepted proposal leaves the screen where it is.
        {"accepted", true, false, {"hide classification", "save progress"}},
        {"rejected late", false, true, {}},
        {"accepted late", true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen.log.clear();
        screen.leaving = c.leaving;
        proposals->userCancelledAutoPlay = false;
        c.accept ? proposals->didAccept() : proposals->didReject();
        EXPECT_EQ(screen.log, c.log);
        EXPECT_EQ(proposals->userCancelledAutoPlay, !c.accept && !c.leaving);
    }
}

TEST_F(PlayerProposalsTest, AnItemEndingWithoutAProposalClosesThePlayerAfterTheLastItemOnly) {
    auto first = media::PlayerItem::make(*foundation::URL::parse("https://cdn.example/vod/A/720.m3u8"));
    auto last = media::PlayerItem::make(*foundation::URL::parse("https://cdn.example/vod/B/720.m3u8"));
    screen.player = media::QueuePlayer::make({first, last});
    proposals->playlistItemDidEnd(first);
    EXPECT_THAT(screen.log, ElementsAre("hide classification", "save progress"));
    screen.log.clear();
    proposals->playlistItemDidEnd(last);
    EXPECT_THAT(screen.log, ElementsAre("hide classification", "save progress", "close"));
}

}  // namespace
}  // namespace orvio
