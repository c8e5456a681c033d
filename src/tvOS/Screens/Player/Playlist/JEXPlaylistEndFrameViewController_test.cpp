// The playlist end frame presented over a playing stream: its layout and looping goodbye animation, focus order,
// each button's recorded choice, accept and event, Menu's reject, and the reuse of one instance.
#include <gtest/gtest.h>

#include "tvOS/Screens/Player/PlayerOverlayTestSupport.h"
#include "tvOS/Screens/Player/Playlist/JEXPlaylistEndFrameViewController.h"

namespace orvio {
namespace {

using EndFrameChoice = JEXPlaylistEndFrameViewController::LastAcceptedAction;

// Holds one end frame for the whole test, so a test can present it repeatedly and see what carries
// over. The recording emitter captures its events in place of the environment's emitter, and
// `appeared` counts its appearance signals.
class EndFrameTest : public testing::ProposalStageTest {
protected:
    void SetUp() override {
        ProposalStageTest::SetUp();
        // The test keeps its own pointer to the configuration it gives the controller, so it can
        // flip `unstructured` later without building a new end frame.
        config = std::make_shared<testing::UnstructuredSwitchConfig>();
        endFrame = ui::make<JEXPlaylistEndFrameViewController>(config, recorder.emitter());
        appearances = endFrame->playlistEndframeVCDidAppear().sink([this](const core::Void&) { ++appeared; });
    }
    // Offers the proposal at 50 seconds of the stream, then pauses the player so playback does not
    // run on while the screen settles. It may be called again after the previous proposal was
    // dismissed, and presents the same instance.
    void present() {
        presentAtTransition(endFrame, media::ContentProposal::make(media::Time::seconds(50), "Playlist"));
        player->pause();
        h().settle();
    }

    std::shared_ptr<testing::UnstructuredSwitchConfig> config;
    analytics::testing_support::RecordingEmitter recorder;
    std::shared_ptr<JEXPlaylistEndFrameViewController> endFrame;
    rx::Cancellable appearances;
    int appeared = 0;
};

TEST_F(EndFrameTest, TheGoodbyeScreenLaysOutItsPictureMessageAndButtonsWithNextPlaylistFocused) {
    present();
    ASSERT_TRUE(pvc->presentedContentProposal());
    EXPECT_EQ(appeared, 1);
    EXPECT_EQ(endFrame->view()->backgroundColor(), ui::Color::grey(0.0, 0.7));
    // On a 1920 by 1080 screen x is (1920 - 410) / 2 = 755 and y is 540 + 40 - 410 = 170. The
    // animation sits 15.5 further in on both axes, and the message begins 57 below the backdrop's
    // bottom edge at 580.
    EXPECT_EQ(endFrame->animationBackground()->frame(), (ui::Rect{{755, 170}, {410, 410}}));
    EXPECT_EQ(endFrame->animationImageView()->frame(), (ui::Rect{{770.5, 185.5}, {379, 379}}));
    EXPECT_EQ(endFrame->messageLabel()->frame().origin.y, 637);
    EXPECT_EQ(endFrame->messageLabel()->text(), "See you next time!");
    for (const auto& b : {endFrame->homeButton(), endFrame->playAgainButton(), endFrame->playNextPlaylist()})
        EXPECT_EQ(b->frame().size, (ui::Size{380, 72}));
    EXPECT_LT(endFrame->homeButton()->frame().origin.x, endFrame->playAgainButton()->frame().origin.x);
    EXPECT_LT(endFrame->playAgainButton()->frame().origin.x, endFrame->playNextPlaylist()->frame().origin.x);
    // The pictures must be absent from this list: VoiceOver meets the message first and then the
    // buttons from left to right.
    EXPECT_EQ(ui::testing::Harness::accessibilityOrder(*endFrame->view()),
              (std::vector<std::string>{"See you next time!", "Home", "Play Again", "Next Playlist"}));

    const auto& frames = endFrame->animationImageView()->animationImages();
    // Asserted rather than expected, because the checks below read front(), back() and frame 12,
    // which need a filled list. It also catches a missing picture, since the loader skips those
    // without an error.
    ASSERT_EQ(frames.size(), 51u);
    EXPECT_EQ(frames.front().name(), "Wumbly App illustration_Goodbye_770x750_00000");
    EXPECT_EQ(frames.back().name(), "Wumbly App illustration_Goodbye_770x750_00050");
    EXPECT_EQ(endFrame->animationImageView()->image()->name(), frames.back().name()) << "the still is the last frame";
    EXPECT_EQ(endFrame->animationImageView()->animationDuration(), 3.0);
    EXPECT_TRUE(endFrame->animationImageView()->isAnimating());
    EXPECT_TRUE(endFrame->animationBackground()->image().has_value());
    // The bundle's pictures have the sizes the screen draws them at: nothing is blown up.
    for (const auto& frame : frames) EXPECT_EQ(frame.size(), endFrame->animationImageView()->frame().size);
    ASSERT_TRUE(endFrame->animationBackground()->image());
    EXPECT_EQ(endFrame->animationBackground()->image()->size(), endFrame->animationBackground()->frame().size);
    // Compares the pixels and not the names, so 51 differently named copies of one picture would
    // fail.
    EXPECT_NE(*frames.front().bitmap(), *frames[12].bitmap()) << "the frames move";

    // Focus starts at the right end of the row, so two presses to the left pass Play Again and
    // reach Home.
    EXPECT_EQ(h().focusedItem(), endFrame->playNextPlaylist());
    h().press(ui::PressType::leftArrow);
    EXPECT_EQ(h().focusedItem(), endFrame->playAgainButton());
    h().press(ui::PressType::leftArrow);
    EXPECT_EQ(h().focusedItem(), endFrame->homeButton());
}

// Runs six presentations of the same instance: three buttons with events allowed, then three with
// events switched off. The switch may only silence the event; the recorded choice and the accept
// are expected in both rounds.
TEST_F(EndFrameTest, EachButtonRecordsItsChoiceAcceptsAndReportsItOnceWhenAllowed) {
    struct Case {
        // Steps from Next Playlist, where focus starts: 0 stays there, 1 reaches Play Again and 2
        // reaches Home. This relies on focus starting at Next Playlist again in every
        // presentation.
        int leftPresses;
        EndFrameChoice action;
        const char* buttonName;
    };
    // The order matters. The initial choice is playAgain, and each case asks for a different
    // choice from the one before it, also when the second round begins again with Home. A choice
    // that was not recorded therefore cannot pass on a leftover value.
    const Case cases[] = {{2, EndFrameChoice::home, "ue_home"},
                          {1, EndFrameChoice::playAgain, "ue_play_again"},
                          {0, EndFrameChoice::playNextPlaylist, "ue_play_next"}};
    for (bool enabled : {true, false}) {
        config->unstructured = enabled;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.buttonName);
            // Both logs are emptied before each presentation, so the exact counts below cover a
            // single press.
            recorder.posted.clear();
            delegate->log.clear();
            present();
            ASSERT_TRUE(pvc->presentedContentProposal());
            for (int i = 0; i < c.leftPresses; ++i) h().press(ui::PressType::leftArrow);
            h().press(ui::PressType::select);
            EXPECT_EQ(endFrame->lastAcceptedAction(), c.action);
            EXPECT_EQ(delegate->log, (std::vector<std::string>{"accept"}));
            if (!enabled) {
                EXPECT_TRUE(recorder.posted.empty());
                continue;
            }
            ASSERT_EQ(recorder.posted.size(), 1u);
            EXPECT_EQ(recorder.posted[0].event, "App.unstructured");
            auto entries = testing::textEntries(recorder.posted[0]);
            EXPECT_EQ(entries["label"], "ue_pl_endframe_button");
            EXPECT_EQ(entries["ue_button_name"], c.buttonName);
        }
    }
}

