/*
 * Draws small view trees into bitmaps and checks the pixels that come out. The plain tests hand a
 * detached tree to renderView; those on the window fixture install a root controller, move the
 * focus or present a screen, let it settle and then draw the whole window. Shapes and pictures are
 * probed at single points within a tolerance, while text is judged by its ink: the bounding box
 * and number of pixels that pass a colour test. The current traits and the shared keyboard outlast
 * a test, so tests that change them put them back.
 */
#include "ui/render/Render.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "testing/MainLoopTest.h"
#include "testing/TempDir.h"
#include "ui/graphics/TextModel.h"
#include "ui/graphics/Traits.h"
#include "ui/toolkit/AlertController.h"
#include "ui/toolkit/Application.h"
#include "ui/toolkit/Button.h"
#include "ui/toolkit/ContentViews.h"
#include "ui/toolkit/Control.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/Keyboard.h"
#include "ui/toolkit/Label.h"
#include "ui/toolkit/ShownViews.h"
#include "ui/toolkit/StackView.h"
#include "ui/toolkit/TabBarController.h"
#include "ui/toolkit/TableView.h"
#include "ui/toolkit/TextField.h"
#include "ui/toolkit/UiTestSupport.h"
#include "ui/toolkit/Window.h"

namespace ui {
// A named namespace: the test sources are compiled in unity batches, where anonymous names could clash.
namespace render_test {

using Pixel = std::array<int, 4>;

// Gives the channels as red, green, blue and alpha, the order in which the expected colours here
// are written.
Pixel at(const Bitmap& b, int x, int y) {
    const std::uint8_t* p = b.pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

/// Channels within `tolerance` of each other (antialiasing and rounding aside).
bool near(const Pixel& a, const Pixel& b, int tolerance = 3) {
    // Alpha is compared as well, so opaque black does not pass for a clear pixel.
    for (int i = 0; i < 4; ++i)
        if (std::abs(a[i] - b[i]) > tolerance) return false;
    return true;
}

// Formats a pixel for failure messages, so that a failed probe tells which colour was found.
std::string show(const Pixel& p) {
    return "(" + std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]) + "," +
           std::to_string(p[3]) + ")";
}

// What a bitmap holds where nothing was drawn. Views over a black window background give {0, 0, 0,
// 255} instead.
const Pixel kClear{0, 0, 0, 0};
const Pixel kRed{255, 0, 0, 255};
const Pixel kGreen{0, 255, 0, 255};
const Pixel kBlue{0, 0, 255, 255};
const Pixel kWhite{255, 255, 255, 255};

// Without a background the view draws nothing itself, which leaves clear pixels around its
// subviews for the probes.
std::shared_ptr<View> box(Rect frame, std::optional<Color> background = std::nullopt) {
    auto v = make<View>(frame);
    if (background) v->setBackgroundColor(background);
    return v;
}

// Covers the order of drawing in one view: background, clipped subviews, then the border on top.
// The card spans 50 to 150 both ways and the inner view 10 to 110 across and 90 to 110 down.
TEST(RenderTest, ARoundedClippedBorderedViewDrawsItsCornersAndClipsWhatOverhangs) {
    auto root = box({{0, 0}, {200, 200}});
    auto card = box({{50, 50}, {100, 100}}, Color::rgb(1, 0, 0));
    card->layer().setCornerRadius(30);
    card->setClipsToBounds(true);
    card->layer().setBorderWidth(6);
    card->layer().setBorderColor(Color::rgb(0, 0, 1));
    auto inner = box({{-40, 40}, {100, 20}}, Color::rgb(0, 1, 0));  // hangs out on the left
    card->addSubview(inner);
    root->addSubview(card);

    const Bitmap b = renderView(*root);
    struct Probe {
        const char* what;
        int x, y;
        Pixel expected;
    };
    // The corner's arc has its centre at (80, 80) and a radius of 30; (52, 52) is about 39.6 away,
    // so it lies outside. The border covers the first 6 points, 50 to 56, which holds the probes
    // at 52 and 53.
    const Probe probes[] = {
        {"outside the card", 20, 20, kClear},
        {"the card's corner is cut", 52, 52, kClear},
        {"the background", 100, 80, kRed},
        {"the border on the top edge", 100, 52, kBlue},
        {"the border on the left edge", 52, 100, kBlue},
        {"the subview inside the card", 80, 100, kGreen},
        {"the subview's overhang is clipped", 30, 100, kClear},
        {"the border lies over the subview", 53, 100, kBlue},
    };
    for (const auto& p : probes)
        EXPECT_TRUE(near(at(b, p.x, p.y), p.expected)) << p.what << ": " << show(at(b, p.x, p.y));
}

TEST(RenderTest, OpacityMultipliesDownTheTreeAndHiddenOrTransparentViewsDrawNothing) {
    auto root = box({{0, 0}, {100, 40}}, Color::black());
    // Has no colour of its own, so its alpha can show only through the child inside it.
    auto half = box({{0, 0}, {40, 40}});
    half->setAlpha(0.5);
    auto quarter = box({{0, 0}, {20, 40}}, Color::white());
    quarter->setAlpha(0.5);
    half->addSubview(quarter);
    auto hidden = box({{50, 0}, {20, 40}}, Color::white());
    hidden->setHidden(true);
    auto invisible = box({{75, 0}, {20, 40}}, Color::white());
    invisible->setAlpha(0);
    auto layerFaded = box({{20, 0}, {20, 40}}, Color::white());
    // Fades through the layer instead of the view's alpha, which must give the same kind of
    // result.
    layerFaded->layer().setOpacity(0.5);
    root->addSubview(half);
    root->addSubview(hidden);
    root->addSubview(invisible);
    root->addSubview(layerFaded);

    const Bitmap b = renderView(*root);
    // White at 0.5 x 0.5 = 0.25 over black is 0.25 x 255, about 64. Ignoring the parent's alpha
    // would give 128.
    EXPECT_TRUE(near(at(b, 10, 20), {64, 64, 64, 255})) << "0.5 x 0.5 white over black: " << show(at(b, 10, 20));
    EXPECT_TRUE(near(at(b, 30, 20), {128, 128, 128, 255})) << "the layer's own opacity: " << show(at(b, 30, 20));
    EXPECT_TRUE(near(at(b, 60, 20), {0, 0, 0, 255})) << "hidden: " << show(at(b, 60, 20));
    EXPECT_TRUE(near(at(b, 85, 20), {0, 0, 0, 255})) << "alpha 0: " << show(at(b, 85, 20));
}

// Checks the alpha channel alone, as the three colours are black and differ in nothing else.
TEST(RenderTest, AGradientLayerRunsFromItsFirstColourToItsLast) {
    // The shape of the classification overlay: black from 0.95 through 0.62 to clear, top to bottom.
    auto root = box({{0, 0}, {50, 200}});
    auto gradient = std::make_shared<GradientLayer>();
    gradient->setFrame({{0, 0}, {50, 200}});
    gradient->setColors({Color::grey(0, 0.95), Color::grey(0, 0.62), Color::grey(0, 0)});
    gradient->setLocations(std::vector<double>{0, 0.5, 1});
    root->layer().addSublayer(gradient);

    const Bitmap b = renderView(*root);
    // Pixels are sampled a little off the exact stops, so a few levels are allowed: between the
    // first two colours the alpha falls by about 0.84 a row, between the last two by about 1.6.
    EXPECT_NEAR(at(b, 25, 0)[3], 0.95 * 255, 4) << "the first colour at the start";
    EXPECT_NEAR(at(b, 25, 100)[3], 0.62 * 255, 4) << "the middle location";
    EXPECT_NEAR(at(b, 25, 199)[3], 0, 4) << "the last colour at the end";
    EXPECT_GT(at(b, 25, 50)[3], at(b, 25, 150)[3]) << "it fades downwards";
}

// Draws one gradient repeatedly, changing a property between pictures. A picture reused after any
// of these changes would show the old colour at the probed point.
TEST(RenderTest, ALargeGradientRedrawnFollowsItsColoursPlaceAndOpacity) {
    // A backdrop's size: its pixels are kept between pictures, so every change must still show in the next one.
    auto root = box({{0, 0}, {600, 300}}, Color::black());
    auto gradient = std::make_shared<GradientLayer>();
    gradient->setType(GradientLayer::Type::radial);
    gradient->setFrame({{0, 0}, {400, 300}});
    // The centre in fractions of the frame: (200, 150) in this 400 x 300 one. The gradient does
    // not reach x = 450, where the black root shows.
    gradient->setStartPoint({0.5, 0.5});
    gradient->setEndPoint({1, 1});
    gradient->setColors({Color::rgb(1, 0, 0), Color::rgb(0, 0, 1)});
    root->layer().addSublayer(gradient);

    const Bitmap first = renderView(*root);
    EXPECT_TRUE(near(at(first, 200, 150), kRed, 8)) << "the centre: " << show(at(first, 200, 150));
    EXPECT_TRUE(near(at(first, 450, 150), {0, 0, 0, 255})) << "beside it: " << show(at(first, 450, 150));
    // Compared byte for byte, without a tolerance: drawing from kept pixels must not differ even
    // by rounding.
    EXPECT_EQ(renderView(*root).rgba, first.rgba) << "drawn again unchanged, the same picture";

    struct Step {
        const char* name;
        std::function<void()> change;
        int x, y;
        Pixel expected;
    };
    // The steps build on each other: the colours from the first still hold when the frame moves,
    // and the moved frame holds for the opacity and the radius after it.
    const std::vector<Step> steps = {
        {"new colours",
         [&] {
             gradient->setColors({Color::rgb(0, 1, 0), Color::rgb(0, 0, 1)});
         },
         200, 150, kGreen},
        {"moved right",
         [&] {
             // The frame now spans 200 to 600, so x = 100 falls back to the black root and the
             // centre moves from 200 to 400, which the next step probes without a further change.
             gradient->setFrame({{200, 0}, {400, 300}});
         },
         100,
         150,
         {0, 0, 0, 255}},
        {"moved right, its centre", [] {}, 400, 150, kGreen},
        {"half opacity", [&] { gradient->setOpacity(0.5); }, 400, 150, {0, 128, 0, 255}},
        {"a wider radius",
         [&] {
             // The radius is the distance from start to end in points: 1.5 times the 500-point
             // diagonal, or 750. At x = 599 the colour is 199.5 / 750, about 0.27, of the way to
             // blue; at half opacity that gives 0.73 x 127.5 = 94 green and 34 blue.
             gradient->setEndPoint({2, 2});
         },
         599,
         150,
         {0, 94, 34, 255}},
    };
    // Draws after each change and probes one point, so the message names the first change that did
    // not show.
    for (const auto& step : steps) {
        step.change();
        const Bitmap b = renderView(*root);
        EXPECT_TRUE(near(at(b, step.x, step.y), step.expected, 8))
            << step.name << " at " << step.x << "," << step.y << ": " << show(at(b, step.x, step.y));
    }
}

// Draws a 20 x 10 image in a 100 x 100 view under several content modes. The colour at a point
// tells which part of the image landed there, and so both scale and position.
TEST(RenderTest, ImagesFollowTheirViewsContentModeAndTemplatesTakeTheTint) {
    // Four upright stripes, 5 x 10 pixels each: red, green, blue, white.
    Bitmap stripes{20, 10, {}};
    stripes.rgba.resize(20 * 10 * 4);
    const Pixel colours[] = {kRed, kGreen, kBlue, kWhite};
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            for (int c = 0; c < 4; ++c) stripes.pixel(x, y)[c] = static_cast<std::uint8_t>(colours[x / 5][c]);
    const Image image = Image::fromBitmap(stripes);

    struct Probe {
        int x, y;
        Pixel expected;
    };
    struct Case {
        ContentMode mode;
        const char* name;
        std::vector<Probe> probes;
    };
    // Fill stretches each stripe to 25 wide. Fit scales by 5 to a band from y = 25 to 75. Aspect
    // fill scales by 10 to 200 x 100, so red and white fall outside and green and blue take half
    // the view each. The last three modes keep the size of 20 x 10, which for the centre spans 40
    // to 60 by 45 to 55.
    const std::vector<Case> cases = {
        {ContentMode::scaleToFill,
         "scale to fill",
         {{10, 5, kRed}, {40, 95, kGreen}, {60, 50, kBlue}, {90, 5, kWhite}}},
        {ContentMode::scaleAspectFit,
         "aspect fit",
         {{10, 10, kClear}, {10, 50, kRed}, {90, 50, kWhite}, {50, 90, kClear}}},
        {ContentMode::scaleAspectFill, "aspect fill", {{10, 50, kGreen}, {90, 50, kBlue}, {55, 2, kBlue}}},
        {ContentMode::center, "centre", {{42, 50, kRed}, {58, 50, kWhite}, {10, 50, kClear}, {50, 40, kClear}}},
        {ContentMode::topLeft, "top left", {{2, 2, kRed}, {18, 8, kWhite}, {30, 30, kClear}}},
        {ContentMode::bottomRight, "bottom right", {{98, 98, kWhite}, {82, 92, kRed}, {70, 70, kClear}}},
    };
    for (const auto& c : cases) {
        auto view = make<ImageView>(Rect{{0, 0}, {100, 100}});
        view->setImage(image);
        view->setContentMode(c.mode);
        const Bitmap b = renderView(*view);
        for (const auto& p : c.probes)
            EXPECT_TRUE(near(at(b, p.x, p.y), p.expected, 8))
                << c.name << " at " << p.x << "," << p.y << ": " << show(at(b, p.x, p.y));
    }

    auto tinted = make<ImageView>(Rect{{0, 0}, {100, 100}});
    // A template gives only its shape through alpha. The four stripes are opaque, so their
    // different colours must vanish into the one tint.
    tinted->setImage(image.withRenderingMode(ImageRenderingMode::alwaysTemplate));
    tinted->setTintColor(Color::rgb(1, 0.5, 0));
    const Bitmap t = renderView(*tinted);
    for (int x : {10, 40, 60, 90})
        EXPECT_TRUE(near(at(t, x, 50), {255, 128, 0, 255}, 3)) << "a template image is drawn in the tint at " << x;
}

// Puts one 10-pixel block per case side by side in a single image, so each colour and alpha goes
// through the same encoding, decoding and drawing.
TEST(RenderTest, TranslucentArtworkDecodedFromPngBlendsOverWhatLiesBeneathByItsAlpha) {
    // Artwork as it arrives: PNG data whose translucent pixels keep their colour (straight alpha), decoded as the
    // renderer decodes artwork and drawn over a known backdrop. A pixel of colour c and alpha a over the backdrop b
    // comes out as c·a + b·(1 − a); artwork handed to the drawing unpremultiplied comes out as c + b·(1 − a).
    struct Case {
        const char* name;
        Pixel straight;  // the PNG's pixel
    };
    const Case cases[] = {
        {"half-transparent red", {255, 0, 0, 128}},      {"quarter-opaque green", {0, 255, 0, 64}},
        {"three-quarter white", {255, 255, 255, 192}},   {"barely there orange", {200, 100, 50, 8}},
        {"fully transparent magenta", {255, 0, 255, 0}}, {"opaque azure", {0, 128, 255, 255}},
    };
    const int n = static_cast<int>(std::size(cases));
    constexpr int kBlock = 10;
    Bitmap art{n * kBlock, kBlock, {}};
    art.rgba.resize(static_cast<std::size_t>(n) * kBlock * kBlock * 4);
    for (int y = 0; y < kBlock; ++y)
        for (int x = 0; x < n * kBlock; ++x)
            for (int c = 0; c < 4; ++c) art.pixel(x, y)[c] = static_cast<std::uint8_t>(cases[x / kBlock].straight[c]);
    auto artwork = Image::fromData(encodePng(art));
    ASSERT_TRUE(artwork.has_value());
    const auto decoded = artwork->ownedBitmap();
    ASSERT_TRUE(decoded);
    // Index n - 2 is the transparent magenta, so that case has to stay next to last in the table.
    // Without its colour the test would not be feeding straight alpha to the drawing.
    ASSERT_EQ(at(*decoded, (n - 2) * kBlock, 0), cases[n - 2].straight) << "the PNG keeps a clear pixel's colour";
    // The same colour as the root's background: 0.2, 0.4 and 0.6 of 255.
    const Pixel backdrop{51, 102, 153, 255};
    auto root = box({{0, 0}, {double(n * kBlock), double(kBlock)}}, Color::rgb(0.2, 0.4, 0.6));
    auto view = make<ImageView>(Rect{{0, 0}, {double(n * kBlock), double(kBlock)}});
    view->setImage(*artwork);
    root->addSubview(view);
    const Bitmap b = renderView(*root);

    for (int i = 0; i < n; ++i) {
        const Pixel& s = cases[i].straight;
        const double a = s[3] / 255.0;
        Pixel blended{0, 0, 0, 255}, unweighted{0, 0, 0, 255};
        for (int c = 0; c < 3; ++c) {
            // For the orange at alpha 8, red is 200 x 0.031 + 51 x 0.969, about 56. The unweighted
            // result would be about 249, so even a barely visible pixel tells the two apart.
            blended[c] = static_cast<int>(std::lround(s[c] * a + backdrop[c] * (1 - a)));
            // Adding the full colour can pass 255, as with half-transparent red (255 + 25), so the
            // sum is capped as a stored channel would be.
            unweighted[c] = std::min(255, static_cast<int>(std::lround(s[c] + backdrop[c] * (1 - a))));
        }
        // Sampled in the middle of the block, away from neighbours that could bleed in at its
        // edges.
        const Pixel got = at(b, i * kBlock + kBlock / 2, kBlock / 2);
        // The message adds the cause only when the pixel matches the unweighted colour and the two
        // predictions differ; for the opaque azure they are equal and would say nothing.
        EXPECT_TRUE(near(got, blended, 2))
            << cases[i].name << " " << show(s) << " over " << show(backdrop) << ": " << show(got) << ", expected "
            << show(blended)
            << (near(got, unweighted, 2) && !near(blended, unweighted, 2)
                    ? " - the colour was not weighted by its alpha: decoded artwork was left unpremultiplied"
                    : "");
    }
}

/// The bounding box of the pixels whose colour is near `colour` (by red, green and blue), and how many.
struct Ink {
    // The starting values let the first matching pixel set the box. With no match the minimums
    // stay huge and the maximums at -1, so tests check the count before relying on the box.
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1, count = 0;
};
/// The ink of `b` inside (x0, y0)–(x1, y1) whose pixels pass `is`.
Ink inkWithin(const Bitmap& b, int x0, int y0, int x1, int y1, const std::function<bool(const Pixel&)>& is) {
    Ink ink;
    // The right and bottom limits are excluded, while the resulting maxX and maxY are the last
    // inked pixels. A width is therefore maxX + 1 - minX.
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            if (!is(at(b, x, y))) continue;
            ++ink.count;
            ink.minX = std::min(ink.minX, x);
            ink.maxX = std::max(ink.maxX, x);
            ink.minY = std::min(ink.minY, y);
            ink.maxY = std::max(ink.maxY, y);
        }
    return ink;
}
Ink inkOf(const Bitmap& b, const std::function<bool(const Pixel&)>& is) {
    return inkWithin(b, 0, 0, b.width, b.height, is);
}

