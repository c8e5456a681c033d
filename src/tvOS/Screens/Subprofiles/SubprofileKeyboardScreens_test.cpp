// The two keyboard steps (name, year of birth) and the child-or-adult step, each hosted alone on the app's
// navigation controller: typing limits and their announcements, what the return key and menu do, the spoken
// questions and the screen views.
#include <gtest/gtest.h>

#include "shared/Extensions/UIColorExtensions.h"
#include "tvOS/Screens/Subprofiles/PrivacyTextWithAlignment.h"
#include "tvOS/Screens/Subprofiles/SubprofileScreensTestSupport.h"

namespace orvio {
namespace {

using ui::AccessibilityNotification;

// Puts one step screen at a time on the navigation controller and feeds it through the simulated
// keyboard and remote. showName() and showYOB() build a screen over a given record, or a new one,
// and attach the fixture's delegate and recorder before the push. The tests then compare the
// delegate's calls, the accessibility log and the recorded screen views. Speech checks turn
// VoiceOver on or advance the harness clock, since the spoken questions come two seconds after a
// screen appears. The last test has no screen and reads the privacy text directly.
class SubprofileKeyboardScreensTest : public testing::SubprofileScreenFixture {
protected:
    std::shared_ptr<SubprofileNameInputViewController> showName(bool editMode,
                                                                std::shared_ptr<EditedSubprofile> record = nullptr) {
        auto screen =
            ui::make<SubprofileNameInputViewController>(record ? record : newRecord(), editMode, recorder.emitter());
        // Set before the push because it decides what appearing does: when creating, the keyboard
        // stays closed until showSpinner(false); when editing, it opens at once.
        screen->setViewIsPresentedFirstTime(!editMode);
        screen->setDelegate(std::static_pointer_cast<SubprofileNameInputViewControllerDelegate>(delegate));
        push(screen);
        return screen;
    }
    std::shared_ptr<SubProfileYOBInputViewController> showYOB(bool editMode,
                                                              std::shared_ptr<EditedSubprofile> record = nullptr) {
        auto screen =
            ui::make<SubProfileYOBInputViewController>(record ? record : newRecord(), editMode, recorder.emitter());
        screen->setDelegate(std::static_pointer_cast<SubProfileYOBInputViewControllerDelegate>(delegate));
        push(screen);
        return screen;
    }
};

TEST_F(SubprofileKeyboardScreensTest, TheNameTakesFiftyCharactersAndEveryKeystrokeIsSpokenWithVoiceOver) {
    auto screen = showName(false);
    EXPECT_FALSE(ui::Keyboard::shared().isVisible()) << "creating: the keyboard waits for the avatar list";
    screen->showSpinner(false);
    ASSERT_TRUE(ui::Keyboard::shared().isVisible());
    EXPECT_EQ(ui::Keyboard::shared().inputAccessoryView(), screen->inputHeaderView());

    ui::testing::setVoiceOverRunning(true);
    // This types 49 + 1 + 1 = 51 characters. The accented letter takes two bytes in UTF-8, so the
    // accepted text is 51 bytes long but 50 characters, which shows that the limit counts
    // characters.
    ui::Keyboard::shared().typeText(std::string(49, 'a') + "\u00e9" + "z");
    EXPECT_EQ(screen->subprofileName()->text(), std::string(49, 'a') + "\u00e9") << "the 51st character is refused";
    auto spoken = posts(AccessibilityNotification::announcement);
    ASSERT_EQ(spoken.size(), 51u) << "the refused one is spoken too";
    EXPECT_EQ(spoken.back(), "z");
    ui::Keyboard::shared().deleteBackward();
    EXPECT_EQ(posts(AccessibilityNotification::announcement).back(), "") << "a deletion announces nothing";

    // A longer text that reaches the field another way is cut back to fifty, one character at a time.
    screen->subprofileName()->setText(std::string(53, 'b'));
    // Setting the text bypasses the keystroke check that refused the "z". settle() lets the three
    // removals from 53 down to 50 finish.
    h().settle();
    EXPECT_EQ(screen->subprofileName()->text(), std::string(50, 'b'));
}

TEST_F(SubprofileKeyboardScreensTest, TheNameReturnKeyReportsTheCleanedNameAndOnlyMenuLeavesTheScreen) {
    auto screen = showName(false);
    screen->showSpinner(false);
    EXPECT_EQ(posts(AccessibilityNotification::screenChanged), std::vector<std::string>{"Profile Name"});
    // White space on both sides, of three kinds, so the reported "Kim" proves that both ends are
    // trimmed.
    ui::Keyboard::shared().typeText("\n  Kim \t");
    ui::Keyboard::shared().pressReturn();
    h().settle();
    EXPECT_EQ(delegate->calls, std::vector<std::string>{"name Kim"});
    EXPECT_EQ(nav->topViewController(), screen) << "the return key never pops";
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());

