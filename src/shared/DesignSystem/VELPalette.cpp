/*
 * Turns palette cases and plain numbers into opaque colours, and numbers back into cases. A case
 * passes its raw value to `colorWithNetHex`, which splits it into bytes for `colorWithRGB` to
 * check and scale to 0-1.
 */
#include "shared/DesignSystem/VELPalette.h"

#include <array>

#include "core/Misuse.h"

namespace orvio {

namespace {

// The reverse lookup knows just the cases listed here, so a new palette case must be added by
// hand.
constexpr std::array cases{
    VELPalette::master,     VELPalette::masterLink,   VELPalette::black,       VELPalette::white,
    VELPalette::aaGray,     VELPalette::darkCharcoal, VELPalette::charcoal,    VELPalette::lightCharcoal,
    VELPalette::mediumGray, VELPalette::hairline,     VELPalette::dividers1Pt, VELPalette::gray,
    VELPalette::lightGray,
};

}  // namespace

std::optional<VELPalette> velPaletteFromRaw(std::uint32_t raw) {
    for (VELPalette c : cases) {
        if (rawValue(c) == raw) return c;
    }
    return std::nullopt;
}

ui::Color color(VELPalette colour) {
    return colorWithNetHex(rawValue(colour));
}

// For `master`, 0xFDC605 gives red 253, green 198 and blue 5.
ui::Color colorWithNetHex(std::uint32_t netHex) {
    return colorWithRGB((netHex >> 16) & 0xFF, (netHex >> 8) & 0xFF, netHex & 0xFF);
}

ui::Color colorWithRGB(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    if (red > 255) core::misuse("Invalid red component");
    if (green > 255) core::misuse("Invalid green component");
    if (blue > 255) core::misuse("Invalid blue component");
    return ui::Color::rgb(red / 255.0, green / 255.0, blue / 255.0, 1.0);
}

}  // namespace orvio
