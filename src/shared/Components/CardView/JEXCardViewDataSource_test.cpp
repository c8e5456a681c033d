// The card view model's defaults, and the overlay badge's metrics and icons.
#include "shared/Components/CardView/JEXCardViewDataSource.h"

#include <gtest/gtest.h>

#include <memory>

#include "shared/Components/RichMediaOverlay/JEXRichMediaIcon.h"

namespace orvio {
namespace {

// `theme` is the one pure virtual member, so this is the smallest model that compiles. Whatever
// else it answers comes from the base class.
class ThemeOnly final : public JEXCardViewDataSource {
public:
    JEXBrandTheme theme() const override { return JEXBrandTheme::light; }
};

TEST(JEXCardViewDataSource, AnAdopterOfOnlyTheThemeGetsABareCard) {
    const std::shared_ptr<const JEXCardViewDataSource> card = std::make_shared<const ThemeOnly>();
    // Compact width and a large text size go to the three `…For` members, to show that their
    // defaults ignore the traits they are given.
    ui::TraitCollection other;
    other.horizontalSizeClass = ui::SizeClass::compact;
    other.preferredContentSizeCategory = ui::ContentSizeCategory::accessibilityLarge;

    EXPECT_EQ(card->theme(), JEXBrandTheme::light);
    EXPECT_EQ(card->preferredWidth(), 0);
    EXPECT_EQ(card->preferredWidthFor(other), 0);
    EXPECT_FALSE(card->isVerticalLayout());
    EXPECT_FALSE(card->preferredHeight());
    EXPECT_FALSE(card->preferredHeightFor(other));
    EXPECT_FALSE(card->primaryTextStyleItem());
    EXPECT_FALSE(card->secondaryTextStyleItem());
    EXPECT_EQ(card->primaryTextNumberOfLines(), 1);
    EXPECT_EQ(card->secondaryTextNumberOfLines(), 1);
    EXPECT_FALSE(card->primaryTextAlignment());
    EXPECT_FALSE(card->secondaryTextAlignment());
    EXPECT_FALSE(card->statusItem());
    EXPECT_TRUE(card->richMediaOverlayType().isNone());
    EXPECT_EQ(card->kickerTitle(), "");
    EXPECT_FALSE(card->imagePath());
    EXPECT_FALSE(card->imagePathFor(other));
    EXPECT_FALSE(card->squareOneThumbnailImagePath());
    EXPECT_FALSE(card->squareTwoThumbnailImagePath());
    EXPECT_FALSE(card->imageBackgroundColor());
    EXPECT_FALSE(card->imageCornerRadius());
    EXPECT_FALSE(card->imageContentMode());
    EXPECT_EQ(card->backgroundColor(), ui::Color::clear());
    EXPECT_EQ(card->horizontalMargin(), 0);
    EXPECT_EQ(card->verticalMargin(), 0);
    EXPECT_FALSE(card->progressPercentage());
    EXPECT_FALSE(card->progressSeconds());
    EXPECT_FALSE(card->preferredAccessibilityText());
    EXPECT_FALSE(card->ignoreTopReservedPaddingForStatus());
    EXPECT_FALSE(card->hideLabelStackTopSpacer());
    EXPECT_FALSE(card->houseNumber());
}

// Icon size depends on the icon being present, and spacing on icon and text both being present. A
// large badge with both has a 24 point icon and a gap of 8; without the text the icon stays 24 and
// the gap drops to 0.
TEST(JEXRichMediaType, Metrics) {
    using T = JEXRichMediaType;
    using P = T::Padding;
    struct Case {
        const char* name;
        T type;
        P padding;
        ui::Size imageSize;
        float spacing;
        double alpha;
        // A plain string, not an optional: a badge made without spoken text is expected to answer
        // the empty text.
        const char* spoken;
    };
    // Presence means that the optional holds a value, whatever the value is. The last row passes
    // empty strings and still gets the 24 point icon and the gap of 8, while the text-only medium
    // row passes no icon and gets a zero size and no gap.
    const Case cases[] = {
        {"none", T::none(), {0, 0, 0, 0}, {0, 0}, 0, 0, ""},
        {"small, icon and text", T::small("play/16", "5m", "five"), {4, 4, 4, 4}, {16, 16}, 4, 0.7, "five"},
        {"large, icon and text", T::large("play/24", "5m", "five"), {12, 12, 12, 12}, {24, 24}, 8, 0.7, "five"},
        {"medium, text only", T::medium(std::nullopt, "5m", std::nullopt), {8, 12, 8, 12}, {0, 0}, 0, 0.7, ""},
        {"large, icon only", T::large("play/24", std::nullopt, "x"), {12, 12, 12, 12}, {24, 24}, 0, 0.7, "x"},
        {"medium, empty icon and text count as present", T::medium("", "", ""), {8, 12, 8, 12}, {24, 24}, 8, 0.7, ""},
    };
    for (const auto& c : cases) {
        // Names the row in a failure message, since the checks below are shared by the whole
        // table.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.type.padding(), c.padding);
        EXPECT_EQ(c.type.imageSize(), c.imageSize);
        EXPECT_EQ(c.type.imageLabelSpacing(), c.spacing);
        EXPECT_EQ(c.type.backgroundAlpha(), c.alpha);
        EXPECT_EQ(c.type.accessibilityText(), c.spoken);
    }
    EXPECT_FALSE(T::none().imgPath());
    EXPECT_FALSE(T::none().text());
    EXPECT_EQ(T::small("i", "t", "a").imgPath(), "i");
    EXPECT_EQ(T::small("i", "t", "a").text(), "t");

    EXPECT_NE(T::small("i", "t", "a"), T::small("i", "t", "b")) << "the spoken text takes part in equality";
    // The three strings are equal here, so the size alone makes the two differ.
    EXPECT_NE(T::small("i", "t", "a"), T::medium("i", "t", "a"));
    // A default-constructed value is the type without a badge, so a model field of this type needs
    // no initialiser to mean "no overlay".
    EXPECT_EQ(T::none(), T());
}

// The `collections` icon resolves to images under `series/`, so search for that path and not for
// the constant's name. The 16 and 24 endings match the icon sizes the small and large badges
// report.
TEST(JEXRichMediaIcon, Renditions) {
    EXPECT_EQ(JEXRichMediaIcon::play.small(), "play/16");
    EXPECT_EQ(JEXRichMediaIcon::play.large(), "play/24");
    EXPECT_EQ(JEXRichMediaIcon::play.image(), "play/vector");
    EXPECT_EQ(JEXRichMediaIcon::collections.small(), "series/16");
    EXPECT_EQ(JEXRichMediaIcon::collections.large(), "series/24");
    EXPECT_EQ(JEXRichMediaIcon::collections.image(), "series/vector");
}

}  // namespace
}  // namespace orvio
