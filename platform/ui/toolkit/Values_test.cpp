/*
 * Checks the value types the toolkit passes around (colours, rectangles, content size categories)
 * by plain comparison, then the shared screen and trait state. The value tests need no fixture.
 * The last test runs on the main-loop fixture and overrides that state inside a block, so what it
 * reads after the block shows whether the defaults came back.
 */
#include <gtest/gtest.h>

#include "testing/MainLoopTest.h"
#include "ui/graphics/Color.h"
#include "ui/graphics/Geometry.h"
#include "ui/graphics/Traits.h"
#include "ui/toolkit/Screen.h"
#include "ui/toolkit/TestSeams.h"

namespace ui {
namespace {

TEST(ColorTest, TheTwoModelsStayApart) {
    EXPECT_EQ(Color::white().model(), Color::Model::grey);
    // A grey has two components, level and alpha, where an RGB colour has four; code that indexes
    // `components()` has to look at the model first.
    EXPECT_EQ(Color::white().components(), (std::vector<double>{1.0, 1.0}));
    EXPECT_EQ(Color::rgb(1, 1, 1).components(), (std::vector<double>{1.0, 1.0, 1.0, 1.0}));
    EXPECT_NE(Color::white(), Color::rgb(1, 1, 1)) << "a grey and its RGB look-alike are different values";
    EXPECT_EQ(Color::grey(0.5), Color::gray());
    EXPECT_EQ(Color::clear().components(), (std::vector<double>{0.0, 0.0}));
    EXPECT_EQ(Color::systemGray().model(), Color::Model::rgb);
}

TEST(ColorTest, WithAlphaKeepsTheModelAndTheOtherComponents) {
    const auto faded = Color::rgb(0.2, 0.4, 0.6).withAlpha(0.7);
    EXPECT_EQ(faded.model(), Color::Model::rgb);
    EXPECT_EQ(faded.components(), (std::vector<double>{0.2, 0.4, 0.6, 0.7}));
    EXPECT_EQ(faded.alpha(), 0.7);
    EXPECT_EQ(Color::white().withAlpha(0.1), Color::grey(1.0, 0.1));
    EXPECT_NE(Color::white().withAlpha(0.1), Color::white());
}

TEST(GeometryTest, RectEdges) {
    const Rect r{{10, 20}, {300, 40}};
    // 10 + 300 = 310 across and 20 + 40 = 60 down: the edges are origin plus size.
    EXPECT_EQ(r.maxX(), 310);
    EXPECT_EQ(r.maxY(), 60);
    EXPECT_EQ(r, (Rect{{10, 20}, {300, 40}}));
    EXPECT_NE(r, (Rect{{10, 20}, {300, 41}}));
}

TEST(TraitsTest, AccessibilityCategoriesAreTheFiveLargest) {
    int count = 0;
    // The loop relies on the categories being numbered without gaps from 0 and on this enumerator
    // being the last.
    for (int c = 0; c <= static_cast<int>(ContentSizeCategory::accessibilityExtraExtraExtraLarge); ++c) {
        if (isAccessibilityCategory(static_cast<ContentSizeCategory>(c))) ++count;
    }
    EXPECT_EQ(count, 5);
    EXPECT_FALSE(isAccessibilityCategory(ContentSizeCategory::extraExtraExtraLarge));
    EXPECT_TRUE(isAccessibilityCategory(ContentSizeCategory::accessibilityMedium));
}

class ScreenAndTraitsTest : public testing_support::MainLoopTest {};

TEST_F(ScreenAndTraitsTest, DefaultsOfATelevisionAndScopedChanges) {
    EXPECT_EQ(Screen::main().bounds(), (Rect{{0, 0}, {1920, 1080}}));
    EXPECT_EQ(Screen::main().scale(), 1.0);
    EXPECT_EQ(TraitCollection::current(), TraitCollection{});
    EXPECT_EQ(TraitCollection::current().preferredContentSizeCategory, ContentSizeCategory::large);
    {
        // Both overrides live until the closing brace and are undone there in reverse order.
        testing::ScopedScreenScale scale(2.0);
        TraitCollection big;
        big.preferredContentSizeCategory = ContentSizeCategory::accessibilityLarge;
        testing::ScopedTraits traits(big);
        EXPECT_EQ(Screen::main().scale(), 2.0);
        EXPECT_EQ(TraitCollection::current().preferredContentSizeCategory, ContentSizeCategory::accessibilityLarge);
    }
    EXPECT_EQ(Screen::main().scale(), 1.0);
    EXPECT_EQ(TraitCollection::current(), TraitCollection{});
}

}  // namespace
}  // namespace ui
