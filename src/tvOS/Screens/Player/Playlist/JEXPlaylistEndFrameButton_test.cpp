// The end-frame pill: its look when new and under focus, the content binding with its accessibility, the pill's
// width (a minimum unless a screen asks for an exact one) and select firing only while focused.
#include <gtest/gtest.h>

#include "shared/Extensions/UIColorExtensions.h"
#include "tvOS/Screens/Player/Playlist/JEXPlaylistEndFrameButton.h"
#include "ui/toolkit/UiTestSupport.h"

namespace orvio {
namespace {

// Puts two pills side by side and a plain control below them in one root, so focus can move
// between pills or leave both. Only `first` has an action attached, so `actions` counts nothing
// that `second` might send.
class EndFrameButtonTest : public ui::test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        auto root = ui::make<ui::ViewController>();
        first = ui::make<JEXPlaylistEndFrameButton>(ui::Rect{{100, 100}, {500, 100}});
        second = ui::make<JEXPlaylistEndFrameButton>(ui::Rect{{700, 100}, {500, 100}});
        other = ui::make<ui::Control>(ui::Rect{{100, 600}, {94, 94}});
        for (const auto& v : std::vector<std::shared_ptr<ui::View>>{first, second, other}) root->view()->addSubview(v);
        h().setRoot(root);
        first->addAction(ui::ControlEvent::primaryActionTriggered, "test", [this](ui::Control&) { ++actions; });
    }
    // Checks pill colour, icon tint, caption colour and scale together, because a focus change has
    // to move all four at once. `what` names the stage in the failure message, since one test
    // calls this several times.
    static void expectLook(const JEXPlaylistEndFrameButton& b, bool focused, const char* what) {
        EXPECT_EQ(b.backgroundView()->backgroundColor(), focused ? ui::Color::white() : colorWithHexString("5A5A5A"))
            << what;
        const auto content = focused ? ui::Color::black() : ui::Color::white();
        EXPECT_EQ(b.imageView()->tintColor(), content) << what;
        EXPECT_EQ(b.titleLabel()->textColor(), content) << what;
        EXPECT_EQ(b.transform(), focused ? ui::AffineTransform::scale(1.05, 1.05) : ui::AffineTransform::identity())
            << what;
    }

    std::shared_ptr<JEXPlaylistEndFrameButton> first, second;
    std::shared_ptr<ui::Control> other;
    int actions = 0;
};

// The fresh button is in no view tree, so it needs its own layoutIfNeeded before its frames can be
// read. In a 500 by 100 button, the 380 by 72 pill is centred at x = (500 - 380) / 2 = 60 and sits
// on the bottom edge at y = 100 - 72 = 28.
TEST_F(EndFrameButtonTest, ANewButtonIsAGreyPillOnItsBottomEdge) {
    h().focus(other);
    auto fresh = ui::make<JEXPlaylistEndFrameButton>(ui::Rect{{0, 0}, {500, 100}});
    fresh->layoutIfNeeded();
    expectLook(*fresh, false, "fresh");
    EXPECT_EQ(fresh->backgroundView()->frame(), (ui::Rect{{60, 28}, {380, 72}}));
    EXPECT_EQ(fresh->backgroundView()->layer().cornerRadius(), 12);
    EXPECT_EQ(fresh->subviews().size(), 1u) << "the pill is the only direct subview";
}

TEST_F(EndFrameButtonTest, FocusTurnsThePillWhiteAndScalesTheButton) {
    ASSERT_EQ(h().focusedItem(), first);
    expectLook(*first, true, "focused");
    h().press(ui::PressType::rightArrow);
    ASSERT_EQ(h().focusedItem(), second);
    expectLook(*first, false, "after losing focus");
    expectLook(*second, true, "after gaining focus");
    // Clearing the records here leaves only the animations of the next move. That move goes from
    // `second` to a plain control, so the single animation expected is the one for `second`; a
    // count of two would mean an uninvolved pill also reacted.
    h().clearRecords();
    h().focus(other);
    EXPECT_EQ(h().animations().size(), 1u) << "the first button took no part";
    expectLook(*first, false, "untouched");
}

// The caption and icon inside the pill must not be accessibility elements themselves, or "Home"
// would be read more than once.
TEST_F(EndFrameButtonTest, BindingSetsTheCaptionIconAndOneSpokenButton) {
    first->bindViewModel({"Home", ui::Image::withSize({24, 24})});
    EXPECT_EQ(first->titleLabel()->text(), "Home");
    EXPECT_TRUE(first->imageView()->image().has_value());
    EXPECT_TRUE(first->isAccessibilityElement());
    EXPECT_EQ(first->accessibilityLabel(), "Home");
    EXPECT_EQ(first->accessibilityTraits(), ui::AccessibilityTraits::button);
    EXPECT_FALSE(first->titleLabel()->isAccessibilityElement());
    EXPECT_FALSE(first->imageView()->isAccessibilityElement());
    EXPECT_EQ(ui::testing::Harness::accessibilityOrder(*first), (std::vector<std::string>{"Home"}));

    // Binding again has to clear what the earlier model left behind. A model without a title
    // removes both the "Home" text and its spoken label, and one without an icon removes the
    // picture.
    first->bindViewModel({std::nullopt, ui::Image::withSize({24, 24})});
    EXPECT_FALSE(first->titleLabel()->text().has_value());
    EXPECT_FALSE(first->accessibilityLabel().has_value());
    first->bindViewModel({"Play Again", std::nullopt});
    EXPECT_FALSE(first->imageView()->image().has_value());
}

// 322 lies below the 380 minimum, so it can hold without a constraint conflict only if the minimum
// no longer applies. The pill stays centred: (500 - 322) / 2 = 89. The second width, 450, then
// shows that the exact width can also grow.
TEST_F(EndFrameButtonTest, AnExactWidthReplacesTheMinimum) {
    first->layoutIfNeeded();
    EXPECT_EQ(first->backgroundView()->frame().size, (ui::Size{380, 72}));
    first->updateBackgroundWidth(322);
    first->layoutIfNeeded();
    EXPECT_EQ(first->backgroundView()->frame(), (ui::Rect{{89, 28}, {322, 72}}));
    EXPECT_TRUE(h().constraintDiagnostics().empty()) << "no conflict with the minimum";
    first->updateBackgroundWidth(450);
    first->layoutIfNeeded();
    EXPECT_EQ(first->backgroundView()->frame().size.width, 450) << "a second call changes the width again";
}

TEST_F(EndFrameButtonTest, SelectFiresOnlyOnTheFocusedButton) {
    ASSERT_EQ(h().focusedItem(), first);
    h().press(ui::PressType::playPause);
    EXPECT_EQ(actions, 0);
    h().press(ui::PressType::select);
    EXPECT_EQ(actions, 1);
    h().focus(other);
    // The release is handed straight to the unfocused pill instead of going through the harness's
    // press, so the button's own focus check is what keeps the count at 1.
    first->pressesEnded(ui::Press{ui::PressType::select, ui::PressPhase::ended});
    EXPECT_EQ(actions, 1);
}

}  // namespace
}  // namespace orvio