// Draws labels on a clear root, so any pixel with alpha is text and can be held against the
// label's frame.
TEST(RenderTest, ALabelsInkStaysInsideItsFrameInItsColour) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t lines;
        Rect frame;
        TextAlignment alignment;
    };
    const Case cases[] = {
        {"a short line", "Hello", 1, {{20, 20}, {300, 40}}, TextAlignment::left},
        {"centred", "Hello", 1, {{20, 20}, {300, 40}}, TextAlignment::center},
        {"a long line cut with an ellipsis",
         "Programmes for the whole family, every night of the week",
         1,
         {{20, 20}, {200, 40}},
         TextAlignment::left},
        {"wrapped on three lines",
         "Programmes for the whole family, every night of the week",
         3,
         {{20, 20}, {200, 120}},
         TextAlignment::right},
        {"wide glyphs cut with an ellipsis", "WWWWWWMMMMMM", 1, {{20, 20}, {150, 40}}, TextAlignment::left},
        {"no limit, but only two lines' room: whole lines, none cut by the frame",
         "Programmes for the whole family, every night of the week",
         0,
         {{20, 20}, {200, 64}},
         TextAlignment::left},
    };
    for (const auto& c : cases) {
        auto root = box({{0, 0}, {400, 200}});
        auto label = make<Label>(c.frame);
        label->setText(c.text);
        // Zero stands for no limit; in the last case the frame's height alone decides how many
        // lines are drawn.
        label->setNumberOfLines(c.lines);
        label->setFont(Font::system(24));
        label->setTextColor(Color::rgb(1, 0, 0));
        label->setTextAlignment(c.alignment);
        root->addSubview(label);
        const Bitmap b = renderView(*root);
        const Ink any = inkOf(b, [](const Pixel& p) { return p[3] > 0; });
        // High thresholds pick the solid inside of the strokes and leave out their soft edges.
        const Ink red = inkOf(b, [](const Pixel& p) { return p[3] > 200 && p[0] > 200 && p[1] < 40 && p[2] < 40; });
        EXPECT_GT(red.count, 40) << c.name << ": the text is drawn in its colour";
        // The same alpha test with a colour condition added: equal counts mean that no inked pixel
        // has noticeable green or blue, soft edges included.
        EXPECT_EQ(any.count, inkOf(b, [](const Pixel& p) { return p[3] > 0 && p[1] < 40 && p[2] < 40; }).count)
            << c.name << ": no ink of another colour";
        EXPECT_GE(any.minX, c.frame.minX()) << c.name;
        EXPECT_LE(any.maxX, c.frame.maxX()) << c.name;
        EXPECT_GE(any.minY, c.frame.minY()) << c.name;
        EXPECT_LE(any.maxY, c.frame.maxY()) << c.name;
        // A line cut by the frame would leave ink right at its edge. More than a point of
        // clearance at top and bottom shows that the lines there are whole.
        if (c.lines == 0) {
            EXPECT_GT(any.minY, c.frame.minY() + 1) << c.name << ": the top line is whole";
            EXPECT_LT(any.maxY, c.frame.maxY() - 1) << c.name << ": the bottom line is whole";
        }
        if (c.alignment == TextAlignment::center) {
            EXPECT_NEAR((any.minX + any.maxX) / 2.0, c.frame.midX(), 4) << c.name << ": centred";
        }
        if (c.alignment == TextAlignment::right) {
            // The few points allowed here and on the left make room for the blank beside a glyph
            // and for rounding.
            EXPECT_GE(any.maxX, c.frame.maxX() - 6) << c.name << ": right";
        }
        if (c.alignment == TextAlignment::left) {
            EXPECT_LE(any.minX, c.frame.minX() + 6) << c.name << ": left";
        }
    }
}

