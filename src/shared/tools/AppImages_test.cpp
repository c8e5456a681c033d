// The app's images as the build drew them into the bundle next to the executables: classification badges show
// their letters in a colour that stands out from the badge's, the icons are the icon font's glyphs in one colour,
// the product logo is a word mark, and the children's playlist shapes are smooth at the size they are shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "design-system/tools/Pictures.h"
#include "foundation/Bundle.h"
#include "ui/graphics/Image.h"

namespace {

struct Rgb {
    int r, g, b;
};

double luminance(Rgb c) {
    const auto linear = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

/// The contrast ratio of two colours (1 to 21).
double contrast(Rgb a, Rgb b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool near(const std::uint8_t* pixel, Rgb c) {
    return pixel[3] == 255 && std::abs(pixel[0] - c.r) <= 8 && std::abs(pixel[1] - c.g) <= 8 &&
           std::abs(pixel[2] - c.b) <= 8;
}

std::shared_ptr<const ui::Bitmap> bundleBitmap(const std::string& name) {
    const auto image = ui::Image::named(name, *foundation::Bundle::main());
    return image ? image->bitmap() : nullptr;
}

TEST(AppImages, ClassificationBadgesShowTheirLettersInAContrastingColour) {
    const struct {
        const char* name;
        Rgb plate;
        Rgb letters;
    } badges[] = {
        {"classification_g", {0x00, 0x99, 0x44}, {255, 255, 255}},
        {"classification_pg", {0xFC, 0xCC, 0x00}, {0, 0, 0}},
        {"classification_m", {0x00, 0x9E, 0xE0}, {255, 255, 255}},
        {"classification_ma", {0xE2, 0x00, 0x1A}, {255, 255, 255}},
        {"classification_ma15", {0xE2, 0x00, 0x1A}, {255, 255, 255}},
        {"classification_r", {0, 0, 0}, {255, 255, 255}},
    };
    for (const auto& badge : badges) {
        EXPECT_GE(contrast(badge.plate, badge.letters), 3.0) << badge.name;
        const auto bitmap = bundleBitmap(badge.name);
        ASSERT_NE(bitmap, nullptr) << badge.name;
        ASSERT_EQ(bitmap->width, 48);
        ASSERT_EQ(bitmap->height, 24);
        // Counted in the middle, where the letters are and the badge's border is not.
        int plate = 0;
        int letters = 0;
        for (int y = 4; y < 20; ++y) {
            for (int x = 4; x < 44; ++x) {
                plate += near(bitmap->pixel(x, y), badge.plate) ? 1 : 0;
                letters += near(bitmap->pixel(x, y), badge.letters) ? 1 : 0;
            }
        }
        EXPECT_GT(plate, 200) << badge.name;
        EXPECT_GT(letters, 40) << badge.name << ": the letters";
    }
}

TEST(AppImages, IconsAreTheIconFontsGlyphsInOneColour) {
    const struct {
        const char* name;
        char32_t codepoint;
        int side;
        ui::Color colour;
    } icons[] = {
        // The featured rail's play button is tinted black: its icon is black too.
        {"Play Filled", 0xE037, 48, ui::Color::black()},             // play_arrow
        {"Search", 0xE8B6, 48, ui::Color::white()},                  // search
        {"Share", 0xE80D, 48, ui::Color::white()},                   // share
        {"Rating_Closed_Captions", 0xE01C, 32, ui::Color::white()},  // closed_caption
        {"player_pause", 0xE034, 48, ui::Color::white()},            // pause
    };
    for (const auto& icon : icons) {
        const auto glyph =
            design::tools::drawGlyph(design::tools::iconFontFile(), icon.codepoint, icon.side, icon.colour);
        ASSERT_TRUE(glyph) << "the icon font is missing (scripts/install-deps)";
        const auto bitmap = bundleBitmap(icon.name);
        ASSERT_NE(bitmap, nullptr) << icon.name;
        EXPECT_TRUE(*bitmap == *glyph) << icon.name;
    }
}

TEST(AppImages, TheProfilePencilIsTheEditGlyphDrawnDark) {
    const auto glyph = design::tools::drawGlyph(design::tools::iconFontFile(), 0xE3C9, 64,
                                                ui::Color::rgb(0x20 / 255.0, 0x20 / 255.0, 0x20 / 255.0));
    ASSERT_TRUE(glyph) << "the icon font is missing (scripts/install-deps)";
    const auto bitmap = bundleBitmap("penciledit");
    ASSERT_NE(bitmap, nullptr);
    EXPECT_TRUE(*bitmap == *glyph);
}

TEST(AppImages, TheProductLogoIsAWordMarkOnNothing) {
    const auto bitmap = bundleBitmap("orvio_transparent");
    ASSERT_NE(bitmap, nullptr);
    int clear = 0;
    int teal = 0;
    for (int y = 0; y < bitmap->height; ++y) {
        for (int x = 0; x < bitmap->width; ++x) {
            clear += bitmap->pixel(x, y)[3] == 0 ? 1 : 0;
            teal += near(bitmap->pixel(x, y), {0x2E, 0xBD, 0xBA}) ? 1 : 0;
        }
    }
    const int all = bitmap->width * bitmap->height;
    EXPECT_GT(clear, all / 2) << "letters on a transparent ground";
    EXPECT_GT(teal, all / 20);
    const auto word = design::tools::drawLabel(
        design::tools::wordMark("orvio", 450, 143, ui::Color::rgb(0x2E / 255.0, 0xBD / 255.0, 0xBA / 255.0)));
    ASSERT_TRUE(word);
    EXPECT_EQ(*bitmap, *word) << "the word \"orvio\"";
}

TEST(AppImages, TheChildrensPlaylistShapesAreSmoothAtTheSizeTheCardsShowThem) {
    // The cards show these shapes up to 159 points wide, more while focused; drawn smaller, or with hard edges, they
    // reach the screen with stair-stepped outlines.
    for (const char* name :
         {"AppleRed", "JEXBlue", "OrangeOrange", "SkyBlue", "TreeFrogGreen", "WattleYellow", "organic-shape-line"}) {
        const auto bitmap = bundleBitmap(name);
        ASSERT_NE(bitmap, nullptr) << name;
        EXPECT_GE(bitmap->width, 175) << name;
        EXPECT_GE(bitmap->height, 175) << name;
        int covered = 0;
        int edge = 0;
        for (int y = 0; y < bitmap->height; ++y) {
            for (int x = 0; x < bitmap->width; ++x) {
                const int alpha = bitmap->pixel(x, y)[3];
                covered += alpha > 0 ? 1 : 0;
                edge += alpha > 0 && alpha < 255 ? 1 : 0;
            }
        }
        EXPECT_GT(covered, bitmap->width * bitmap->height / 8) << name << ": a shape, not a speck";
        EXPECT_GE(edge, bitmap->width) << name << ": an outline blended into what lies under it";
    }
}

}  // namespace
