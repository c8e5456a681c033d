// The live now/next panel and its pill buttons: the button's look and presses, the two presentations with their
// titles and layouts, the buttons' visibility by live edge and live rewind, refills that keep the layout, and one
// value per press on the matching subject.
#include <gtest/gtest.h>

#include "tvOS/Screens/Player/NowNextContent/JEXPlayerCustomViewController.h"
#include "tvOS/Screens/Player/PlayerOverlayTestSupport.h"
#include "tvOS/Screens/Player/PlayerTestSupport.h"
#include "ui/toolkit/Harness.h"

namespace orvio {
namespace {

using NowNextPanelType = JEXPlayerCustomViewModel::JEXPlayerCustomViewControllerType;

// Marks every entry as on air, the upcoming one included. The start and end are small plain
// numbers, so the expected time text in the info tab test is simply "200-300".
restkit::NowNextContainer nowNextEntry(std::string title, std::uint64_t start, std::uint64_t end, bool rewind) {
    restkit::NowNextContainer c;
    c.displayTitle = std::move(title);
    c.start = start;
    c.end = end;
    c.eventType = restkit::NowNextContainer::EventType::OnAir;
    c.isLiveRewind = rewind;
    return c;
}

// Gives each test a fresh harness, a channel model and a loader that records its requests. Tests
// first send a schedule and then show a panel, so the first fill already has programme data.
class NowNextPanelTest : public testing::PlayerViewModelFixture {
protected:
    void SetUp() override {
        PlayerViewModelFixture::SetUp();
        harness.emplace();
        // Stays on for all tests; the ones about missing rewind switch it off through the schedule
        // entries instead.
        provider->liveRewind = true;
        auto channel = testing::withFields(
            testing::video("LIVE", {testing::simpleItem(testing::ItemType::Livestream, "l")}), [](auto& f) {
                // Differs from the display title below, so a test that expects "Orvio 1" also
                // proves which of the two the panel uses.
                f.channelTitle = "Orvio 1";
                f.displayTitle = "Channel";
                f.squareOneThumbnail = "https://img.example/i/orvio1.png";
            });
        model = make(channel);
    }
    void TearDown() override {
        // The harness goes before the base fixture, the reverse of SetUp, so the views are
        // released while what the fixture provides still exists.
        harness.reset();
        PlayerViewModelFixture::TearDown();
    }
    // Sent under the same "LIVE" key the channel is created with. Only the next entry has a
    // description, because only the info tab shows one.
    void sendSchedule(bool rewind) {
        restkit::NowNext pair;
        pair.now = nowNextEntry("News", 100, 200, rewind);
        pair.next = nowNextEntry("Sport", 200, 300, rewind);
        pair.next->description = "Live football";
        nowNextSubject->send({"LIVE", pair});
    }
    // Wraps the fixture's current model, so a test that replaces `model` has to call this again.
    // Setting the panel as root loads and lays out its view, and the tests read frames right after
    // it.
    std::shared_ptr<JEXPlayerCustomViewController> show(NowNextPanelType type, bool isLive, bool watchFromStart) {
        auto panel = ui::make<JEXPlayerCustomViewController>(
            JEXPlayerCustomViewModel(model, isLive, type, watchFromStart), loader);
        harness->setRoot(panel);
        return panel;
    }