// A label sized to its text is drawn across the width it was laid out at: its ink spans the frame but for the
// first and last glyphs' side bearings, whatever the glyphs' widths (nothing squeezed, nothing left short), and a
// label in a smaller room keeps its ink inside it.
TEST(RenderTest, ALabelIsDrawnAtTheWidthItWasLaidOutAt) {
    struct Case {
        std::string text;
        Font font;
        std::optional<double> kern;
    };
    const std::vector<Case> cases = {
        {"iiii", Font::system(48), {}},      {"WWWW", Font::system(48), {}},
        {"AVAV", Font::system(48), {}},      {"Watch", Font::boldSystem(76), {}},
        {"for free.", Font::system(76), {}}, {"EASY, GET STARTED", Font::system(38, FontWeight::medium), {}},
        {"Home", Font::system(38), 4.0},
    };
    for (const auto& c : cases) {
        auto label = make<Label>();
        // Letter spacing is set through an attributed string, which carries its own font; the
        // other cases use the label's text and font.
        if (c.kern) {
            Attributes attributes;
            attributes.font = c.font;
            attributes.kern = c.kern;
            label->setAttributedText(AttributedString(c.text, attributes));
        } else {
            label->setText(c.text);
            label->setFont(c.font);
        }
        label->setTextColor(Color::rgb(1, 0, 0));
        const Size size = label->intrinsicContentSize();
        // Measured again straight from the text model, to tie the label's own size to the advances
        // that drawing uses.
        const auto layout = TextModel::layout(c.text, c.font, {}, c.kern);
        double advances = 0;
        for (const auto& g : layout.lines.front().graphemes) advances += g.advance;
        EXPECT_NEAR(size.width, advances, 1e-9) << c.text << ": laid out at the sum of its shaped advances";

        // Leaves 20 points around the label, so the ink can be measured from edge to edge with
        // clear pixels beyond it.
        auto root = box({{0, 0}, {std::ceil(size.width) + 40, std::ceil(size.height) + 40}});
        label->setFrame({{20, 20}, size});
        root->addSubview(label);
        const Bitmap b = renderView(*root);
        // Ignores the faintest edge pixels, which would widen the measured ink without being
        // visible strokes.
        const Ink ink = inkOf(b, [](const Pixel& p) { return p[3] > 60; });
        const double drawn = ink.maxX + 1 - ink.minX;
        // The letter spacing after the last grapheme is room, not ink.
        const double room = size.width - c.kern.value_or(0);
        // The allowance for blank space beside the outer glyphs grows with the font: 9.6 points at
        // size 48, 15.2 at size 76.
        const double bearings = 0.2 * c.font.pointSize();
        EXPECT_GE(drawn, room - bearings) << c.text << ": drawn " << drawn << " wide in " << room;
        // Two points of excess cover antialiasing on both sides; glyphs spaced wider than their
        // layout would pass that quickly.
        EXPECT_LE(drawn, room + 2) << c.text << ": drawn " << drawn << " wide in " << room;
        EXPECT_GE(ink.minX, 19) << c.text;
    }
}

// The same label's text wraps or truncates where its shaped width says: four wide graphemes need more room than
// four narrow ones.
TEST(RenderTest, WrappingAndTruncationFollowTheShapedWidths) {
    auto narrow = make<Label>();
    narrow->setText("iiii");
    narrow->setFont(Font::system(40));
    auto wide = make<Label>();
    wide->setText("WWWW");
    wide->setFont(Font::system(40));
    const double narrowWidth = narrow->intrinsicContentSize().width;
    // Four characters in both labels, so the difference can come only from the glyphs' own widths,
    // not from a count of characters.
    EXPECT_GT(wide->intrinsicContentSize().width, 2 * narrowWidth);

    auto both = make<Label>();
    both->setText("iiii WWWW");
    both->setFont(Font::system(40));
    both->setNumberOfLines(0);
    // Measured with ample width, so the text takes one line and gives both its natural width and
    // the height of a line.
    const Size one = both->sizeThatFits({10000, 0});
    EXPECT_EQ(both->sizeThatFits({one.width, 0}).height, one.height) << "fits its own width";
    // Together with the check above this pins the wrapping point: the exact width keeps one line,
    // and one point less moves the second word down.
    EXPECT_EQ(both->sizeThatFits({one.width - 1, 0}).height, 2 * one.height) << "a point less wraps";

    // In a one-line label a point too narrow, the last graphemes (not the last word) give way to an ellipsis
    // inside the frame.
    for (const std::string text : {"iiiiWWWW", "iiii WWWW"}) {
        auto root = box({{0, 0}, {400, 100}});
        auto measure = make<Label>();
        measure->setText(text);
        measure->setFont(Font::system(40));
        // Rounding down and taking off one more point makes the frame between 1 and 2 points too
        // narrow, so the text is cut but loses as little as possible.
        auto cut = make<Label>(Rect{{20, 20}, {std::floor(measure->intrinsicContentSize().width) - 1, one.height}});
        cut->setText(text);
        cut->setFont(Font::system(40));
        cut->setTextColor(Color::rgb(1, 0, 0));
        root->addSubview(cut);
        const Ink ink = inkOf(renderView(*root), [](const Pixel& p) { return p[3] > 60; });
        EXPECT_LE(ink.maxX, cut->frame().maxX()) << text;
        // Dropping the wide letters one by one leaves a gap smaller than about one of them, here
        // at most 44 points. Dropping the whole word "WWWW" would end the ink much further to the
        // left.
        EXPECT_GT(ink.maxX, cut->frame().maxX() - 1.1 * 40) << text << ": the ellipsis ends near the frame's edge";
    }
}

TEST(RenderTest, TheCaptionBandIsTransparentWhereItHasNoText) {
    // A band across the bottom of the video with no colour of its own, and the caption's label hugging its text
    // on a 60 % black ground. The label has no text colour of its own, as the player's caption has none: it draws
    // in the platform's label colour, white in the TV's dark style.
    ASSERT_EQ(TraitCollection::current().userInterfaceStyle, UserInterfaceStyle::dark);
    auto video = box({{0, 0}, {960, 540}});
    auto band = box({{0, 400}, {960, 100}});
    auto caption = make<Label>();
    caption->setText(std::string("Where are we going?"));
    caption->setFont(Font::system(30));
    caption->setBackgroundColor(Color::grey(0, 0.6));
    // Follows the text and font, since it takes its size from them, and comes before the centring,
    // which needs that size.
    caption->sizeToFit();
    caption->setCenter({480, 50});
    band->addSubview(caption);
    video->addSubview(band);

    const Bitmap b = renderView(*video);
    // The caption's frame is relative to its band, which starts at y = 400, so it is moved down by
    // that much to match the bitmap.
    const Rect ground = caption->frame().offsetBy(0, 400);
    EXPECT_EQ(at(b, 20, 450), kClear) << "the band beside the caption";
    EXPECT_EQ(at(b, 940, 410), kClear);
    // Two points in from the corner there is ground but no glyph yet: 0.6 x 255 = 153.
    EXPECT_NEAR(at(b, static_cast<int>(ground.minX()) + 2, static_cast<int>(ground.minY()) + 2)[3], 153, 2)
        << "the caption's ground";
    const Ink white = inkOf(b, [](const Pixel& p) { return p[0] > 200 && p[1] > 200 && p[2] > 200 && p[3] > 200; });
    EXPECT_GT(white.count, 100) << "the caption's text";

    // In the light style the label colour is black.
    const auto dark = TraitCollection::current();
    auto light = dark;
    light.userInterfaceStyle = UserInterfaceStyle::light;
    // Changes the traits for the whole process. The old ones are put back straight after drawing
    // and before the check, so a failure leaves the dark style in place for later tests.
    TraitCollection::setCurrent(light);
    const Bitmap inLight = renderView(*video);
    TraitCollection::setCurrent(dark);
    // The same view is drawn again without being touched, so its colour has to be resolved while
    // drawing and not when the label was made.
    EXPECT_EQ(inkOf(inLight, [](const Pixel& p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; }).count, 0);
}