    // The return key has closed the keyboard, so the field is made active again to test the menu
    // press while typing is under way.
    screen->subprofileName()->becomeFirstResponder();
    h().press(ui::PressType::menu);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_EQ(delegate->calls.back(), "dismissed SubprofileNameInputViewController");
}

TEST_F(SubprofileKeyboardScreensTest, TheNameScreenNamesItsModeInTheScreenViewAndTheReturnKey) {
    auto record = std::make_shared<EditedSubprofile>(testing::profile("p-1", "Kim"));
    auto screen = showName(true, record);
    EXPECT_TRUE(ui::Keyboard::shared().isVisible()) << "editing opens the keyboard at once";
    // When editing, the field starts with the record's current name.
    EXPECT_EQ(ui::Keyboard::shared().text(), "Kim");
    EXPECT_EQ(screen->subprofileName()->returnKeyType(), ui::ReturnKeyType::done);
    EXPECT_EQ(screenViews(), std::vector<std::string>{"edit-name-sub-profile"});

    // Leaves the edit screen before the create screen is shown. The recorder is not cleared in
    // between, so the second comparison holds both names in order.
    h().press(ui::PressType::menu);
    showName(false);
    EXPECT_EQ(screenViews(), (std::vector<std::string>{"edit-name-sub-profile", "name-sub-profile"}));
}

TEST_F(SubprofileKeyboardScreensTest, TheYearTakesFourDigitsAndHandsOverWhatWasTyped) {
    auto screen = showYOB(false);
    ASSERT_TRUE(ui::Keyboard::shared().isVisible()) << "the keyboard opens on every appearance";
    EXPECT_EQ(screen->spChildYOBTextField()->keyboardType(), ui::KeyboardType::numberPad);
    EXPECT_EQ(screen->spChildYOBTextField()->returnKeyType(), ui::ReturnKeyType::next);
    // The field has no size on screen, so the tests read what was typed from the keyboard.
    EXPECT_EQ(screen->spChildYOBTextField()->frame().size, (ui::Size{0, 0}));

    ui::testing::setVoiceOverRunning(true);
    // Taken one by one: 2 and 0 go in, x is refused, 1 and 9 make 2019, and 5 would be a fifth
    // digit. All six keystrokes are announced, the refused ones included.
    ui::Keyboard::shared().typeText("20x195");
    EXPECT_EQ(ui::Keyboard::shared().text(), "2019") << "a letter and a fifth digit are refused";
    EXPECT_EQ(posts(AccessibilityNotification::announcement).size(), 6u);

    // Leaves 201, a year that is too short, to show that return passes it on as typed.
    ui::Keyboard::shared().deleteBackward();
    ui::Keyboard::shared().pressReturn();
    h().settle();
    EXPECT_EQ(delegate->calls, std::vector<std::string>{"yob 201"}) << "the screen does not judge the year";
    EXPECT_EQ(nav->topViewController(), screen);
}

TEST_F(SubprofileKeyboardScreensTest, TheYearQuestionIsSpokenTwoSecondsAfterEachAppearanceEvenAfterLeaving) {
    auto record = std::make_shared<EditedSubprofile>(testing::profile("p-1", "Kim", R"(,"birthYear":2015)"));
    auto screen = showYOB(true, record);
    // The stored number 2015 is turned into text to fill the field.
    EXPECT_EQ(ui::Keyboard::shared().text(), "2015");
    EXPECT_EQ(screen->spChildYOBTextField()->returnKeyType(), ui::ReturnKeyType::done);
    EXPECT_EQ(screenViews(), std::vector<std::string>{"edit-child-birth-year-sub-profile"});
    h().press(ui::PressType::menu);
    EXPECT_EQ(nav->viewControllers().size(), 1u);

    // The screen has already been left, so these steps show that the announcement is not cancelled
    // with it: nothing at 1.9 seconds, one by 2.1.
    h().advance(1.9);
    EXPECT_TRUE(posts(AccessibilityNotification::announcement).empty());
    h().advance(0.2);
    const auto log = ui::testing::accessibilityLog();
    // The log has a single entry, so appearing posts no other notification for this screen.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text(), "Child's year of birth");
    EXPECT_TRUE(log[0].queued());

    showYOB(false);
    EXPECT_EQ(screenViews().back(), "birth-year-sub-profile");
}

TEST_F(SubprofileKeyboardScreensTest, TheAdultAnswerBusiesTheScreenBeforeTheCoordinatorHearsIt) {
    auto screen = ui::make<SubprofileTypeViewController>(recorder.emitter());
    screen->setDelegate(std::static_pointer_cast<SubprofileTypeViewControllerDelegate>(delegate));
    std::vector<std::string> seen;
    // Runs inside the delegate call, so it records the buttons and the spinner as the coordinator
    // would find them. Checking after the press could not tell which came first.
    delegate->onChoice = [&] {
        seen.push_back(
            std::string(screen->standardSubProfileButton()->isEnabled() ? "adult enabled" : "adult disabled") +
            (screen->spinner()->isAnimating() ? ", spinning" : ", still"));
    };
    push(screen);
    EXPECT_EQ(screenViews(), std::vector<std::string>{"profile-type-sub-profile"});
    EXPECT_EQ(h().focusedItem(), screen->wumblySubProfileButton());

    h().press(ui::PressType::select);
    EXPECT_EQ(seen, std::vector<std::string>{"adult enabled, still"}) << "the child answer changes nothing";
    h().press(ui::PressType::rightArrow);
    h().press(ui::PressType::select);
    EXPECT_EQ(seen.back(), "adult disabled, spinning");
    // The adult answer disables its own button and leaves the child one enabled.
    EXPECT_TRUE(screen->wumblySubProfileButton()->isEnabled());
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"child", "adult"}));

    EXPECT_FALSE(screen->standardSubProfileButton()->canBecomeFocused())
        << "the disabled answer cannot be pressed again";
}

