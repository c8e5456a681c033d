// The icon images (every catalogue constant loads; drawn distinct and deterministic), the gradient views and the
// text-layout cell.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "design-system/common/Assets/VELImageAsset.h"
#include "design-system/common/View/GradientView.h"
#include "design-system/common/View/VELTextKitCell.h"
#include "imagecache/FakeImageManager.h"
#include "testing/MainLoopTest.h"
#include "ui/ImageRenderer.h"

namespace design {
namespace {

TEST(IconImages, EveryCatalogueConstantLoadsADistinctImage) {
    std::set<std::vector<std::uint8_t>> seen;
    std::size_t count = 0;
    for (const VELImageAsset::Icon& icon : VELImageAsset::allIcons()) {
        for (const char* rendition : {"16", "24", "32", "vector"}) {
            const auto asset = VELImageAsset::getImage(std::string(icon.baseName) + "/" + rendition);
            const auto image = asset.imageOrNil();
            ASSERT_TRUE(image) << asset.name;
            ASSERT_NE(image->bitmap(), nullptr);
            EXPECT_EQ(image->name(), asset.name);
            seen.insert(image->bitmap()->rgba);
            ++count;
        }
    }
    EXPECT_EQ(count, 4 * VELImageAsset::allIcons().size());
    EXPECT_EQ(seen.size(), count) << "every image is distinct";

    EXPECT_EQ(VELImageAsset::PlayFilled::vector().image().size(), (ui::Size{48, 48}));
    EXPECT_EQ(VELImageAsset::NavDown::_16().image().size(), (ui::Size{16, 16}));
    EXPECT_EQ(VELImageAsset::Radio::_32().originalImage().renderingMode(), ui::ImageRenderingMode::alwaysOriginal);
    EXPECT_EQ(VELImageAsset::Radio::_32().image().renderingMode(), ui::ImageRenderingMode::automatic);
    EXPECT_TRUE(imageFromAsset(VELImageAsset::ClosedCaptions::_24()));
    EXPECT_TRUE(JEXIconImage("closed_captions/24"));
}

TEST(IconImages, NamesTheBundleLacksGiveNoImage) {
    for (const char* name : {"", "play/12", "play", "../play/24", "Play/24"}) {
        EXPECT_FALSE(VELImageAsset::getImage(name).imageOrNil()) << name;
        EXPECT_FALSE(imageFromAsset(VELImageAsset::getImage(name))) << name;
    }
}

TEST(IconImages, TheLookupByTraitCollectionFindsTheIconForEveryAppearance) {
    for (const auto style : {ui::UserInterfaceStyle::light, ui::UserInterfaceStyle::dark}) {
        ui::TraitCollection traits;
        traits.userInterfaceStyle = style;
        traits.accessibilityContrast = ui::Contrast::high;
        const auto image = JEXIconImage("closed_captions/24", traits);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->name(), "closed_captions/24");
        EXPECT_EQ(image->size(), VELImageAsset::ClosedCaptions::_24().image().size());
        EXPECT_FALSE(JEXIconImage("closed_captions/12", traits));
    }
}

class IconImageViewTest : public testing_support::MainLoopTest {
protected:
    std::shared_ptr<imagecache::FakeImageManager> images = imagecache::FakeImageManager::make();
    core::ScopedOverride<imagecache::ImageManager> installed = imagecache::ImageManager::overrideSharedForTest(images);
};

TEST_F(IconImageViewTest, AnImageViewLoadsItsPictureFromAURLThroughTheImageCache) {
    images->script("https://img.example/a.png", imagecache::FakeImageManager::Result::imageOfSize({30, 10}));
    auto view = ui::make<ui::ImageView>();
    setImage(*view, *foundation::URL::parse("https://img.example/a.png"));
    settle();
    ASSERT_TRUE(view->image());
    EXPECT_EQ(view->image()->size(), (ui::Size{30, 10}));
    setImage(*view, *foundation::URL::parse("https://img.example/missing.png"));
    settle();
    ASSERT_TRUE(view->image()) << "a failed download leaves the view as it was";
    EXPECT_EQ(images->loadedURLs().size(), 2u);
}

TEST(IconImagesDeathTest, AConstantWithoutItsImageStopsTheProgram) {
    EXPECT_DEATH((void)VELImageAsset::getImage("play/12").image(), "Unable to load image named play/12\\.");
}

class GradientViewTest : public testing_support::MainLoopTest {};

TEST_F(GradientViewTest, GradientViewIsItsOwnLayer) {
    auto view = std::make_shared<GradientView>();
    auto* layer = view->layerAs<ui::GradientLayer>();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->colors(), (std::vector{ui::Color::grey(0, 0), ui::Color::grey(0, 0.8)}));
    EXPECT_EQ(layer->locations(), (std::vector<double>{0.0, 0.8}));
    EXPECT_EQ(layer->startPoint(), (ui::Point{0, 0})) << "the top-left corner, not the top centre";
    EXPECT_EQ(layer->endPoint(), (ui::Point{0.5, 1}));
    view->setupGradient(view->gradientInfo(), GradientView::GradientDirection::leftToRight);
    EXPECT_EQ(layer->startPoint(), (ui::Point{0, 0.5}));
    EXPECT_EQ(layer->endPoint(), (ui::Point{1, 0.5}));
}

