#pragma once
// PNG pictures: flat-colour ones (one palette entry, one bit per pixel, so even a 4096×4096 picture stays small)
// and drawn ones, from 32-bit pixels as cairo keeps them.
#include <cstdint>
#include <memory>
#include <string>

namespace orvio::services {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
};

/// A valid PNG of `width`×`height` (each 1…4096) filled with `colour`.
std::string flatPng(int width, int height, Rgb colour);

/// A valid 8-bit RGB PNG of `width`×`height` (each 1…4096) from rows of native-endian 0x00RRGGBB pixels,
/// `stride` bytes apart (cairo's RGB24 image data).
std::string rgbPng(int width, int height, const unsigned char* pixels, int stride);

/// The same, written as its rows come: a picture drawn a band of rows at a time is never held whole.
class RgbPngWriter {
public:
    /// Throws std::invalid_argument for a bad size.
    RgbPngWriter(int width, int height);
    ~RgbPngWriter();
    RgbPngWriter(const RgbPngWriter&) = delete;
    RgbPngWriter& operator=(const RgbPngWriter&) = delete;

    /// The next `rows` rows (no more than the picture has left), `stride` bytes apart.
    void addRows(const unsigned char* pixels, int stride, int rows);
    /// The PNG, once every row was added; throws std::logic_error before.
    std::string finish();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace orvio::services