// Both halves of the root look the same until the panel covers the right one, so the left half
// serves as the reference.
TEST(RenderTest, TheBlurPanelIsDarkerThanWhatItCovers) {
    auto root = box({{0, 0}, {400, 200}}, Color::rgb(0.9, 0.8, 0.3));
    auto stripe = box({{0, 80}, {400, 40}}, Color::rgb(0.2, 0.4, 0.9));
    root->addSubview(stripe);
    auto panel = make<VisualEffectView>(BlurEffectStyle::dark);
    panel->setFrame({{200, 0}, {200, 200}});
    root->addSubview(panel);

    const Bitmap b = renderView(*root);
    // Averages the brightness of a band of columns over the full height, weighting the channels by
    // how bright they appear. Callers stay 20 points away from the panel's edge at 200, where the
    // two sides could mix.
    auto luminance = [&](int x0, int x1) {
        double sum = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = x0; x < x1; ++x) {
                const Pixel p = at(b, x, y);
                sum += 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
            }
        return sum / (200.0 * (x1 - x0));
    };
    EXPECT_LT(luminance(220, 380), luminance(20, 180) * 0.7) << "the panel darkens what lies beneath";
    // Blurred: the stripe's hard edge under the panel softens into the ground around it.
    const Pixel edgeOutside = at(b, 100, 70), edgeUnder = at(b, 300, 70);
    // Row 70 lies 10 above the stripe, which starts at 80, and row 10 is far from it. Outside the
    // panel both show the same ground; under it, blue must have reached row 70.
    EXPECT_EQ(edgeOutside[2], at(b, 100, 10)[2]) << "beside the panel the edge is sharp";
    EXPECT_NE(edgeUnder[2], at(b, 300, 10)[2]) << "under the panel the stripe's colour spreads past its edge";
}

/// A view drawn as one of the platform's panels (an open menu of the player's transport bar).
class TestPanel : public View {
public:
    // The renderer finds platform panels by this name, so it must match the one registered in the
    // test.
    std::string typeName() const override { return "TestPanel"; }
};

TEST(RenderTest, APlatformPanelReachesItsOutsetPastItsView) {
    // Registers the type name with an outset of 20. For a view spanning 100 to 300 by 50 to 150,
    // the covered area becomes 80 to 320 by 30 to 170.
    setPlatformPanel("TestPanel", BlurEffectStyle::dark, 0, 20);
    auto root = box({{0, 0}, {400, 200}}, Color::white());
    auto panel = make<TestPanel>();
    panel->setFrame({{100, 50}, {200, 100}});
    root->addSubview(panel);

    const Bitmap b = renderView(*root);
    // The probes sit 5 points to either side of the widened edge: 85 and 75 around the left one at
    // 80, 165 and 25 around the bottom at 170 and the top at 30.
    const struct {
        const char* where;
        int x, y;
        bool covered;
    } probes[] = {
        {"inside the view", 200, 100, true},
        {"left of it, within the outset", 85, 100, true},
        {"below it, within the outset", 200, 165, true},
        {"past the outset on the left", 75, 100, false},
        {"past the outset above", 200, 25, false},
    };
    for (const auto& p : probes) {
        const Pixel px = at(b, p.x, p.y);
        // The root is pure white, so any point under the dark panel falls well below 200 and any
        // other stays at 255.
        EXPECT_EQ(px[0] < 200, p.covered) << p.where << ": " << show(px);
    }
    // What it blurs, the layout check takes as covered too.
    EXPECT_EQ(blurOutset(*panel), 20.0);
}

class RenderWindowTest : public test::UiTest {};

/// A card: a focusable button holding an image that grows when an ancestor has focus.
std::shared_ptr<Button> card(Rect frame) {
    auto button = make<Button>();
    button->setFrame(frame);
    Bitmap white{4, 4, std::vector<std::uint8_t>(4 * 4 * 4, 255)};
    auto art = make<ImageView>(Rect{{0, 0}, frame.size});
    art->setImage(Image::fromBitmap(white));
    // Set on the image while the focus goes to the button around it, so the picture has to react
    // to its ancestor.
    art->setAdjustsImageWhenAncestorFocused(true);
    button->addSubview(art);
    return button;
}

// Two equal cards on black, one of them focused: the unfocused one gives the size to compare with,
// so no exact growth has to be written down.
TEST_F(RenderWindowTest, TheFocusedCardIsLargerThanItsNeighbour) {
    auto root = make<ViewController>();
    root->view()->setBackgroundColor(Color::black());
    auto left = card({{200, 400}, {300, 200}});
    auto right = card({{700, 400}, {300, 200}});
    root->view()->addSubview(left);
    root->view()->addSubview(right);
    h().setRoot(root);
    ASSERT_TRUE(h().focus(left));

    const Bitmap b = renderWindow(*h().window());
    // Asserted, not merely expected, because the loops below read fixed positions in the bitmap.
    ASSERT_EQ(b.width, kSnapshotWidth);
    ASSERT_EQ(b.height, kSnapshotHeight);
    // Measures the bright pixels in a range of columns. The cards span 200 to 500 and 700 to 1000,
    // so each range leaves 100 points on both sides for growth.
    auto whiteIn = [&](int x0, int x1) {
        Ink ink;
        for (int y = 300; y < 700; ++y)
            for (int x = x0; x < x1; ++x)
                if (at(b, x, y)[0] > 128) {
                    ink.minX = std::min(ink.minX, x);
                    ink.maxX = std::max(ink.maxX, x);
                    ++ink.count;
                }
        return ink;
    };
    const Ink focused = whiteIn(100, 600), neighbour = whiteIn(600, 1100);
    // The area grows with the square of the scale: at 1.08 it is about 1.17 times as large, and
    // the 300-point width gains 24, which leaves some slack for both checks.
    EXPECT_GT(focused.count, neighbour.count * 1.1);
    EXPECT_GT(focused.maxX - focused.minX, neighbour.maxX - neighbour.minX + 10);
    EXPECT_FALSE(isOneColour(b));
}

/// A focusable card that draws nothing of its own, holding a dark picture with the focus effect; `clearCorner`
/// leaves the picture's top-left quarter clear.
std::shared_ptr<Control> darkCard(Rect frame, bool clearCorner = false) {
    auto button = make<Control>();
    button->setFrame(frame);
    Bitmap dark{40, 40, std::vector<std::uint8_t>(40 * 40 * 4, 255)};
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            auto* p = dark.pixel(x, y);
            // Dark grey with the alpha left at 255, so that a sheen lightens it visibly.
            p[0] = p[1] = p[2] = 26;
            // The alpha has to go to zero with the colour; black at full alpha would still be part
            // of the picture.
            if (clearCorner && x < 20 && y < 20) p[0] = p[1] = p[2] = p[3] = 0;
        }
    auto art = make<ImageView>(Rect{{0, 0}, frame.size});
    art->setImage(Image::fromBitmap(dark));
    art->setContentMode(ContentMode::scaleToFill);
    art->setAdjustsImageWhenAncestorFocused(true);
    button->addSubview(art);
    return button;
}

// The mid-grey background lets both effects show: the shadow makes it darker than 128, and clear
// of the shadow it must stay at 128.
TEST_F(RenderWindowTest, TheFocusedCardsPictureIsLiftedOverAShadowWithASheenAcrossItsTop) {
    auto root = make<ViewController>();
    root->view()->setBackgroundColor(Color::grey(128 / 255.0));
    auto left = darkCard({{200, 400}, {300, 200}});
    auto right = darkCard({{700, 400}, {300, 200}});
    auto clear = darkCard({{1200, 400}, {300, 200}}, true);
    for (const auto& c : {left, right, clear}) root->view()->addSubview(c);
    // A badge on the left picture that stands out past its top edge, as a card's status does.
    auto badge = make<View>(Rect{{250, -20}, {40, 30}});
    badge->setBackgroundColor(Color::rgb(1, 0, 0));
    // Added to the picture and not to the card, so it grows with it: its top edge moves from y =
    // 380 to about 370 and x = 480 stays inside it. The picture's own top is at 392, so y = 381
    // lies above that and shows red only if the badge is not cut off.
    left->subviews().front()->addSubview(badge);
    h().setRoot(root);
    struct Probe {
        const char* where;
        int x, y;
        int lo, hi;  // the red channel's range
    };
    // Draws the window anew for whichever card has the focus at the time, so it is called after
    // the focus has moved.
    const auto check = [&](const std::vector<Probe>& probes) {
        const Bitmap b = renderWindow(*h().window());
        for (const auto& p : probes) {
            const Pixel px = at(b, p.x, p.y);
            EXPECT_TRUE(px[0] >= p.lo && px[0] <= p.hi) << p.where << ": " << show(px);
        }
    };
    // Grown by 1.08 about its centre (350, 500), the focused picture spans 188...512 across, 392...608 down.
    ASSERT_TRUE(h().focus(left));
    // The grown picture ends at y = 608, so 622 is 14 below it and in the shadow, while 680 is 72
    // below and must be the plain background again. The neighbour has neither effect.
    check({
        {"the focused picture's top-left corner, in the sheen", 196, 400, 120, 160},
        {"its bottom-right corner, past the sheen", 500, 598, 24, 28},
        {"just below it, in its shadow", 350, 622, 40, 110},
        {"further below, clear of the shadow", 350, 680, 127, 129},
        {"the badge, past the picture's top edge", 480, 381, 250, 255},
        {"the neighbour's top-left corner", 706, 406, 24, 28},
        {"just below the neighbour", 850, 622, 127, 129},
    });
    // A picture with a clear part shows neither sheen nor shadow through it; the sheen lies on what it draws.
    ASSERT_TRUE(h().focus(clear));
    // Grown, this picture spans 1188 to 1512, and its clear quarter ends at x = 1350 and y = 500.
    // The first probe lies in that quarter, the second 10 past its right side.
    check({
        {"the clear corner", 1200, 400, 127, 129},
        {"the picture beside the clear corner, in the sheen", 1360, 400, 60, 140},
    });
}