TEST_F(SubprofileKeyboardScreensTest, TheChildQuestionIsSpokenOnEveryAppearance) {
    auto screen = ui::make<SubprofileTypeViewController>(recorder.emitter());
    screen->setDelegate(std::static_pointer_cast<SubprofileTypeViewControllerDelegate>(delegate));
    push(screen);
    auto next = ui::make<ui::ViewController>();
    // Covering the screen and popping back makes it appear a second time, which gives two
    // questions and two screen views.
    push(next);
    nav->popViewController(true);
    h().settle();
    h().press(ui::PressType::menu);  // leaves within the two seconds
    EXPECT_EQ(delegate->calls, std::vector<std::string>{"dismissed SubprofileTypeViewController"});
    // Both announcements were scheduled before the screen was left; advancing by the full delay
    // brings both due, and both are still spoken.
    h().advance(2.0);
    const auto spoken = posts(AccessibilityNotification::announcement);
    EXPECT_EQ(spoken, (std::vector<std::string>(2, "Is this a child\u2019s profile?")));
    EXPECT_EQ(screenViews().size(), 2u);
}

TEST(SubprofilePrivacyTextTest, TheNoticeHasTwoColoursAndDiffersByAlignmentOnly) {
    auto left = asText(PrivacyTextWithAlignment::left);
    auto center = asText(PrivacyTextWithAlignment::center);
    EXPECT_EQ(left.string(), center.string());
    const auto address = left.string().find("www.orvio.example/privacy");
    ASSERT_NE(address, std::string::npos);
    // The address starts at `address` and its length reaches exactly the end, so nothing may
    // follow it, not even a full stop.
    EXPECT_EQ(address + std::string("www.orvio.example/privacy").size(), left.string().size());

    const auto runs = left.runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].range.length, address) << "the grey run ends with the space before the address";
    EXPECT_EQ(runs[0].attributes.foregroundColor, colorWithHexString("999999"));
    EXPECT_EQ(runs[1].attributes.foregroundColor, colorWithHexString("E6E6E6"));
    for (const auto& run : runs) {
        ASSERT_TRUE(run.attributes.paragraphStyle);
        // A default style with just the alignment set. Comparing whole styles makes the test fail
        // if the notice sets another paragraph property.
        ui::ParagraphStyle only;
        only.alignment = ui::TextAlignment::left;
        EXPECT_EQ(*run.attributes.paragraphStyle, only);
        EXPECT_EQ(run.attributes.font->pointSize(), 24);
    }
    EXPECT_EQ(center.runs()[0].attributes.paragraphStyle->alignment, ui::TextAlignment::center);
    EXPECT_EQ(center.runs()[0].attributes.font, runs[0].attributes.font);

    // Changes this copy and then reads the text again; if reads shared one text, the two would
    // still be equal.
    left.append(ui::AttributedString("changed"));
    EXPECT_NE(asText(PrivacyTextWithAlignment::left), left) << "every read is a new text";
}

}  // namespace
}  // namespace orvio
