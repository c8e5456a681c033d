#pragma once
// Colours from 24-bit RGB numbers and 8-bit components: what every palette and brand colour is built through.
#include <cstdint>

#include "ui/graphics/Color.h"

namespace design {

/// The opaque RGB colour of bits 16-23 (red), 8-15 (green) and 0-7 (blue); bits 24-31 are ignored.
ui::Color colorWithNetHex(std::uint32_t netHex);
/// The opaque RGB colour of three 8-bit components; a component above 255 is a programming error.
ui::Color colorWithRGB(std::uint32_t red, std::uint32_t green, std::uint32_t blue);

}  // namespace design
