#pragma once
// Badge codes of the segment service; the raw value is a string of digits, never a number.
#include <optional>
#include <string_view>

#include "json/Decoder.h"

namespace restkit {

enum class MIRELActiveBadges {
    IOSUser,  // "7832"
};

inline std::optional<MIRELActiveBadges> mirelActiveBadgesFromRaw(std::string_view raw) {
    if (raw == "7832") return MIRELActiveBadges::IOSUser;
    return std::nullopt;
}
inline std::string_view toRaw(MIRELActiveBadges) {
    return "7832";
}

}  // namespace restkit

template <>
struct json::RawValue<restkit::MIRELActiveBadges> {
    static std::optional<restkit::MIRELActiveBadges> fromRaw(std::string_view raw) {
        return restkit::mirelActiveBadgesFromRaw(raw);
    }
};
