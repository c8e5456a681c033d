// The drawing helpers: squares, circles and capsules, resizing, the grey disc, tinting, comparison; the app's
// icons and images by name.
#include <gtest/gtest.h>

#include "core/RawTable.h"
#include "foundation/Bundle.h"
#include "shared/EnumsOptionsSets/AssetImages.h"
#include "shared/EnumsOptionsSets/JEXIconAsset.h"
#include "shared/EnumsOptionsSets/JEXImageAsset.h"
#include "shared/Extensions/UIImageHelpers.h"
#include "shared/Testing/AppTest.h"
#include "testing/TempDir.h"
#include "ui/render/ImageRenderer.h"

namespace orvio {
namespace {

// The size must be one the renderer accepts, because the result of `make` is used without a check.
ui::Image filledImage(ui::Size size, const ui::Color& color) {
    auto renderer = ui::ImageRenderer::make(size);
    renderer->fill({{0, 0}, size}, color);
    return renderer->image();
}

// Takes pixel coordinates, not points, and needs an image that has a bitmap. Index 3 is the alpha
// byte, 0 for transparent and 255 for opaque.
int alphaAt(const ui::Image& image, int x, int y) {
    return image.bitmap()->pixel(x, y)[3];
}

class ImageHelpersTest : public testing::AppTest {};

TEST_F(ImageHelpersTest, SquareStretchesAndRoundClips) {
    const ui::Image wide = filledImage({200, 100}, ui::Color::rgb(1, 0, 0));
    const ui::Image square = squareImage(wide);
    EXPECT_EQ(square.size(), (ui::Size{200, 200}));
    // Row 190 lies below the source's height of 100, so it is opaque only if the picture was
    // stretched to the full 200.
    EXPECT_EQ(alphaAt(square, 100, 190), 255) << "stretched to fill, not cropped";

    const auto circle = roundImage(filledImage({100, 100}, ui::Color::rgb(1, 0, 0)));
    ASSERT_TRUE(circle);
    // The centre is (50, 50) and the radius 50; (2, 2) is about 68 away from it, well outside the
    // circle.
    EXPECT_EQ(alphaAt(*circle, 2, 2), 0) << "corners cut";
    EXPECT_EQ(alphaAt(*circle, 50, 50), 255);
    const auto capsule = roundImage(filledImage({100, 50}, ui::Color::rgb(1, 0, 0)));
    ASSERT_TRUE(capsule);
    EXPECT_EQ(alphaAt(*capsule, 1, 1), 0);
    // The requested radius of 50 is cut to 25, half the height, so the top edge is straight from x
    // = 25 to 75 and (50, 1) stays covered.
    EXPECT_EQ(alphaAt(*capsule, 50, 1), 255) << "radius limited to half the height: a capsule";
}

TEST_F(ImageHelpersTest, AnImageThatCannotBeRoundedIsRecordedAsANonFatal) {
    // A successful call comes first to show that rounding by itself records nothing; the single
    // error counted below then belongs to the failing call.
    ASSERT_TRUE(roundImage(filledImage({4, 4}, ui::Color::white())));
    EXPECT_TRUE(crashlytics->errors().empty());

    // The empty image has no area, so no renderer is made and the error path runs.
    EXPECT_FALSE(roundImage(ui::Image::empty()));
    ASSERT_EQ(crashlytics->errors().size(), 1u);
    const firebase::RecordedError recorded = crashlytics->errors()[0];
    EXPECT_EQ(recorded.domain, "app.imagerendering");
    EXPECT_EQ(recorded.code, 0);
    const json::Value* description = recorded.userInfo.find("NSLocalizedDescription");
    ASSERT_TRUE(description && description->ifString());
    EXPECT_EQ(*description->ifString(), "Failed to get image from current image context");
}

TEST_F(ImageHelpersTest, ResizeKeepsTheAspectAndTheDiscIsOriginal) {
    // The factor is 50 / 200 = 0.25, which takes the height from 100 to 25.
    EXPECT_EQ(resizeImage(filledImage({200, 100}, ui::Color::white()), 50).size(), (ui::Size{50, 25}));
    const auto disc = roundGrayImage();
    ASSERT_TRUE(disc);
    EXPECT_EQ(disc->size(), (ui::Size{48, 48}));
    EXPECT_EQ(disc->renderingMode(), ui::ImageRenderingMode::alwaysOriginal);
    // A clear corner with an opaque centre shows that the square was rounded and not merely
    // filled.
    EXPECT_EQ(alphaAt(*disc, 0, 0), 0);
    EXPECT_EQ(alphaAt(*disc, 24, 24), 255);
}

TEST_F(ImageHelpersTest, ComparisonAndTint) {
    const ui::Image red = filledImage({2, 2}, ui::Color::rgb(1, 0, 0));
    EXPECT_TRUE(isEqualToImage(red, filledImage({2, 2}, ui::Color::rgb(1, 0, 0))));
    EXPECT_FALSE(isEqualToImage(red, filledImage({2, 2}, ui::Color::rgb(0, 0, 1))));
    // The sizes differ, yet the two compare equal, because only the encodings are compared and
    // both are absent.
    EXPECT_TRUE(isEqualToImage(ui::Image::empty(), ui::Image::withSize({3, 3}))) << "neither has an encoding";
    EXPECT_FALSE(isEqualToImage(red, ui::Image::empty()));
    // The source is opaque everywhere, so tinting must give the same pixels as a plain blue fill.
    EXPECT_TRUE(isEqualToImage(tint(red, ui::Color::rgb(0, 0, 1)), filledImage({2, 2}, ui::Color::rgb(0, 0, 1))));
    EXPECT_EQ(render(ui::Color::white()).size(), (ui::Size{1, 1}));
}

TEST_F(ImageHelpersTest, AppIconsAndAssets) {
    EXPECT_EQ(iconAssetFromRaw("heart"), JEXIconAsset::heart);
    // Raw names are matched with regard to case.
    EXPECT_FALSE(iconAssetFromRaw("Heart"));
    EXPECT_EQ(toRaw(JEXIconAsset::subtitlesFilled), "Subtitles_Filled");

    // The app's bundle carries a picture for every name of both tables: artwork where the resources have it, the
    // build's drawing otherwise.
    for (const JEXIconAsset name : core::allCases<JEXIconAsset>()) {
        EXPECT_NE(icon(name).size(), (ui::Size{0, 0})) << toRaw(name);
    }
    for (const JEXImageAsset name : core::allCases<JEXImageAsset>()) {
        const auto image = imageFromAsset(name);
        ASSERT_TRUE(image) << toRaw(name);
        EXPECT_EQ(image->scale(), 1.0) << "rebuilt at scale 1";
    }
    EXPECT_EQ(imageFromAsset(JEXImageAsset::classificationPG)->size(), (ui::Size{48, 24})) << "the artwork wins";
    // Comparing the pixels catches a lookup that returns one and the same picture for different
    // names, which the size check in the loop would let through.
    EXPECT_NE(icon(JEXIconAsset::share).bitmap()->rgba, icon(JEXIconAsset::heart).bitmap()->rgba);
}

/// An app whose bundle has no pictures.
class ImageHelpersEmptyBundleTest : public testing::AppTest {
protected:
    // The member `empty` is constructed before this body runs, so its directory already exists
    // when the bundle is opened on it.
    ImageHelpersEmptyBundleTest() { bundle = foundation::Bundle::at(empty.path()); }
    testing_support::TempDir empty;
};

TEST_F(ImageHelpersEmptyBundleTest, AnIconIsAnEmptyImageAndAnAssetIsNone) {
    // The two lookups report a missing picture differently: an icon comes back as an image of size
    // zero, an asset as no value.
    EXPECT_EQ(icon(JEXIconAsset::share).size(), (ui::Size{0, 0}));
    EXPECT_FALSE(imageFromAsset(JEXImageAsset::brandShapeBlue));
}

}  // namespace
}  // namespace orvio
