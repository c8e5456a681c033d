// Draws one image per asset name of the icon catalogue into <bundle>/images/<base>/<rendition>.png: a square of
// 16, 24, 32 or 48 (vector) pixels with a 4 × 4 pattern of cells in a colour, both taken from a hash of the asset
// name, so every image is distinct and every run writes the same bytes.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "design-system/common/Assets/VELImageAsset.h"
#include "design-system/tools/PatternPicture.h"

namespace {

bool draw(const std::filesystem::path& images, std::string_view base, std::string_view rendition, int pixels) {
    const std::string name = std::string(base) + "/" + std::string(rendition);
    const double side = pixels;
    return design::tools::writePatternPng(images / std::string(base) / (std::string(rendition) + ".png"), name,
                                          {.width = side, .height = side, .ruleThickness = 1, .bottomRule = false});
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
