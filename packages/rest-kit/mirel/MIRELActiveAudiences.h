#pragma once
// Audience codes of the segment service; decoded only from a string equal to a raw value.
#include <optional>
#include <string_view>

#include "json/Decoder.h"

namespace restkit {

enum class MIRELActiveAudiences {
    OrvioGenreFavourite180DJEXWumbly,  // "jex_main_127"
    TrendingPobbin,                    // "jex_main_264"
    TrendingPreSchool,                 // "jex_main_265"
    TrendingLowerPrimary,              // "jex_main_266"
    TrendingUpperPrimary,              // "jex_main_267"
};

std::optional<MIRELActiveAudiences> mirelActiveAudiencesFromRaw(std::string_view raw);
std::string_view toRaw(MIRELActiveAudiences audience);

}  // namespace restkit

template <>
struct json::RawValue<restkit::MIRELActiveAudiences> {
    static std::optional<restkit::MIRELActiveAudiences> fromRaw(std::string_view raw) {
        return restkit::mirelActiveAudiencesFromRaw(raw);
    }
};
