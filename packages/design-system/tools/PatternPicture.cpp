/*
 * Hashes a name, paints a picture from that hash and writes it as PNG. The rules are filled first,
 * then the chosen cells in the same colour, and the encoded bytes replace what the file held
 * before.
 */
#include "design-system/tools/PatternPicture.h"

#include <cstdint>
#include <fstream>

#include "ui/render/ImageRenderer.h"

namespace design::tools {
namespace {

std::uint64_t patternPictureHash(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    // Unsigned, because a signed char above 127 would be sign-extended and change the upper bits
    // of the hash.
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

}  // namespace

bool writePatternPng(const std::filesystem::path& file, std::string_view name, const PatternPicture& picture) {
    const std::uint64_t hash = patternPictureHash(name);
    const double width = picture.width;
    const double height = picture.height;
    auto renderer = ui::ImageRenderer::make({width, height});
    if (!renderer) return false;
    // Bits 40 to 63 give the colour and bits 0 to 15 the cells, so the two share no bit.
    const ui::Color colour = ui::Color::rgb(static_cast<double>((hash >> 40) & 0xFF) / 255.0,
                                            static_cast<double>((hash >> 48) & 0xFF) / 255.0,
                                            static_cast<double>((hash >> 56) & 0xFF) / 255.0, 1.0);
    // The rules, so that every picture has visible pixels, and 16 cells from the low bits of the hash.
    renderer->fill({{0, 0}, {width, picture.ruleThickness}}, colour);
    if (picture.bottomRule)
        renderer->fill({{0, height - picture.ruleThickness}, {width, picture.ruleThickness}}, colour);
    const double cellWidth = width / 4.0;
    const double cellHeight = height / 4.0;
    for (int i = 0; i < 16; ++i) {
        // Bit 6, for example, is column 2 of row 1, counted from 0.
        if (((hash >> i) & 1u) == 0) continue;
        renderer->fill({{(i % 4) * cellWidth, (i / 4) * cellHeight}, {cellWidth, cellHeight}}, colour);
    }
    const auto png = renderer->pngData();
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // A stream that failed to open stays failed through the write, so opening needs no check of
    // its own.
    return static_cast<bool>(out);
}

}  // namespace design::tools