// Picks Home in the first presentation because it differs from the initial playAgain; a reset to
// the default on reuse would then show up.
TEST_F(EndFrameTest, MenuRejectsAndAReusedInstanceKeepsTheLastChoice) {
    present();
    h().press(ui::PressType::leftArrow);
    h().press(ui::PressType::leftArrow);
    h().press(ui::PressType::select);
    ASSERT_EQ(endFrame->lastAcceptedAction(), EndFrameChoice::home);
    // Remembers the stack view that holds the buttons. If the second presentation built the
    // interface again, the buttons would move into a new row and this pointer would no longer
    // match.
    const auto builtRow = endFrame->homeButton()->superview();

    // Drops the event and the accept of the first presentation, so what is checked after Menu
    // comes from the second one alone.
    recorder.posted.clear();
    delegate->log.clear();
    present();
    EXPECT_EQ(appeared, 2) << "one signal per appearance";
    EXPECT_EQ(endFrame->homeButton()->superview(), builtRow) << "the interface is built once";
    EXPECT_EQ(endFrame->lastAcceptedAction(), EndFrameChoice::home) << "the previous choice is still recorded";
    h().press(ui::PressType::menu);
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"reject"}));
    EXPECT_TRUE(recorder.posted.empty()) << "Menu sends no event";
    EXPECT_EQ(endFrame->lastAcceptedAction(), EndFrameChoice::home);
}

// Creating the controller must not load its view, because loading is what reads the backdrop and
// the 51 frames. Until a button is chosen, `lastAcceptedAction` reports playAgain, so that value
// alone does not prove that the viewer chose it.
TEST_F(EndFrameTest, AnEndFrameNeverPresentedLoadsNothing) {
    EXPECT_FALSE(endFrame->isViewLoaded());
    EXPECT_EQ(endFrame->lastAcceptedAction(), EndFrameChoice::playAgain);
    EXPECT_EQ(appeared, 0);
}

}  // namespace
}  // namespace orvio