TEST_F(RenderWindowTest, ASmallPictureDrawsLargeArtworkWhereAndAsTheFullOneDoes) {
    // Artwork of 1600 x 900 pixels in four upright stripes, shown at 800 x 450 points: a picture a quarter of the
    // window's size draws it from fewer pixels, in the same place and colours.
    Bitmap stripes{1600, 900, {}};
    stripes.rgba.resize(std::size_t{1600} * 900 * 4);
    const Pixel colours[] = {kRed, kGreen, kBlue, kWhite};
    for (int y = 0; y < 900; ++y)
        for (int x = 0; x < 1600; ++x)
            for (int c = 0; c < 4; ++c) stripes.pixel(x, y)[c] = static_cast<std::uint8_t>(colours[x / 400][c]);
    auto root = make<ViewController>();
    root->view()->setBackgroundColor(Color::black());
    auto art = make<ImageView>(Rect{{400, 300}, {800, 450}});
    art->setImage(Image::fromBitmap(std::move(stripes)));
    root->view()->addSubview(art);
    h().setRoot(root);

    // Drawing twice covers both the first preparation of the artwork and its reuse, for both
    // sizes.
    for (int i = 0; i < 2; ++i) {  // the second time from what the first one kept
        const Bitmap full = renderWindow(*h().window());
        // At a quarter of the size the artwork's frame of 400, 300, 800 x 450 becomes 100, 75, 200
        // x 112.5.
        const Bitmap small = renderWindow(*h().window(), kSnapshotWidth / 4, kSnapshotHeight / 4);
        for (int stripe = 0; stripe < 4; ++stripe) {
            // The middle of a 200-point stripe: 500, 700, 900 and 1100. Divided by 4 these give
            // the matching columns of the small picture, and row 500 gives 125.
            const int x = 400 + stripe * 200 + 100;
            EXPECT_TRUE(near(at(full, x, 500), colours[stripe])) << stripe << ": " << show(at(full, x, 500));
            EXPECT_TRUE(near(at(small, x / 4, 125), colours[stripe])) << stripe << ": " << show(at(small, x / 4, 125));
        }
        // The edges stay where they are: black beside the artwork, the first and last stripes inside it.
        EXPECT_TRUE(near(at(small, 98, 125), Pixel{0, 0, 0, 255})) << show(at(small, 98, 125));
        // The small artwork runs from 100 to 300 across and starts at 75 down. The probes two or
        // three pixels to either side of those edges would catch a shift of a few pixels.
        EXPECT_TRUE(near(at(small, 102, 125), kRed)) << show(at(small, 102, 125));
        EXPECT_TRUE(near(at(small, 297, 125), kWhite)) << show(at(small, 297, 125));
        EXPECT_TRUE(near(at(small, 302, 125), Pixel{0, 0, 0, 255})) << show(at(small, 302, 125));
        EXPECT_TRUE(near(at(small, 200, 73), Pixel{0, 0, 0, 255})) << show(at(small, 200, 73));
        // Column 200 is where the third stripe begins, 100 + 2 x 50, hence blue.
        EXPECT_TRUE(near(at(small, 200, 77), kBlue)) << show(at(small, 200, 77));
    }
}

// The order of the pictures matters: the saved screen is drawn before any full-size one, since
// that one keeps the whole artwork and would hide whether the saved screen had kept it.
TEST_F(RenderWindowTest, ASavedScreenAmongSmallPicturesKeepsNothingAndChangesNoPixel) {
    // The terminal's picture (half the window's size) drawn again and again, a saved screen at full size between:
    // artwork decoded from PNG data, in fine detail so that pixels drawn another way differ, over a backdrop.
    Bitmap detail{1600, 900, {}};
    detail.rgba.resize(std::size_t{1600} * 900 * 4);
    // A fixed seed makes the noise the same on each run. The arithmetic wraps at 32 bits, which is
    // well defined for unsigned numbers.
    std::uint32_t noise = 12345;
    for (auto& channel : detail.rgba) {
        noise = noise * 1103515245 + 12345;
        channel = static_cast<std::uint8_t>(noise >> 16);
    }
    // Sets the fourth byte of each pixel, the alpha, so the noise is opaque and blending plays no
    // part in the comparison.
    for (std::size_t i = 3; i < detail.rgba.size(); i += 4) detail.rgba[i] = 255;
    auto artwork = Image::fromData(encodePng(detail));
    ASSERT_TRUE(artwork.has_value());
    auto root = make<ViewController>();
    auto backdrop = std::make_shared<GradientLayer>();
    backdrop->setFrame({{0, 0}, {1920, 1080}});
    backdrop->setColors({Color::rgb(0.1, 0.2, 0.5), Color::rgb(0.6, 0.1, 0.2)});
    root->view()->layer().addSublayer(backdrop);
    auto art = make<ImageView>(Rect{{400, 300}, {800, 450}});
    art->setImage(*artwork);
    root->view()->addSubview(art);
    h().setRoot(root);
    const int smallWidth = kSnapshotWidth / 2, smallHeight = kSnapshotHeight / 2;

    const Bitmap first = renderWindow(*h().window(), smallWidth, smallHeight);
    // Taken after the first small picture, so it counts what that one keeps and any growth after
    // it belongs to the saved screen.
    const std::size_t keptBySmall = keptPictureBytes();
    const Bitmap saved = renderSnapshot(*h().window());
    EXPECT_EQ(keptPictureBytes(), keptBySmall) << "the saved screen's whole artwork and backdrop are not kept";
    // Drawn again to show that the saved screen in between changed nothing in the small picture,
    // down to the last byte.
    EXPECT_EQ(renderWindow(*h().window(), smallWidth, smallHeight).rgba, first.rgba) << "after the saved screen";
    // Counted afresh, so the growth checked below comes from the full-size picture alone.
    const std::size_t keptBySecondSmall = keptPictureBytes();

    const Bitmap full = renderWindow(*h().window());
    EXPECT_EQ(saved.rgba, full.rgba) << "a saved screen has the pixels of a picture at its size";
    // At four bytes a pixel the artwork takes 5,760,000 bytes and the backdrop 8,294,400, so at
    // least 14,054,400 more must be held.
    EXPECT_GE(keptPictureBytes(), keptBySecondSmall + std::size_t{1600} * 900 * 4 + std::size_t{1920} * 1080 * 4)
        << "a picture at full size that is not a saved screen keeps its whole artwork and backdrop";
    // The whole artwork is now at hand as another source for the small one. Taking that way must
    // give the same pixels as decoding did at first.
    EXPECT_EQ(renderWindow(*h().window(), smallWidth, smallHeight).rgba, first.rgba)
        << "the small picture's artwork halved from the whole artwork kept";
}

TEST_F(RenderWindowTest, AnAlertDimsTheScreenAndShowsItsFocusedButton) {
    auto root = make<ViewController>();
    root->view()->setBackgroundColor(Color::white());
    h().setRoot(root);
    // Drawn before the alert appears, to show that the corner really was white and that the alert
    // darkened it.
    const Bitmap before = renderWindow(*h().window());
    auto alert = make<AlertController>(std::string("Something went wrong"), std::string("Try again later."));
    alert->addAction(AlertAction::make("OK"));
    // Presented without animation and then settled, so the picture shows the final state and the
    // focus has reached the button.
    root->present(alert, false);
    h().settle();

    const Bitmap after = renderWindow(*h().window());
    EXPECT_TRUE(near(at(before, 20, 20), kWhite));
    EXPECT_LT(at(after, 20, 20)[0], 128) << "the screen around the alert is dimmed: " << show(at(after, 20, 20));
    // The focused button (the only one) is white, in the middle under the panel's text.
    EXPECT_TRUE(near(at(after, 720, 560), kWhite, 8)) << show(at(after, 720, 560));
}

// Tells dark titles from the white platters under them. Alpha is ignored, so a clear pixel would
// count as dark too; it is used on windows with an opaque background.
bool isDark(const Pixel& p) {
    return p[0] < 80 && p[1] < 80 && p[2] < 80;
}

