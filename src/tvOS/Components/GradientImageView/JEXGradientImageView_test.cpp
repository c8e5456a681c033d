// The gradient image view: the overlay hidden until a picture arrives (and shown for good afterwards), the
// overlay's direction and colours, and its size as fractions of the view.
#include <gtest/gtest.h>

#include "shared/Testing/AppTest.h"
#include "tvOS/Components/GradientImageView/JEXGradientImageView.h"
#include "ui/toolkit/ConstraintMaker.h"

namespace orvio {
namespace {

using imagecache::FakeImageManager;
using Dir = JEXGradientDirection;

// Tests share one view of 400 by 200 points and one scripted address. Loads finish when settle()
// is called, so a check placed before it sees the view while the load is still pending.
class JEXGradientImageViewTest : public testing::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // This is the one address given a picture. The tests rely on missing.jpg, which is not
        // scripted, to play the failed load.
        imageManager->script("https://img.example/hero.jpg", FakeImageManager::Result::imageOfSize({1920, 1080}));
        view = JEXGradientImageView::create();
        view->setFrame({{0, 0}, {400, 200}});
    }
    // Reads the overlay's own hidden flag, so it says nothing about colours, direction or size.
    bool overlayShown() const { return !view->gradientView()->isHidden(); }

    std::shared_ptr<JEXGradientImageView> view;
};

TEST_F(JEXGradientImageViewTest, TheOverlayWaitsForAPictureAndThenStays) {
    ASSERT_EQ(view->subviews().size(), 2u);
    EXPECT_EQ(view->subviews()[0], view->imageView()) << "the picture below, the overlay above";
    EXPECT_FALSE(overlayShown()) << "nothing asked for yet";
    EXPECT_EQ(view->gradientColours(), JEXGradientView::orvioDarkCharcoalGradientColors());

    view->loadImage("https://img.example/missing.jpg");
    settle();
    EXPECT_FALSE(overlayShown()) << "a failed load shows no lone gradient";

    view->loadImage("https://img.example/hero.jpg");
    EXPECT_FALSE(overlayShown()) << "not before the picture has arrived";
    settle();
    ASSERT_TRUE(view->image());
    EXPECT_TRUE(overlayShown());
    EXPECT_EQ(view->gradientDirection(), Dir::bottomRightToLeft());
    // The points are in the layer's unit square. Whatever the direction's name suggests, the
    // gradient starts at x 1, y 0 and ends at x 0, y 1.
    auto* layer = view->gradientView()->layerAs<ui::GradientLayer>();
    EXPECT_EQ(layer->startPoint(), (ui::Point{1, 0}));
    EXPECT_EQ(layer->endPoint(), (ui::Point{0, 1}));

    view->loadImage(std::nullopt, Dir::top());
    EXPECT_FALSE(view->image()) << "an absent path removes the picture at once";
    EXPECT_TRUE(overlayShown()) << "the overlay stays over the empty view";
    EXPECT_EQ(view->gradientDirection(), Dir::bottomRightToLeft()) << "and keeps its direction";

    // This load fails like the first one, but the overlay has been revealed in the meantime and
    // must not be hidden again. The new direction still lands, so it cannot depend on the load
    // succeeding.
    view->loadImage("https://img.example/missing.jpg", Dir::left());
    settle();
    EXPECT_TRUE(overlayShown());
    EXPECT_EQ(view->gradientView()->direction(), Dir::left()) << "the direction is set before the load";
}

TEST_F(JEXGradientImageViewTest, ColoursApplyAtOnceShownOrNot) {
    view->setGradientColours(JEXGradientView::blackGradientColors());
    EXPECT_EQ(view->gradientView()->layerAs<ui::GradientLayer>()->colors(), JEXGradientView::blackGradientColors());
}

TEST_F(JEXGradientImageViewTest, TheOverlayHangsFromTheTopLeadingCornerAtOtherFractions) {
    const struct {
        float height, width;
        ui::Rect frame;
    } cases[] = {
        {1.0f, 1.0f, {{0, 0}, {400, 200}}},
        {0.5f, 1.0f, {{0, 0}, {400, 100}}},
        {1.0f, 0.25f, {{0, 0}, {100, 200}}},
        {1.0f, 1.0f, {{0, 0}, {400, 200}}},
    };
    // The cases run in order on the same view, so each size has to replace the one before. The
    // last row goes back to full size after two partial ones, where a leftover constraint would
    // give a wrong frame. As a worked case, width 0.25 of 400 gives 100.
    for (const auto& c : cases) {
        view->setGradientHeight(c.height);
        view->setGradientWidth(c.width);
        view->layoutIfNeeded();
        EXPECT_EQ(view->gradientView()->frame(), c.frame) << c.height << " x " << c.width;
    }
    // The picture keeps the full frame, because the fractions apply to the overlay alone.
    EXPECT_EQ(view->imageView()->frame(), (ui::Rect{{0, 0}, {400, 200}}));

    // The last case left both fractions at 1. Lowering just the width to slightly under 1 is
    // enough to switch to the partial form, which is pinned at leading and top.
    view->setGradientWidth(0.999f);
    std::vector<std::string> made;
    for (const auto& c : ui::constraints::made(*view->gradientView())) made.push_back(c->describe());
    EXPECT_EQ(made.size(), 4u) << "the partial form, not the edges";
    EXPECT_EQ(made.at(0), "JEXGradientView.leading == JEXGradientImageView.leading");
    EXPECT_EQ(made.at(1), "JEXGradientView.top == JEXGradientImageView.top");
}

}  // namespace
}  // namespace orvio
