/*
 * Looks up the asset name for the icon's kind in the design system's catalogue; each method tests
 * for play alone and treats anything else as series, so a further kind needs its own branch in all
 * three.
 */
#include "shared/Components/RichMediaOverlay/JEXRichMediaIcon.h"

#include "design-system/common/Assets/VELImageAsset.h"

namespace orvio {

std::optional<std::string> JEXRichMediaIcon::small() const {
    return kind_ == Kind::play ? design::VELImageAsset::Play::_16().name : design::VELImageAsset::Series::_16().name;
}

std::optional<std::string> JEXRichMediaIcon::large() const {
    return kind_ == Kind::play ? design::VELImageAsset::Play::_24().name : design::VELImageAsset::Series::_24().name;
}

std::string JEXRichMediaIcon::image() const {
    return kind_ == Kind::play ? design::VELImageAsset::Play::vector().name
                               : design::VELImageAsset::Series::vector().name;
}

}  // namespace orvio
