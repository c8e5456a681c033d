// Draws the app's own icons and images (every `JEXIconAsset` and `JEXImageAsset` name) that the resources do not
// carry as artwork into <bundle>/images/<name>.png, so every name the app asks for loads, with the same bytes on
// every run:
//   - icons: the Material Icons glyph of the same meaning, one colour on transparent (only alpha varies), 48 pixels
//     square (the tab bar's icon width); the hero's play icon is black (its button is tinted black), the others
//     white, for the dark screens they sit on;
//   - classification badges: their letters on their colours, 48 by 24 pixels;
//   - the product logos: the word mark "orvio" in a bold face;
//   - the brand shapes: a rounded shape in the brand's colour;
//   - anything else: a frame with a 4 × 4 pattern of cells in a colour, both taken from a hash of the name.
// And the images the app asks for by name outside those catalogues, at the size the screens draw them: the children's
// playlist cards' brand shapes (a star in each brand colour and a ring, 192 pixels), the profile entry's pencil (the
// Material Icons "edit" glyph, dark in its own colours, white where tinted) and the white disc it lies on while
// focused (66 pixels), and the playlist end frame's backdrop
// (410 pixels) and its 51 frames of a crocodile waving goodbye (379 pixels).
//
//   orvio_shared_appimages <resources directory> <bundle directory>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/RawTable.h"
#include "design-system/tools/PatternPicture.h"
#include "design-system/tools/Pictures.h"
#include "shared/EnumsOptionsSets/JEXIconAsset.h"
#include "shared/EnumsOptionsSets/JEXImageAsset.h"

