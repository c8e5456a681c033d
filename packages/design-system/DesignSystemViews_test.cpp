// The icon images (every catalogue constant loads in the rendering mode the catalogue declares; the pictograms are
// the icon font's glyphs, alpha only), the gradient views and the text-layout cell.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "design-system/common/Assets/VELImageAsset.h"
#include "design-system/common/Assets/VELImageAssetRendering.h"
#include "design-system/common/View/GradientView.h"
#include "design-system/common/View/VELTextKitCell.h"
#include "design-system/common/View/VELTextStyledLabel.h"
#include "design-system/tools/Pictures.h"
#include "imagecache/FakeImageManager.h"
#include "testing/MainLoopTest.h"
#include "ui/graphics/TextModel.h"
#include "ui/render/ImageRenderer.h"

namespace design {
namespace {

/// Whether every visible pixel has one colour, so that only the coverage is drawn (what a template tint keeps),
/// with transparent pixels and pixels at least half covered.
::testing::AssertionResult isAlphaOnly(const ui::Bitmap& bitmap) {
    // The first visible pixel sets the colour that all later visible ones must match. The
    // comparison ignores alpha, so for any colour but black it needs bitmaps whose colour bytes
    // are not scaled by their coverage.
    std::optional<std::array<std::uint8_t, 3>> colour;
    bool clear = false;
    bool covered = false;
    for (std::size_t i = 0; i < bitmap.rgba.size(); i += 4) {
        const std::uint8_t alpha = bitmap.rgba[i + 3];
        // The colour bytes of a fully transparent pixel are never seen, so they are left out of
        // the comparison.
        if (alpha == 0) {
            clear = true;
            continue;
        }
        covered = covered || alpha >= 128;
        const std::array<std::uint8_t, 3> rgb{bitmap.rgba[i], bitmap.rgba[i + 1], bitmap.rgba[i + 2]};
        if (!colour) colour = rgb;
        if (rgb != *colour) return ::testing::AssertionFailure() << "a second colour at pixel " << i / 4;
    }
    // Without this a solid square or an entirely empty bitmap would pass, since neither shows a
    // second colour.
    if (!clear || !covered) return ::testing::AssertionFailure() << "no transparent ground or nothing drawn";
    return ::testing::AssertionSuccess();
}

TEST(IconImages, EveryCatalogueConstantLoadsItsImageInTheDeclaredRenderingMode) {
    std::size_t count = 0;
    for (const VELImageAsset::Icon& icon : VELImageAsset::allIcons()) {
        // Decides which of the two rules applies: a logo keeps its own colours, while a pictogram
        // is tinted as a template.
        const bool logo = VELImageAsset::isLogo(icon.baseName);
        for (const char* rendition : {"16", "24", "32", "vector"}) {
            const auto asset = VELImageAsset::getImage(std::string(icon.baseName) + "/" + rendition);
            const auto image = asset.imageOrNil();
            // Stops the test at the first missing image, because the lines below dereference it.
            ASSERT_TRUE(image) << asset.name;
            ASSERT_NE(image->bitmap(), nullptr);
            EXPECT_EQ(image->name(), asset.name);
            EXPECT_EQ(image->renderingMode(),
                      logo ? ui::ImageRenderingMode::automatic : ui::ImageRenderingMode::alwaysTemplate)
                << asset.name;
            // A template keeps only its coverage: a second colour would be lost to the tint.
            if (!logo) {
                EXPECT_TRUE(isAlphaOnly(*image->bitmap())) << asset.name;
            }
            ++count;
        }
    }
    EXPECT_EQ(count, 4 * VELImageAsset::allIcons().size());

    // A vector rendition has a natural size of 48 by 48; the numbered ones have the side that
    // their name gives.
    EXPECT_EQ(VELImageAsset::PlayFilled::vector().image().size(), (ui::Size{48, 48}));
    EXPECT_EQ(VELImageAsset::NavDown::_16().image().size(), (ui::Size{16, 16}));
    // originalImage overrides the declared mode, while image on the same asset still answers with
    // the template mode, so the override does not change the asset.
    EXPECT_EQ(VELImageAsset::Radio::_32().originalImage().renderingMode(), ui::ImageRenderingMode::alwaysOriginal);
    EXPECT_EQ(VELImageAsset::Radio::_32().image().renderingMode(), ui::ImageRenderingMode::alwaysTemplate);
    EXPECT_EQ(VELImageAsset::BrandOrvio::_32().image().renderingMode(), ui::ImageRenderingMode::automatic);
    // The two free functions must agree with the asset's own image on the mode, whether they start
    // from an asset or from a name.
    EXPECT_EQ(imageFromAsset(VELImageAsset::ClosedCaptions::_24())->renderingMode(),
              ui::ImageRenderingMode::alwaysTemplate);
    EXPECT_EQ(JEXIconImage("closed_captions/24")->renderingMode(), ui::ImageRenderingMode::alwaysTemplate);
}

TEST(IconImages, TheDeclaredRenderingModeFollowsTheAssetName) {
    const struct {
        const char* name;
        ui::ImageRenderingMode mode;
    } cases[] = {
        {"play/24", ui::ImageRenderingMode::alwaysTemplate},
        {"nav-down/vector", ui::ImageRenderingMode::alwaysTemplate},
        {"rating_r/16", ui::ImageRenderingMode::alwaysTemplate},
        {"brand_orvio/vector", ui::ImageRenderingMode::automatic},
        {"jex-mark/24", ui::ImageRenderingMode::automatic},
        {"jex_logo_mono/32", ui::ImageRenderingMode::automatic},
        {"play/12", ui::ImageRenderingMode::automatic},
        {"play", ui::ImageRenderingMode::automatic},
        {"Play/24", ui::ImageRenderingMode::automatic},
        {"", ui::ImageRenderingMode::automatic},
    };
    // Both halves of the name count. A known icon with an unknown size, a name without a size and
    // a name in the wrong case all fall back to automatic, and so do the logos.
    for (const auto& c : cases) EXPECT_EQ(VELImageAsset::declaredRenderingMode(c.name), c.mode) << c.name;
}

TEST(IconImages, TheIconsTheScreensShowAreTheIconFontsGlyphsOfTheirMeaning) {
    // The bundle holds exactly what the icon font draws for each (the glyph's name in the comment).
    const struct {
        // The table holds references to the shared constants, which are each made once, and not
        // copies of them.
        const VELImageAssetType& asset;
        char32_t codepoint;
        int side;
    } cases[] = {
        {VELImageAsset::Play::_24(), 0xE037, 24},               // play_arrow
        {VELImageAsset::PlayFilled::vector(), 0xE037, 48},      // play_arrow
        {VELImageAsset::Pause::_24(), 0xE034, 24},              // pause
        {VELImageAsset::Radio::vector(), 0xE51E, 48},           // sensors: the live tag's broadcast waves
        {VELImageAsset::Live::_24(), 0xE639, 24},               // live_tv
        {VELImageAsset::ClosedCaptions::_24(), 0xE996, 24},     // closed_caption_off
        {VELImageAsset::Clock::_24(), 0xE8B5, 24},              // schedule
        {VELImageAsset::Series::vector(), 0xE04A, 48},          // video_library
        {VELImageAsset::Search::_32(), 0xE8B6, 32},             // search
        {VELImageAsset::Info::_32(), 0xE88F, 32},               // info_outline
        {VELImageAsset::Close::_24(), 0xE5CD, 24},              // close
        {VELImageAsset::Home::_24(), 0xE88A, 24},               // home
        {VELImageAsset::SkipNext::_24(), 0xE044, 24},           // skip_next
        {VELImageAsset::PlayFromBeginning::_32(), 0xE042, 32},  // replay
        {VELImageAsset::PlaylistAdd::vector(), 0xE03B, 48},     // playlist_add
        {VELImageAsset::Tick::vector(), 0xE5CA, 48},            // check
    };
    for (const auto& c : cases) {
        // Draws the glyph anew from the font at the asset's pixel size, 48 for a vector rendition,
        // and in white, as the comparison covers colour as well as coverage.
        const auto glyph = tools::drawGlyph(tools::iconFontFile(), c.codepoint, c.side, ui::Color::white());
        ASSERT_TRUE(glyph) << "the icon font is missing (scripts/install-deps)";
        const auto image = c.asset.image();
        ASSERT_NE(image.bitmap(), nullptr) << c.asset.name;
        // Compares the picture as the program loads it; the check after it compares the file as it
        // lies in the bundle. A file could decode to equal pixels and still differ in its bytes.
        EXPECT_TRUE(*image.bitmap() == *glyph) << c.asset.name;
        // What the build tool wrote is what the drawing encodes to: the same bytes on every run.
        const auto path = forVELComponent().url(c.asset.name, "png", "images");
        ASSERT_TRUE(path) << c.asset.name;
        // Opened in binary mode, since any translation of line ends would alter the bytes.
        std::ifstream file(*path, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
        // Needs an encoder that always gives the same bytes for the same pixels. After a change to
        // the encoder the bundled images have to be written again, even if no pixel changes.
        EXPECT_TRUE(bytes == ui::encodePng(*glyph)) << c.asset.name;
    }
    // Two icons of the same size must differ in their pixels, which a lookup that ignored the name
    // would not achieve.
    EXPECT_FALSE(VELImageAsset::Play::_24().image().bitmap()->rgba ==
                 VELImageAsset::Pause::_24().image().bitmap()->rgba);
}

TEST(IconImages, TheRatingIconsCutTheirLettersOutOfAPlate) {
    for (const auto* asset : {&VELImageAsset::RatingR::vector(), &VELImageAsset::RatingPg::vector()}) {
        const auto bitmap = asset->image().bitmap();
        ASSERT_NE(bitmap, nullptr);
        // The plate is solid round its letters, and the letters are holes in it.
        EXPECT_EQ(bitmap->pixel(24, 3)[3], 255) << asset->name;
        // On the 48 by 48 picture these two points lie near the middle of the top edge and of the
        // left edge, outside the area searched for letters.
        EXPECT_EQ(bitmap->pixel(3, 24)[3], 255) << asset->name;
        // Counts fully transparent pixels in a window of 32 by 24 at the centre, 768 in all. More
        // than 60 must be open, which a plate without letters or with letters merely drawn in
        // another colour would not reach.
        int holes = 0;
        for (int y = 12; y < 36; ++y)
            for (int x = 8; x < 40; ++x) holes += bitmap->pixel(x, y)[3] == 0 ? 1 : 0;
        EXPECT_GT(holes, 60) << asset->name;
    }
}

TEST(IconImages, NamesTheBundleLacksGiveNoImage) {
    // The names are looked up literally: a path that climbs out of the folder and comes back is as
    // unknown as a wrong size or a wrong case. These calls answer with null, where image would end
    // the program.
    for (const char* name : {"", "play/12", "play", "../play/24", "Play/24"}) {
        EXPECT_FALSE(VELImageAsset::getImage(name).imageOrNil()) << name;
        EXPECT_FALSE(imageFromAsset(VELImageAsset::getImage(name))) << name;
    }
}

TEST(IconImages, TheLookupByTraitCollectionFindsTheIconForEveryAppearance) {
    // Both styles are tried together with high contrast, and each must lead to the one picture the
    // icon has.
    for (const auto style : {ui::UserInterfaceStyle::light, ui::UserInterfaceStyle::dark}) {
        ui::TraitCollection traits;
        traits.userInterfaceStyle = style;
        traits.accessibilityContrast = ui::Contrast::high;
        const auto image = JEXIconImage("closed_captions/24", traits);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->name(), "closed_captions/24");
        EXPECT_EQ(image->size(), VELImageAsset::ClosedCaptions::_24().image().size());
        // The traits do not widen the lookup: a size that does not exist still gives nothing.
        EXPECT_FALSE(JEXIconImage("closed_captions/12", traits));
    }
}

class IconImageViewTest : public testing_support::MainLoopTest {
protected:
    // Must be declared before the override, whose initializer uses it. Members are destroyed in
    // reverse, so the override is taken back before this reference is released.
    std::shared_ptr<imagecache::FakeImageManager> images = imagecache::FakeImageManager::make();
    core::ScopedOverride<imagecache::ImageManager> installed = imagecache::ImageManager::overrideSharedForTest(images);
};

TEST_F(IconImageViewTest, AnImageViewLoadsItsPictureFromAURLThroughTheImageCache) {
    // Only this address gets a scripted picture. The second one used below has none, and that
    // makes its download fail.
    images->script("https://img.example/a.png", imagecache::FakeImageManager::Result::imageOfSize({30, 10}));
    auto view = ui::make<ui::ImageView>();
    setImage(*view, *foundation::URL::parse("https://img.example/a.png"));
    // The picture arrives asynchronously, so the view is looked at only after the pending work has
    // run.
    settle();
    ASSERT_TRUE(view->image());
    EXPECT_EQ(view->image()->size(), (ui::Size{30, 10}));
    setImage(*view, *foundation::URL::parse("https://img.example/missing.png"));
    settle();
    ASSERT_TRUE(view->image()) << "a failed download leaves the view as it was";
    // Shows that the second address was really requested; otherwise the unchanged view would prove
    // nothing.
    EXPECT_EQ(images->loadedURLs().size(), 2u);
}

TEST(IconImagesDeathTest, AConstantWithoutItsImageStopsTheProgram) {
    // The statement runs in a child process, which has to die with this message. The expected text
    // is a regular expression, so the full stop is escaped.
    EXPECT_DEATH((void)VELImageAsset::getImage("play/12").image(), "Unable to load image named play/12\\.");
}

class GradientViewTest : public testing_support::MainLoopTest {};

TEST_F(GradientViewTest, GradientViewIsItsOwnLayer) {
    auto view = std::make_shared<GradientView>();
    // The gradient is the view's own backing layer and no sublayer, so there is no second frame to
    // keep in step with the view.
    auto* layer = view->layerAs<ui::GradientLayer>();
    ASSERT_NE(layer, nullptr);
    // The default runs from fully transparent black to black at 80 per cent, and the second stop
    // lies at 0.8 of the way, short of the end.
    EXPECT_EQ(layer->colors(), (std::vector{ui::Color::grey(0, 0), ui::Color::grey(0, 0.8)}));
    EXPECT_EQ(layer->locations(), (std::vector<double>{0.0, 0.8}));
    EXPECT_EQ(layer->startPoint(), (ui::Point{0, 0})) << "the top-left corner, not the top centre";
    EXPECT_EQ(layer->endPoint(), (ui::Point{0.5, 1}));
    // Applies the new direction to the layer already in use, so the pointer taken above still sees
    // the change. Left to right runs along the middle height, hence 0.5 in both points.
    view->setupGradient(view->gradientInfo(), GradientView::GradientDirection::leftToRight);
    EXPECT_EQ(layer->startPoint(), (ui::Point{0, 0.5}));
    EXPECT_EQ(layer->endPoint(), (ui::Point{1, 0.5}));
}

TEST_F(GradientViewTest, VerticalGradientFollowsItsColoursAndBounds) {
    auto view = std::make_shared<VerticalGradientView>(ui::Rect{{0, 0}, {100, 50}});
    // Here, unlike in the view of the test above, the gradient sits in a separate sublayer, which
    // must be the only one.
    const auto& sublayer = view->gradientLayer();
    ASSERT_EQ(view->layer().sublayers().size(), 1u);
    EXPECT_EQ(view->layer().sublayers().front(), sublayer);
    EXPECT_TRUE(sublayer->colors().empty());
    view->setColours({ui::Color::rgb(1, 0, 0), ui::Color::rgb(0, 0, 1)});
    EXPECT_EQ(sublayer->colors(), (std::vector{ui::Color::rgb(1, 0, 0), ui::Color::rgb(0, 0, 1)}));
    EXPECT_EQ(sublayer->startPoint(), (ui::Point{0, 0}));
    EXPECT_EQ(sublayer->endPoint(), (ui::Point{0, 1}));
    // No locations are set, so the stops are left to the layer's own spacing.
    EXPECT_FALSE(sublayer->locations());
    // An empty list removes the colours given before instead of being ignored.
    view->setColours({});
    EXPECT_TRUE(sublayer->colors().empty());
    view->setFrame({{0, 0}, {300, 120}});
    // The sublayer has a frame of its own, which must equal the view's new bounds once the layout
    // pass has run.
    view->layoutSubviews();
    EXPECT_EQ(sublayer->frame(), (ui::Rect{{0, 0}, {300, 120}}));
}

class TextKitCellTest : public testing_support::MainLoopTest {};

TEST_F(TextKitCellTest, EstimatesPictureTextsAndMargins) {
    auto cell = std::make_shared<VELTextKitCell>(ui::Rect{{0, 0}, {320, 400}});
    // 180 + 64 = 244; the containers add nothing while there is no text.
    EXPECT_DOUBLE_EQ(cell->estimateHeight(320), 244) << "180 of picture and 64 of margins, no text yet";
    cell->setHeadline("Headline");
    cell->setDescriptionText("A description long enough to wrap onto a few lines in the cell");
    // Shipped table at the default size: headlineLarge 28 points (a line of 1.2 × 28, under its 34 limit), bodyCard
    // 15 points (lines of 18).
    const double headline = VELTextKitCell::textHeight(ui::AttributedString(), 320);
    // An empty text measures zero and not one blank line, which is why the first estimate has no
    // share for it.
    EXPECT_EQ(headline, 0);
    const double estimate = cell->estimateHeight(320);
    // The parts add up to 244 + 33.6 + 36 = 313.6.
    EXPECT_DOUBLE_EQ(estimate, 244 + cell->headlineContainer().height + cell->descriptionContainer().height);
    EXPECT_DOUBLE_EQ(cell->headlineContainer().height, 33.6);
    // 62 × 7.5 = 465 points do not fit into one line of 320 but do fit into two, and 2 × 18 = 36.
    EXPECT_DOUBLE_EQ(cell->descriptionContainer().height, 36) << "62 characters of 7.5 points: two lines";
}

TEST_F(TextKitCellTest, RendersOnlyWhenAskedAndNothingBeforeAnyText) {
    auto cell = std::make_shared<VELTextKitCell>(ui::Rect{{0, 0}, {64, 120}});
    // Asked to render with neither text nor picture, the cell must still produce an image, though
    // an empty one.
    cell->prepareForDisplay();
    ASSERT_TRUE(cell->offlineImage());
    const auto empty = cell->offlineImage()->bitmap();
    ASSERT_NE(empty, nullptr);
    // Starts at byte 3 and steps by 4, so only the alpha of each pixel is read.
    for (std::size_t i = 3; i < empty->rgba.size(); i += 4) ASSERT_EQ(empty->rgba[i], 0) << "nothing drawn";

    auto picture = ui::ImageRenderer::make({4, 4});
    picture->fill({{0, 0}, {4, 4}}, ui::Color::rgb(1, 0, 0));
    cell->setImage(picture->image());
    // Taken before the text changes; the comparison below is by identity, so any new rendering in
    // between would show.
    const auto before = cell->offlineImage();
    cell->setHeadline("Hi");
    EXPECT_EQ(cell->offlineImage(), before) << "a text update does not render";
    // The explicit request is what brings both the picture and the headline into a new image.
    cell->prepareForDisplay();
    const auto drawn = cell->offlineImage()->bitmap();
    // Picture band: (16, 16) to the right edge, 36 high; the picture is cut off at the bitmap's edge.
    const std::uint8_t* p = drawn->pixel(20, 20);
    // The bytes are widened to int so that a failure prints numbers and not characters. The point
    // lies 4 pixels inside the band's corner at (16, 16).
    EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{255, 0, 0, 255}));
    const std::uint8_t* left = drawn->pixel(10, 20);
    EXPECT_EQ(left[3], 0) << "the left inset stays empty";
    // The headline's first character box: container at (16, 68), padding 5, line height 33.6, point size 28.
    bool headlineInk = false;
    // Rows 68 to 101 cover the line of 33.6, and columns begin at 16 + 5 = 21, after the padding.
    // One pixel with any coverage is enough, so the check does not depend on the shape of the
    // letter.
    for (int y = 68; y < 102; ++y) {
        for (int x = 21; x < 40; ++x) headlineInk = headlineInk || drawn->pixel(x, y)[3] != 0;
    }
    EXPECT_TRUE(headlineInk);
}