TEST_F(GradientViewTest, VerticalGradientFollowsItsColoursAndBounds) {
    auto view = std::make_shared<VerticalGradientView>(ui::Rect{{0, 0}, {100, 50}});
    const auto& sublayer = view->gradientLayer();
    ASSERT_EQ(view->layer().sublayers().size(), 1u);
    EXPECT_EQ(view->layer().sublayers().front(), sublayer);
    EXPECT_TRUE(sublayer->colors().empty());
    view->setColours({ui::Color::rgb(1, 0, 0), ui::Color::rgb(0, 0, 1)});
    EXPECT_EQ(sublayer->colors(), (std::vector{ui::Color::rgb(1, 0, 0), ui::Color::rgb(0, 0, 1)}));
    EXPECT_EQ(sublayer->startPoint(), (ui::Point{0, 0}));
    EXPECT_EQ(sublayer->endPoint(), (ui::Point{0, 1}));
    EXPECT_FALSE(sublayer->locations());
    view->setColours({});
    EXPECT_TRUE(sublayer->colors().empty());
    view->setFrame({{0, 0}, {300, 120}});
    view->layoutSubviews();
    EXPECT_EQ(sublayer->frame(), (ui::Rect{{0, 0}, {300, 120}}));
}

class TextKitCellTest : public testing_support::MainLoopTest {};

TEST_F(TextKitCellTest, EstimatesPictureTextsAndMargins) {
    auto cell = std::make_shared<VELTextKitCell>(ui::Rect{{0, 0}, {320, 400}});
    EXPECT_DOUBLE_EQ(cell->estimateHeight(320), 244) << "180 of picture and 64 of margins, no text yet";
    cell->setHeadline("Headline");
    cell->setDescriptionText("A description long enough to wrap onto a few lines in the cell");
    // Shipped table at the default size: headlineLarge 28 points (a line of 1.2 × 28, under its 34 limit), bodyCard
    // 15 points (lines of 18).
    const double headline = VELTextKitCell::textHeight(ui::AttributedString(), 320);
    EXPECT_EQ(headline, 0);
    const double estimate = cell->estimateHeight(320);
    EXPECT_DOUBLE_EQ(estimate, 244 + cell->headlineContainer().height + cell->descriptionContainer().height);
    EXPECT_DOUBLE_EQ(cell->headlineContainer().height, 33.6);
    EXPECT_DOUBLE_EQ(cell->descriptionContainer().height, 36) << "62 characters of 7.5 points: two lines";
}

TEST_F(TextKitCellTest, RendersOnlyWhenAskedAndNothingBeforeAnyText) {
    auto cell = std::make_shared<VELTextKitCell>(ui::Rect{{0, 0}, {64, 120}});
    cell->prepareForDisplay();
    ASSERT_TRUE(cell->offlineImage());
    const auto empty = cell->offlineImage()->bitmap();
    ASSERT_NE(empty, nullptr);
    for (std::size_t i = 3; i < empty->rgba.size(); i += 4) ASSERT_EQ(empty->rgba[i], 0) << "nothing drawn";

    auto picture = ui::ImageRenderer::make({4, 4});
    picture->fill({{0, 0}, {4, 4}}, ui::Color::rgb(1, 0, 0));
    cell->setImage(picture->image());
    const auto before = cell->offlineImage();
    cell->setHeadline("Hi");
    EXPECT_EQ(cell->offlineImage(), before) << "a text update does not render";
    cell->prepareForDisplay();
    const auto drawn = cell->offlineImage()->bitmap();
    // Picture band: (16, 16) to the right edge, 36 high; the picture is cut off at the bitmap's edge.
    const std::uint8_t* p = drawn->pixel(20, 20);
    EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{255, 0, 0, 255}));
    const std::uint8_t* left = drawn->pixel(10, 20);
    EXPECT_EQ(left[3], 0) << "the left inset stays empty";
    // The headline's first character box: container at (16, 68), padding 5, line height 33.6, point size 28.
    bool headlineInk = false;
    for (int y = 68; y < 102; ++y) {
        for (int x = 21; x < 40; ++x) headlineInk = headlineInk || drawn->pixel(x, y)[3] != 0;
    }
    EXPECT_TRUE(headlineInk);
}

TEST_F(TextKitCellTest, PaddingInTheCellCanDropLinesTheMeasureKept) {
    // 2 words of 5 characters at 15 points (7.5 each): 82.5 wide in one line when measured at 90 (no padding),
    // but the cell's container is 90 - 10 = 80 wide, so the second word wraps and does not fit the one-line height.
    auto cell = std::make_shared<VELTextKitCell>(ui::Rect{{0, 0}, {90, 300}});
    cell->setDescriptionText("abcde fghij");
    EXPECT_DOUBLE_EQ(cell->descriptionContainer().height, 18);
    ASSERT_TRUE(cell->descriptionGlyphs());
    EXPECT_EQ(cell->descriptionGlyphs()->lines.size(), 1u);
    EXPECT_TRUE(cell->descriptionGlyphs()->truncated);

    const auto kept = cell->descriptionGlyphs();
    cell->setFrame({{0, 0}, {400, 300}});
    EXPECT_DOUBLE_EQ(cell->descriptionContainer().width, 400) << "a size change re-measures the containers";
    EXPECT_EQ(cell->descriptionGlyphs()->lines, kept->lines) << "but keeps the placed lines";
}

}  // namespace
}  // namespace design
