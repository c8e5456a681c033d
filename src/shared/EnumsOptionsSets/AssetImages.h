#pragma once
// The images of the app's own assets, by their asset names.
#include <optional>

#include "shared/EnumsOptionsSets/JEXIconAsset.h"
#include "shared/EnumsOptionsSets/JEXImageAsset.h"
#include "ui/graphics/Image.h"

namespace orvio {

/// The app bundle's image of the icon; the empty image when the bundle has none.
ui::Image icon(JEXIconAsset name);
/// The app bundle's image of the asset rebuilt at scale 1 in `mode`; none without such an image or its pixels.
std::optional<ui::Image> imageFromAsset(JEXImageAsset asset,
                                        ui::ImageRenderingMode mode = ui::ImageRenderingMode::alwaysOriginal);

}  // namespace orvio
