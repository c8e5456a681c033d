// The profile screens' controls: the picker's select button (three looks by the whole state, title shortening,
// overrides, select press), the picker's entries (avatar size, edit button and focus reports), and the edit
// screen's property and picture rows (looks, value or logos, logo placement, avatar loading).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "shared/Extensions/UIColorExtensions.h"
#include "shared/Testing/CoordinatorTestSupport.h"
#include "tvOS/Components/Subprofiles/EditAvatarButton.h"
#include "tvOS/Components/Subprofiles/NewSubprofileButtonView.h"
#include "tvOS/Components/Subprofiles/SubprofileButtonsView.h"
#include "tvOS/Components/Subprofiles/SubprofilePropertyEditButton.h"
#include "tvOS/Components/Subprofiles/SubprofileSelectButton.h"
#include "ui/toolkit/Screen.h"

namespace orvio {
namespace {

namespace S = ui::ControlState;

/// A screen holding the views under test, in a key window.
class ControlsTest : public testing::CoordinatorFixture {
protected:
    void SetUp() override {
        CoordinatorFixture::SetUp();
        screen = ui::make<ui::ViewController>();
        h().setRoot(screen);
    }
    // Gives the view its frame, adds it to the screen and settles, so the returned view is already
    // laid out. Returning the same pointer with its own type lets a test create and place a view
    // in one expression.
    template <class V>
    std::shared_ptr<V> place(std::shared_ptr<V> view, ui::Rect frame) {
        view->setFrame(frame);
        screen->view()->addSubview(view);
        h().settle();
        return view;
    }
    /// The primary actions a control has sent.
    static std::shared_ptr<int> countPrimary(ui::Control& control) {
        // The counter is shared between the test and the action's closure, so it stays valid
        // whichever of the control and the test's pointer goes away first.
        auto count = std::make_shared<int>(0);
        control.addAction(ui::ControlEvent::primaryActionTriggered, "count", [count](ui::Control&) { ++*count; });
        return count;
    }
    std::shared_ptr<ui::ViewController> screen;
};

std::string controlsText(const std::optional<ui::AttributedString>& s) {
    return s ? s->string() : std::string("<none>");
}

std::optional<ui::Color> controlsColour(const std::optional<ui::AttributedString>& s) {
    // front() on an empty run list is undefined, so text without runs is treated like absent text.
    // Otherwise the colour of the first run stands for the whole text.
    if (!s || s->runs().empty()) return std::nullopt;
    return s->runs().front().attributes.foregroundColor;
}

// MARK: SubprofileSelectButton

TEST_F(ControlsTest, SelectButtonLooksFollowTheWholeState) {
    const auto dark = colorWithHexString("1e2124");
    const auto grey = colorWithHexString("999999");
    // One row of the table: a complete state value with the pill and title colours expected for
    // it.
    struct Case {
        unsigned state;
        ui::Color pill;
        ui::Color title;
    };
    // The state is compared as a whole, not bit by bit. Selected with highlighted therefore falls
    // back to the normal look, although selected alone has a grey pill and a dark title.
    const std::vector<Case> cases = {
        {S::focused | S::selected, ui::Color::white().withAlpha(0.85), dark},
        {S::selected, grey.withAlpha(0.85), dark},
        {S::focused, ui::Color::white().withAlpha(0), grey},
        {S::normal, ui::Color::white().withAlpha(0), grey},
        {S::selected | S::highlighted, ui::Color::white().withAlpha(0), grey},
        {S::disabled, ui::Color::white().withAlpha(0), grey},
    };
    // The button is never placed on a screen: the colour lookups take the state as an argument, so
    // combinations can be checked without bringing the control into them.
    auto button = ui::make<SubprofileSelectButton>();
    for (const auto& c : cases) {
        EXPECT_EQ(button->backgroundColorFor(c.state), c.pill) << c.state;
        EXPECT_EQ(button->titleColorFor(c.state), c.title) << c.state;
    }

    // A focused override shows only when focused and selected (pill) or selected at all (title); the selected pill
    // is always grey; a state that is neither exactly focused nor exactly normal stores nothing.
    const auto red = ui::Color::rgb(1, 0, 0);
    const auto blue = ui::Color::rgb(0, 0, 1);
    button->setBackgroundColor(red, S::focused);
    button->setTitleColor(blue, S::focused);
    // Selected is neither of the two states that have a slot, so the black is dropped and the pill
    // for selected alone stays grey below.
    button->setBackgroundColor(ui::Color::black(), S::selected);
    EXPECT_EQ(button->backgroundColorFor(S::focused | S::selected), red);
    EXPECT_EQ(button->backgroundColorFor(S::selected), grey.withAlpha(0.85));
    EXPECT_EQ(button->backgroundColorFor(S::normal), ui::Color::white().withAlpha(0));
    EXPECT_EQ(button->titleColorFor(S::selected), blue);
    EXPECT_EQ(button->titleColorFor(S::focused | S::selected), blue);
    // Focus without selection keeps the normal grey title even though a blue is stored for the
    // focused state. That blue appears only in the two selected states checked above.
    EXPECT_EQ(button->titleColorFor(S::focused), grey);
    // Storing an empty colour clears the focused slot, so the pill goes back from red to its
    // default white at 0.85.
    button->setBackgroundColor(std::nullopt, S::focused);
    EXPECT_EQ(button->backgroundColorFor(S::focused | S::selected), ui::Color::white().withAlpha(0.85));
}

TEST_F(ControlsTest, SelectButtonShortensOnlyTheDrawnTitle) {
    auto button = ui::make<SubprofileSelectButton>();
    // The limit is 28 characters. A title of exactly 28 is drawn unchanged; one of 29 is cut to
    // its first 28 with three dots added, so the drawn text is 31 characters long.
    const std::string exactly28(28, 'a');
    button->setTitle(exactly28);
    EXPECT_EQ(controlsText(button->drawnTitle()), exactly28);
    const std::string longer = std::string(28, 'b') + "c";
    button->setTitle(longer);
    EXPECT_EQ(controlsText(button->drawnTitle()), std::string(28, 'b') + "...");
    // The shortening applies only to the label. title() still returns all 29 characters, so
    // callers can read back what they set.
    EXPECT_EQ(button->title(), longer);
    button->setTitle(std::nullopt);
    EXPECT_EQ(controlsText(button->drawnTitle()), "<none>");
}

TEST_F(ControlsTest, SelectButtonChangesAtOnceWhenSelectedAndInsideTheFocusAnimation) {
    auto button = place(ui::make<SubprofileSelectButton>(), {{100, 100}, {400, 90}});
    button->setTitle(std::string("Robin"));
    // Selection changes here without any focus change, so the redraw has to come from setSelected
    // itself and not from the focus animation.
    button->setSelected(true);
    EXPECT_EQ(button->pillColor(), colorWithHexString("999999").withAlpha(0.85));
    EXPECT_EQ(controlsColour(button->drawnTitle()), colorWithHexString("1e2124"));

    ASSERT_TRUE(h().focus(button));
    // No settle() stands between the focus change and this check: the new pill colour must already
    // be in place when focus() returns.
    EXPECT_EQ(button->pillColor(), ui::Color::white().withAlpha(0.85));
    button->setSelected(false);  // focused alone looks normal
    EXPECT_EQ(button->pillColor(), ui::Color::white().withAlpha(0));
    EXPECT_EQ(controlsColour(button->drawnTitle()), colorWithHexString("999999"));
}

TEST_F(ControlsTest, SelectPressFiresThePrimaryActionOnlyWhileFocused) {
    auto button = place(ui::make<SubprofileSelectButton>(), {{100, 100}, {400, 90}});
    // A second focusable button, so that focus can leave the first one and a select press can be
    // sent while it is unfocused.
    auto other = place(ui::make<SubprofileSelectButton>(), {{100, 300}, {400, 90}});
    auto count = countPrimary(*button);
    ASSERT_TRUE(h().focus(button));
    h().press(ui::PressType::select);
    EXPECT_EQ(*count, 1);
    // A completed press must not leave the highlighted bit set. The looks depend on the whole
    // state, so a leftover bit would turn the focused and selected look into the normal one.
    EXPECT_FALSE(button->isHighlighted());
    h().press(ui::PressType::playPause);
    EXPECT_EQ(*count, 1);
    ASSERT_TRUE(h().focus(other));
    // The press now goes to the other button, so the first button's count stays at 1.
    h().press(ui::PressType::select);
    EXPECT_EQ(*count, 1);
}

// MARK: Entries

TEST_F(ControlsTest, ProfileEntryIsFilledAndGrowsWhileEitherButtonHasFocus) {
    // Counts the focus reports the entry sends to its delegate.
    struct Recorder : SubprofileButtonsViewDelegate {
        void subprofileButtonsViewFocused(SubprofileButtonsView&) override { ++reports; }
        int reports = 0;
    };
    auto recorder = std::make_shared<Recorder>();
    auto entry = SubprofileButtonsView::create();
    entry->delegate = recorder;
    // At a scale of 2 the 150-point avatar of the focused entry covers 300 pixels, which agrees
    // with the 300 in the requested address. The scale belongs to the shared main screen, so it is
    // put back at the end of the test.
    ui::Screen::main().setScale(2);
    // The answer is scripted under the rewritten address, where the "i" path segment has become
    // "300", and before configure(), which starts the load.
    imageManager->script("https://img.example/300/avatars/moth.png",
                         imagecache::FakeImageManager::Result::imageOfSize({300, 300}));
    entry->editButton()->setAlpha(1);  // whatever the layout left, configure hides it
    entry->configure("Robin", std::string("https://img.example/i/avatars/moth.png"), std::string("Moth"));
    place(entry, {{100, 100}, {1100, 170}});
    auto elsewhere = place(ui::make<SubprofileSelectButton>(), {{100, 600}, {400, 90}});

    // Exactly one load, of the rewritten address: placing the entry and laying it out must not
    // request the picture again.
    EXPECT_EQ(imageManager->loadedURLs(), std::vector<std::string>{"https://img.example/300/avatars/moth.png"});
    // The spoken label joins the profile name and the avatar's name with a comma and ends in
    // "image", so the button also describes the picture beside it.
    EXPECT_EQ(entry->selectButton()->accessibilityLabel(), "Robin,Moth image");
    EXPECT_EQ(entry->editButton()->alpha(), 0);
    EXPECT_EQ(entry->avatarWidthConstant(), 130);

    ASSERT_TRUE(h().focus(entry->selectButton()));
    EXPECT_EQ(entry->avatarWidthConstant(), 150);
    // The corner radius follows the width to keep the avatar round: 150 / 2 = 75 here, and 130 / 2
    // = 65 once focus has left.
    EXPECT_EQ(entry->avatarImageView()->layer().cornerRadius(), 75);
    EXPECT_EQ(entry->editButton()->alpha(), 1);
    EXPECT_EQ(recorder->reports, 1);

    // Focus moves between the two buttons of one entry. The entry stays grown with its edit button
    // visible, yet the move counts as a new report, so a delegate can hear from the same entry
    // twice in a row.
    ASSERT_TRUE(h().focus(entry->editButton()));
    EXPECT_EQ(entry->avatarWidthConstant(), 150);
    EXPECT_EQ(entry->editButton()->alpha(), 1);
    EXPECT_EQ(recorder->reports, 2);

    ASSERT_TRUE(h().focus(elsewhere));
    EXPECT_EQ(entry->avatarWidthConstant(), 130);
    EXPECT_EQ(entry->avatarImageView()->layer().cornerRadius(), 65);
    EXPECT_EQ(entry->editButton()->alpha(), 0);
    // Losing focus to a view outside the entry shrinks it but sends no report; only focus arriving
    // at one of its buttons does.
    EXPECT_EQ(recorder->reports, 2);
    ui::Screen::main().setScale(1);
}

TEST_F(ControlsTest, ProfileEntryWithoutAvatarIsGreyAndLoadsNothing) {
    auto entry = SubprofileButtonsView::create();
    // The name is longer than the 28 characters the button draws, so the label check below shows
    // that the spoken text uses the full name. Without an avatar name only ", image" follows it.
    entry->configure("A name that is well over twenty-eight characters", std::nullopt, std::nullopt);
    // Without an address no request goes out, and a grey background stands in for the picture.
    EXPECT_TRUE(imageManager->loadedURLs().empty());
    EXPECT_EQ(entry->avatarImageView()->backgroundColor(), ui::Color::gray());
    EXPECT_EQ(entry->selectButton()->accessibilityLabel(), "A name that is well over twenty-eight characters, image");
}

TEST_F(ControlsTest, CreationEntryReportsOnlyItsButtonAndHidesItsTitleUntilSelected) {
    // Counts the reports of the creation entry, so the test can tell focus on its own button from
    // focus elsewhere.
    struct Recorder : NewSubprofileButtonViewDelegate {
        void newSubprofileButtonViewFocused(NewSubprofileButtonView&) override { ++reports; }
        int reports = 0;
    };
    auto recorder = std::make_shared<Recorder>();
    auto entry = place(NewSubprofileButtonView::create(), {{100, 100}, {1100, 170}});
    // The delegate is attached after the entry is placed, so a focus change during placement would
    // not be counted.
    entry->delegate = recorder;
    auto elsewhere = place(ui::make<SubprofileSelectButton>(), {{100, 600}, {400, 90}});
    const auto button = entry->createButton();
    EXPECT_EQ(entry->ringView()->strokeWidth(), 4);
    EXPECT_EQ(button->title(), "Create a new profile");
    // The title text is present but drawn in a clear colour. It is hidden by colour alone, which
    // is why title() still returns it.
    EXPECT_EQ(controlsColour(button->drawnTitle()), ui::Color::clear());
    ASSERT_TRUE(h().focus(elsewhere));
    EXPECT_EQ(recorder->reports, 0);
    ASSERT_TRUE(h().focus(button));
    EXPECT_EQ(recorder->reports, 1);
    // The button has focus already, so selecting it gives the focused and selected state, in which
    // the dark colour replaces the clear one and the title becomes readable.
    button->setSelected(true);
    EXPECT_EQ(controlsColour(button->drawnTitle()), colorWithHexString("1e2124"));
}

// MARK: Edit rows

TEST_F(ControlsTest, PropertyRowLooksAndTheValueColourRuling) {
    // The row is not placed on a screen, because these lookups depend only on the state passed in
    // and the stored overrides.
    auto row = ui::make<SubprofilePropertyEditButton>();
    EXPECT_EQ(row->backgroundColorFor(S::focused), ui::Color::white().withAlpha(0.85));
    EXPECT_EQ(row->titleColorFor(S::focused), colorWithHexString("1E2124"));
    // The app's alpha() reads the platform's grey-level white as black.
    EXPECT_EQ(row->statusColorFor(S::focused), ui::Color::rgb(0, 0, 0, 0.6));
    EXPECT_EQ(row->backgroundColorFor(S::normal), ui::Color::white().withAlpha(0));
    EXPECT_EQ(row->titleColorFor(S::normal), ui::Color::white());
    EXPECT_EQ(row->statusColorFor(S::normal), ui::Color::rgb(1, 1, 1, 0.6));
    // Focused and highlighted is not exactly focused.
    EXPECT_EQ(row->backgroundColorFor(S::focused | S::highlighted), ui::Color::white().withAlpha(0));
    // Focused with selected is a different value from focused, so the title takes the normal white
    // instead of the dark focused colour.
    EXPECT_EQ(row->titleColorFor(S::focused | S::selected), ui::Color::white());
}

TEST_F(ControlsTest, PropertyRowRedrawsOnFocusAndFiresOnSelect) {
    auto row = place(ui::make<SubprofilePropertyEditButton>(), {{100, 100}, {1100, 80}});
    auto next = place(ui::make<SubprofilePropertyEditButton>(), {{100, 200}, {1100, 80}});
    row->setTitle(std::string("Name"));
    row->setSubprofileValue(std::string("Robin"));
    auto count = countPrimary(*row);
    ASSERT_TRUE(h().focus(row));
    EXPECT_EQ(row->fillColor(), ui::Color::white().withAlpha(0.85));
    // The image is checked before its name is read, so a missing asset fails the comparison
    // instead of dereferencing nothing.
    EXPECT_EQ(row->navRightImageOrvio()->image() ? row->navRightImageOrvio()->image()->name() : std::nullopt,
              std::optional<std::string>("navright-focused"));
    h().press(ui::PressType::select);
    EXPECT_EQ(*count, 1);
    ASSERT_TRUE(h().focus(next));
    // Losing focus must redraw the row as well; otherwise both rows would look focused.
    EXPECT_EQ(row->fillColor(), ui::Color::white().withAlpha(0));
    EXPECT_EQ(controlsColour(row->drawnTitle()), ui::Color::white());
    EXPECT_EQ(next->fillColor(), ui::Color::white().withAlpha(0.85));
    // This press goes to the second row, so the first row's count must not move.
    h().press(ui::PressType::select);
    EXPECT_EQ(*count, 1);
}

TEST_F(ControlsTest, PropertyRowShowsAValueOrLogosAndPlacesTheLogos) {
    auto row = place(ui::make<SubprofilePropertyEditButton>(), {{0, 0}, {1100, 80}});
    // Passing no image still has an effect: it hides the value label, and the logo falls back to
    // the bundled image for the current state.
    row->setJEXWumblyImage(std::nullopt, S::normal);
    // The argument means disabled: true hides the logo and gives it no width, false shows it. The
    // Bexil logo is placed first because the Wumbly logo is attached to its leading edge.
    row->setBexilStatus(true);
    row->setWumblyStatus(false);
    // The status calls only replace constraints, so the frames are out of date until a layout pass
    // has run.
    row->layoutIfNeeded();
    EXPECT_TRUE(row->valueLabel()->isHidden());
    EXPECT_TRUE(row->bexilChannelImageOrvio()->isHidden());
    EXPECT_FALSE(row->wumblyChannelImageOrvio()->isHidden());
    const auto chevron = row->navRightImageOrvio()->frame();
    const auto bexil = row->bexilChannelImageOrvio()->frame();
    const auto wumbly = row->wumblyChannelImageOrvio()->frame();
    EXPECT_EQ(bexil.size.width, 0);
    EXPECT_EQ(wumbly.size.width, 54);
    // The hidden logo has no width but keeps its gap: 20 from the chevron to the Bexil logo, 0 for
    // that logo, and 20 more to the Wumbly logo make 40.
    EXPECT_EQ(chevron.origin.x - (wumbly.origin.x + wumbly.size.width), 40);

    row->setBexilStatus(false);  // placed anew, not added again
    row->layoutIfNeeded();
    EXPECT_EQ(row->bexilChannelImageOrvio()->frame().size.width, 54);
    EXPECT_TRUE(h().constraintDiagnostics().empty());

    // Setting a value hides both logos, although the calls above had made both visible.
    row->setSubprofileValue(std::string("2012"));
    EXPECT_TRUE(row->wumblyChannelImageOrvio()->isHidden());
    EXPECT_TRUE(row->bexilChannelImageOrvio()->isHidden());
    EXPECT_TRUE(row->valueLabel()->isHidden());  // a logo image hid it for good
}

TEST_F(ControlsTest, PictureRowLoadsTheLastAvatarAndIsGreyWithoutOne) {
    ui::Screen::main().setScale(2);
    auto row = place(ui::make<EditAvatarButton>(), {{0, 0}, {1100, 80}});
    // Held loads do not finish, so the second setAvatar finds the first one still running.
    imageManager->setHoldMode(true);
    row->setAvatar(std::string("https://img.example/i/a.png"));
    row->setAvatar(std::string("https://img.example/i/b.png"));
    EXPECT_EQ(imageManager->loadedURLs(),
              (std::vector<std::string>{"https://img.example/240/a.png", "https://img.example/240/b.png"}));
    // The second avatar cancels the load of the first, so a late answer for a.png cannot replace
    // b.png.
    EXPECT_EQ(imageManager->cancellations().size(), 1u);
    // Clearing the avatar removes the picture and shows the grey background instead.
    row->setAvatar(std::nullopt);
    EXPECT_EQ(row->avatarImageOrvio()->backgroundColor(), ui::Color::gray());
    EXPECT_FALSE(row->avatarImageOrvio()->image());
    EXPECT_EQ(imageManager->cancellations().size(), 1u);  // the running load is not cancelled
    // The main screen is shared between tests, so its scale goes back to 1.
    ui::Screen::main().setScale(1);
}

}  // namespace
}  // namespace orvio
