#pragma once
// The Tealium account slots a data layer can be stamped with: ten products, each a production row followed by a
// sandbox row. The TV app uses `OrvioTvSandbox` in every environment.
//
//   analytics::TealiumDataSource source = analytics::TealiumDataSource::OrvioTvSandbox;
//   analytics::profile(source);   // "sandbox"
#include <string>
#include <string_view>

#include "analytics/Core/RawTable.h"

namespace analytics {

enum class TealiumDataSource {
    JexNews,
    JexNewsSandbox,
    JexSport,
    JexSportSandbox,
    JexWeather,
    JexWeatherSandbox,
    LumenoRadio,
    LumenoRadioSandbox,
    LumenoPodcasts,
    LumenoPodcastsSandbox,
    LumenoMusic,
    LumenoMusicSandbox,
    JexKids,
    JexKidsSandbox,
    JexShop,
    JexShopSandbox,
    OrvioTv,
    OrvioTvSandbox,
    OrvioMobile,
    OrvioMobileSandbox,
};

}  // namespace analytics

template <>
struct core::RawValues<analytics::TealiumDataSource> {
    using S = analytics::TealiumDataSource;
    static constexpr RawTable<S, 20> table{{
        {S::JexNews, "JEX News", "jexNews"},
        {S::JexNewsSandbox, "JEX News (Sandbox Environment)", "jexNewsSandbox"},
        {S::JexSport, "JEX Sport", "jexSport"},
        {S::JexSportSandbox, "JEX Sport (Sandbox Environment)", "jexSportSandbox"},
        {S::JexWeather, "JEX Weather", "jexWeather"},
        {S::JexWeatherSandbox, "JEX Weather (Sandbox Environment)", "jexWeatherSandbox"},
        {S::LumenoRadio, "Lumeno Radio", "lumenoRadio"},
        {S::LumenoRadioSandbox, "Lumeno Radio (Sandbox Environment)", "lumenoRadioSandbox"},
        {S::LumenoPodcasts, "Lumeno Podcasts", "lumenoPodcasts"},
        {S::LumenoPodcastsSandbox, "Lumeno Podcasts (Sandbox Environment)", "lumenoPodcastsSandbox"},
        {S::LumenoMusic, "Lumeno Music", "lumenoMusic"},
        {S::LumenoMusicSandbox, "Lumeno Music (Sandbox Environment)", "lumenoMusicSandbox"},
        {S::JexKids, "JEX Kids", "jexKids"},
        {S::JexKidsSandbox, "JEX Kids (Sandbox Environment)", "jexKidsSandbox"},
        {S::JexShop, "JEX Shop", "jexShop"},
        {S::JexShopSandbox, "JEX Shop (Sandbox Environment)", "jexShopSandbox"},
        {S::OrvioTv, "Orvio TV", "orvioTv"},
        {S::OrvioTvSandbox, "Orvio TV (Sandbox Environment)", "orvioTvSandbox"},
        {S::OrvioMobile, "Orvio Mobile", "orvioMobile"},
        {S::OrvioMobileSandbox, "Orvio Mobile (Sandbox Environment)", "orvioMobileSandbox"},
    }};
};

namespace analytics {

/// "main" for production rows, "sandbox" for sandbox rows.
std::string_view profile(TealiumDataSource source);
/// "tvOS" for the TV rows, "iOS" for all others.
std::string_view platform(TealiumDataSource source);
/// The raw name, a space and the platform.
std::string productName(TealiumDataSource source);
/// The data-source key issued by Tealium (6 lower-case letters or digits, one per row).
std::string_view key(TealiumDataSource source);
/// True for the rows of the three audio products.
bool isLumenoDataSource(TealiumDataSource source);

}  // namespace analytics
