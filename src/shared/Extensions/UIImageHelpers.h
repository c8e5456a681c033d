#pragma once
// Small drawing helpers (avatars, player artwork, the settings tab); the images of the app's own assets are in
// shared/EnumsOptionsSets/AssetImages.h.
#include <optional>

#include "ui/graphics/Color.h"
#include "ui/graphics/Geometry.h"
#include "ui/graphics/Image.h"

namespace orvio {

/// The image clipped to a rounded rectangle of corner radius = its height (a circle when square, a capsule when
/// wider), at the screen's scale; none when nothing can be drawn, which is recorded as a non-fatal error with the
/// crash reporter (domain "app.imagerendering", code 0, "Failed to get image from current image context").
std::optional<ui::Image> roundImage(const ui::Image& image);
/// Scaled to `width`, aspect kept, at the screen's scale; the empty image for a size that cannot be drawn.
ui::Image resizeImage(const ui::Image& image, double width);
/// Drawn into a square as wide as the image at scale 1 (stretched, not cropped).
ui::Image squareImage(const ui::Image& image);
/// A grey disc 48 points across, drawn in its own colours; none when it cannot be drawn.
std::optional<ui::Image> roundGrayImage();
/// An image of `size` (scale 1) filled with the colour; the empty image for a size that cannot be drawn.
ui::Image render(const ui::Color& color, ui::Size size = {1, 1});
/// The image recoloured in `color` (its coverage kept).
ui::Image tint(const ui::Image& image, const ui::Color& color);
/// Whether both PNG encodings are byte-identical (or neither image has one).
bool isEqualToImage(const ui::Image& a, const ui::Image& b);

}  // namespace orvio
