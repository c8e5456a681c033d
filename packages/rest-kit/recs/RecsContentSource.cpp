/*
 * Matches the two source names by exact comparison; other text gives nullopt.
 */
#include "rest-kit/recs/RecsContentSource.h"

namespace restkit {

std::optional<RecsContentSource> recsContentSourceFromRaw(std::string_view raw) {
    if (raw == "orvio") return RecsContentSource::Orvio;
    if (raw == "corvana") return RecsContentSource::Corvana;
    return std::nullopt;
}

// Any value other than Orvio is written as "corvana".
std::string_view toRaw(RecsContentSource source) {
    return source == RecsContentSource::Orvio ? "orvio" : "corvana";
}

}  // namespace restkit