namespace {

using design::tools::Label;

ui::Color hex(unsigned rgb) {
    return ui::Color::rgb(((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

/// Names drawn as an icon-font glyph (the glyph's name in the comment).
struct Glyph {
    std::string_view name;
    char32_t codepoint;
    int side;
    bool black;
};
constexpr Glyph glyphs[] = {
    {"Account Circle Filled", 0xE853, 48, false},   // account_circle
    {"Account Circle", 0xE853, 48, false},          // account_circle
    {"Chromecast", 0xE307, 48, false},              // cast
    {"Chromecast Connected", 0xE308, 48, false},    // cast_connected
    {"Drawer", 0xE5D2, 48, false},                  // menu
    {"Info", 0xE88F, 48, false},                    // info_outline
    {"Play Filled", 0xE037, 48, true},              // play_arrow
    {"Plus", 0xE145, 48, false},                    // add
    {"Search", 0xE8B6, 48, false},                  // search
    {"Tick", 0xE5CA, 48, false},                    // check
    {"Chevron Up", 0xE5CE, 48, false},              // expand_less
    {"Chevron Down", 0xE5CF, 48, false},            // expand_more
    {"Share", 0xE80D, 48, false},                   // share
    {"Subtitles", 0xE996, 48, false},               // closed_caption_off
    {"Subtitles_Filled", 0xE01C, 48, false},        // closed_caption
    {"Filter", 0xE152, 48, false},                  // filter_list
    {"Filter_Applied", 0xEF4F, 48, false},          // filter_alt
    {"heart", 0xE87E, 48, false},                   // favorite_border
    {"heart_filled", 0xE87D, 48, false},            // favorite
    {"icon_play", 0xE037, 48, false},               // play_arrow
    {"icon_close", 0xE5CD, 48, false},              // close
    {"icon_list", 0xE896, 48, false},               // list
    {"icon_live", 0xE639, 48, false},               // live_tv
    {"player_pause", 0xE034, 48, false},            // pause
    {"player_play", 0xE037, 48, false},             // play_arrow
    {"Rating_Closed_Captions", 0xE01C, 32, false},  // closed_caption
};

/// Names drawn as letters: the classification badges, the audio-description mark and the word marks.
struct Lettered {
    std::string_view name;
    Label label;
};

Label badge(std::string text, ui::Color plate, ui::Color ink, double border = 0) {
    Label label;
    label.width = 48;
    label.height = 24;
    label.text = std::move(text);
    label.font = design::tools::boldFontFile();
    label.plate = plate;
    label.cornerRadius = 4;
    label.border = border;
    label.ink = ink;
    label.capHeight = 0.5;
    label.maxTextWidth = 0.84;
    return label;
}

Label shape(ui::Color colour) {
    Label label;
    label.width = 80;
    label.height = 76;
    label.font = design::tools::boldFontFile();
    label.plate = colour;
    label.cornerRadius = 34;
    return label;
}

/// The letters' colours follow the classification marks: white on green, blue, red and black, black on yellow.
const Lettered lettered[] = {
    {"classification_g", badge("G", hex(0x009944), ui::Color::white())},
    {"classification_pg", badge("PG", hex(0xFCCC00), ui::Color::black())},
    {"classification_m", badge("M", hex(0x009EE0), ui::Color::white())},
    {"classification_ma", badge("MA15+", hex(0xE2001A), ui::Color::white())},
    {"classification_ma15", badge("MA15+", hex(0xE2001A), ui::Color::white())},
    // A white border keeps the black badge apart from the dark screens.
    {"classification_r", badge("R18+", ui::Color::black(), ui::Color::white(), 2)},
    {"ADLogo", design::tools::stencil("AD", 48)},
    {"header_logo", design::tools::wordMark("orvio", 240, 80, ui::Color::white())},
    {"orvioLogo", design::tools::wordMark("orvio", 240, 80, ui::Color::white())},
    {"orvio_transparent", design::tools::wordMark("orvio", 450, 143, hex(0x2EBDBA))},
    {"brand-shape-yellow", shape(hex(0xF5B217))},
    {"brand-shape-blue", shape(hex(0x54CCE3))},
};

/// The drawing of `name`; absent for a name with no drawing of its own, or when it cannot be drawn.
std::optional<ui::Bitmap> drawAppImage(std::string_view name, bool& known) {
    known = true;
    for (const auto& glyph : glyphs) {
        if (glyph.name == name)
            return design::tools::drawGlyph(design::tools::iconFontFile(), glyph.codepoint, glyph.side,
                                            glyph.black ? ui::Color::black() : ui::Color::white());
    }
    for (const auto& entry : lettered) {
        if (entry.name == name) return design::tools::drawLabel(entry.label);
    }
    known = false;
    return std::nullopt;
}

/// Draws every name of `E` that has no artwork among the resources; false when one cannot be drawn or written.
template <class E>
bool drawMissingAppImages(const std::filesystem::path& artwork, const std::filesystem::path& images, double width,
                          double height) {
    for (const E value : core::allCases<E>()) {
        const std::string name(core::toRaw(value));
        if (std::filesystem::exists(artwork / (name + ".png"))) continue;
        const auto file = images / (name + ".png");
        bool known = false;
        const auto picture = drawAppImage(name, known);
        const bool ok =
            picture ? design::tools::writePng(file, *picture)
            : known ? false
                    : design::tools::writePatternPng(
                          file, name, {.width = width, .height = height, .ruleThickness = 2, .bottomRule = true});
        if (!ok) {
            std::fprintf(stderr, "could not draw the image %s (are the icon font and the bold face installed?)\n",
                         name.c_str());
            return false;
        }
    }
    return true;
}

using design::tools::Shape;

/// The end frame's backdrop: a dark teal disc with a lighter one inside.
std::vector<Shape> goodbyeBackdrop(double side) {
    const double inset = side * 0.07;
    return {
        {.kind = Shape::Kind::ellipse, .frame = {{0, 0}, {side, side}}, .colour = hex(0x0E4F4C)},
        {.kind = Shape::Kind::ellipse,
         .frame = {{inset, inset}, {side - 2 * inset, side - 2 * inset}},
         .colour = hex(0x13625E)},
    };
}

/// Frame `index` of `count` of the crocodile waving goodbye on a `side`-pixel square: its raised arm swings once
/// to and fro over the loop.
std::vector<Shape> goodbyeFrame(double side, int index, int count) {
    const double u = side / 379;  // the drawing is laid out on 379 pixels
    auto box = [u](double x, double y, double w, double h) { return ui::Rect{{x * u, y * u}, {w * u, h * u}}; };
    const ui::Color skin = hex(0x5BBF4A), light = hex(0x7ED36B), dark = hex(0x2F7A2A), ink = hex(0x1B1B1B);
    const double swing = 0.45 * std::sin(2 * std::numbers::pi * index / count);
    const ui::Point shoulder{282 * u, 262 * u};
    using K = Shape::Kind;
    return {
        // The arm behind the head, then the hand.
        {.kind = K::roundedRect,
         .frame = box(268, 146, 28, 126),
         .colour = skin,
         .cornerRadius = 14 * u,
         .angle = swing,
         .pivot = shoulder},
        {.kind = K::ellipse, .frame = box(258, 108, 48, 48), .colour = skin, .angle = swing, .pivot = shoulder},
        {.kind = K::ellipse, .frame = box(270, 98, 10, 22), .colour = skin, .angle = swing, .pivot = shoulder},
        // The head, its snout and the bumps of its eyes.
        {.kind = K::ellipse, .frame = box(58, 130, 250, 200), .colour = skin},
        {.kind = K::roundedRect, .frame = box(96, 226, 216, 92), .colour = light, .cornerRadius = 46 * u},
        {.kind = K::ellipse, .frame = box(98, 92, 86, 86), .colour = skin},
        {.kind = K::ellipse, .frame = box(190, 92, 86, 86), .colour = skin},
        {.kind = K::ellipse, .frame = box(112, 106, 58, 58), .colour = ui::Color::white()},
        {.kind = K::ellipse, .frame = box(204, 106, 58, 58), .colour = ui::Color::white()},
        {.kind = K::ellipse, .frame = box(134, 122, 24, 30), .colour = ink},
        {.kind = K::ellipse, .frame = box(226, 122, 24, 30), .colour = ink},
        // Nostrils, the smile and its teeth.
        {.kind = K::ellipse, .frame = box(150, 242, 16, 11), .colour = dark},
        {.kind = K::ellipse, .frame = box(250, 242, 16, 11), .colour = dark},
        {.kind = K::roundedRect, .frame = box(132, 284, 150, 10), .colour = dark, .cornerRadius = 5 * u},
        {.kind = K::roundedRect, .frame = box(156, 292, 14, 14), .colour = ui::Color::white(), .cornerRadius = 3 * u},
        {.kind = K::roundedRect, .frame = box(200, 292, 14, 14), .colour = ui::Color::white(), .cornerRadius = 3 * u},
        {.kind = K::roundedRect, .frame = box(244, 292, 14, 14), .colour = ui::Color::white(), .cornerRadius = 3 * u},
    };
}

/// The children's playlist cards' brand shapes: a plump five-pointed star in each brand colour and a ring, drawn
/// smooth at the largest size the cards show them (159 points, and more while a card is focused).
constexpr int kBrandShapeSide = 192;
struct BrandShape {
    const char* name;
    unsigned colour;
};
constexpr BrandShape brandStars[] = {
    {"AppleRed", 0xE62828}, {"JEXBlue", 0x0062BE},       {"OrangeOrange", 0xFF8000},
    {"SkyBlue", 0x54CCE3},  {"TreeFrogGreen", 0x48B855}, {"WattleYellow", 0xFDC605},
};

std::vector<Shape> brandShape(const BrandShape& shape) {
    // The star stands on its two lower lobes at the top of its square, as wide as the square: a regular star is
    // 0.951 as tall as it is wide.
    const double side = kBrandShapeSide;
    return {{.kind = Shape::Kind::star, .frame = {{0, 0}, {side, side * 0.951}}, .colour = hex(shape.colour)}};
}

std::vector<Shape> brandRing() {
    const double side = kBrandShapeSide;
    const double inset = side * 0.05;
    return {{.kind = Shape::Kind::ellipse,
             .frame = {{inset, inset}, {side - 2 * inset, side - 2 * inset}},
             .colour = ui::Color::white(),
             .lineWidth = side * 0.08}};
}

/// Draws the images asked for by name outside the catalogues; false when one cannot be drawn or written.
bool drawNamedImages(const std::filesystem::path& images) {
    for (const auto& star : brandStars) {
        const auto picture = design::tools::drawShapes(kBrandShapeSide, kBrandShapeSide, brandShape(star));
        if (!picture || !design::tools::writePng(images / (std::string(star.name) + ".png"), *picture)) return false;
    }
    const auto ring = design::tools::drawShapes(kBrandShapeSide, kBrandShapeSide, brandRing());
    if (!ring || !design::tools::writePng(images / "organic-shape-line.png", *ring)) return false;

    // The pencil is drawn dark: the button shows it tinted white, and in its own colours on its focused platter, a
    // light disc as wide as the button (66 points).
    const auto pencil = design::tools::drawGlyph(design::tools::iconFontFile(), 0xE3C9, 64, hex(0x202020));  // edit
    if (!pencil || !design::tools::writePng(images / "penciledit.png", *pencil)) return false;
    constexpr int platterSide = 66;
    const auto platter = design::tools::drawShapes(
        platterSide, platterSide,
        {{.kind = Shape::Kind::ellipse, .frame = {{0, 0}, {platterSide, platterSide}}, .colour = ui::Color::white()}});
    if (!platter || !design::tools::writePng(images / "penciledit-platter.png", *platter)) return false;
    constexpr int backdropSide = 410, frameSide = 379, frameCount = 51;
    const auto backdrop = design::tools::drawShapes(backdropSide, backdropSide, goodbyeBackdrop(backdropSide));
    if (!backdrop || !design::tools::writePng(images / "CrocBackground.png", *backdrop)) return false;
    for (int i = 0; i < frameCount; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "Wumbly App illustration_Goodbye_770x750_000%02d.png", i);
        const auto frame = design::tools::drawShapes(frameSide, frameSide, goodbyeFrame(frameSide, i, frameCount));
        if (!frame || !design::tools::writePng(images / name, *frame)) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <resources directory> <bundle directory>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path artwork = std::filesystem::path(argv[1]) / "images";
    const std::filesystem::path images = std::filesystem::path(argv[2]) / "images";
    const bool ok = drawMissingAppImages<orvio::JEXIconAsset>(artwork, images, 48, 48) &&
                    drawMissingAppImages<orvio::JEXImageAsset>(artwork, images, 96, 48);
    if (ok && !drawNamedImages(images)) {
        std::fprintf(stderr, "could not draw the named images (is the icon font installed?)\n");
        return 1;
    }
    return ok ? 0 : 1;
}
