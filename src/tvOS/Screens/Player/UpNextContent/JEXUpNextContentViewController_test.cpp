// The up-next proposal over a playing stream: what it shows, its countdown reaching zero (accept) on the virtual
// clock, the buttons and Menu answering at once with the timer stopped, and focus kept on the two buttons.
#include <gtest/gtest.h>

#include <cmath>

#include "tvOS/Screens/Player/PlayerOverlayTestSupport.h"
#include "tvOS/Screens/Player/UpNextContent/JEXUpNextContentViewController.h"

namespace orvio {
namespace {

// Each test gets a new screen because the countdown is set up once, when the view loads. Tests
// that loop over cases replace `screen` themselves for the same reason.
class UpNextContentTest : public testing::ProposalStageTest {
protected:
    void SetUp() override {
        testing::ProposalStageTest::SetUp();
        screen = ui::make<JEXUpNextContentViewController>();
    }
    media::ContentProposalPtr proposal(std::vector<media::MetadataItem> metadata = {}) {
        auto p = media::ContentProposal::make(media::Time::seconds(50), "Episode 2", ui::Image::withSize({16, 9}));
        p->setMetadata(std::move(metadata));
        return p;
    }
    // Leaves the proposal on display with playback paused, so from here on the tests move the
    // countdown only by advancing the harness clock.
    void present(media::ContentProposalPtr p) {
        presentAtTransition(screen, p);
        player->pause();  // the countdown runs on its own timer, not on media time
        h().settle();
    }
    // A label that was never given a text reads as an empty string, so a missing line fails the
    // comparison instead of throwing.
    std::string countdownLine() const { return screen->upNextInfo()->startsInLabel->text().value_or(""); }

    std::shared_ptr<JEXUpNextContentViewController> screen;
};

TEST_F(UpNextContentTest, ThePanelShowsTheProposalUnderTheShrunkenVideoWithPlayNextFocused) {
    present(proposal({media::MetadataItem::text(media::MetadataIdentifier::Description, "A storm comes in.")}));
    ASSERT_TRUE(pvc->presentedContentProposal());
    const auto& info = screen->upNextInfo();
    EXPECT_EQ(info->titleLabel->text(), "Episode 2");
    EXPECT_EQ(info->descriptionLabel->text(), "A storm comes in.");
    EXPECT_TRUE(info->imageView->image().has_value());
    EXPECT_EQ(info->playNextButton->title(ui::ControlState::normal), "Play Next");
    EXPECT_EQ(info->returnToButton->title(ui::ControlState::normal), "Exit Video");
    // A 450-point panel at the bottom of a 1080-point screen starts at 630. The video frame ends
    // at 20 + 594 = 614, so the two don't overlap.
    EXPECT_EQ(info->frame(), (ui::Rect{{0, 630}, {1920, 450}}));
    EXPECT_EQ(screen->preferredPlayerViewFrame(), (ui::Rect{{432, 20}, {1056, 594}}));
    EXPECT_EQ(h().focusedItem(), info->playNextButton);
    h().press(ui::PressType::rightArrow);
    EXPECT_EQ(h().focusedItem(), info->returnToButton);
    // The video lies above the panel, so this press would leave the buttons if `shouldUpdateFocus`
    // allowed it.
    h().press(ui::PressType::upArrow);
    EXPECT_EQ(h().focusedItem(), info->returnToButton) << "focus never reaches the shrunken video";
}

TEST_F(UpNextContentTest, TheCountdownRunsFiveSecondsPastTheMediaAndAcceptsAtZero) {
    struct Case {
        std::optional<double> remainingMedia;  // none: never assigned
        std::string atLoad;
        int acceptingTick;
    };
    // The label shows the media time plus five with its fraction cut off: the default 20 gives 25,
    // and 12.6 gives 17.6, shown as 17 but needing 18 ticks to reach zero. A start of -2 is
    // printed as it is, and the first tick clamps it to 0 and accepts.
    const Case cases[] = {
        {std::nullopt, "Next episode starts in 25 seconds", 25},
        {12.6, "Next episode starts in 17 seconds", 18},
        {-7, "Next episode starts in -2 seconds", 1},
        {-4, "Next episode starts in 1 seconds", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.atLoad);
        screen = ui::make<JEXUpNextContentViewController>();
        // Assigned before `present`, which loads the view; a later value would not reach the
        // countdown.
        if (c.remainingMedia) screen->videoCountdownTime = *c.remainingMedia;
        delegate->log.clear();
        present(proposal());
        EXPECT_EQ(countdownLine(), c.atLoad);
        // Steps through every tick but the last, so an early accept is reported with its tick
        // number. The advance after the loop supplies the accepting one.
        for (int tick = 1; tick < c.acceptingTick; ++tick) {
            h().advance(1);
            ASSERT_TRUE(delegate->log.empty()) << "accepted early, at tick " << tick;
        }
        h().advance(1);
        h().settle();
        EXPECT_EQ(delegate->log, (std::vector<std::string>{"accept"}));
        EXPECT_EQ(countdownLine(), "Next episode starts in 0 seconds");
        EXPECT_FALSE(screen->isCounting());
        EXPECT_FALSE(pvc->presentedContentProposal());
    }
}

TEST_F(UpNextContentTest, ButtonsAndMenuAnswerAtOnceAndStopTheCountdown) {
    struct Case {
        const char* what;
        std::function<void()> act;
        const char* heard;
    };
    const Case cases[] = {
        {"Play Next", [this] { h().press(ui::PressType::select); }, "accept"},
        {"Exit Video",
         [this] {
             // Focus starts on "Play Next", so it has to move right before select can reach "Exit
             // Video".
             h().press(ui::PressType::rightArrow);
             h().press(ui::PressType::select);
         },
         "reject"},
        {"Menu", [this] { h().press(ui::PressType::menu); }, "reject"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        screen = ui::make<JEXUpNextContentViewController>();
        // The count starts at 3 + 5 = 8, and the two seconds advanced below bring it to 6, well
        // short of accepting by itself.
        screen->videoCountdownTime = 3;
        delegate->log.clear();
        present(proposal());
        h().advance(2);
        c.act();
        h().settle();
        EXPECT_EQ(delegate->log, (std::vector<std::string>{c.heard}));
        EXPECT_FALSE(screen->isCounting());
        // Far longer than the 6 seconds left. A timer still running would add a second answer and
        // change the line, so the line staying at 6 shows that no tick arrived at all.
        h().advance(30);
        EXPECT_EQ(delegate->log.size(), 1u) << "no tick answers again";
        EXPECT_EQ(countdownLine(), "Next episode starts in 6 seconds");
    }
}

TEST_F(UpNextContentTest, ADescriptionThatIsNotTextLeavesTheLabelEmpty) {
    media::MetadataItem binary;
    binary.identifier = media::MetadataIdentifier::Description;
    // Binary data in place of a string: the item matches by identifier but yields no text, so the
    // label is never written.
    binary.value = foundation::Data{};
    present(proposal({binary}));
    EXPECT_FALSE(screen->upNextInfo()->descriptionLabel->text().has_value());
    // The title is still set, which shows that the panel was filled and only the description was
    // passed over.
    EXPECT_EQ(screen->upNextInfo()->titleLabel->text(), "Episode 2");
}

}  // namespace
}  // namespace orvio
