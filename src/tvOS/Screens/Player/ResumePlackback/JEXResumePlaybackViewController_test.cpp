// The resume prompt: hidden when it loads, shown at once without animation, its texts from the view model, key
// art cleared without a picture, and each choice reported to the delegate only after the fade-out.
#include <gtest/gtest.h>

#include "shared/Extensions/UIColorExtensions.h"
#include "tvOS/Screens/Player/PlayerTestSupport.h"
#include "tvOS/Screens/Player/ResumePlackback/JEXResumePlaybackViewController.h"
#include "ui/toolkit/Harness.h"

namespace orvio {
namespace {

// Keeps the calls in order, so a test can detect a wrong choice, a repeated one or one made too
// early.
class RecordingResumeDelegate final : public JEXResumePlaybackViewControllerDelegate {
public:
    void didTapResumeButton() override { log.push_back("resume"); }
    void didTapStartBeginningButton() override { log.push_back("start"); }
    std::vector<std::string> log;
};

// Holds the strong references to the delegate and the model. The prompt has only weak ones, so
// without these members both would expire and the tests would see an empty prompt that tells
// nobody.
class ResumePromptTest : public testing::PlayerViewModelFixture {
protected:
    void SetUp() override {
        PlayerViewModelFixture::SetUp();
        harness.emplace();
        prompt = ui::make<JEXResumePlaybackViewController>();
        delegate = std::make_shared<RecordingResumeDelegate>();
        prompt->delegate = delegate;
        model = make(testing::withFields(testing::video("H1"), [](auto& f) {
            f.seriesTitle = "Bluey";
            f.title = "Camping";
            f.videoDescription = "The family goes camping.";
        }));
    }
    void TearDown() override {
        // The harness, which has the prompt as its root, goes before the base fixture takes down
        // what lies beneath it.
        harness.reset();
        PlayerViewModelFixture::TearDown();
    }
    void showPrompt() {
        harness->setRoot(prompt);
        prompt->setViewModel(model);
        // Focus is requested from the completion, once alpha is 1, so that the preferred order is
        // consulted while the buttons are visible.
        prompt->displayOverlay({.show = true, .animated = false}, [this] { prompt->setNeedsFocusUpdate(); });
        harness->settle();
    }

