#pragma once
// Small hashing helpers shared by the value types and the local services.
#include <cstddef>
#include <cstdint>

namespace core {

/// Folds `value` into `seed` (the usual golden-ratio combine), for hashes of several parts.
constexpr std::size_t hashCombine(std::size_t seed, std::size_t value) {
    return seed ^ (value + 0x9E3779B97F4A7C15ULL + (seed << 6) + (seed >> 2));
}

/// splitmix64's finaliser: a well-spread 64-bit value from any 64-bit input, the same on every run.
constexpr std::uint64_t splitmix64(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

}  // namespace core
