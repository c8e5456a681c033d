// The gradient direction (points, layer type, descriptions and equality by description) and the gradient view
// (its defaults and the layer following every set of colours or direction).
#include <gtest/gtest.h>

#include "shared/Components/GradientView/JEXGradientView.h"
#include "shared/Extensions/UIColorExtensions.h"
#include "testing/MainLoopTest.h"

namespace orvio {
namespace {

using GradientDir = JEXGradientDirection;
using GradientType = ui::GradientLayer::Type;

// Table test: each row gives a direction with the points, layer type and text it must produce. The
// last row uses uneven coordinates, so swapped axes or swapped ends would show.
TEST(JEXGradientDirection, PointsTypesAndDescriptions) {
    const struct {
        GradientDir direction;
        ui::Point start, end;
        GradientType type;
        const char* description;
    } cases[] = {
        {GradientDir::top(), {0.5, 1}, {0.5, 0}, GradientType::axial, "Top"},
        {GradientDir::bottom(), {0.5, 0}, {0.5, 1}, GradientType::axial, "Bottom"},
        {GradientDir::left(), {1, 0.5}, {0, 0.5}, GradientType::axial, "Left"},
        {GradientDir::right(), {0, 0.5}, {1, 0.5}, GradientType::axial, "Right"},
        {GradientDir::bottomRightToLeft(), {1, 0}, {0, 1}, GradientType::axial, "Bottom Right to Left"},
        {GradientDir::radial({0.5, 0.5}, {1, 1}), {0.5, 0.5}, {1, 1}, GradientType::radial, "Radial"},
        {GradientDir::custom({0, 0}, {1, 1}), {0, 0}, {1, 1}, GradientType::axial, "Custom((0.0, 0.0), (1.0, 1.0))"},
        {GradientDir::custom({0.25, 1}, {0.5, 0.125}),
         {0.25, 1},
         {0.5, 0.125},
         GradientType::axial,
         "Custom((0.25, 1.0), (0.5, 0.125))"},
    };
    // The row's text is added to the point and type checks, so a failure names the direction that
    // broke.
    for (const auto& c : cases) {
        EXPECT_EQ(c.direction.startPoint(), c.start) << c.description;
        EXPECT_EQ(c.direction.endPoint(), c.end) << c.description;
        EXPECT_EQ(c.direction.gradientType(), c.type) << c.description;
        // description() returns a std::string, so this compares the characters and not the
        // pointer.
        EXPECT_EQ(c.direction.description(), c.description);
    }
}

// Covers both sides of the rule: directions that differ in their points yet are equal, and
// directions that share their points yet are not.
TEST(JEXGradientDirection, EqualityIsEqualityOfDescriptions) {
    EXPECT_EQ(GradientDir::radial({0.5, 0.5}, {1, 1}), GradientDir::radial({0, 0}, {0.2, 0.2}))
        << "every radial is \"Radial\"";
    EXPECT_EQ(GradientDir::custom({0, 0}, {1, 1}), GradientDir::custom({0, 0}, {1, 1}));
    // Only the y of the end point differs, 1.0 against 0.5, which is enough to change the text.
    EXPECT_NE(GradientDir::custom({0, 0}, {1, 1}), GradientDir::custom({0, 0}, {1, 0.5}));
    EXPECT_NE(GradientDir::custom({0.5, 1}, {0.5, 0}), GradientDir::top()) << "same points, other description";
    EXPECT_NE(GradientDir::top(), GradientDir::bottom());
}

class JEXGradientViewTest : public testing_support::MainLoopTest {};

// Checks the stored values first and then the layer, so a failure tells wrong defaults apart from
// a push that did not happen during setup.
TEST_F(JEXGradientViewTest, ADefaultViewIsAClearDarkCharcoalFadeDownwards) {
    auto view = ui::make<JEXGradientView>();
    EXPECT_EQ(view->frame(), ui::Rect{});
    EXPECT_EQ(view->backgroundColor(), ui::Color::clear());
    EXPECT_EQ(view->direction(), GradientDir::bottom());
    // The transparent colour comes first and the direction is bottom, so the view is clear at its
    // upper edge and solid at its lower one.
    const std::vector<ui::Color> charcoal{orvioDarkCharcoal().withAlpha(0), orvioDarkCharcoal()};
    EXPECT_EQ(view->colors(), charcoal);
    auto* layer = view->layerAs<ui::GradientLayer>();
    ASSERT_NE(layer, nullptr) << "the view's own layer is the gradient";
    EXPECT_EQ(layer->colors(), charcoal);
    EXPECT_EQ(layer->startPoint(), (ui::Point{0.5, 0}));
    EXPECT_EQ(layer->endPoint(), (ui::Point{0.5, 1}));
    EXPECT_EQ(layer->type(), GradientType::axial);
    EXPECT_FALSE(layer->locations()) << "colours spread evenly";
}

// Each setter is followed at once by a look at the layer, with no layout pass or loop turn between
// them, since the push is synchronous.
TEST_F(JEXGradientViewTest, EverySetPushesColoursAndDirectionIntoTheLayer) {
    auto view = ui::make<JEXGradientView>(ui::Rect{{0, 0}, {10, 10}}, JEXGradientView::blackGradientColors());
    // The pointer is fetched once and used to the end: the setters change this layer in place and
    // do not replace it.
    auto* layer = view->layerAs<ui::GradientLayer>();
    EXPECT_EQ(layer->colors(), (std::vector{ui::Color::black(), ui::Color::black().withAlpha(0)}));
    view->setDirection(GradientDir::top());
    EXPECT_EQ(layer->startPoint(), (ui::Point{0.5, 1}));
    EXPECT_EQ(layer->endPoint(), (ui::Point{0.5, 0}));
    EXPECT_EQ(layer->colors(), JEXGradientView::blackGradientColors()) << "colours unchanged";
    // The radial and the custom direction below share their points, so only the layer type tells
    // them apart.
    view->setDirection(GradientDir::radial({0.5, 0.5}, {1, 1}));
    EXPECT_EQ(layer->type(), GradientType::radial);
    EXPECT_EQ(layer->startPoint(), (ui::Point{0.5, 0.5}));
    // Going back from radial shows that the type is written on every push and does not stick.
    view->setDirection(GradientDir::custom({0.5, 0.5}, {1, 1}));
    EXPECT_EQ(layer->type(), GradientType::axial);
    // An empty list is passed on like any other and clears the earlier colours.
    view->setColors({});
    EXPECT_TRUE(layer->colors().empty()) << "only the clear background shows";
}

// Order matters in these lists, because the first colour is painted at the direction's start
// point. The vectors are compared element by element, so a reversed list fails.
TEST_F(JEXGradientViewTest, ClassColourSetsAreBuiltFirstColourFirst) {
    EXPECT_EQ(JEXGradientView::blackGradientColorsReversed(),
              (std::vector{ui::Color::black().withAlpha(0), ui::Color::black()}))
        << "opaque black last";
    EXPECT_EQ(JEXGradientView::orvioWhiteGradientColors(),
              (std::vector{ui::Color::white().withAlpha(0), ui::Color::white().withAlpha(0.8), ui::Color::white()}));
    // The repeated charcoal is deliberate: with four evenly spread colours the stops lie at 0,
    // 1/3, 2/3 and 1, so the first two thirds stay solid and only the last third changes.
    EXPECT_EQ(
        JEXGradientView::orvioBlackDarkCharcoalGradientColors(),
        (std::vector{orvioDarkCharcoal(), orvioDarkCharcoal(), orvioDarkCharcoal(), orvioBlack().withAlpha(0.7)}));
    EXPECT_EQ(JEXGradientView::orvioWhiteSolidColors(),
              (std::vector{ui::Color::white(), ui::Color::white(), ui::Color::white().withAlpha(0.7)}));
}

}  // namespace
}  // namespace orvio
