// The action tiles and pills that handle select themselves (show page and re-consent tiles, the player's panel and
// end-frame pills): a select while focused fires once and ends the press's highlight, so focus coming back after
// the press gives the focused look again, not the pressed one.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shared/Extensions/UIColorExtensions.h"
#include "tvOS/Components/CaptionButtonView/JEXCaptionButtonView.h"
#include "tvOS/Components/ImageButton/ImageButton.h"
#include "tvOS/Screens/Player/NowNextContent/JEXPlayerCustomViewControllerButton.h"
#include "tvOS/Screens/Player/Playlist/JEXPlaylistEndFrameButton.h"
#include "ui/toolkit/UiTestSupport.h"

namespace orvio {
namespace {

struct PressedButtonCase {
    std::string name;
    std::function<std::shared_ptr<ui::Control>(ui::Rect)> make;
    /// The view whose colour shows the look, and that colour focused and unfocused.
    std::function<std::shared_ptr<ui::View>(const ui::Control&)> tile;
    ui::Color focused;
    ui::Color unfocused;
};

template <class T>
std::shared_ptr<ui::Control> makeButton(ui::Rect frame) {
    return ui::make<T>(frame);
}

template <class T>
std::shared_ptr<ui::View> backgroundOf(const ui::Control& control) {
    return dynamic_cast<const T&>(control).backgroundView();
}

std::vector<PressedButtonCase> pressedButtonCases() {
    return {
        {"JEXCaptionButtonView", makeButton<JEXCaptionButtonView>, backgroundOf<JEXCaptionButtonView>,
         ui::Color::grey(1.0, 1.0), ui::Color::grey(1.0, 0.35)},
        {"ImageButton", makeButton<ImageButton>,
         [](const ui::Control& c) { return dynamic_cast<const ImageButton&>(c).tileView(); }, ui::Color::grey(0.82),
         ui::Color::grey(0.44)},
        {"JEXPlayerCustomViewControllerButton", makeButton<JEXPlayerCustomViewControllerButton>,
         backgroundOf<JEXPlayerCustomViewControllerButton>, ui::Color::white(), ui::Color::grey(0.0, 0.8)},
        {"JEXPlaylistEndFrameButton", makeButton<JEXPlaylistEndFrameButton>, backgroundOf<JEXPlaylistEndFrameButton>,
         ui::Color::white(), colorWithHexString("5A5A5A")},
    };
}

class PressedButtonLookTest : public ui::test::UiTest {};

TEST_F(PressedButtonLookTest, SelectEndsTheHighlightSoFocusComingBackLooksFocused) {
    for (const auto& c : pressedButtonCases()) {
        SCOPED_TRACE(c.name);
        auto root = ui::make<ui::ViewController>();
        auto button = c.make(ui::Rect{{100, 100}, {500, 160}});
        auto other = ui::make<ui::Control>(ui::Rect{{100, 600}, {94, 94}});
        root->view()->addSubview(button);
        root->view()->addSubview(other);
        h().setRoot(root);
        int fired = 0;
        button->addAction(ui::ControlEvent::primaryActionTriggered, "test", [&](ui::Control&) { ++fired; });

        ASSERT_TRUE(h().focus(button));
        h().pressBegan(ui::PressType::select);
        EXPECT_TRUE(button->isHighlighted()) << "held down";
        h().pressEnded(ui::PressType::select);
        EXPECT_EQ(fired, 1);
        EXPECT_FALSE(button->isHighlighted()) << "released";
        EXPECT_EQ(button->state(), ui::ControlState::focused);

        ASSERT_TRUE(h().focus(other));
        EXPECT_EQ(c.tile(*button)->backgroundColor(), c.unfocused);
        ASSERT_TRUE(h().focus(button));
        EXPECT_EQ(button->state(), ui::ControlState::focused);
        EXPECT_EQ(c.tile(*button)->backgroundColor(), c.focused) << "the focused look after select, away and back";
    }
}

}  // namespace
}  // namespace orvio
