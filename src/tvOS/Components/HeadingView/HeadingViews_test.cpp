// The two grid headers: the logo heading's layouts (right-aligned against the host's inset, or centred, each
// replacing the other) and the reusable heading's three parts (shown, hidden and closed up, alignment).
#include <gtest/gtest.h>

#include "design-system/JEXFontLoader/VELTextStyleName.h"
#include "foundation/Console.h"
#include "shared/Testing/AppTest.h"
#include "tvOS/Components/HeadingView/JEXReusableHeadingView.h"
#include "tvOS/Components/LogoHeadingView/JEXLogoHeadingView.h"
#include "ui/toolkit/ConstraintMaker.h"

namespace orvio {
namespace {

using imagecache::FakeImageManager;

class HeadingViewsTest : public testing::AppTest {};

TEST_F(HeadingViewsTest, TheLogoSitsRightOrCentredAndEachLayoutReplacesTheOther) {
    EXPECT_EQ(std::string(JEXLogoHeadingView::reuseIdentifier), "JEXLogoHeadingView_Id");
    // The capture starts before the header is made, so it would also hold a line printed while the
    // logo loads during creation.
    foundation::console::Capture console;
    auto header = ui::make<JEXLogoHeadingView>(ui::Rect{{0, 0}, {1920, 200}});
    EXPECT_EQ(header->imageView()->contentMode(), ui::ContentMode::scaleAspectFit);
    EXPECT_TRUE(ui::constraints::made(*header->imageView()).empty()) << "no layout before the first refresh";
    ASSERT_TRUE(header->imageView()->image()) << "the app image of the product logo";
    EXPECT_EQ(header->imageView()->image()->name(), "orvio_transparent");
    EXPECT_TRUE(console.lines().empty());

    // The fourth inset is the right one, and it alone moves the logo. With 0 the right edge lies
    // at 1920 - 30 = 1890, so x is 1665; with 90 it lies at 1920 + 60 = 1980, so x is 1755. The 90
    // in the second slot of the first case has no effect. The height is 225 × 0.3175 = 71.4375
    // around a centre at y 106.
    const struct {
        JEXLogoHeadingView::DisplayType type;
        ui::Rect frame;
    } cases[] = {
        {JEXLogoHeadingView::AlignRight{{0, 90, 0, 0}}, {{1920 - 30 - 225, 100 + 6 - 71.4375 / 2}, {225, 71.4375}}},
        {JEXLogoHeadingView::Center{}, {{(1920 - 379) / 2.0, (200 - 92) / 2.0}, {379, 92}}},
        {JEXLogoHeadingView::AlignRight{{0, 0, 0, 90}}, {{1920 + 60 - 225, 100 + 6 - 71.4375 / 2}, {225, 71.4375}}},
    };
    // One header goes through right, centred and right again, so constraints left over from an
    // earlier pass would conflict and show in the frame.
    for (const auto& c : cases) {
        header->refreshUI(c.type);
        header->layoutIfNeeded();
        EXPECT_EQ(header->imageView()->frame(), c.frame) << c.type.index();
    }
    header->refreshUI(JEXLogoHeadingView::Center{});
    // The centred layout makes exactly four: centre x, centre y, width and height.
    EXPECT_EQ(ui::constraints::made(*header->imageView()).size(), 4u) << "no trace of the right-aligned layout";
}

// The header comes from create(), so its parts are connected. Its frame is set by hand because no
// collection view is there to size it.
class ReusableHeadingTest : public testing::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        header = JEXReusableHeadingView::create();
        header->setFrame({{0, 0}, {1600, 400}});
    }
    // Fixes the style and colour so that the tests differ only in the text they pass.
    static TextStyleItem item(std::string text) {
        return {std::move(text), design::VELTextStyleName::headlineSmall, ui::Color::white()};
    }
    std::shared_ptr<JEXReusableHeadingView> header;
};

TEST_F(ReusableHeadingTest, PartsShowAndHideAndTheStackClosesUp) {
    EXPECT_EQ(std::string(JEXReusableHeadingView::reuseIdentifier), "JEXReusableHeadingView_Id");
    header->refreshImage(std::nullopt);
    header->refreshTitle(item("Drama"));
    header->refreshSubtitle(item("Stories that stay with you"));
    header->layoutIfNeeded();
    EXPECT_TRUE(header->imageView->isHidden());
    // The frame is relative to the stack. If the hidden image still took part, the title would
    // start at 120 + 16 = 136 instead of 0.
    EXPECT_EQ(header->titleLabel->frame().minY(), 0) << "the stack closes up around the hidden image";
    EXPECT_EQ(header->titleLabel->text(), "Drama");
    EXPECT_EQ(header->titleLabel->textAlignment(), ui::TextAlignment::left) << "left when no alignment is given";
    EXPECT_EQ(header->titleLabel->velTextStyleName(), design::VELTextStyleName::headlineSmall);
    EXPECT_FALSE(header->subtitleLabel->isHidden());

    // Reused for another grid without a title: hidden though the label still holds the old text.
    header->refreshTitle(std::nullopt, ui::TextAlignment::center);
    header->refreshSubtitle(std::nullopt);
    EXPECT_TRUE(header->titleLabel->isHidden());
    EXPECT_TRUE(header->subtitleLabel->isHidden());
    // Whoever checks whether a title is on show must therefore look at the hidden flag, not at the
    // text.
    EXPECT_EQ(header->titleLabel->text(), "Drama");
    EXPECT_EQ(header->titleLabel->textAlignment(), ui::TextAlignment::center) << "the alignment applies anyway";
}

TEST_F(ReusableHeadingTest, AnImageIsShownBeforeItsLoadEnds) {
    imageManager->script("https://img.example/cat.png", FakeImageManager::Result::imageOfSize({320, 120}));
    // This address is never scripted, so the load fails once settle() runs. The image view is
    // already visible before that.
    header->refreshImage("https://img.example/missing.png");
    EXPECT_FALSE(header->imageView->isHidden());
    settle();
    EXPECT_FALSE(header->imageView->isHidden()) << "a failed load leaves it shown, empty";
    EXPECT_FALSE(header->imageView->image());
    header->refreshImage("https://img.example/cat.png");
    settle();
    ASSERT_TRUE(header->imageView->image());
    // Passing no path goes straight to hiding and never touches the picture loaded above.
    header->refreshImage(std::nullopt);
    EXPECT_TRUE(header->imageView->isHidden());
    EXPECT_TRUE(header->imageView->image()) << "hiding keeps the picture";
}

// Constructing the header directly skips create() and leaves its outlets null. Passing no item
// shows that the outlet is checked before the item is looked at, so even a call that would merely
// hide the title stops the program.
TEST(ReusableHeadingDeathTest, APartThatIsNotConnectedStopsTheProgram) {
    auto bare = std::make_shared<JEXReusableHeadingView>();
    EXPECT_DEATH(bare->refreshTitle(std::nullopt), "the outlet titleLabel is not connected");
}

}  // namespace
}  // namespace orvio