TEST_F(RenderWindowTest, AFullScreenPresentationHidesItsPresenterAndABlurredOneBlursIt) {
    // What is expected of the screen beneath a presented one: not drawn at all, drawn as it is, or
    // drawn blurred and dimmed.
    enum class Under { hidden, sharp, blurred };
    struct Case {
        ModalPresentationStyle style;
        const char* name;
        Under under;
    };
    const std::vector<Case> cases = {
        {ModalPresentationStyle::automatic, "automatic", Under::hidden},
        {ModalPresentationStyle::fullScreen, "full screen", Under::hidden},
        {ModalPresentationStyle::overFullScreen, "over full screen", Under::sharp},
        {ModalPresentationStyle::blurOverFullScreen, "blur over full screen", Under::blurred},
    };
    for (const auto& c : cases) {
        // The presenter: red, its left half blue; the presented screen is clear but for a green square.
        auto presenter = make<ViewController>();
        presenter->view()->setBackgroundColor(Color::rgb(1, 0, 0));
        presenter->view()->addSubview(box({{0, 0}, {960, 1080}}, Color::rgb(0, 0, 1)));
        h().setRoot(presenter);
        auto presented = make<ViewController>();
        // Set explicitly, so that whatever lies beneath is visible through the presented screen if
        // it is drawn at all.
        presented->view()->setBackgroundColor(Color::clear());
        presented->view()->addSubview(box({{1600, 100}, {100, 100}}, Color::rgb(0, 1, 0)));
        presented->setModalPresentationStyle(c.style);
        presenter->present(presented, false);
        h().settle();

        const Bitmap b = renderWindow(*h().window());
        EXPECT_TRUE(near(at(b, 1650, 150), kGreen)) << c.name << ": the presented screen is drawn";
        const Pixel red = at(b, 1400, 700), blue = at(b, 300, 700);
        // Ten points to either side of the presenter's edge at 960: close enough for a blur to mix
        // the two colours, yet clearly one colour each when sharp.
        const Pixel leftOfEdge = at(b, 950, 700), rightOfEdge = at(b, 970, 700);
        switch (c.under) {
            case Under::hidden:
                EXPECT_TRUE(near(red, {0, 0, 0, 255})) << c.name << ": " << show(red);
                EXPECT_TRUE(near(blue, {0, 0, 0, 255})) << c.name << ": " << show(blue);
                break;
            case Under::sharp:
                EXPECT_TRUE(near(red, kRed)) << c.name << ": " << show(red);
                EXPECT_TRUE(near(leftOfEdge, kBlue) && near(rightOfEdge, kRed))
                    << c.name << ": the edge stays sharp: " << show(leftOfEdge) << " " << show(rightOfEdge);
                break;
            case Under::blurred:
                // The lower limit shows that the presenter is drawn, the upper one that the panel
                // dims it. Together with the mixed colours at the edge they tell a blur from a
                // plain dark cover.
                EXPECT_GT(red[0], 20) << c.name << ": the presenter shows through: " << show(red);
                EXPECT_LT(red[0], 200) << c.name << ": dimmed: " << show(red);
                // Blue to the right of the edge and red to the left can only come from the other
                // half, as each half has none of the other's colour.
                EXPECT_GT(rightOfEdge[2], 10) << c.name << ": blue spreads over the edge: " << show(rightOfEdge);
                EXPECT_GT(leftOfEdge[0], 10) << c.name << ": red spreads over the edge: " << show(leftOfEdge);
                break;
        }
        // Dismissed, the presenter is drawn as it was.
        presented->dismiss(false);
        h().settle();
        // Checked inside the loop, so each style also proves that hiding or blurring ends with the
        // presentation.
        EXPECT_TRUE(near(at(renderWindow(*h().window()), 1400, 700), kRed)) << c.name;
    }
}

/// A segment of a segmented control drawn by the platform (the player's info tabs).
class TestSegment : public Button {
public:
    // The plain type, so the look under test comes from the name registered as a segment and not
    // from the system button's platter.
    TestSegment() : Button(ButtonType::plain) {}
    std::string typeName() const override { return "TestSegment"; }
};

/// A control that shows only its focus (a menu of the player's transport bar).
class TestFocusPlatter : public Button {
public:
    TestFocusPlatter() : Button(ButtonType::plain) {}
    std::string typeName() const override { return "TestFocusPlatter"; }
};

/// Table rows titled "Row n".
class Rows : public TableViewDataSource {
public:
    int numberOfRowsInSection(TableView&, int) override { return 3; }
    std::shared_ptr<TableViewCell> cellForRowAt(TableView& table, IndexPath ip) override {
        // Relies on a cell registered under "Row", which the test does before it sets the data
        // source.
        auto cell = table.dequeueReusableCell("Row", ip);
        cell->textLabel()->setText("Row " + std::to_string(ip.row()));
        return cell;
    }
};

TEST_F(RenderWindowTest, TheFocusedSystemButtonRowSegmentAndFocusPlatterAreWhiteWithDarkTitles) {
    // Both registrations go by type name and come before the window is drawn, as the drawing
    // depends on them.
    setPlatformSegment("TestSegment");
    setPlatformFocusPlatter("TestFocusPlatter", 35);
    auto root = make<ViewController>();
    root->view()->setBackgroundColor(Color::black());
    // Gives the buttons one and the same title, so the amounts of white and dark can be compared
    // between them.
    auto add = [&](const std::shared_ptr<Button>& button, Rect frame) {
        button->setTitle(std::string("Play Next"));
        button->setFrame(frame);
        root->view()->addSubview(button);
        return button;
    };
    auto system = add(make<Button>(), {{100, 100}, {340, 70}});
    auto otherSystem = add(make<Button>(), {{500, 100}, {340, 70}});
    auto custom = add(make<Button>(ButtonType::custom), {{900, 100}, {340, 70}});
    auto segment = add(make<TestSegment>(), {{100, 300}, {240, 70}});
    auto selectedSegment = add(make<TestSegment>(), {{400, 300}, {240, 70}});
    // Selected but not focused: it must show a faint pill and must not turn white.
    selectedSegment->setSelected(true);
    auto otherSegment = add(make<TestSegment>(), {{700, 300}, {240, 70}});
    auto platter = add(make<TestFocusPlatter>(), {{1000, 300}, {240, 70}});
    auto otherPlatter = add(make<TestFocusPlatter>(), {{1300, 300}, {240, 70}});
    auto rows = std::make_shared<Rows>();
    auto table = make<TableView>(Rect{{100, 500}, {800, 300}});
    table->registerCell([] { return make<TableViewCell>(); }, "Row");
    table->setDataSource(rows);
    root->view()->addSubview(table);
    h().setRoot(root);

    struct Probe {
        const char* what;
        std::shared_ptr<View> focus;
        Rect focusedArea;                  // in the window
        std::vector<Rect> unfocusedAreas;  // what stays dark or faint meanwhile
    };
    // Asks the table for its first cell. It is called while the probes are built, after the root
    // is set, and the loop asserts that a cell came back.
    const auto row0 = [&] { return std::static_pointer_cast<View>(table->cellForRow({0, 0})); };
    const std::vector<Probe> probes = {
        {"system button", system, system->frame(), {otherSystem->frame(), custom->frame()}},
        {"segment", segment, segment->frame(), {selectedSegment->frame(), otherSegment->frame()}},
        {"focus platter", platter, platter->frame(), {otherPlatter->frame()}},
        {"table row", row0(), {{100, 500}, {800, 66}}, {{{100, 566}, {800, 66}}}},
    };
    for (const auto& p : probes) {
        ASSERT_NE(p.focus, nullptr) << p.what;
        ASSERT_TRUE(h().focus(p.focus)) << p.what;
        const Bitmap b = renderWindow(*h().window());
        const Rect& r = p.focusedArea;
        const auto x0 = static_cast<int>(r.minX()), y0 = static_cast<int>(r.minY());
        const auto x1 = static_cast<int>(r.maxX()), y1 = static_cast<int>(r.maxY());
        // A near-white share of more than 0.6 of the area is required: for a 340 x 70 button that
        // is 14,280 of 23,800 pixels, which leaves room for the title and the rounded ends.
        const Ink white = inkWithin(b, x0, y0, x1, y1, [](const Pixel& px) { return near(px, kWhite, 6); });
        // The black window shows past the platter's rounded corners and would pass for a dark
        // title, so 10 points on each side are left out.
        const Ink title = inkWithin(b, x0 + 10, y0 + 10, x1 - 10, y1 - 10, isDark);  // inside its rounded ends
        EXPECT_GT(white.count, static_cast<int>(r.width() * r.height() * 0.6)) << p.what << " is white";
        EXPECT_GT(title.count, 30) << p.what << "'s title is dark";
        // Setting this environment variable writes each picture to /tmp for looking at; the checks
        // do not depend on it.
        if (std::getenv("RENDER_TEST_PICTURES")) writePng(b, std::string("/tmp/render-focus-") + p.what + ".png");
        for (const auto& other : p.unfocusedAreas) {
            const Ink otherWhite = inkWithin(b, static_cast<int>(other.minX()), static_cast<int>(other.minY()),
                                             static_cast<int>(other.maxX()), static_cast<int>(other.maxY()),
                                             [](const Pixel& px) { return near(px, kWhite, 6); });
            // Not zero, because an unfocused title may itself be white; a fifth of the area is far
            // more than its letters but far less than a platter.
            EXPECT_LT(otherWhite.count, static_cast<int>(other.width() * other.height() * 0.2))
                << p.what << ": the unfocused one beside it is not white";
        }
    }
    // The unfocused system button lies on a faint grey platter; the custom one and the unfocused focus platter on
    // nothing; the selected segment on a faint pill.
    const Bitmap b = renderWindow(*h().window());
    // After the loop the focus rests on the table row, so none of these controls is focused. The
    // points lie 10 in and 6 down from the corners of the two buttons, on the platter if there is
    // one and clear of the title.
    const Pixel faint = at(b, 510, 106), bare = at(b, 910, 106), selected = at(b, 520, 335);
    const Pixel unfocusedPlatter = at(b, 1320, 335);
    // Above the black window but far below white: a platter is there, and it is not the focused
    // one.
    EXPECT_GT(faint[0], 20) << show(faint);
    EXPECT_LT(faint[0], 90) << show(faint);
    EXPECT_TRUE(near(bare, {0, 0, 0, 255})) << show(bare);
    EXPECT_TRUE(near(unfocusedPlatter, {0, 0, 0, 255})) << show(unfocusedPlatter);
    EXPECT_GT(selected[0], 20) << show(selected);
}

