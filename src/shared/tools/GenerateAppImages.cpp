// Draws the app's own icons and images (every `JEXIconAsset` and `JEXImageAsset` name) that the resources do not
// carry as artwork into <bundle>/images/<name>.png, so every name the app asks for loads. Each picture is a frame
// with a 4 × 4 pattern of cells in a colour, both taken from a hash of the name: distinct, and the same bytes on
// every run. Icons are 48 pixels square (the tab bar's icon width); images are badges of 96 by 48 pixels.
//
//   orvio_shared_appimages <resources directory> <bundle directory>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/RawTable.h"
#include "design-system/tools/PatternPicture.h"
#include "shared/EnumsOptionsSets/JEXIconAsset.h"
#include "shared/EnumsOptionsSets/JEXImageAsset.h"

namespace {

/// Draws every name of `E` that has no artwork among the resources; false when one cannot be written.
template <class E>
bool drawMissingAppImages(const std::filesystem::path& artwork, const std::filesystem::path& images, double width,
                          double height) {
    for (const E value : core::allCases<E>()) {
        const std::string name(core::toRaw(value));
        if (std::filesystem::exists(artwork / (name + ".png"))) continue;
        if (!design::tools::writePatternPng(
                images / (name + ".png"), name,
                {.width = width, .height = height, .ruleThickness = 2, .bottomRule = true})) {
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
