// The image button: its look when new, growing and brightening with focus (inside the focus animation), ignoring
// updates between other views, select sending the primary action only while focused, and the image accessor.
#include <gtest/gtest.h>

#include "testing/MainLoopTest.h"
#include "tvOS/Components/ImageButton/ImageButton.h"
#include "ui/toolkit/ConstraintMaker.h"
#include "ui/toolkit/Control.h"
#include "ui/toolkit/Harness.h"
#include "ui/toolkit/ViewController.h"

namespace orvio {
namespace {

// Puts two image buttons, one above the other, and a plain control to the side into a harness. The
// layout gives the down arrow a clear path from the first button to the second.
class ImageButtonTest : public testing_support::MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        harness.emplace();
        auto root = ui::make<ui::ViewController>();
        // Buttons of 94 by 94 match the focused tile, so the tile's centre is at 47, 47 in both
        // looks.
        first = ui::make<ImageButton>(ui::Rect{{100, 100}, {94, 94}});
        second = ui::make<ImageButton>(ui::Rect{{100, 400}, {94, 94}});
        other = ui::make<ui::Control>(ui::Rect{{600, 100}, {94, 94}});
        root->view()->addSubview(first);
        root->view()->addSubview(second);
        root->view()->addSubview(other);
        harness->setRoot(root);
        // Counts the actions of the first button only; the second has no action attached.
        first->addAction(ui::ControlEvent::primaryActionTriggered, "test", [this](ui::Control&) { ++actions; });
    }
    void TearDown() override {
        // The harness goes before the base class tears down the main loop, in the reverse order of
        // SetUp.
        harness.reset();
        MainLoopTest::TearDown();
    }

    // Checks the whole look at once: size, centre, tile colour and icon tint. The centre is the
    // same for both sizes because the tile grows evenly to each side.
    static void expectLook(const ImageButton& button, double side, double grey, const ui::Color& icon,
                           const char* what) {
        EXPECT_EQ(button.tileView()->frame().size, (ui::Size{side, side})) << what;
        EXPECT_EQ(button.tileView()->center(), (ui::Point{47, 47})) << what << ": the tile stays centred";
        EXPECT_EQ(button.tileView()->backgroundColor(), ui::Color::grey(grey)) << what;
        EXPECT_EQ(button.imageView()->tintColor(), icon) << what;
    }

    std::optional<ui::testing::Harness> harness;
    std::shared_ptr<ImageButton> first, second;
    std::shared_ptr<ui::Control> other;
    int actions = 0;
};

TEST_F(ImageButtonTest, ANewButtonIsAGreyTileWithAWhiteIconArea) {
    auto fresh = ui::make<ImageButton>();
    EXPECT_TRUE(fresh->isAccessibilityElement());
    EXPECT_EQ(fresh->accessibilityTraits(), ui::AccessibilityTraits::button);
    EXPECT_EQ(fresh->intrinsicContentSize(), (ui::Size{94, 94}));
    EXPECT_EQ(fresh->tileView()->layer().cornerRadius(), 7);
    EXPECT_EQ(fresh->imageView()->superview(), fresh->tileView());
    EXPECT_EQ(fresh->imageView()->contentMode(), ui::ContentMode::scaleAspectFit);
    std::vector<std::string> icon;
    // The descriptions are compared in the order in which the constraints were made, so reordering
    // them in the button's setup breaks this check.
    for (const auto& c : ui::constraints::made(*fresh->imageView())) icon.push_back(c->describe());
    EXPECT_EQ(icon, (std::vector<std::string>{"ImageView.centerX == View.centerX", "ImageView.centerY == View.centerY",
                                              "ImageView.width == 58", "ImageView.height == 58"}));
    expectLook(*second, 80, 0.44, ui::Color::white(), "unfocused");
    // The frame is relative to the tile: (80 - 58) / 2 = 11 on each side.
    EXPECT_EQ(second->imageView()->frame(), (ui::Rect{{11, 11}, {58, 58}}));
}

TEST_F(ImageButtonTest, FocusGrowsAndBrightensTheTileInsideTheFocusAnimation) {
    // No press has been sent yet; the first button receives focus when the root is installed.
    ASSERT_EQ(harness->focusedItem(), first);
    expectLook(*first, 94, 0.82, ui::Color::black(), "focused");
    // Drops the record of that initial focus, so the count below covers one move only.
    harness->clearRecords();
    harness->press(ui::PressType::downArrow);
    ASSERT_EQ(harness->focusedItem(), second);
    expectLook(*first, 80, 0.44, ui::Color::white(), "after losing focus");
    expectLook(*second, 94, 0.82, ui::Color::black(), "after gaining focus");
    // The button losing focus and the one gaining it both take part in the update, and each adds
    // its own animation.
    ASSERT_EQ(harness->animations().size(), 2u) << "one coordinated animation per button";
    EXPECT_EQ(harness->animations()[0].kind, "focus");

    harness->clearRecords();
    // Focus moves from the second button to a plain control, so the second is the one button
    // involved. The first returns early and adds nothing.
    harness->focus(other);
    ASSERT_EQ(harness->focusedItem(), other);
    EXPECT_EQ(harness->animations().size(), 1u) << "the first button took no part";
    expectLook(*first, 80, 0.44, ui::Color::white(), "untouched");
}

TEST_F(ImageButtonTest, SelectWhileFocusedSendsThePrimaryActionOnce) {
    harness->press(ui::PressType::select);
    EXPECT_EQ(actions, 1);
    // Menu and play/pause are not select, so they pass on to the base control and leave the count
    // at 1.
    harness->press(ui::PressType::menu);
    harness->press(ui::PressType::playPause);
    EXPECT_EQ(actions, 1);
    harness->focus(second);
    // The press is handed straight to the first button because focus is now on the second. This
    // shows that the button itself checks its focus before acting.
    first->pressesEnded({ui::PressType::select, ui::PressPhase::ended});
    EXPECT_EQ(actions, 0 + 1) << "not focused: the press goes on";
}

TEST_F(ImageButtonTest, TheImageIsTheImageViews) {
    first->setImage(ui::Image::empty());
    EXPECT_EQ(first->imageView()->image(), ui::Image::empty());
    // Clearing the inner view directly is visible through the button, since the button keeps no
    // copy of the image.
    first->imageView()->setImage(std::nullopt);
    EXPECT_FALSE(first->image());
}

}  // namespace
}  // namespace orvio