    std::optional<ui::testing::Harness> harness;
    std::shared_ptr<JEXResumePlaybackViewController> prompt;
    std::shared_ptr<RecordingResumeDelegate> delegate;
    std::shared_ptr<JEXPlayerViewModel> model;
};

TEST_F(ResumePromptTest, APromptLoadsHiddenAndShowsAtOnceWithTheVideosTexts) {
    // Loads the view without showing it, to observe the state `viewDidLoad` leaves behind before
    // `showPrompt` changes it.
    prompt->view();
    EXPECT_FALSE(prompt->isDisplayed());
    EXPECT_EQ(prompt->view()->alpha(), 0);
    showPrompt();
    EXPECT_TRUE(prompt->isDisplayed());
    EXPECT_EQ(prompt->headingLabel->text(), "Bluey");
    EXPECT_EQ(prompt->titleLabel->text(), "Camping");
    EXPECT_EQ(prompt->descriptionLabel->text(), "The family goes camping.");
    EXPECT_EQ(prompt->resumeButton->title(ui::ControlState::normal), "Resume Playing");
    EXPECT_EQ(prompt->startBeginningButton->title(ui::ControlState::normal), "Start from Beginning");
    EXPECT_EQ(harness->focusedItem(), prompt->resumeButton);
    for (const auto& art : prompt->keyartImagViews) {
        EXPECT_EQ(art->backgroundColor(), orvioDarkCharcoal());
        // Key art carries its own lettering at its edges: it is fitted whole into its area, never cropped.
        EXPECT_EQ(art->contentMode(), ui::ContentMode::scaleAspectFit);
    }
}

TEST_F(ResumePromptTest, AbsentTextsHideTheirLabelsAndNoPictureClearsTheKeyArt) {
    showPrompt();
    // A picture is put in by hand first. Without it the later check would pass even if a refresh
    // left the art untouched.
    for (const auto& art : prompt->keyartImagViews) art->setImage(ui::Image::withSize({4, 4}));
    // Held in a local because the prompt keeps the model weakly; a temporary would expire as soon
    // as the statement ended.
    auto noSeries = make(testing::withFields(testing::video("H2"), [](auto& f) { f.title = "Camping"; }));
    prompt->setViewModel(noSeries);
    EXPECT_TRUE(prompt->headingLabel->isHidden());
    EXPECT_FALSE(prompt->titleLabel->isHidden());
    for (const auto& art : prompt->keyartImagViews) EXPECT_FALSE(art->image().has_value());

    auto emptySeries = make(testing::withFields(testing::video("H3"), [](auto& f) { f.seriesTitle = ""; }));
    prompt->setViewModel(emptySeries);
    EXPECT_FALSE(prompt->headingLabel->isHidden()) << "an empty title counts as present";
    EXPECT_EQ(prompt->headingLabel->text(), "");

    // With no model all three texts are absent, so the labels hidden here include the heading that
    // was visible a moment ago.
    prompt->setViewModel(nullptr);
    EXPECT_TRUE(prompt->headingLabel->isHidden());
    EXPECT_TRUE(prompt->titleLabel->isHidden());
    EXPECT_TRUE(prompt->descriptionLabel->isHidden());
}

TEST_F(ResumePromptTest, TheTextsAndButtonsStayInTheirPanelAndTheButtonsTitleAtTelevisionSize) {
    // Longer texts than the fixture's, so that the description has to wrap in its column.
    model = make(testing::withFields(testing::video("H4"), [](auto& f) {
        f.seriesTitle = "Series 1";
        f.title = "The Breakwater";
        f.videoDescription =
            "Time runs out before the big deadline. A harbour master uncovers the secrets of a fishing town.";
    }));
    showPrompt();
    // The left edge of the art stands for the panel's right edge below, which is only meaningful
    // with a single art view.
    ASSERT_EQ(prompt->keyartImagViews.size(), 1u);
    const double panelEdge = prompt->keyartImagViews.front()->frameInWindow().minX();
    ASSERT_GT(panelEdge, 0);
    // A focused button grows by a tenth: its margin on each side keeps the grown button inside the panel too.
    const std::pair<const char*, std::shared_ptr<ui::View>> views[] = {
        {"heading", prompt->headingLabel},         {"title", prompt->titleLabel},
        {"description", prompt->descriptionLabel}, {"resume", prompt->resumeButton},
        {"start", prompt->startBeginningButton},
    };
    for (const auto& [name, view] : views) {
        SCOPED_TRACE(name);
        const ui::Rect frame = view->frameInWindow();
        // Half of the tenth falls on each side: 480 * 0.05 is 24. The column from 80 to 560 then
        // spans 56 to 584, inside the limits of 40 and 600 for a panel edge at 640.
        const double growth = frame.width() * 0.05;
        EXPECT_GE(frame.minX() - growth, 40);
        EXPECT_LE(frame.maxX() + growth, panelEdge - 40) << "clear of the art";
    }
    // The height of 10000 is generous enough not to constrain the measurement, so only the column
    // width matters.
    EXPECT_LE(prompt->descriptionLabel->sizeThatFits({prompt->descriptionLabel->frame().width(), 10000}).width,
              prompt->descriptionLabel->frame().width())
        << "the description wraps within its column";
    for (const auto& button : {prompt->resumeButton, prompt->startBeginningButton}) {
        EXPECT_EQ(button->titleLabel()->font().pointSize(), 38);
        EXPECT_LE(button->titleLabel()->intrinsicContentSize().width, button->frame().width());
    }
}

TEST_F(ResumePromptTest, EachChoiceFadesOutThenTellsTheDelegate) {
    struct Case {
        int downPresses;
        const char* heard;
    };
    // Both rounds use the same prompt, which also shows that it can be displayed again after a
    // choice has faded it out.
    for (const auto& c : {Case{0, "resume"}, Case{1, "start"}}) {
        SCOPED_TRACE(c.heard);
        delegate->log.clear();
        showPrompt();
        // Focus starts on the resume button, so no press selects it and one press down reaches the
        // other.
        for (int i = 0; i < c.downPresses; ++i) harness->press(ui::PressType::downArrow);
        // Drops the zero-duration animation recorded by `showPrompt`; otherwise `front()` would
        // return that one instead of the fade.
        harness->clearRecords();
        harness->pressBegan(ui::PressType::select);
        harness->pressEnded(ui::PressType::select);
        // The fade has begun but `settle()` has not yet let it finish, so a delegate call made
        // directly from the button action would be caught here.
        EXPECT_TRUE(delegate->log.empty()) << "not before the fade has finished";
        ASSERT_FALSE(harness->animations().empty());
        EXPECT_EQ(harness->animations().front().duration, 0.3);
        harness->settle();
        EXPECT_EQ(delegate->log, (std::vector<std::string>{c.heard}));
        EXPECT_FALSE(prompt->isDisplayed());
    }
}

TEST_F(ResumePromptTest, WithoutADelegateOrAfterReleaseNothingIsTold) {
    showPrompt();
    // Clears only the prompt's weak reference. The recorder itself lives on in the fixture, so its
    // log can still be read.
    prompt->delegate.reset();
    harness->press(ui::PressType::select);
    EXPECT_FALSE(prompt->isDisplayed());
    EXPECT_TRUE(delegate->log.empty());

    auto doomed = ui::make<JEXResumePlaybackViewController>();
    doomed->delegate = delegate;
    doomed->view();
    doomed->displayOverlay({.show = true, .animated = false});
    // Starts a fade and then drops the test's only reference. The completion still comes due in
    // `settle()`, but its weak pointer no longer locks. The delegate is alive and was assigned, so
    // the empty log is due to the released prompt alone.
    doomed->resumeButton->sendActions(ui::ControlEvent::primaryActionTriggered);
    doomed.reset();
    harness->settle();
    EXPECT_TRUE(delegate->log.empty());
}

}  // namespace
}  // namespace orvio
