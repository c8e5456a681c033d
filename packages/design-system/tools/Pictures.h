#pragma once
// The pictures the build tools draw for the bundles: icon-font glyphs, lettered badges and word marks, drawn with
// Cairo over FreeType at fixed settings (grey antialiasing, no hinting), so every run writes the same bytes.
//
//   auto play = drawGlyph(iconFontFile(), 0xE037, 48, ui::Color::white());     // "play_arrow", alpha only
//   auto badge = drawLabel({.width = 48, .height = 24, .text = "PG", .font = boldFontFile(), ...});
//   writePng("images/play/vector.png", *play);
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ui/graphics/Color.h"
#include "ui/graphics/Geometry.h"
#include "ui/graphics/Image.h"

namespace design::tools {

/// The Material Icons font (Debian's fonts-material-design-icons-iconfont).
std::filesystem::path iconFontFile();
/// The bold face of badges and word marks: Inter Bold, or DejaVu Sans Bold where Inter is not installed.
std::filesystem::path boldFontFile();

/// A glyph of `font` in `colour` on a transparent square of `side` pixels, the font's em box filling the square
/// (icon fonts draw their icons on that box, with its margins). Every pixel has the colour; only alpha varies, so a
/// tint can colour the picture. Absent when the font does not open or has no glyph for `codepoint`.
std::optional<ui::Bitmap> drawGlyph(const std::filesystem::path& font, char32_t codepoint, int side,
                                    const ui::Color& colour);

/// A text on a rounded plate, both optional: a badge (letters on a colour), a word mark (letters on nothing) or a
/// stencil (letters cut out of a plate).
struct Label {
    int width = 0;
    int height = 0;
    std::string text;
    std::filesystem::path font;
    /// The plate; none leaves the background transparent.
    std::optional<ui::Color> plate;
    double cornerRadius = 0;
    /// A border drawn inside the plate's edge (0: none), in `ink`.
    double border = 0;
    /// The letters; transparent letters are cut out of the plate.
    ui::Color ink = ui::Color::white();
    /// The share of the picture's height the capitals fill, and of its width the text may take at most.
    double capHeight = 0.55;
    double maxTextWidth = 0.84;
};

/// Letters cut out of a white rounded square of `side` pixels in the bold face: a lettered mark (a rating, "AD")
/// that a template tint can colour.
Label stencil(std::string text, int side);

/// A word mark: `text` in the bold face in `ink` on a transparent picture, as large as the picture allows.
Label wordMark(std::string text, int width, int height, const ui::Color& ink);

/// Draws `label` with its text centred and as large as `capHeight` and `maxTextWidth` allow. Absent when the
/// size is not positive or the font does not open.
std::optional<ui::Bitmap> drawLabel(const Label& label);

/// A shape of an illustration: an ellipse, a rectangle with rounded corners, or a plump star (`points` rounded
/// lobes, the first pointing up, its outline swinging smoothly from each lobe's tip to `depth` of the tip's distance
/// in from it between lobes, stretched to fill the box), in the box `frame`, turned by `angle` radians (clockwise)
/// about `pivot`, in one colour: filled, or with `lineWidth` its outline alone, drawn inside the box.
struct Shape {
    enum class Kind { ellipse, roundedRect, star };
    Kind kind = Kind::ellipse;
    // Braced, as every member here: GCC warns of a member a designated initializer leaves out when it has none.
    ui::Rect frame{};
    ui::Color colour = ui::Color::white();
    double cornerRadius = 0;
    double angle = 0;
    ui::Point pivot{};
    int points = 5;
    double depth = 0.25;
    double lineWidth = 0;
};

/// The shapes on a transparent picture of `width`×`height` pixels, each drawn over the ones before it. Absent when
/// the size is not positive.
std::optional<ui::Bitmap> drawShapes(int width, int height, const std::vector<Shape>& shapes);

/// Writes the pixels as PNG at the platform's fixed encoder settings to `file`, creating its folder.
bool writePng(const std::filesystem::path& file, const ui::Bitmap& bitmap);

}  // namespace design::tools