TEST_F(RenderWindowTest, AutomaticImagesOfASystemButtonAndTemplateImagesDrawInTheTint) {
    // A red square with a transparent border.
    Bitmap square{10, 10, std::vector<std::uint8_t>(10 * 10 * 4, 0)};
    // Fills pixels 2 to 7 both ways, a 6 x 6 square that leaves a clear border 2 wide.
    for (int y = 2; y < 8; ++y)
        for (int x = 2; x < 8; ++x) std::copy(kRed.begin(), kRed.end(), square.pixel(x, y));
    const Image image = Image::fromBitmap(square);
    struct Case {
        const char* name;
        ButtonType type;
        ImageRenderingMode mode;
        Pixel expected;
    };
    const Pixel orange{255, 128, 0, 255};
    const std::vector<Case> cases = {
        {"automatic in a system button", ButtonType::system, ImageRenderingMode::automatic, orange},
        {"automatic in a custom button", ButtonType::custom, ImageRenderingMode::automatic, kRed},
        {"template in a custom button", ButtonType::custom, ImageRenderingMode::alwaysTemplate, orange},
        {"original in a system button", ButtonType::system, ImageRenderingMode::alwaysOriginal, kRed},
    };
    for (const auto& c : cases) {
        auto root = make<ViewController>();
        root->view()->setBackgroundColor(Color::black());
        // Set on the root and not on the buttons, so the tint has to come down through the view
        // tree.
        root->view()->setTintColor(Color::rgb(1, 0.5, 0));  // inherited by the button's image
        auto focused = make<Button>();  // takes the focus: a focused system button draws its image dark
        focused->setFrame({{1000, 100}, {100, 100}});
        root->view()->addSubview(focused);
        auto button = make<Button>(c.type);
        button->setImage(image.withRenderingMode(c.mode));
        button->setFrame({{100, 100}, {100, 100}});
        root->view()->addSubview(button);
        h().setRoot(root);
        ASSERT_TRUE(h().focus(focused));
        const Bitmap b = renderWindow(*h().window());
        // The 10 x 10 image sits in the middle of the button, from 145 to 155, and its square from
        // 147 to 153. The centre shows the colour, and (146, 146) falls in the clear border, which
        // a tint must not fill.
        const Pixel centre = at(b, 150, 150);
        EXPECT_TRUE(near(centre, c.expected, 4)) << c.name << ": " << show(centre);
        EXPECT_FALSE(near(at(b, 146, 146), c.expected, 4)) << c.name << ": the transparent border stays clear";
    }
}

TEST_F(RenderWindowTest, ATabsImageStandsBeforeItsTitleInItsOwnColoursOrAsATemplateInTheTitles) {
    // Makes an opaque square of one colour, so a template made from it comes out as a solid block.
    auto square = [](const Pixel& colour) {
        Bitmap bitmap{48, 48, std::vector<std::uint8_t>(48 * 48 * 4, 0)};
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) std::copy(colour.begin(), colour.end(), bitmap.pixel(x, y));
        return Image::fromBitmap(bitmap);
    };
    const Pixel titleGrey{184, 184, 184, 255};  // an unselected, unfocused tab's title
    struct Tab {
        const char* title;
        std::optional<Image> image, selectedImage;
        Pixel drawn;  // the colour the image shows in
    };
    // The first tab has two images in different colours to tell which one is used. The third has a
    // red image but is expected in grey: any red left there means it was not treated as a
    // template.
    const std::vector<Tab> tabs = {
        {"Home", square(kBlue).withRenderingMode(ImageRenderingMode::alwaysOriginal),
         square(kGreen).withRenderingMode(ImageRenderingMode::alwaysOriginal), kGreen},  // selected: its selected image
        {"Alex", square(kRed).withRenderingMode(ImageRenderingMode::alwaysOriginal), std::nullopt, kRed},
        {"Kids", square(kRed), std::nullopt, titleGrey},  // automatic: a template
        {"Search", std::nullopt, std::nullopt, titleGrey},
    };
    auto tabBar = make<TabBarController>();
    std::vector<std::shared_ptr<ViewController>> controllers;
    for (const auto& tab : tabs) {
        auto controller = make<ViewController>();
        controller->view()->setBackgroundColor(Color::black());
        TabBarItem item;
        item.title = tab.title;
        item.image = tab.image;
        item.selectedImage = tab.selectedImage;
        controller->setTabBarItem(item);
        controllers.push_back(controller);
    }
    tabBar->setViewControllers(controllers);
    h().setRoot(tabBar);
    // The first tab is then both selected and focused; the others are neither and show their
    // titles in grey.
    ASSERT_TRUE(h().focus(tabBar->tabItemView(0)));
    const Bitmap b = renderWindow(*h().window());

    for (std::size_t i = 0; i < tabs.size(); ++i) {
        const Tab& tab = tabs[i];
        // In window coordinates, which are also the bitmap's, as the window is drawn at full size.
        const Rect item = tabBar->tabItemView(static_cast<int>(i))->frameInWindow();
        const int x0 = static_cast<int>(item.minX()), x1 = static_cast<int>(item.maxX());
        const int y0 = static_cast<int>(item.minY()), y1 = static_cast<int>(item.maxY());
        // For the tab with a template image the title shares the image's colour, so this box
        // covers both; its left edge is still the image's, as that comes first.
        const Ink ink = inkWithin(b, x0, y0, x1, y1, [&](const Pixel& p) { return near(p, tab.drawn, 8); });
        if (!tab.image) {
            ASSERT_GT(ink.count, 0) << tab.title;
            // Without an image the title stands in the middle of the tab; leaving room for a
            // missing image would shift it to the right.
            EXPECT_NEAR((ink.minX + ink.maxX) / 2.0, item.midX(), 4) << tab.title << ": a lone title is centred";
            EXPECT_LT(ink.maxY - ink.minY, 40) << tab.title << ": no image";
            continue;
        }
        // The image: a 48-point column of its colour at the start of what the tab draws, the title after it.
        EXPECT_GE(ink.maxY - ink.minY + 1, 46) << tab.title;
        EXPECT_NEAR((ink.minY + ink.maxY) / 2.0, item.midY(), 3) << tab.title;
        EXPECT_GT(ink.minX, x0 + 12) << tab.title;
        // An image centred alone would start exactly 24 before the middle. Starting further left
        // shows that the title is counted in the centring.
        EXPECT_LT(ink.minX, item.midX() - 24) << tab.title << ": the image and the title are centred together";
        // A strip one pixel wide through the middle of the 48-wide image. Nearly its full height
        // must be coloured, which letters could not do.
        const Ink column =
            inkWithin(b, ink.minX + 24, y0, ink.minX + 25, y1, [&](const Pixel& p) { return near(p, tab.drawn, 8); });
        EXPECT_GE(column.count, 46) << tab.title;
        // The focused tab has its title in dark grey, near 26, instead of the light grey of the
        // others.
        const Pixel titleColour = i == 0 ? Pixel{26, 26, 26, 255} : titleGrey;  // the focused tab's title is dark
        // Starts 2 points past the image's right edge, so the image cannot be mistaken for the
        // title even where their colours match.
        const Ink title =
            inkWithin(b, ink.minX + 50, y0, x1, y1, [&](const Pixel& p) { return near(p, titleColour, 8); });
        EXPECT_GT(title.count, 30) << tab.title << ": the title follows the image";
    }
    // The top 140 rows hold the tab bar. Any blue there would be the first tab's normal image,
    // drawn instead of or beneath the selected one.
    EXPECT_EQ(inkWithin(b, 0, 0, b.width, 140, [](const Pixel& p) { return near(p, kBlue, 8); }).count, 0)
        << "the selected tab shows its selected image";
}

TEST(RenderTest, AnImageViewThatClipsCropsItsAspectFillImageAndOneThatDoesNotLetsItShow) {
    Bitmap wide{40, 10, std::vector<std::uint8_t>(40 * 10 * 4, 255)};  // white, 4:1
    struct Case {
        bool clipsToBounds;
        bool focusEffect;  // the platform draws such an image in a layer cut to the view's bounds
    };
    for (const Case c : {Case{true, false}, Case{false, false}, Case{false, true}}) {
        // Either setting should crop the image, so the expected result is the same for both.
        const bool clips = c.clipsToBounds || c.focusEffect;
        auto root = box({{0, 0}, {300, 300}});
        auto tile = make<ImageView>(Rect{{100, 100}, {100, 100}});
        tile->setImage(Image::fromBitmap(wide));
        tile->setContentMode(ContentMode::scaleAspectFill);  // 400 x 100 centred: 150 past each side
        tile->setClipsToBounds(c.clipsToBounds);
        tile->setAdjustsImageWhenAncestorFocused(c.focusEffect);
        root->addSubview(tile);
        const Bitmap b = renderView(*root);
        EXPECT_TRUE(near(at(b, 150, 150), kWhite)) << clips;
        // The scaled image spans -50 to 350, so x = 50 and x = 250 lie beyond the tile but within
        // the image: clear when it is cropped, white when it is not.
        EXPECT_EQ(near(at(b, 50, 150), kClear), clips) << "left of the tile: " << show(at(b, 50, 150));
        EXPECT_EQ(near(at(b, 250, 150), kClear), clips) << "right of the tile: " << show(at(b, 250, 150));
        EXPECT_TRUE(near(at(b, 150, 50), kClear)) << "aspect fill fills the height exactly";
    }
}

/// A screen that asks for text with a header on the keyboard, as a profile's name step does.
class KeyboardStep : public ViewController {
public:
    // Hands the keyboard the header to show above its entry. It is null until a test sets it, and
    // the test of the keys leaves it so.
    std::shared_ptr<View> inputAccessoryView() const override { return header; }
    std::shared_ptr<View> header;
};

/// A keyboard header 1000 wide built with constraints, as a screen builds it: a yellow title over a green notice
/// long enough to wrap.
struct HeaderLabels {
    std::shared_ptr<View> header = make<View>();
    std::shared_ptr<Label> title = make<Label>();
    std::shared_ptr<Label> notice = make<Label>();
    HeaderLabels() {
        header->setTranslatesAutoresizingMaskIntoConstraints(false);
        // Only the width is fixed. The height has to follow from the labels and the constraints a
        // case adds, which is what the test measures.
        header->widthAnchor().constraintEqualToConstant(1000)->setActive(true);
        title->setText(std::string("Profile name"));
        title->setFont(Font::system(48));
        title->setTextColor(Color::rgb(1, 1, 0));
        title->setTextAlignment(TextAlignment::center);
        // Lets the label take as many lines as its text needs at the header's width; the notice
        // below depends on this to wrap.
        title->setNumberOfLines(0);
        notice->setText(
            std::string("We keep what you type on this device and never share it with anyone at all, "
                        "whatever happens, and that is a promise we keep for every profile."));
        notice->setFont(Font::system(30));
        notice->setTextColor(Color::rgb(0, 1, 0));
        notice->setNumberOfLines(0);
    }
};

