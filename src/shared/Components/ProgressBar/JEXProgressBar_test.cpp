// The progress bar: its look when new, the fill's width for every kind of progress value, corner rounding, the
// tint colours, and the width being worked out only when progress or radius is set.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "shared/Components/ProgressBar/JEXProgressBar.h"
#include "testing/MainLoopTest.h"
#include "ui/toolkit/Describe.h"

namespace orvio {
namespace {

class JEXProgressBarTest : public testing_support::MainLoopTest {
protected:
    // The first layout pass is done before the bar is handed out, so what a test sees later comes
    // from its own setters and not from the initial pass.
    std::shared_ptr<JEXProgressBar> barOfWidth(double width) {
        auto bar = ui::make<JEXProgressBar>(ui::Rect{{0, 0}, {width, 8}});
        bar->layoutIfNeeded();
        return bar;
    }
};

TEST_F(JEXProgressBarTest, ANewBarShowsABlackTrackAndNoFill) {
    auto bar = barOfWidth(200);
    EXPECT_EQ(bar->trackTintColor(), ui::Color::black());
    EXPECT_EQ(bar->progressTintColor(), ui::Color::white());
    EXPECT_EQ(bar->radius(), 0);
    EXPECT_EQ(bar->progress(), 0.0f);
    EXPECT_EQ(bar->fillView()->frame().width(), 0);
    ASSERT_EQ(bar->subviews().size(), 1u) << "the fill is the only subview";
    EXPECT_FALSE(bar->isAccessibilityElement());
}

TEST_F(JEXProgressBarTest, TheFillCoversTheProgressOfTheWidthCappedAtTheWhole) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float progress;
        double width;
    } cases[] = {
        {0.5f, 100},        {0.25f, 50}, {1.0f, 200}, {1.7f, 200}, {0.0f, 0},
        {std::nanf(""), 0}, {inf, 0},    {-inf, 0},   {-0.3f, 0},  // nothing is filled below zero
    };
    for (const auto& c : cases) {
        // A new bar for each case, so a width left by the previous value cannot make the next one
        // pass.
        auto bar = barOfWidth(200);
        bar->setProgress(c.progress);
        bar->layoutIfNeeded();
        EXPECT_EQ(bar->fillWidth(), c.width) << c.progress;
        // Checks the laid-out frame as well as the constraint's constant: the fill must start at
        // the leading edge and take the full height of 8.
        EXPECT_EQ(bar->fillView()->frame(), (ui::Rect{{0, 0}, {c.width, 8}})) << c.progress;
    }
}

TEST_F(JEXProgressBarTest, RadiusRoundsTrackAndFillAndColoursMayBeCleared) {
    auto bar = barOfWidth(200);
    bar->setRadius(4);
    EXPECT_EQ(bar->layer().cornerRadius(), 0) << "applied in the constraint pass";
    bar->layoutIfNeeded();
    EXPECT_EQ(bar->layer().cornerRadius(), 4);
    EXPECT_EQ(bar->fillView()->layer().cornerRadius(), 4);
    // The track does not clip its subview, so rounding the track alone would leave the fill with
    // square corners; that is why both layers get the radius.
    EXPECT_FALSE(bar->layer().masksToBounds());

    bar->setProgressTintColor(std::nullopt);
    bar->setTrackTintColor(std::nullopt);
    EXPECT_EQ(bar->progressTintColor(), std::nullopt);
    EXPECT_EQ(bar->trackTintColor(), std::nullopt);
    bar->setProgressTintColor(ui::Color::rgb(1, 0.7, 0));
    EXPECT_EQ(bar->progressTintColor(), ui::Color::rgb(1, 0.7, 0));
    EXPECT_EQ(bar->fillView()->backgroundColor(), ui::Color::rgb(1, 0.7, 0));
}

TEST_F(JEXProgressBarTest, AWidthChangeAloneDoesNotResizeTheFill) {
    auto bar = barOfWidth(0);
    // Half of a zero width is zero, and that constant stays in the width constraint when the frame
    // grows.
    bar->setProgress(0.5f);
    bar->layoutIfNeeded();
    EXPECT_EQ(bar->fillWidth(), 0);
    bar->setFrame({{0, 0}, {300, 8}});
    bar->layoutIfNeeded();
    EXPECT_EQ(bar->fillWidth(), 0) << "until progress or radius is set again";
    // The radius has nothing to do with the width, but setting it asks for a constraint pass,
    // which reads the frame as it is now: 0.5 of 300 is 150.
    bar->setRadius(2);
    bar->layoutIfNeeded();
    EXPECT_EQ(bar->fillWidth(), 150);
}

TEST_F(JEXProgressBarTest, DescribeShowsTheProgress) {
    auto bar = barOfWidth(100);
    bar->setProgress(0.5f);
    // No layout is needed first, because the text is made from the stored progress. The indented
    // line is the fill.
    EXPECT_EQ(ui::describe(*bar), "JEXProgressBar [progress 0.50]\n  View\n");
}

}  // namespace
}  // namespace orvio
