// The channel toggle row: its two looks and their defaults, the per-state settings, the logo's placement and the
// select press.
#include <gtest/gtest.h>

#include "shared/Extensions/UIColorExtensions.h"
#include "tvOS/Components/Subprofiles/SubprofileChannelSelectButton.h"
#include "ui/toolkit/Button.h"
#include "ui/toolkit/LayoutCheck.h"
#include "ui/toolkit/UiTestSupport.h"

namespace orvio {
namespace {

// Fixture with the row under test and a plain button below it. The second button gives focus
// somewhere else to go, so a test can put the row in its unfocused state on purpose. The row spans
// y 100 to 200 and the button starts at y 300, so the two never overlap.
class SubprofileChannelSelectButtonTest : public ui::test::UiTest {
protected:
    // The title and status are set after the row is in the window, and settle() comes last so that
    // layout is done before a test reads frames.
    void SetUp() override {
        UiTest::SetUp();
        root = ui::make<ui::ViewController>();
        h().setRoot(root);
        row = ui::make<SubprofileChannelSelectButton>(ui::Rect{{100, 100}, {720, 100}});
        other = ui::make<ui::Button>();
        other->setFrame({{100, 300}, {300, 80}});
        root->view()->addSubview(row);
        root->view()->addSubview(other);
        row->setTitle(std::string("JEX Wumbly"));
        row->setStatus(std::string("On"));
        h().settle();
    }
    // Reads the colour at the first character of the drawn text. The optional is dereferenced
    // unchecked, so the row must have a title when this is called; the same holds for the status
    // in statusColour().
    std::optional<ui::Color> titleColour() const {
        return row->titleLabel()->attributedText()->attributes(0).foregroundColor;
    }
    std::optional<ui::Color> statusColour() const {
        return row->statusLabel()->attributedText()->attributes(0).foregroundColor;
    }

    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<SubprofileChannelSelectButton> row;
    std::shared_ptr<ui::Button> other;
};

TEST_F(SubprofileChannelSelectButtonTest, WithoutSettingsTheLooksUseTheirDefaultsAndFollowFocus) {
    // Focus goes to the other button first, so the checks that follow see the row's unfocused look
    // whatever had focus after set-up.
    ASSERT_TRUE(h().focus(other));
    EXPECT_EQ(row->backgroundView()->backgroundColor(), ui::Color::grey(1, 0));
    EXPECT_EQ(titleColour(), colorWithHexString("1E2124"));
    EXPECT_EQ(statusColour(), colorWithHexString("FFFFFF", 0.6));
    EXPECT_EQ(row->titleLabel()->attributedText()->attributes(0).font->pointSize(), 29);

    ASSERT_TRUE(h().focus(row));
    // Focus raises only the alpha of the white fill, from 0 to 0.85. The title keeps its dark
    // colour in both looks, while the status turns from translucent white to dark.
    EXPECT_EQ(row->backgroundView()->backgroundColor(), ui::Color::grey(1, 0.85));
    EXPECT_EQ(titleColour(), colorWithHexString("1E2124"));
    EXPECT_EQ(statusColour(), colorWithHexString("1E2124"));
    row->setStatus(std::string("Off"));
    EXPECT_EQ(row->statusLabel()->attributedText()->string(), "Off");
    EXPECT_EQ(statusColour(), colorWithHexString("1E2124")) << "a new status is drawn in the current look";

    // Clearing the title removes the attributed text altogether instead of leaving an empty
    // string, so titleColour() must not be called after this point.
    row->setTitle(std::nullopt);
    EXPECT_FALSE(row->titleLabel()->attributedText());
}

TEST_F(SubprofileChannelSelectButtonTest, SettingsAreKeptForExactlyNormalOrFocusedAndClearedByNone) {
    row->setTitleColor(colorWithHexString("FFFFFF"), ui::ControlState::normal);
    row->setTitleColor(colorWithHexString("00FF00"), ui::ControlState::highlighted);
    EXPECT_EQ(titleColour(), colorWithHexString("FFFFFF")) << "the highlighted setting is dropped, the title redrawn";
    row->setStatusColor(colorWithHexString("123456"), ui::ControlState::focused);
    ASSERT_TRUE(h().focus(row));
    // The white stored for the normal state does not carry over to the focused one. With no
    // focused title colour stored, the focused default applies.
    EXPECT_EQ(titleColour(), colorWithHexString("1E2124"));
    EXPECT_EQ(statusColour(), colorWithHexString("123456"));
    // An empty value for the focused state clears that slot, and the row, which still has focus,
    // goes back to the default at once.
    row->setStatusColor(std::nullopt, ui::ControlState::focused);
    EXPECT_EQ(statusColour(), colorWithHexString("1E2124"));

    const auto logo = ui::Image::withSize({54, 45});
    row->setImage(logo, ui::ControlState::focused);
    // The row still has focus here, so an image stored for the focused state has to appear without
    // a further focus change.
    EXPECT_EQ(row->imageView()->image()->size(), logo.size());
}

TEST_F(SubprofileChannelSelectButtonTest, TheLogoIsPlacedOnlyOnceATypeIsSetAndItsConstraintsAreNotStacked) {
    EXPECT_EQ(row->imageView()->superview(), nullptr);
    row->setImageType(std::nullopt);
    EXPECT_EQ(row->imageView()->superview(), nullptr);

    // The type is changed and then set again to the same value. If the constraints of an earlier
    // call stayed, widths of 54 and 41 would compete and show up in the diagnostics.
    row->setImageType(SubprofileChannelSelectButton::ImageType::jexWumbly);
    row->setImageType(SubprofileChannelSelectButton::ImageType::jexBexil);
    row->setImageType(SubprofileChannelSelectButton::ImageType::jexBexil);
    h().settle();
    EXPECT_TRUE(h().constraintDiagnostics().empty());
    const auto logo = row->imageView()->frame();
    EXPECT_EQ(logo.size, (ui::Size{41, 42}));
    // The logo ends 15 points before the title. With the title at 91 that is 76, so the
    // 41-point-wide logo starts at 35.
    EXPECT_EQ(logo.origin.x + logo.size.width, row->titleLabel()->frame().origin.x - 15);
    EXPECT_EQ(row->titleLabel()->frame().origin.x, 91);
    EXPECT_EQ(SubprofileChannelSelectButton::asSize(SubprofileChannelSelectButton::ImageType::jexWumbly),
              (ui::Size{54, 45}));
}

TEST_F(SubprofileChannelSelectButtonTest, EachChannelsLogoKeepsItsProportionsInItsBox) {
    // The bundle's logos are both drawn 54 by 46; the Bexil box is 41 by 42.
    for (const auto type :
         {SubprofileChannelSelectButton::ImageType::jexWumbly, SubprofileChannelSelectButton::ImageType::jexBexil}) {
        row->setImageType(type);
        // A 54 by 46 image has a ratio of about 1.17, while the boxes are 54 by 45 (1.2) and 41 by
        // 42 (about 0.98). Stretching it to fill would distort it in both, which the layout
        // findings would report.
        row->setImage(ui::Image::withSize({54, 46}), ui::ControlState::normal);
        h().settle();
        for (const auto& finding : ui::layoutFindings(*h().window()))
            EXPECT_NE(finding.kind, ui::LayoutFinding::Kind::distortedImage) << finding.message;
    }
}

// Each status shows whole at the row's trailing edge: "On" in its 44 points, "Off" wider than that in the bold face.
TEST_F(SubprofileChannelSelectButtonTest, EachStatusShowsWholeAtTheTrailingEdge) {
    // The same row is used for both texts, so the second pass also shows that the label grows when
    // a longer status replaces a shorter one.
    for (const std::string status : {"On", "Off"}) {
        SCOPED_TRACE(status);
        row->setStatus(status);
        h().settle();
        const auto findings = ui::layoutFindings(*h().window());
        EXPECT_TRUE(findings.empty()) << ui::formatLayoutFindings(findings);
        const auto frame = row->statusLabel()->frame();
        EXPECT_GE(frame.width(), 44);
        // Measuring with a huge width limit gives the text's width on one line. The 0.01 allows
        // for rounding between the measured and the laid-out width.
        EXPECT_GE(frame.width() + 0.01, row->statusLabel()->textSize(1e9).width);
        // The label's right edge is tied to the row, not to its own width: in the 720-point row it
        // is at 705 for either status.
        EXPECT_DOUBLE_EQ(frame.maxX(), row->bounds().width() - 15);
    }
}

TEST_F(SubprofileChannelSelectButtonTest, SelectWhileFocusedFiresOnceAndOtherPressesGoOn) {
    int fired = 0;
    row->addAction(ui::ControlEvent::primaryActionTriggered, "count", [&](ui::Control&) { ++fired; });
    ASSERT_TRUE(h().focus(other));
    // The press is handed straight to the row instead of going through the focused view, so the
    // row itself has to turn it down while the other button has focus.
    row->pressesEnded({ui::PressType::select, ui::PressPhase::ended});
    EXPECT_EQ(fired, 0) << "not focused";

    ASSERT_TRUE(h().focus(row));
    h().press(ui::PressType::select);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(row->state(), ui::ControlState::focused) << "the press leaves the focused look";
    h().press(ui::PressType::playPause);
    EXPECT_EQ(fired, 1);
}

}  // namespace
}  // namespace orvio
