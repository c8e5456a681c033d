// The focus-look measure (FocusLook.h) on controls whose focused looks are known: a look in the ground's colours, one
// equal to the unfocused look, one over too little of the area, and one that only moves (grows or shifts) read as
// unseen; a look that changes the control's colours reads as seen, also when it moves as well.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/graphics/Image.h"
#include "ui/render/FocusLook.h"
#include "ui/toolkit/Control.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/UiTestSupport.h"
#include "ui/toolkit/ViewController.h"

namespace ui {
// A named namespace: the test sources are compiled in unity batches, where anonymous names could clash.
namespace focus_look_test {

Color ground() {
    return Color::rgb(30 / 255.0, 33 / 255.0, 36 / 255.0);
}

/// How the swatch looks in one state.
struct Look {
    Color colour;
    /// Its picture of bands (which shows where it moved) over the colour.
    bool bands = false;
    /// A small white square in its corner (20 × 20 points).
    bool corner = false;
    AffineTransform transform;
    /// How far its frame moves from its place.
    Point shift;
};

Look look(Color colour, bool bands = false, bool corner = false, AffineTransform transform = {}, Point shift = {}) {
    return Look{colour, bands, corner, transform, shift};
}

/// A focusable swatch that takes one look while focused and another while not.
class Swatch : public Control {
public:
    Swatch(Rect place, Look normal, Look focused) : Control(place), place_(place), normal_(normal), focused_(focused) {}
    std::string typeName() const override { return "FocusLookSwatch"; }

    void setUp() override {
        Control::setUp();
        Bitmap bands{400, 200, std::vector<std::uint8_t>(400 * 200 * 4, 255)};
        for (int y = 0; y < bands.height; ++y)
            for (int x = 0; x < bands.width; ++x)
                for (int c = 0; c < 3; ++c)
                    bands.pixel(x, y)[c] = static_cast<std::uint8_t>((x + y) / 25 % 2 ? 230 : 20 + 60 * c);
        art_->setImage(Image::fromBitmap(bands));
        art_->setFrame({{0, 0}, place_.size});
        addSubview(art_);
        corner_->setFrame({{10, 10}, {20, 20}});
        corner_->setBackgroundColor(Color::white());
        addSubview(corner_);
        apply(normal_);
    }
    void didUpdateFocus(const FocusUpdateContext& context, FocusAnimationCoordinator& coordinator) override {
        Control::didUpdateFocus(context, coordinator);
        apply(isFocused() ? focused_ : normal_);
    }

private:
    void apply(const Look& look) {
        setBackgroundColor(look.colour);
        art_->setHidden(!look.bands);
        corner_->setHidden(!look.corner);
        setTransform(look.transform);
        setFrame(place_.offsetBy(look.shift.x, look.shift.y));
    }

    Rect place_;
    Look normal_, focused_;
    std::shared_ptr<ImageView> art_ = make<ImageView>();
    std::shared_ptr<View> corner_ = make<View>();
};

class FocusLookTest : public test::UiTest {};

TEST_F(FocusLookTest, OnlyALookThatChangesTheControlsColoursOverAShareOfItReadsAsSeen) {
    const Color light = Color::grey(0.6), dark = Color::grey(0.25);
    const AffineTransform grown = AffineTransform::scale(1.1, 1.1);
    struct Case {
        const char* name;
        Look normal, focused;
        bool seen;
    };
    const std::vector<Case> cases = {
        {"in the ground's colours", look(light), look(ground()), false},
        {"the same as the unfocused look", look(light), look(light), false},
        {"over less than a hundredth of the area", look(dark), look(dark, false, true), false},
        {"grows and nothing more", look(dark, true), look(dark, true, false, grown), false},
        {"shifts and nothing more", look(dark, true), look(dark, true, false, {}, {14, 9}), false},
        {"turns white", look(dark), look(Color::white()), true},
        {"grows and turns white", look(dark), look(Color::white(), false, false, grown), true},
        {"shifts and shows its picture", look(dark), look(dark, true, false, {}, {14, 9}), true},
    };
    const auto focusOn = [this](const std::shared_ptr<View>& view) {
        const bool moved = h().focus(view, true);
        h().settle();
        return moved && h().focusedItem() == view;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = make<ViewController>();
        root->view()->setBackgroundColor(ground());
        auto swatch = make<Swatch>(Rect{{400, 300}, {400, 200}}, c.normal, c.focused);
        auto away = make<Swatch>(Rect{{1400, 800}, {200, 100}}, look(dark), look(Color::white()));
        root->view()->addSubview(swatch);
        root->view()->addSubview(away);
        h().setRoot(root);
        const auto look = testing::measureFocusLook(*h().window(), focusOn, swatch, away);
        ASSERT_TRUE(look.focusMoved) << testing::describe(look);
        EXPECT_EQ(look.visible(), c.seen) << testing::describe(look);
    }
}

}  // namespace focus_look_test
}  // namespace ui
