// Draws one image per asset name of the icon catalogue into <bundle>/images/<base>/<rendition>.png: a square of
// 16, 24, 32 or 48 (vector) pixels with a 4 × 4 pattern of cells in a colour, both taken from a hash of the asset
// name, so every image is distinct and every run writes the same bytes.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "design-system/common/Assets/VELImageAsset.h"
#include "ui/ImageRenderer.h"

namespace {

std::uint64_t fnv1a(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

bool draw(const std::filesystem::path& images, std::string_view base, std::string_view rendition, int pixels) {
    const std::string name = std::string(base) + "/" + std::string(rendition);
    const std::uint64_t hash = fnv1a(name);
    auto renderer = ui::ImageRenderer::make({static_cast<double>(pixels), static_cast<double>(pixels)});
    if (!renderer) return false;
    const ui::Color colour = ui::Color::rgb(static_cast<double>((hash >> 40) & 0xFF) / 255.0,
                                            static_cast<double>((hash >> 48) & 0xFF) / 255.0,
                                            static_cast<double>((hash >> 56) & 0xFF) / 255.0, 1.0);
    // A frame, so that every icon has visible pixels, and 16 cells from the low bits of the hash.
    const double cell = pixels / 4.0;
    renderer->fill({{0, 0}, {static_cast<double>(pixels), 1}}, colour);
    for (int i = 0; i < 16; ++i) {
        if (((hash >> i) & 1u) == 0) continue;
        renderer->fill({{(i % 4) * cell, (i / 4) * cell}, {cell, cell}}, colour);
    }
    const auto png = renderer->pngData();
    const std::filesystem::path file = images / std::string(base) / (std::string(rendition) + ".png");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <bundle directory>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path images = std::filesystem::path(argv[1]) / "images";
    for (const auto& icon : design::VELImageAsset::allIcons()) {
        const bool ok = draw(images, icon.baseName, "16", 16) && draw(images, icon.baseName, "24", 24) &&
                        draw(images, icon.baseName, "32", 32) && draw(images, icon.baseName, "vector", 48);
        if (!ok) {
            std::fprintf(stderr, "could not write the images of %s\n", std::string(icon.baseName).c_str());
            return 1;
        }
    }
    return 0;
}
