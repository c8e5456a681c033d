/*
 * Composites fills and images onto a pixel canvas and hands the result back as an image or as PNG
 * bytes. The factory checks size and scale before the private constructor, which repeats the same
 * rounding, creates the canvas. A clip goes both to the canvas and to a list kept here that
 * answers point queries, so whatever changes one must change the other.
 */
#include "ui/render/ImageRenderer.h"

#include <algorithm>
#include <cmath>

#include "ui/render/RenderCanvas.h"

namespace ui {

namespace {

// In pixels, compared while the sides are still doubles, so the constructor's casts to int stay in
// range.
constexpr double kMaxCanvasSide = 16384;

// Needs a radius of at most half the shorter side, or the clamps below get crossed bounds; clip()
// sees to that.
bool insideRounded(const Rect& rect, double radius, double x, double y) {
    if (x < rect.minX() || x >= rect.maxX() || y < rect.minY() || y >= rect.maxY()) return false;
    if (radius <= 0) return true;
    // Distance from the nearest corner centre, for points in a corner square.
    const double cx = std::clamp(x, rect.minX() + radius, rect.maxX() - radius);
    const double cy = std::clamp(y, rect.minY() + radius, rect.maxY() - radius);
    const double dx = x - cx;
    const double dy = y - cy;
    // In a 10 × 10 square of radius 5, (0.5, 0.5) is 4.5 from the centre each way: 40.5 > 25,
    // outside.
    return dx * dx + dy * dy <= radius * radius;
}

}  // namespace

std::optional<ImageRenderer> ImageRenderer::make(Size size, double scale, bool opaque) {
    // The negated comparisons also refuse NaN, which a plain `<= 0` would let through.
    if (!(size.width > 0) || !(size.height > 0) || !(scale > 0) || !std::isfinite(scale)) return std::nullopt;
    const double w = std::round(size.width * scale);
    const double h = std::round(size.height * scale);
    // A positive size can still round to no pixels: 0.4 points at scale 1 gives 0.
    if (!(w >= 1) || !(h >= 1) || w > kMaxCanvasSide || h > kMaxCanvasSide) return std::nullopt;
    return ImageRenderer(size, scale, opaque);
}

ImageRenderer::ImageRenderer(Size size, double scale, bool opaque)
    : size_(size),
      scale_(scale),
      canvas_(std::make_shared<RenderCanvas>(static_cast<int>(std::round(size.width * scale)),
                                             static_cast<int>(std::round(size.height * scale)), scale, opaque)) {}

bool ImageRenderer::isInsideClip(Point point) const {
    for (const auto& clip : clips_) {
        if (!insideRounded(clip.rect, clip.radius, point.x, point.y)) return false;
    }
    return true;
}

void ImageRenderer::fill(const Rect& rect, const Color& color) {
    canvas_->fill(rect, color);
}

void ImageRenderer::clip(const Rect& rect, double cornerRadius) {
    const double limit = std::min(rect.width(), rect.height()) / 2;
    // An infinite or NaN radius becomes the limit. The inner max keeps the clamp's bounds in order
    // for a rectangle with a negative side.
    clips_.push_back(
        RoundedClip{rect, std::clamp(std::isfinite(cornerRadius) ? cornerRadius : limit, 0.0, std::max(0.0, limit))});
    canvas_->clip(clips_.back().rect, clips_.back().radius);
}

void ImageRenderer::resetClip() {
    clips_.clear();
    canvas_->resetClip();
}

void ImageRenderer::draw(const Image& image, const Rect& rect) {
    if (!(rect.width() > 0) || !(rect.height() > 0)) return;
    const std::shared_ptr<const Bitmap> source = image.bitmap();  // decodes an image made from data
    if (!source || source->width == 0 || source->height == 0) return;
    canvas_->draw(*source, rect);
}

Image ImageRenderer::image() const {
    return Image::fromBitmap(canvas_->bitmap(), scale_);
}

foundation::Data ImageRenderer::pngData() const {
    return encodePng(canvas_->bitmap());
}

}  // namespace ui