TEST_F(TextKitCellTest, PaddingInTheCellCanDropLinesTheMeasureKept) {
    // Measured at the cell's width (no padding) the description is one line 5 narrower than the cell, but the
    // cell's container is 10 narrower than the cell, so the second word wraps and does not fit the one-line height.
    VELTextStyledLabel styled;
    styled.setVelTextStyleName(VELTextStyleName::bodyCard);
    styled.setText("abcde fghij");
    const double oneLine = ui::TextModel::size(styled.attrString(), ui::Font::system(17)).width;
    // At 7.5 points a character the 11 characters are 82.5 wide, so the cell is 87.5. That is
    // enough for one line when measured, but the padding of 5 on both sides leaves 77.5.
    auto cell = std::make_shared<VELTextKitCell>(ui::Rect{{0, 0}, {oneLine + 5, 300}});
    cell->setDescriptionText("abcde fghij");
    EXPECT_DOUBLE_EQ(cell->descriptionContainer().height, 18);
    ASSERT_TRUE(cell->descriptionGlyphs());
    EXPECT_EQ(cell->descriptionGlyphs()->lines.size(), 1u);
    // The flag records that text was left out; the single placed line alone would look like a
    // complete result.
    EXPECT_TRUE(cell->descriptionGlyphs()->truncated);

    // Held from before the resize, so that the lines placed then can be compared with those the
    // cell has afterwards.
    const auto kept = cell->descriptionGlyphs();
    // At 400 wide both words would fit on one line, so newly placed lines would differ from the
    // kept ones.
    cell->setFrame({{0, 0}, {400, 300}});
    EXPECT_DOUBLE_EQ(cell->descriptionContainer().width, 400) << "a size change re-measures the containers";
    EXPECT_EQ(cell->descriptionGlyphs()->lines, kept->lines) << "but keeps the placed lines";
}

}  // namespace
}  // namespace design
