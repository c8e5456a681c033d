/*
 * Ties each icon case to the name of its image through a constant table, which the shared `core`
 * lookup reads in both directions. The table is a specialization of a `core` template, so it sits
 * outside `orvio` and before the inline functions that use it.
 */
#pragma once
// Names of the icons the app carries in its own resources. The raw value is the image's name, matched exactly
// (case-sensitive). Design-system icons are a different set (design::VELImageAsset).
#include <optional>
#include <string_view>

#include "core/RawTable.h"

namespace orvio {

// A new case also needs a row in the table below and a larger row count there.
enum class JEXIconAsset {
    accountCircleFilled,
    accountCircle,
    chromecast,
    chromecastConnected,
    drawer,
    info,
    playFilled,
    plus,
    search,
    tick,
    chevronUp,
    chevronDown,
    share,
    subtitles,
    subtitlesFilled,
    adLogo,
    filter,
    filterApplied,
    heart,
    heartFilled,
};

}  // namespace orvio

// A specialization has to be declared in a namespace enclosing the template's own, hence the
// closing and reopening of `orvio` around it.
template <>
struct core::RawValues<orvio::JEXIconAsset> {
    using T = orvio::JEXIconAsset;
    // Rows hold the case, the image's name and the case's own spelling. The image names follow no
    // single pattern ("Play Filled", "Filter_Applied", "heart_filled"), so they cannot be derived
    // from the case and must be copied exactly.
    static constexpr RawTable<T, 20> table{{
        {T::accountCircleFilled, "Account Circle Filled", "accountCircleFilled"},
        {T::accountCircle, "Account Circle", "accountCircle"},
        {T::chromecast, "Chromecast", "chromecast"},
        {T::chromecastConnected, "Chromecast Connected", "chromecastConnected"},
        {T::drawer, "Drawer", "drawer"},
        {T::info, "Info", "info"},
        {T::playFilled, "Play Filled", "playFilled"},
        {T::plus, "Plus", "plus"},
        {T::search, "Search", "search"},
        {T::tick, "Tick", "tick"},
        {T::chevronUp, "Chevron Up", "chevronUp"},
        {T::chevronDown, "Chevron Down", "chevronDown"},
        {T::share, "Share", "share"},
        {T::subtitles, "Subtitles", "subtitles"},
        {T::subtitlesFilled, "Subtitles_Filled", "subtitlesFilled"},
        {T::adLogo, "ADLogo", "adLogo"},
        {T::filter, "Filter", "filter"},
        {T::filterApplied, "Filter_Applied", "filterApplied"},
        {T::heart, "heart", "heart"},
        {T::heartFilled, "heart_filled", "heartFilled"},
    }};
};

namespace orvio {
inline std::string_view toRaw(JEXIconAsset icon) {
    return core::toRaw(icon);
}
inline std::optional<JEXIconAsset> iconAssetFromRaw(std::string_view raw) {
    return core::fromRaw<JEXIconAsset>(raw);
}
}  // namespace orvio