    // Optional so that its lifetime can follow SetUp and TearDown and not the fixture object's.
    std::optional<ui::testing::Harness> harness;
    std::shared_ptr<JEXPlayerViewModel> model;
    std::shared_ptr<testing::RecordingImageLoader> loader = std::make_shared<testing::RecordingImageLoader>();
};

// Checks three stages in turn: a button focus has never touched, the focused button with its
// presses, and the button after focus has left.
TEST_F(NowNextPanelTest, ThePillButtonTurnsWhiteUnderFocusAndFiresOnlyOnSelect) {
    auto root = ui::make<ui::ViewController>();
    auto button = ui::make<JEXPlayerCustomViewControllerButton>(ui::Rect{{100, 100}, {385, 70}});
    auto other = ui::make<ui::Control>(ui::Rect{{100, 400}, {90, 90}});
    root->view()->addSubview(button);
    root->view()->addSubview(other);
    harness->setRoot(root);
    int fired = 0;
    button->addAction(ui::ControlEvent::primaryActionTriggered, "t", [&](ui::Control&) { ++fired; });
    button->bindViewModel({"Watch Live", ui::Image::withSize({27, 27})});

    // Never placed in the harness, so it still has the colours from setUp. The first button may
    // already have been given focus when the root was set.
    auto fresh = ui::make<JEXPlayerCustomViewControllerButton>(ui::Rect{{0, 0}, {385, 70}});
    fresh->layoutIfNeeded();
    EXPECT_EQ(fresh->backgroundView()->backgroundColor(), ui::Color::grey(0.0, 0.8));
    EXPECT_EQ(fresh->imageView()->tintColor(), ui::Color::grey(1.0, 0.92));
    EXPECT_EQ(fresh->titleLabel()->textColor(), ui::Color::white()) << "opaque white until focus concerns it";
    // The pill is centred, (385 - 360) / 2 = 12.5, and sits on the bottom edge, 70 - 66 = 4.
    EXPECT_EQ(fresh->backgroundView()->frame(), (ui::Rect{{12.5, 4}, {360, 66}})) << "on the bottom edge";
    // Forty wide letters take far more than the 328 points that fit into the minimum pill.
    fresh->bindViewModel({std::string(40, 'W'), std::nullopt});
    fresh->setNeedsLayout();
    fresh->layoutIfNeeded();
    EXPECT_GT(fresh->backgroundView()->frame().size.width, 360) << "wide content widens the pill";

    // Focus is moved away first to keep the 1.05 scale out of the window frames compared below.
    harness->focus(other);
    // The icon keeps its 27 x 27 beside the taller caption, centred on it.
    const auto icon = button->imageView()->frameInWindow();
    const auto caption = button->titleLabel()->frameInWindow();
    EXPECT_EQ(icon.size, (ui::Size{27, 27}));
    EXPECT_EQ(icon.midY(), caption.midY());
    EXPECT_NO_THROW((void)harness->describe()) << "the layout check finds nothing";

    harness->focus(button);
    EXPECT_EQ(button->backgroundView()->backgroundColor(), ui::Color::white());
    EXPECT_EQ(button->titleLabel()->textColor(), ui::Color::black());
    EXPECT_EQ(button->transform(), ui::AffineTransform::scale(1.05, 1.05));
    // Neither press is a select, so both go on to the base class and the counter has to stay at
    // zero.
    for (auto type : {ui::PressType::menu, ui::PressType::playPause}) harness->press(type);
    EXPECT_EQ(fired, 0);
    harness->press(ui::PressType::select);
    EXPECT_EQ(fired, 1);

    harness->focus(other);
    // Not the opaque white of the fresh button: losing focus applies the 0.92 tone to the caption
    // too.
    EXPECT_EQ(button->titleLabel()->textColor(), ui::Color::grey(1.0, 0.92));
    EXPECT_EQ(button->transform(), ui::AffineTransform::identity());
    // Binding empty values has to clear the earlier caption and icon, not keep them.
    button->bindViewModel({std::nullopt, std::nullopt});
    EXPECT_FALSE(button->titleLabel()->text().has_value());
    EXPECT_FALSE(button->imageView()->image().has_value());
}

// Checks the overlay at the live edge first, then updates the same panel with a model that is
// behind the edge and has the other type.
TEST_F(NowNextPanelTest, TheOverlayShowsNowAndNextWithTheButtonsTheLiveEdgeAllows) {
    sendSchedule(true);
    auto panel = show(NowNextPanelType::displayNowNextData, /*isLive=*/true, /*watchFromStart=*/true);
    EXPECT_EQ(panel->title(), "");
    // The dark blur behind everything rounds all four corners with the panel's radius.
    const auto blur = panel->view()->subviews().front();
    EXPECT_EQ(blur->typeName(), "VisualEffectView");
    EXPECT_EQ(blur->frame(), panel->view()->bounds());
    EXPECT_EQ(blur->layer().cornerRadius(), panel->view()->layer().cornerRadius());
    EXPECT_EQ(blur->layer().cornerRadius(), 16);
    EXPECT_TRUE(blur->clipsToBounds());
    EXPECT_EQ(panel->channelLogo()->frame().size, (ui::Size{160, 160}));
    // Half of the 160-point side, which makes the image a circle.
    EXPECT_EQ(panel->channelLogo()->layer().cornerRadius(), 80);
    EXPECT_EQ(panel->channelTitle()->text(), "Orvio 1");
    EXPECT_EQ(panel->programTitle()->text(), "News");
    EXPECT_EQ(panel->upnextLabel()->text(), "Up next: Sport");
    EXPECT_FALSE(panel->statusContainer()->isHidden());
    EXPECT_EQ(panel->statusLabel()->text(), "LIVE");
    // One label speaks for the whole stack: status, channel, programme and next programme, joined
    // by commas.
    EXPECT_EQ(panel->labelStack()->accessibilityLabel(), "LIVE,Orvio 1,News,Up next: Sport");
    // The yellow "LIVE" pill is laid out around its icon and text, so its colour shows.
    const ui::Size text = panel->statusLabel()->intrinsicContentSize();
    EXPECT_EQ(panel->statusContainer()->frame().size, (ui::Size{14 + 20 + 10 + text.width + 12, 7 + text.height + 7}));
    const ui::Rect status = panel->statusLabel()->frame();
    // The text starts after the icon and its gaps, 14 + 20 + 10 = 44, and 7 points down.
    EXPECT_EQ(status.origin, (ui::Point{44, 7}));
    EXPECT_NEAR(status.size.width, text.width, 1e-9);
    EXPECT_NEAR(status.size.height, text.height, 1e-9);
    EXPECT_EQ(panel->watchFromStartButton()->imageView()->frame().size, (ui::Size{27, 27}));
    EXPECT_NO_THROW((void)harness->describe()) << "the layout check finds nothing";
    // One fill so far means one image request; the update further down makes it two, although the
    // path is the same.
    EXPECT_EQ(loader->paths.size(), 1u);

    EXPECT_TRUE(panel->backToLiveButton()->isHidden()) << "at the live edge";
    EXPECT_FALSE(panel->watchFromStartButton()->isHidden());
    EXPECT_EQ(panel->watchFromStartButton()->titleLabel()->text(), "Watch From Start");
    EXPECT_EQ(panel->watchFromStartButton()->accessibilityLabel(), "Watch From Start");
    // No focus call came before this: focus lands here by itself, as the other button is hidden.
    EXPECT_EQ(harness->focusedItem(), panel->watchFromStartButton());

    // Passes the info tab's type on purpose. If the update changed the layout, the title would
    // turn from "News" into "Sport".
    panel->update(JEXPlayerCustomViewModel(model, /*isLive=*/false, NowNextPanelType::displayNextDataOnly, true));
    EXPECT_FALSE(panel->backToLiveButton()->isHidden()) << "behind the live edge";
    EXPECT_FALSE(panel->watchFromStartButton()->isHidden());
    EXPECT_LT(panel->backToLiveButton()->frameInWindow().origin.y,
              panel->watchFromStartButton()->frameInWindow().origin.y);
    EXPECT_EQ(panel->programTitle()->text(), "News") << "the layout chosen at load stays, whatever the new type";
    EXPECT_EQ(loader->paths.size(), 2u);
}

// Measures the header row twice, once with width to spare and once with a title too long for it,
// to show that the spacer absorbs the difference before the title does.
TEST_F(NowNextPanelTest, TheHeaderSpacerTakesTheSpareWidthAndGivesWayFirst) {
    sendSchedule(true);
    auto panel = show(NowNextPanelType::displayNowNextData, /*isLive=*/true, /*watchFromStart=*/true);
    auto header = std::dynamic_pointer_cast<ui::StackView>(panel->channelTitle()->superview());
    ASSERT_TRUE(header);
    ASSERT_EQ(header->arrangedSubviews().size(), 3u);
    const auto& status = header->arrangedSubviews()[0];
    const auto& title = panel->channelTitle();
    const auto& spacer = header->arrangedSubviews()[2];
    // The value 50 is the fitting-size level that the panel sets, and index 0 is the horizontal
    // axis.
    EXPECT_EQ(spacer->contentHuggingPriority[0], 50);
    EXPECT_EQ(spacer->contentCompressionResistancePriority[0], 50);
    EXPECT_FALSE(spacer->isUserInteractionEnabled());

    // At its fitting size the header is the status pill, the title and the gaps between the three: the spacer
    // asks for nothing, however wide the row made it...
    const double titleWidth = title->intrinsicContentSize().width;
    const double fitting = header->intrinsicContentSize().width;
    // The second 17 is the gap before the spacer, which counts even though the spacer itself adds
    // no width.
    EXPECT_NEAR(fitting, status->frame().size.width + 17 + titleWidth + 17, 1e-9);
    // ...and takes all the width the row has beyond it, while the title keeps its own.
    ASSERT_GT(header->bounds().size.width, fitting + 100) << "the row has spare width";
    EXPECT_NEAR(title->frame().size.width, titleWidth, 1e-9);
    EXPECT_NEAR(spacer->frame().size.width, header->bounds().size.width - fitting, 1e-9);
    EXPECT_NEAR(spacer->frame().maxX(), header->bounds().size.width, 1e-9);

    // A title longer than the row: the spacer gives way first, then the title, which ends with the row instead
    // of running on under the buttons; the status pill keeps its width.
    const double pill = status->frame().size.width;
    auto longChannel = testing::withFields(
        testing::video("LIVE", {testing::simpleItem(testing::ItemType::Livestream, "l")}), [](auto& f) {
            std::string title = "Orvio 1";
            // Each round adds 15 characters, so the title grows from 7 to 7 + 12 * 15 = 187.
            for (int i = 0; i < 12; ++i) title += " Regional Extra";
            f.channelTitle = title;
            f.displayTitle = "Channel";
        });
    // The order counts: first the new model, then the schedule again for it, then a panel that
    // wraps it.
    model = make(longChannel);
    sendSchedule(true);
    panel = show(NowNextPanelType::displayNowNextData, /*isLive=*/true, /*watchFromStart=*/true);
    header = std::dynamic_pointer_cast<ui::StackView>(panel->channelTitle()->superview());
    ASSERT_TRUE(header);
    // Makes sure that the title really is too long; otherwise the test would not reach the case it
    // is about.
    ASSERT_GT(panel->channelTitle()->intrinsicContentSize().width, header->bounds().size.width);
    EXPECT_EQ(header->arrangedSubviews()[0]->frame().size.width, pill);
    EXPECT_EQ(header->arrangedSubviews()[2]->frame().size.width, 0);
    // The spacer has shrunk to nothing but its gap remains, so the title ends 17 points before the
    // row does.
    EXPECT_NEAR(panel->channelTitle()->frame().maxX() + 17, header->bounds().size.width, 1e-9);
}

// The panel is told that the programme can be watched from its start, but the schedule entries do
// not allow rewind, and that alone hides the button.
TEST_F(NowNextPanelTest, WithoutLiveRewindWatchFromStartHidesAndWatchLiveHasNoTitle) {
    sendSchedule(false);
    auto panel = show(NowNextPanelType::displayNowNextData, /*isLive=*/false, /*watchFromStart=*/true);
    EXPECT_TRUE(panel->watchFromStartButton()->isHidden());
    EXPECT_FALSE(panel->backToLiveButton()->isHidden());
    // The model supplies no title here. The button stays visible with its icon, and both caption
    // and accessibility label are absent instead of empty.
    EXPECT_FALSE(panel->backToLiveButton()->titleLabel()->text().has_value());
    EXPECT_FALSE(panel->backToLiveButton()->accessibilityLabel().has_value());
    EXPECT_TRUE(panel->backToLiveButton()->imageView()->image().has_value());
}

// Shows the other layout: the larger image, the next programme's title and its description below
// the time range.
TEST_F(NowNextPanelTest, TheInfoTabShowsTheNextProgrammeOnly) {
    sendSchedule(true);
    // These two flags, not the type, are what keep both buttons hidden further down.
    auto panel = show(NowNextPanelType::displayNextDataOnly, /*isLive=*/true, /*watchFromStart=*/false);
    EXPECT_EQ(panel->title(), "Up Next");
    EXPECT_EQ(panel->channelLogo()->frame().size, (ui::Size{206, 206}));
    EXPECT_EQ(panel->programTitle()->text(), "Sport");
    EXPECT_EQ(panel->programDescription()->text(), "200-300\nLive football");
    EXPECT_EQ(panel->programDescription()->textColor(), ui::Color::grey(1.0, 0.5));
    EXPECT_EQ(panel->programDescription()->maximumNumberOfLines(), 6u);
    EXPECT_GE(panel->programDescription()->frame().height(), 100) << "never shorter than 100";
    // The description is pinned to both edges of the stack, so the widths agree whatever the
    // length of the text.
    EXPECT_EQ(panel->programDescription()->frame().width(), panel->labelStack()->frame().width());
    EXPECT_NO_THROW((void)harness->describe()) << "the layout check finds nothing";
    EXPECT_TRUE(panel->backToLiveButton()->isHidden());
    EXPECT_TRUE(panel->watchFromStartButton()->isHidden());
    // No superview means that the pill was never added in this layout, which is stronger than
    // being hidden.
    EXPECT_FALSE(panel->statusContainer()->superview()) << "no status pill in the tab";
    EXPECT_FALSE(panel->upnextLabel()->superview());
}

// Guards the keyed registration of the button actions and the pairing of each button with its own
// subject.
TEST_F(NowNextPanelTest, EachPressSendsOneValueOnItsOwnSubjectHoweverOftenThePanelFilled) {
    sendSchedule(true);
    auto panel = show(NowNextPanelType::displayNowNextData, /*isLive=*/false, /*watchFromStart=*/true);
    // With the fill at load this makes four fills. If registrations piled up, a single press would
    // send four values instead of one.
    for (int i = 0; i < 3; ++i)
        panel->update(JEXPlayerCustomViewModel(model, false, NowNextPanelType::displayNowNextData, true));
    int live = 0, fromStart = 0;
    auto a = panel->watchLiveButtonSubject().publisher().sink([&](const core::Void&) { ++live; });
    auto b = panel->watchFromStartButtonSubject().publisher().sink([&](const core::Void&) { ++fromStart; });
    harness->focus(panel->backToLiveButton());
    harness->press(ui::PressType::select);
    EXPECT_EQ(live, 1);
    EXPECT_EQ(fromStart, 0);
    // Moves from the upper button to the lower one. Both show because playback is behind the live
    // edge and rewind is allowed.
    harness->press(ui::PressType::downArrow);
    ASSERT_EQ(harness->focusedItem(), panel->watchFromStartButton());
    harness->press(ui::PressType::select);
    // Still one: the second press must not reach the first button's subject.
    EXPECT_EQ(live, 1);
    EXPECT_EQ(fromStart, 1);
}

}  // namespace
}  // namespace orvio
