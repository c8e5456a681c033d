#pragma once
// Audience codes of the segment service; decoded only from a string equal to a raw value.
#include "json/Decoder.h"
#include "rest-kit/orvio/Support/RawTable.h"

namespace restkit {

enum class MIRELActiveAudiences {
    OrvioGenreFavourite180DJEXWumbly,
    TrendingPobbin,
    TrendingPreSchool,
    TrendingLowerPrimary,
    TrendingUpperPrimary,
};

}  // namespace restkit

template <>
struct core::RawValues<restkit::MIRELActiveAudiences> {
    using T = restkit::MIRELActiveAudiences;
    static constexpr RawTable<T, 5> table{{
        {T::OrvioGenreFavourite180DJEXWumbly, "jex_main_127"},
        {T::TrendingPobbin, "jex_main_264"},
        {T::TrendingPreSchool, "jex_main_265"},
        {T::TrendingLowerPrimary, "jex_main_266"},
        {T::TrendingUpperPrimary, "jex_main_267"},
    }};
};
