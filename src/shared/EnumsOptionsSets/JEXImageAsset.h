#pragma once
// Names of the images the app carries in its own resources (logos, classification badges, the closed-captions
// badge, player images, brand shapes). The raw value is the image's name and is matched exactly. Design-system
// icons are a different set (design::VELImageAsset).
#include <optional>
#include <string_view>

#include "core/RawTable.h"

namespace orvio {

enum class JEXImageAsset {
    LogoHeader,
    IconPlay,
    IconClose,
    iconList,
    iconLive,
    classificationG,
    classificationPG,
    classificationM,
    classificationMA,
    classificationMA15,
    classificationR,
    playerPause,
    playerPlay,
    closedCaptions,
    orvioLogo,
    orvioLogoColor,
    branShapeYellow,
    brandShapeBlue,
};

std::string_view toRaw(JEXImageAsset asset);
std::optional<JEXImageAsset> imageAssetFromRaw(std::string_view raw);

}  // namespace orvio

template <>
struct core::RawValues<orvio::JEXImageAsset> {
    using T = orvio::JEXImageAsset;
    static constexpr RawTable<T, 18> table{{
        {T::LogoHeader, "header_logo", "LogoHeader"},
        {T::IconPlay, "icon_play", "IconPlay"},
        {T::IconClose, "icon_close", "IconClose"},
        {T::iconList, "icon_list", "iconList"},
        {T::iconLive, "icon_live", "iconLive"},
        {T::classificationG, "classification_g", "classificationG"},
        {T::classificationPG, "classification_pg", "classificationPG"},
        {T::classificationM, "classification_m", "classificationM"},
        {T::classificationMA, "classification_ma", "classificationMA"},
        {T::classificationMA15, "classification_ma15", "classificationMA15"},
        {T::classificationR, "classification_r", "classificationR"},
        {T::playerPause, "player_pause", "playerPause"},
        {T::playerPlay, "player_play", "playerPlay"},
        {T::closedCaptions, "Rating_Closed_Captions", "closedCaptions"},
        {T::orvioLogo, "orvioLogo", "orvioLogo"},
        {T::orvioLogoColor, "orvio_transparent", "orvioLogoColor"},
        {T::branShapeYellow, "brand-shape-yellow", "branShapeYellow"},
        {T::brandShapeBlue, "brand-shape-blue", "brandShapeBlue"},
    }};
};

namespace orvio {
inline std::string_view toRaw(JEXImageAsset asset) {
    return core::toRaw(asset);
}
inline std::optional<JEXImageAsset> imageAssetFromRaw(std::string_view raw) {
    return core::fromRaw<JEXImageAsset>(raw);
}
}  // namespace orvio
