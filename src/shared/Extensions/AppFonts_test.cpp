// The app's font factories and attributed-text builder, the string styles, and the styled label's item setter.
#include <gtest/gtest.h>

#include "shared/Extensions/AppFonts.h"
#include "shared/Extensions/UIColorExtensions.h"
#include "shared/Utilities/StringStyles.h"
#include "testing/MainLoopTest.h"

namespace orvio {
namespace {

// None of the three faces is registered in this test and the factories load nothing, so each call
// gives the regular system font at the asked size, or at 16 when no size is given.
TEST(AppFonts, FactoriesFallBackToTheRegularSystemFont) {
    EXPECT_EQ(fontIntervalSansProBold(22), ui::Font::system(22)) << "not the bold system font";
    EXPECT_EQ(fontIntervalSansProLight(), ui::Font::system(16));
    EXPECT_EQ(fontIntervalSansProRegular().pointSize(), 16);
    EXPECT_EQ(uiFontTypefaceFromRaw("IntervalSansPro-Regular"), UIFontTypeface::IntervalSansProRegular);
    // The match is case-sensitive and takes the whole name: a lower-case spelling and a name
    // without its "-Regular" ending both give no value.
    EXPECT_FALSE(uiFontTypefaceFromRaw("intervalsanspro-regular"));
    EXPECT_FALSE(uiFontTypefaceFromRaw("IntervalSansPro"));
}

// GoogleTest wants one fixture class per suite, so the tests that need the main loop stand in a
// suite apart from the plain AppFonts one.
class AppFontsTest : public testing_support::MainLoopTest {};

TEST_F(AppFontsTest, AttributedStringInADesignSystemFace) {
    struct Case {
        std::optional<double> lineHeight;
        double size;
        double expectedMinimum;
    };
    // Without a line height the minimum falls to the font size, 24; a line height of 30 wins over
    // the same size.
    for (const Case& c : std::vector<Case>{{std::nullopt, 24, 24}, {30, 24, 30}}) {
        const auto styled =
            attributedString("Hello", design::JEXFontName::sansBold, orvioWhite(), c.size, c.lineHeight);
        const ui::Attributes a = styled.attributes(0);
        EXPECT_EQ(a.font, ui::Font::named("JEXSansNova-Bold", c.size)) << "the face from the design system's bundle";
        EXPECT_EQ(a.foregroundColor, orvioWhite());
        EXPECT_EQ(a.kern, 0.0) << "kerning present also when 0";
        EXPECT_EQ(a.paragraphStyle->minimumLineHeight, c.expectedMinimum);
        EXPECT_FALSE(a.paragraphStyle->maximumLineHeight);
        EXPECT_EQ(a.paragraphStyle->alignment, ui::TextAlignment::natural);
        EXPECT_EQ(a.paragraphStyle->lineBreakMode, ui::LineBreakMode::byWordWrapping);
    }
    // An empty text has no position to read attributes from, so only its length can be checked.
    EXPECT_EQ(attributedString("", design::JEXFontName::sansBold, orvioWhite(), 10, std::nullopt).length(), 0u);
}

// Unlike attributedString, these styles set no paragraph style and no kerning, so both must be
// absent rather than zero.
TEST(StringStyles, FaceAndColourOnly) {
    const auto bold = styleBold("Go");
    EXPECT_EQ(bold.attributes(0).font, ui::Font::system(16));
    EXPECT_EQ(bold.attributes(0).foregroundColor, ui::Color::black()) << "black without a colour";
    EXPECT_FALSE(bold.attributes(0).paragraphStyle);
    EXPECT_FALSE(bold.attributes(0).kern);
    EXPECT_EQ(styleLight("Go", orvioStatusRed(), 20).attributes(0).font, ui::Font::system(20));
    EXPECT_EQ(styleRegular("Go", orvioStatusRed()).attributes(0).foregroundColor, orvioStatusRed());
}

TEST_F(AppFontsTest, OrvioTextSetsTextStyleAndColourThenBuildsOnRead) {
    auto label = std::make_shared<design::VELTextStyledLabel>();
    const TextStyleItem item{"Title", design::VELTextStyleName::bodyCard, orvioWhite()};
    orvioText(*label, item);
    EXPECT_EQ(label->text(), "Title");
    EXPECT_EQ(label->velTextStyleName(), design::VELTextStyleName::bodyCard);
    EXPECT_EQ(label->textColor(), orvioWhite());
    EXPECT_FALSE(label->attributedTextUpToDate());
    // This read is what builds the styled text, so the flag has to be checked once before it and
    // once after it.
    ASSERT_TRUE(label->attributedText());
    EXPECT_TRUE(label->attributedTextUpToDate());

    forceRefresh(*label);
    EXPECT_FALSE(label->attributedTextUpToDate());
    EXPECT_EQ(label->text(), "Title");
    // A refresh of a label that never had a text must not turn the absent text into an empty one.
    auto empty = std::make_shared<design::VELTextStyledLabel>();
    forceRefresh(*empty);
    EXPECT_FALSE(empty->text());
}

}  // namespace
}  // namespace orvio
