/*
 * Loads bundled images by the raw names of their assets.
 */
#include "shared/EnumsOptionsSets/AssetImages.h"

#include <string>

namespace orvio {

ui::Image icon(JEXIconAsset name) {
    return ui::Image::named(std::string(toRaw(name))).value_or(ui::Image::empty());
}

std::optional<ui::Image> imageFromAsset(JEXImageAsset asset, ui::ImageRenderingMode mode) {
    const auto image = ui::Image::named(std::string(toRaw(asset)));
    if (!image || !image->bitmap()) return std::nullopt;
    // Wrapping the bitmap at scale 1.0 makes the image's size in points equal its size in pixels.
    return ui::Image::fromBitmap(*image->bitmap(), 1.0).withRenderingMode(mode);
}

}  // namespace orvio
