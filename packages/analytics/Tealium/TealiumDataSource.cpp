/*
 * Derives the properties of a data source from its position in the enum. Production rows must
 * therefore stay at even positions, each directly followed by its sandbox row.
 */
#include "analytics/Tealium/TealiumDataSource.h"

#include <array>
#include <cstddef>

namespace analytics {

namespace {

std::size_t row(TealiumDataSource source) {
    return static_cast<std::size_t>(source);
}

// Indexed by enum position, so entries must follow the declaration order.
constexpr std::array<std::string_view, 20> keys{
    "n4ws01", "n4ws02", "sp0r01", "sp0r02", "wx7h01", "wx7h02", "lr4d01", "lr4d02", "lp0d01", "lp0d02",
    "lm5c01", "lm5c02", "kd5x01", "kd5x02", "sh0p01", "sh0p02", "otv7k1", "otv7k2", "omb9q1", "omb9q2",
};

}  // namespace

std::string_view profile(TealiumDataSource source) {
    return row(source) % 2 == 0 ? "main" : "sandbox";
}

std::string_view platform(TealiumDataSource source) {
    return source == TealiumDataSource::OrvioTv || source == TealiumDataSource::OrvioTvSandbox ? "tvOS" : "iOS";
}

std::string productName(TealiumDataSource source) {
    return std::string(toRaw(source)) + " " + std::string(platform(source));
}

std::string_view key(TealiumDataSource source) {
    return keys.at(row(source));
}

// Positions 6 to 11 run from LumenoRadio to LumenoMusicSandbox.
bool isLumenoDataSource(TealiumDataSource source) {
    return row(source) >= 6 && row(source) <= 11;
}

}  // namespace analytics
