/*
 * Maps audience codes to their raw texts and back through one table, so both directions agree.
 */
#include "rest-kit/mirel/MIRELActiveAudiences.h"

#include <array>
#include <utility>

namespace restkit {

namespace {
constexpr std::array<std::pair<MIRELActiveAudiences, std::string_view>, 5> kAudiences{{
    {MIRELActiveAudiences::OrvioGenreFavourite180DJEXWumbly, "jex_main_127"},
    {MIRELActiveAudiences::TrendingPobbin, "jex_main_264"},
    {MIRELActiveAudiences::TrendingPreSchool, "jex_main_265"},
    {MIRELActiveAudiences::TrendingLowerPrimary, "jex_main_266"},
    {MIRELActiveAudiences::TrendingUpperPrimary, "jex_main_267"},
}};
}  // namespace

// Matches the whole text exactly, including case: "jex_main_264" gives TrendingPobbin, while "264"
// gives no value.
std::optional<MIRELActiveAudiences> mirelActiveAudiencesFromRaw(std::string_view raw) {
    for (const auto& [value, text] : kAudiences) {
        if (text == raw) return value;
    }
    return std::nullopt;
}

// The view points at a string literal, so it stays valid for the whole program; a value outside
// the table gives an empty view.
std::string_view toRaw(MIRELActiveAudiences audience) {
    for (const auto& [value, text] : kAudiences) {
        if (value == audience) return text;
    }
    return {};
}

}  // namespace restkit
