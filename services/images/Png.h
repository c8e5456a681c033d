#pragma once
// Flat-colour PNG pictures: one palette entry, one bit per pixel, so even a 4096×4096 picture stays small.
#include <cstdint>
#include <string>

namespace orvio::services {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
};

/// A valid PNG of `width`×`height` (each 1…4096) filled with `colour`.
std::string flatPng(int width, int height, Rgb colour);

}  // namespace orvio::services
