#include "shared/Components/RichMediaOverlay/JEXRichMediaIcon.h"

#include "shared/DesignSystem/VELImageAsset.h"

namespace orvio {

std::optional<std::string> JEXRichMediaIcon::small() const {
    return kind_ == Kind::play ? VELImageAsset::Play::_16().name : VELImageAsset::Series::_16().name;
}

std::optional<std::string> JEXRichMediaIcon::large() const {
    return kind_ == Kind::play ? VELImageAsset::Play::_24().name : VELImageAsset::Series::_24().name;
}

std::string JEXRichMediaIcon::image() const {
    return kind_ == Kind::play ? VELImageAsset::Play::vector().name : VELImageAsset::Series::vector().name;
}

}  // namespace orvio
