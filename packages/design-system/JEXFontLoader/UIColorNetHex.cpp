/*
 * Builds opaque colours from integers: the packed form splits its number into bytes, and the
 * component form checks the range and scales 0-255 to 0-1.
 */
#include "design-system/JEXFontLoader/UIColorNetHex.h"

#include "core/Misuse.h"

namespace design {

ui::Color colorWithNetHex(std::uint32_t netHex) {
    // 0xFF8000 gives 255, 128 and 0.
    return colorWithRGB((netHex >> 16) & 0xFF, (netHex >> 8) & 0xFF, netHex & 0xFF);
}

ui::Color colorWithRGB(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    if (red > 255) core::misuse("Invalid red component");
    if (green > 255) core::misuse("Invalid green component");
    if (blue > 255) core::misuse("Invalid blue component");
    return ui::Color::rgb(red / 255.0, green / 255.0, blue / 255.0, 1.0);
}

}  // namespace design
