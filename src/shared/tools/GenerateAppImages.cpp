// Draws the app's own icons and images (every `JEXIconAsset` and `JEXImageAsset` name) that the resources do not
// carry as artwork into <bundle>/images/<name>.png, so every name the app asks for loads. Each picture is a frame
// with a 4 × 4 pattern of cells in a colour, both taken from a hash of the name: distinct, and the same bytes on
// every run. Icons are 48 pixels square (the tab bar's icon width); images are badges of 96 by 48 pixels.
//
//   orvio_shared_appimages <resources directory> <bundle directory>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "core/RawTable.h"
#include "shared/EnumsOptionsSets/JEXIconAsset.h"
#include "shared/EnumsOptionsSets/JEXImageAsset.h"
#include "ui/ImageRenderer.h"

namespace {

std::uint64_t appImageHash(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

bool drawAppImage(const std::filesystem::path& file, std::string_view name, double width, double height) {
    const std::uint64_t hash = appImageHash(name);
    auto renderer = ui::ImageRenderer::make({width, height});
    if (!renderer) return false;
    const ui::Color colour = ui::Color::rgb(static_cast<double>((hash >> 40) & 0xFF) / 255.0,
                                            static_cast<double>((hash >> 48) & 0xFF) / 255.0,
                                            static_cast<double>((hash >> 56) & 0xFF) / 255.0, 1.0);
    renderer->fill({{0, 0}, {width, 2}}, colour);
    renderer->fill({{0, height - 2}, {width, 2}}, colour);
    const double cellWidth = width / 4.0;
    const double cellHeight = height / 4.0;
    for (int i = 0; i < 16; ++i) {
        if (((hash >> i) & 1u) == 0) continue;
        renderer->fill({{(i % 4) * cellWidth, (i / 4) * cellHeight}, {cellWidth, cellHeight}}, colour);
    }
    const auto png = renderer->pngData();
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(out);
}

/// Draws every name of `E` that has no artwork among the resources; false when one cannot be written.
template <class E>
bool drawMissingAppImages(const std::filesystem::path& artwork, const std::filesystem::path& images, double width,
                          double height) {
    for (const E value : core::allCases<E>()) {
        const std::string name(core::toRaw(value));
        if (std::filesystem::exists(artwork / (name + ".png"))) continue;
        if (!drawAppImage(images / (name + ".png"), name, width, height)) {
            std::fprintf(stderr, "could not write the image %s\n", name.c_str());
            return false;
        }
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
    return ok ? 0 : 1;
}
