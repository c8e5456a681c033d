#pragma once
// How the icon catalogue's images render: every pictogram is a template (drawn in its image view's tint), the logos
// are drawn in their own colours. `VELImageAssetType::imageOrNil` and `image`, `imageFromAsset` and `JEXIconImage`
// give the image in the mode declared here.
//
//   VELImageAsset::declaredRenderingMode("radio/vector")   // alwaysTemplate: the live tag tints it black
#include <string_view>

#include "ui/graphics/Image.h"

namespace design::VELImageAsset {

/// Whether the icon of this base is a logo (the maker's or a brand's), drawn in its own colours.
bool isLogo(std::string_view baseName);
/// The rendering mode the catalogue declares for an asset name ("play/24"): `alwaysTemplate` for pictograms,
/// `automatic` for logos and for names that are not the catalogue's.
ui::ImageRenderingMode declaredRenderingMode(std::string_view assetName);

}  // namespace design::VELImageAsset