TEST_F(RenderWindowTest, TheKeyboardDrawsItsScreensHeaderAtItsFittingHeightAboveWhatIsTyped) {
    struct Case {
        // One way of building the header: it receives the two labels and the empty header, adds
        // them and sets the constraints.
        const char* name;
        std::function<void(HeaderLabels&)> build;
    };
    const Case cases[] = {
        {"the title on top, the notice under it pinned 100 above the header's bottom (a name step)",
         [](HeaderLabels& h) {
             // Turns off the constraints made from frames, which would compete with those below,
             // and puts the labels into the header before they are tied to it.
             for (const auto& label : {h.title, h.notice}) {
                 label->setTranslatesAutoresizingMaskIntoConstraints(false);
                 h.header->addSubview(label);
             }
             // The chain from top to bottom fixes the height: the title, 24, the notice and 100. A
             // header given more height than that would have to break it.
             Constraint::activate({
                 h.title->widthAnchor().constraintEqualTo(h.header->widthAnchor()),
                 h.title->topAnchor().constraintEqualTo(h.header->topAnchor()),
                 h.title->centerXAnchor().constraintEqualTo(h.header->centerXAnchor()),
                 h.notice->topAnchor().constraintEqualTo(h.title->bottomAnchor(), 24),
                 h.notice->widthAnchor().constraintEqualTo(h.header->widthAnchor()),
                 h.notice->bottomAnchor().constraintEqualTo(h.header->bottomAnchor(), -100),
                 h.notice->centerXAnchor().constraintEqualTo(h.header->centerXAnchor()),
             });
         }},
        {"a spaced-out stack of the two pinned to the header's top and 87 above its bottom (a year step)",
         [](HeaderLabels& h) {
             auto stack = make<StackView>();
             stack->setAxis(LayoutAxis::vertical);
             // This distribution puts any spare height between the two labels. A header made too
             // tall would therefore push them apart, which the check of the gap below catches.
             stack->setDistribution(StackView::Distribution::equalSpacing);
             stack->setSpacing(40);
             stack->setTranslatesAutoresizingMaskIntoConstraints(false);
             stack->addArrangedSubview(h.title);
             stack->addArrangedSubview(h.notice);
             h.header->addSubview(stack);
             // The stack's height plus 87 makes the header's height, with at least 40 between the
             // labels.
             Constraint::activate({
                 stack->topAnchor().constraintEqualTo(h.header->topAnchor()),
                 stack->leadingAnchor().constraintEqualTo(h.header->leadingAnchor()),
                 stack->trailingAnchor().constraintEqualTo(h.header->trailingAnchor()),
                 stack->bottomAnchor().constraintEqualTo(h.header->bottomAnchor(), -87),
             });
         }},
    };
    for (const auto& c : cases) {
        // Adds the case's name to the failure messages below, which do not mention it themselves.
        SCOPED_TRACE(c.name);
        auto step = make<KeyboardStep>();
        step->view()->setBackgroundColor(Color::rgb(0, 0, 1));
        HeaderLabels labels;
        c.build(labels);
        step->header = labels.header;
        auto field = make<TextField>();
        field->setPlaceholder(std::string("Name"));
        step->view()->addSubview(field);
        h().setRoot(step);
        // Brings up the keyboard for the field; text can be typed only once it is up.
        ASSERT_TRUE(field->becomeFirstResponder());
        h().settle();
        ASSERT_TRUE(Keyboard::shared().typeText("Ro"));

        const Bitmap b = renderWindow(*h().window());
        // Yellow has both red and green, the notice green alone, so the two filters cannot catch
        // each other's text. Neither matches the screen's blue.
        const Ink titleInk = inkOf(b, [](const Pixel& p) { return p[0] > 200 && p[1] > 200 && p[2] < 80; });
        const Ink noticeInk = inkOf(b, [](const Pixel& p) { return p[1] > 150 && p[0] < 80 && p[2] < 80; });
        ASSERT_GT(titleInk.count, 50) << "the header's title is drawn";
        ASSERT_GT(noticeInk.count, 50) << "the header's notice is drawn";
        // A header 1000 wide in the middle of a 1920-wide window spans 460 to 1460.
        EXPECT_GE(titleInk.minX, 460) << "the header is centred: 1000 wide";
        EXPECT_LE(titleInk.maxX, 1460);
        EXPECT_LT(titleInk.maxY, noticeInk.minY) << "the notice lies under the title";
        // The gap set is 24 or 40, and the blank above and below the letters adds to it. Much more
        // would mean that the header was stretched.
        EXPECT_LT(noticeInk.minY - titleInk.maxY, 90) << "the two are not spread apart";
        // One line of 30-point text has less than 40 points of ink from top to bottom, so more
        // than that takes a second line.
        EXPECT_GT(noticeInk.maxY - noticeInk.minY, 40) << "the notice wraps onto a second line, all of it drawn";
        // The band ends below the header, what is typed and the keys; the screen shows under it.
        const Ink band = inkWithin(b, 5, 0, 6, 1080, [](const Pixel& p) { return p[2] < 100; });
        // The band is found in the one-pixel column at x = 5, where no text reaches: the
        // keyboard's dark ground has little blue, the screen below it much.
        EXPECT_GT(band.maxY, noticeInk.maxY + 100) << "the typed text and the keys follow the header";
        // An upper limit as well, since a header taller than it needs to be would push the entry
        // and the keys far down the screen.
        EXPECT_LT(band.maxY, noticeInk.maxY + 500) << "the header ends at its bottom margin";
        EXPECT_LT(band.maxY, 1000) << "the screen shows below the keyboard";
        EXPECT_TRUE(near(at(b, 5, 1070), kBlue));
        // Takes the keyboard down again, so the next case starts without this field and header.
        field->resignFirstResponder();
    }
}

TEST_F(RenderWindowTest, TheKeyboardDrawsTheKeysOfItsTypeWithTheFocusedOneOnAWhitePlatter) {
    auto step = make<KeyboardStep>();
    step->view()->setBackgroundColor(Color::rgb(0, 0, 1));
    auto field = make<TextField>(Rect{{100, 900}, {600, 80}});
    step->view()->addSubview(field);
    h().setRoot(step);
    // The field gets the focus before it starts editing; the later checks take the focus away
    // while the keyboard stays up.
    ASSERT_TRUE(h().focus(field));
    ASSERT_TRUE(field->becomeFirstResponder());
    h().settle();
    // The keys' row: the band's lowest 130 points, above its bottom margin.
    auto white = [](const Pixel& p) { return p[0] > 240 && p[1] > 240 && p[2] > 240; };
    // Switches the keyboard's type, draws the window and measures the row of keys. The band's
    // lower edge is found anew each time, because its height may change with the type.
    auto keysOf = [&](KeyboardType type) {
        field->setKeyboardType(type);
        const Bitmap k = renderWindow(*h().window());
        const Ink band = inkWithin(k, 5, 0, 6, 1080, [](const Pixel& p) { return p[2] < 100; });
        struct Row {
            Ink light, platter;
        };
        // Light grey or white, with red equal to blue, counts as a key's label or platter; the
        // blue screen and coloured text do not. The second measure keeps the near-white pixels.
        return Row{inkWithin(k, 0, band.maxY - 130, 1920, band.maxY,
                             [](const Pixel& p) { return p[0] > 120 && p[0] == p[2]; }),
                   inkWithin(k, 0, band.maxY - 130, 1920, band.maxY, white)};
    };
    // The two types are drawn one after the other with the same field, so they differ only in the
    // keys.
    const auto letters = keysOf(KeyboardType::standard), digits = keysOf(KeyboardType::numberPad);
    EXPECT_GT(letters.light.maxX - letters.light.minX, 1200) << "a full keyboard's row spans the band";
    EXPECT_LT(digits.light.maxX - digits.light.minX, letters.light.maxX - letters.light.minX - 200)
        << "a number pad's row holds fewer keys";
    ASSERT_GT(digits.platter.count, 1000) << "the focused key is on a white platter";
    // A platter narrower than 150 is a single key's; a whole row turned white would be far wider.
    EXPECT_LT(digits.platter.maxX - digits.platter.minX, 150) << "one key's platter";
    EXPECT_LT(digits.platter.minX, 960) << "the first key, left of the middle";

    h().press(PressType::rightArrow);
    const auto moved = keysOf(KeyboardType::numberPad);
    // The platter's new left edge must lie about where the old right edge was. The 20 points of
    // slack allow for neighbouring platters that overlap a little.
    EXPECT_GT(moved.platter.minX, digits.platter.maxX - 20) << "right moves the platter to the next key";

    auto other = make<Button>();
    other->setFrame(Rect{{900, 900}, {300, 100}});
    step->view()->addSubview(other);
    // The focus moves to a button outside the keyboard while the field goes on editing, so the
    // keys are still drawn but none may have a platter.
    ASSERT_TRUE(h().focus(other));
    EXPECT_EQ(keysOf(KeyboardType::numberPad).platter.count, 0) << "with focus off the field no key is focused";

    // What is typed shows once, in the keyboard's entry: the field being edited is not drawn in place as well.
    field->setTextColor(Color::rgb(1, 0, 0));
    ASSERT_TRUE(Keyboard::shared().typeText("88"));
    // Counts red pixels inside the field's own frame, 100 to 700 by 900 to 980. Red is the field's
    // text colour, so any here means the field was drawn in place.
    auto redInField = [&] {
        const Bitmap k = renderWindow(*h().window());
        return inkWithin(k, 100, 900, 700, 980, [](const Pixel& p) { return p[0] > 200 && p[1] < 60 && p[2] < 60; })
            .count;
    };
    EXPECT_EQ(redInField(), 0);
    field->resignFirstResponder();
    // The typed text has to be in the field itself by now, and with the keyboard gone the field
    // draws it in its own colour.
    EXPECT_GT(redInField(), 20) << "the keyboard down, the field shows its text again";
}

}  // namespace render_test
}  // namespace ui
