// The rich media badge: empty until first typed, the geometry, text, background and visibility of each kind of
// type, the clear background, the spoken label, and an icon load of an earlier type never landing later.
#include <gtest/gtest.h>

#include "shared/Components/RichMediaOverlay/JEXRichMediaOverlayView.h"
#include "shared/Extensions/ImageLoading.h"
#include "shared/Extensions/UIColorExtensions.h"
#include "shared/Testing/AppTest.h"
#include "ui/toolkit/ConstraintMaker.h"

namespace orvio {
namespace {

using OverlayType = JEXRichMediaType;

class JEXRichMediaOverlayViewTest : public testing::AppTest {
protected:
    /// The constraints the badge made for `view`, described.
    static std::vector<std::string> constraintsOf(ui::View& view) {
        // Keeps the order in which the constraints were made, so comparing the whole list catches
        // a missing, extra or reordered constraint.
        std::vector<std::string> out;
        for (const auto& c : ui::constraints::made(view)) out.push_back(c->describe());
        return out;
    }
};

// Pins the state before the first refresh. The type already has nothing to show, yet the badge is
// visible, because hiding happens in refreshLayout and not in setUp.
TEST_F(JEXRichMediaOverlayViewTest, ANewBadgeIsClearVisibleAndEmptyUntilTyped) {
    auto badge = ui::make<JEXRichMediaOverlayView>();
    EXPECT_EQ(badge->backgroundColor(), ui::Color::clear());
    EXPECT_FALSE(badge->isHidden());
    EXPECT_TRUE(ui::constraints::made(*badge->iconView()).empty()) << "nothing laid out yet";
    // No text at all, unlike the empty string that a refresh sets for a type without text.
    EXPECT_EQ(badge->primaryLabel()->text(), std::nullopt);
    ASSERT_EQ(badge->subviews().size(), 2u);
    EXPECT_EQ(badge->subviews()[0], badge->iconView()) << "the text lies above the icon";
    EXPECT_EQ(badge->subviews()[1], badge->primaryLabel());
}

TEST_F(JEXRichMediaOverlayViewTest, EachTypeLaysOutItsIconTextAndBackground) {
    const struct {
        const char* name;
        OverlayType type;
        bool hidden;
        double alpha;
        std::optional<std::string> text;
        // An empty list means that the constraints are not compared for that case, not that none
        // are expected. In the text-only case the icon is 0 wide and has no spacing, so the label
        // starts right after the leading padding of 12.
        std::vector<std::string> icon, label;
    } cases[] = {
        {"none",
         OverlayType::none(),
         true,
         0,
         "",
         {"ImageView.leading == JEXRichMediaOverlayView.leading", "ImageView.centerY == VELTextStyledLabel.centerY",
          "ImageView.width == 0", "ImageView.height == 0"},
         {"VELTextStyledLabel.leading == ImageView.trailing", "VELTextStyledLabel.top == JEXRichMediaOverlayView.top",
          "VELTextStyledLabel.trailing == JEXRichMediaOverlayView.trailing",
          "VELTextStyledLabel.bottom == JEXRichMediaOverlayView.bottom"}},
        {"small with icon and text",
         OverlayType::small("play/16", "12", "12 episodes"),
         false,
         0.7,
         "12",
         {"ImageView.leading == JEXRichMediaOverlayView.leading + 4", "ImageView.centerY == VELTextStyledLabel.centerY",
          "ImageView.width == 16", "ImageView.height == 16"},
         {"VELTextStyledLabel.leading == ImageView.trailing + 4",
          "VELTextStyledLabel.top == JEXRichMediaOverlayView.top + 4",
          "VELTextStyledLabel.trailing == JEXRichMediaOverlayView.trailing - 4",
          "VELTextStyledLabel.bottom == JEXRichMediaOverlayView.bottom - 4"}},
        {"medium with text only",
         OverlayType::medium(std::nullopt, "1h 20m", std::nullopt),
         false,
         0.7,
         "1h 20m",
         {"ImageView.leading == JEXRichMediaOverlayView.leading + 12",
          "ImageView.centerY == VELTextStyledLabel.centerY", "ImageView.width == 0", "ImageView.height == 0"},
         {"VELTextStyledLabel.leading == ImageView.trailing",
          "VELTextStyledLabel.top == JEXRichMediaOverlayView.top + 8",
          "VELTextStyledLabel.trailing == JEXRichMediaOverlayView.trailing - 12",
          "VELTextStyledLabel.bottom == JEXRichMediaOverlayView.bottom - 8"}},
        {"large with icon only",
         OverlayType::large("series/24", std::nullopt, "Series"),
         false,
         0.7,
         "",
         {"ImageView.leading == JEXRichMediaOverlayView.leading + 12",
          "ImageView.centerY == VELTextStyledLabel.centerY", "ImageView.width == 24", "ImageView.height == 24"},
         {"VELTextStyledLabel.leading == ImageView.trailing",
          "VELTextStyledLabel.top == JEXRichMediaOverlayView.top + 12",
          "VELTextStyledLabel.trailing == JEXRichMediaOverlayView.trailing - 12",
          "VELTextStyledLabel.bottom == JEXRichMediaOverlayView.bottom - 12"}},
        {"sized with an empty text", OverlayType::small(std::nullopt, "", std::nullopt), false, 0.7, "", {}, {}},
        {"sized with neither", OverlayType::large(std::nullopt, std::nullopt, "x"), true, 0.7, "", {}, {}},
    };
    for (const auto& c : cases) {
        // A new badge for each case, so its constraints, text and image come from a single
        // refresh.
        auto badge = ui::make<JEXRichMediaOverlayView>();
        badge->setType(c.type);
        EXPECT_EQ(badge->isHidden(), c.hidden) << c.name;
        // The expected colour is built with the same helper as the badge's. For "none" that is
        // black at alpha 0, reached through the type and not through the clear-background flag.
        EXPECT_EQ(badge->backgroundColor(), orvio::alpha(ui::Color::black(), c.alpha)) << c.name;
        EXPECT_EQ(badge->primaryLabel()->text(), c.text) << c.name;
        if (!c.icon.empty()) {
            EXPECT_EQ(constraintsOf(*badge->iconView()), c.icon) << c.name;
        }
        if (!c.label.empty()) {
            EXPECT_EQ(constraintsOf(*badge->primaryLabel()), c.label) << c.name;
        }
        // Expects the image straight after setType, without settling: the icons in this table are
        // asset names, not web addresses.
        EXPECT_EQ(badge->iconView()->image().has_value(), c.type.imgPath().has_value()) << c.name;
        // Style and colour are applied together with a text that is not empty. Otherwise
        // refreshLayout only empties the label, so there is nothing to check.
        if (c.type.text() && !c.type.text()->empty()) {
            EXPECT_EQ(badge->primaryLabel()->velTextStyleName(), design::VELTextStyleName::utility) << c.name;
            EXPECT_EQ(badge->primaryLabel()->textColor(), ui::Color::white()) << c.name;
        }
    }
}

TEST_F(JEXRichMediaOverlayViewTest, TheIconIsTintedWhiteAndTheBadgeSizesAroundItsContent) {
    auto badge = JEXRichMediaOverlayView::withType(OverlayType::small("play/16", "12", std::nullopt));
    ASSERT_TRUE(badge->iconView()->image());
    EXPECT_EQ(badge->iconView()->image()->name(), "play/16");
    EXPECT_EQ(badge->iconView()->tintColor(), ui::Color::white());
    const auto text = badge->primaryLabel()->intrinsicContentSize();
    // Across: padding 4, icon 16, spacing 4, the text, padding 4, which is 28 plus the text's
    // width. Down: 4 above and 4 below the text. The text is measured from the label, so the check
    // holds for whatever font is in use.
    EXPECT_EQ(badge->intrinsicContentSize(), (ui::Size{4 + 16 + 4 + text.width + 4, 4 + text.height + 4}));
}

TEST_F(JEXRichMediaOverlayViewTest, ClearBackgroundHoldsForEveryTypeUntilUnset) {
    auto badge = JEXRichMediaOverlayView::withType(OverlayType::medium(std::nullopt, "New", std::nullopt));
    badge->setClearBackground(true);
    EXPECT_EQ(badge->backgroundColor(), ui::Color::clear());
    // A new type runs the whole refresh, background included, so this shows that the flag is
    // consulted each time and not just when it is set.
    badge->setType(OverlayType::large(std::nullopt, "New", std::nullopt));
    EXPECT_EQ(badge->backgroundColor(), ui::Color::clear());
    // Nothing was saved when the flag was set; the alpha is read again from the current type, here
    // the large one.
    badge->setClearBackground(false);
    EXPECT_EQ(badge->backgroundColor(), orvio::alpha(ui::Color::black(), 0.7));
}

TEST_F(JEXRichMediaOverlayViewTest, TheSpokenLabelIsTheTypesButTheBadgeIsNoElement) {
    auto badge = JEXRichMediaOverlayView::withType(OverlayType::small(std::nullopt, "12", "12 episodes"));
    // The badge still carries a label and a trait although it is no element itself, so a host can
    // read the spoken text from it.
    EXPECT_FALSE(badge->isAccessibilityElement());
    EXPECT_FALSE(badge->primaryLabel()->isAccessibilityElement());
    EXPECT_EQ(badge->accessibilityTraits(), ui::AccessibilityTraits::staticText);
    EXPECT_EQ(badge->accessibilityLabel(), "12 episodes");
    badge->setType(OverlayType::none());
    EXPECT_EQ(badge->accessibilityLabel(), "");
    badge->setType(OverlayType::large(std::nullopt, "x", std::nullopt));
    // The visible "x" is not used in place of the missing spoken text, so the label is empty.
    EXPECT_EQ(badge->accessibilityLabel(), "");
}

TEST_F(JEXRichMediaOverlayViewTest, AnIconStillLoadingIsDroppedWhenTheTypeChanges) {
    imageManager->script("https://img.example/badge.png", imagecache::FakeImageManager::Result::imageOfSize({16, 16}));
    // Holds the load open, so that the type can change while the icon is still on its way.
    imageManager->setHoldMode(true);
    auto badge =
        JEXRichMediaOverlayView::withType(OverlayType::small("https://img.example/badge.png", "A", std::nullopt));
    // Makes sure a load really is running; without one, the checks below would pass and prove
    // nothing.
    ASSERT_EQ(imageManager->pending().size(), 1u);
    badge->setType(OverlayType::small(std::nullopt, "B", std::nullopt));
    // The single cancellation comes from the refresh for type "B", which has no icon path and so
    // takes the branch that cancels.
    EXPECT_EQ(imageManager->cancellations().size(), 1u);
    // Lets the held result go only after the change of type, and settling gives it time to arrive,
    // so an image that still landed would be seen below.
    imageManager->releaseAll();
    settle();
    EXPECT_FALSE(badge->iconView()->image()) << "the earlier icon never lands on a badge without one";
}

}  // namespace
}  // namespace orvio
