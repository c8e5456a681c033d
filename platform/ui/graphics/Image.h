#pragma once
// Images: a size in points, a scale (pixels per point), a rendering mode, an optional asset name, an optional
// tint and optional pixels (RGBA, 8 bits per channel, straight alpha, rows top to bottom). Images are values;
// what they hold is shared, never copied on copy.
//
// An image made from PNG or JPEG data keeps the compressed bytes and reads only the header (the size) when made:
// its pixels are decoded when something asks for them (drawing, `bitmap`, tinting, `pngData`, comparing) and
// kept in a small cache of decoded pixels, bounded by bytes and shared by all images, the least recently asked
// for out first (but for askers that keep a copy of their own: drawing, `pngData`). Sizes, layout and `describe`
// never decode. Damaged, truncated or hostile data gives an error, never a crash: a bad header when the image is
// made, bad pixel data when they are decoded (the image then has no pixels and draws nothing). Images larger than
// 16384 pixels on a side are refused.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Result.h"
#include "foundation/Bundle.h"
#include "foundation/Data.h"
#include "ui/graphics/Color.h"
#include "ui/graphics/Geometry.h"
#include "ui/graphics/Traits.h"

namespace ui {

/// Pixels: width × height, 4 bytes each (R, G, B, A), row-major from the top.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    std::uint8_t* pixel(int x, int y) { return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
    const std::uint8_t* pixel(int x, int y) const {
        return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    }
    friend bool operator==(const Bitmap&, const Bitmap&) = default;
};

enum class ImageRenderingMode { automatic, alwaysOriginal, alwaysTemplate };

enum class ImageError { empty, unknownFormat, damaged, tooLarge, unreadable };
const char* describe(ImageError error);

class Image {
public:
    /// `<bundle>/images/<name>.png`, decoded; absent when missing or not a readable image.
    static std::optional<Image> named(const std::string& name, const foundation::Bundle& bundle);
    /// The same from the main bundle.
    static std::optional<Image> named(const std::string& name);
    /// The image of `name` for a trait collection: the variant drawn for its appearance, `<name>~light` or
    /// `<name>~dark` (with "~highContrast" after it first, under high contrast), when the bundle holds one, else
    /// `<name>` itself. Without traits the same as `named(name, bundle)`. The image carries `name` either way.
    static std::optional<Image> named(const std::string& name, const foundation::Bundle& bundle,
                                      const std::optional<TraitCollection>& traits);
    /// The empty image: size 0 × 0, no bitmap.
    static Image empty();
    /// An image over PNG or JPEG bytes (told apart by their signature): the header is read now, the pixels when
    /// asked for.
    static core::Result<Image, ImageError> fromData(const foundation::Data& bytes, double scale = 1.0);
    /// The same, sharing the bytes instead of copying them.
    static core::Result<Image, ImageError> fromData(std::shared_ptr<const foundation::Data> bytes, double scale = 1.0);
    /// An image over pixels; its size in points is the pixel size divided by `scale`.
    static Image fromBitmap(Bitmap bitmap, double scale = 1.0);
    /// An image with a size and no pixels (a placeholder).
    static Image withSize(Size size, double scale = 1.0);

    Size size() const { return size_; }
    double scale() const { return scale_; }
    ImageRenderingMode renderingMode() const { return renderingMode_; }
    const std::optional<std::string>& name() const { return name_; }
    const std::optional<Color>& tintColor() const { return tint_; }
    /// The pixels, decoded now when they are not at hand; null for an image without any or whose data does not
    /// decode. Safe from any thread.
    std::shared_ptr<const Bitmap> bitmap() const;
    /// The pixels for a caller that keeps a copy of its own (the renderer's surfaces, `pngData`): as `bitmap`, but
    /// pixels decoded now are not kept in the cache as well.
    std::shared_ptr<const Bitmap> bitmapForCopying() const;
    /// The pixels as a bitmap of the caller's own, to change in place (the renderer makes its surface of it): pixels
    /// decoded now, not kept in the cache; a copy of those at hand (made from pixels, or in the cache); none for
    /// an image without pixels or whose data does not decode.
    std::optional<Bitmap> ownedBitmap() const;
    /// The same as `bitmap`, with the reason when the data does not decode (`empty` for an image without pixels).
    core::Result<std::shared_ptr<const Bitmap>, ImageError> decode() const;
    /// Whether the pixels are at hand without decoding: made from pixels, or decoded and still in the cache.
    bool hasDecodedPixels() const;
    /// The bytes the image holds for itself: the compressed data of an image made from data, the pixels of one
    /// made from pixels, 0 without either. Decoded pixels in the cache are not counted.
    std::size_t storageSize() const;
    /// What the image's copies share (null without pixels or data): its use count tells whether anything besides
    /// a given holder still has the image.
    std::shared_ptr<const void> storage() const;

    /// The cache of decoded pixels: bytes held, and the limit (a bitmap larger than the limit is not kept).
    static std::size_t decodedCacheSize();
    static std::size_t decodedCacheLimit();
    static void setDecodedCacheLimit(std::size_t bytes);
    /// The limit at start-up: 8 MiB, a full-HD screen's worth.
    static constexpr std::size_t kDefaultDecodedCacheLimit = 8 * 1024 * 1024;

    Image withRenderingMode(ImageRenderingMode mode) const;
    /// The image drawn in `color`: every pixel takes the colour, keeping its coverage (alpha); the tint is
    /// recorded and the result renders as original.
    Image withTint(const Color& color) const;
    /// The image carrying an asset name (what `describe` shows).
    Image withName(std::string name) const;

    /// PNG bytes of the pixels at fixed encoder settings (equal pixels give equal bytes); absent without pixels.
    std::optional<foundation::Data> pngData() const;

    /// Same name, size, scale, mode and tint, and equal pixels.
    friend bool operator==(const Image& a, const Image& b);

private:
    struct Source;  // what the pixels come from (Image.cpp)

    Image() = default;

    Size size_;
    double scale_ = 1.0;
    ImageRenderingMode renderingMode_ = ImageRenderingMode::automatic;
    std::optional<std::string> name_;
    std::optional<Color> tint_;
    std::shared_ptr<const Source> source_;
};

/// PNG bytes of a bitmap at the fixed settings `Image::pngData` uses.
foundation::Data encodePng(const Bitmap& bitmap);
/// The same PNG bytes written to `file` as they are made, with no copy of them held in memory (a full-screen
/// picture's would be megabytes); false when the file cannot be written (the encoder then removes what it wrote).
bool writePngFile(const Bitmap& bitmap, const std::filesystem::path& file);

}  // namespace ui
