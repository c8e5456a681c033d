#pragma once
// The design system's colour table: each case's raw value is its 24-bit RGB (0xRRGGBB), made into an opaque
// colour on every read. Also the colour-from-number constructors every palette colour goes through.
#include <cstdint>
#include <optional>

#include "ui/Color.h"

namespace orvio {

enum class VELPalette : std::uint32_t {
    master = 0xFDC605,
    masterLink = 0x0F74B3,
    black = 0x000000,
    white = 0xFFFFFF,
    aaGray = 0x646464,
    darkCharcoal = 0x1E2124,
    charcoal = 0x2B3237,
    lightCharcoal = 0x40464B,
    mediumGray = 0x979797,
    hairline = 0xCBCBCB,
    dividers1Pt = 0xEEEEEE,
    gray = 0xE6E6E6,
    lightGray = 0xF5F5F5,
};

inline std::uint32_t rawValue(VELPalette colour) {
    return static_cast<std::uint32_t>(colour);
}
/// The case carrying exactly this number; none for any other.
std::optional<VELPalette> velPaletteFromRaw(std::uint32_t raw);
/// `colorWithNetHex` of the raw value, built anew on each call.
ui::Color color(VELPalette colour);

/// The opaque RGB colour of bits 16-23 (red), 8-15 (green) and 0-7 (blue); bits 24-31 are ignored.
ui::Color colorWithNetHex(std::uint32_t netHex);
/// The opaque RGB colour of three 8-bit components; a component above 255 is a programming error.
ui::Color colorWithRGB(std::uint32_t red, std::uint32_t green, std::uint32_t blue);

}  // namespace orvio
