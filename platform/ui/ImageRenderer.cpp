#include "ui/ImageRenderer.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr double kMaxCanvasSide = 16384;

bool insideRounded(const Rect& rect, double radius, double x, double y) {
    if (x < rect.minX() || x >= rect.maxX() || y < rect.minY() || y >= rect.maxY()) return false;
    if (radius <= 0) return true;
    // Distance from the nearest corner centre, for points in a corner square.
    const double cx = std::clamp(x, rect.minX() + radius, rect.maxX() - radius);
    const double cy = std::clamp(y, rect.minY() + radius, rect.maxY() - radius);
    const double dx = x - cx;
    const double dy = y - cy;
    return dx * dx + dy * dy <= radius * radius;
}

}  // namespace

std::optional<ImageRenderer> ImageRenderer::make(Size size, double scale, bool opaque) {
    if (!(size.width > 0) || !(size.height > 0) || !(scale > 0) || !std::isfinite(scale)) return std::nullopt;
    const double w = std::round(size.width * scale);
    const double h = std::round(size.height * scale);
    if (!(w >= 1) || !(h >= 1) || w > kMaxCanvasSide || h > kMaxCanvasSide) return std::nullopt;
    return ImageRenderer(size, scale, opaque);
}

ImageRenderer::ImageRenderer(Size size, double scale, bool opaque) : size_(size), scale_(scale), opaque_(opaque) {
    bitmap_.width = static_cast<int>(std::round(size.width * scale));
    bitmap_.height = static_cast<int>(std::round(size.height * scale));
    bitmap_.rgba.assign(static_cast<std::size_t>(bitmap_.width) * bitmap_.height * 4, 0);
    if (opaque_) {
        for (std::size_t i = 3; i < bitmap_.rgba.size(); i += 4) bitmap_.rgba[i] = 255;
    }
}

bool ImageRenderer::insideClipPixel(int x, int y) const {
    const double px = (x + 0.5) / scale_;
    const double py = (y + 0.5) / scale_;
    for (const auto& clip : clips_) {
        if (!insideRounded(clip.rect, clip.radius, px, py)) return false;
    }
    return true;
}

bool ImageRenderer::isInsideClip(Point point) const {
    for (const auto& clip : clips_) {
        if (!insideRounded(clip.rect, clip.radius, point.x, point.y)) return false;
    }
    return true;
}

void ImageRenderer::blend(int x, int y, double r, double g, double b, double a) {
    std::uint8_t* p = bitmap_.pixel(x, y);
    const double da = p[3] / 255.0;
    const double outA = a + da * (1 - a);
    auto channel = [&](std::uint8_t dst, double src) {
        if (outA <= 0) return std::uint8_t{0};
        const double v = (src * a + dst / 255.0 * da * (1 - a)) / outA;
        return static_cast<std::uint8_t>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5);
    };
    p[0] = channel(p[0], r);
    p[1] = channel(p[1], g);
    p[2] = channel(p[2], b);
    p[3] = opaque_ ? 255 : static_cast<std::uint8_t>(std::clamp(outA, 0.0, 1.0) * 255.0 + 0.5);
}

void ImageRenderer::fill(const Rect& rect, const Color& color) {
    const auto c = color.components();
    const bool grey = color.model() == Color::Model::grey;
    const double r = c[0];
    const double g = grey ? c[0] : c[1];
    const double b = grey ? c[0] : c[2];
    const double a = std::clamp(color.alpha(), 0.0, 1.0);
    const int x0 = std::max(0, static_cast<int>(std::floor(rect.minX() * scale_)));
    const int y0 = std::max(0, static_cast<int>(std::floor(rect.minY() * scale_)));
    const int x1 = std::min(bitmap_.width, static_cast<int>(std::ceil(rect.maxX() * scale_)));
    const int y1 = std::min(bitmap_.height, static_cast<int>(std::ceil(rect.maxY() * scale_)));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (!insideRounded(rect, 0, (x + 0.5) / scale_, (y + 0.5) / scale_) || !insideClipPixel(x, y)) continue;
            blend(x, y, r, g, b, a);
        }
    }
}

void ImageRenderer::clip(const Rect& rect, double cornerRadius) {
    const double limit = std::min(rect.width(), rect.height()) / 2;
    clips_.push_back(
        RoundedClip{rect, std::clamp(std::isfinite(cornerRadius) ? cornerRadius : limit, 0.0, std::max(0.0, limit))});
}

void ImageRenderer::resetClip() {
    clips_.clear();
}

void ImageRenderer::draw(const Image& image, const Rect& rect) {
    if (!(rect.width() > 0) || !(rect.height() > 0)) return;
    const std::shared_ptr<const Bitmap> source = image.bitmap();  // decodes an image made from data
    if (!source || source->width == 0 || source->height == 0 || !(rect.width() > 0) || !(rect.height() > 0)) return;
    const int x0 = std::max(0, static_cast<int>(std::floor(rect.minX() * scale_)));
    const int y0 = std::max(0, static_cast<int>(std::floor(rect.minY() * scale_)));
    const int x1 = std::min(bitmap_.width, static_cast<int>(std::ceil(rect.maxX() * scale_)));
    const int y1 = std::min(bitmap_.height, static_cast<int>(std::ceil(rect.maxY() * scale_)));
    for (int y = y0; y < y1; ++y) {
        const double py = (y + 0.5) / scale_;
        for (int x = x0; x < x1; ++x) {
            const double px = (x + 0.5) / scale_;
            if (!insideRounded(rect, 0, px, py) || !insideClipPixel(x, y)) continue;
            const int sx =
                std::clamp(static_cast<int>((px - rect.minX()) / rect.width() * source->width), 0, source->width - 1);
            const int sy = std::clamp(static_cast<int>((py - rect.minY()) / rect.height() * source->height), 0,
                                      source->height - 1);
            const std::uint8_t* s = source->pixel(sx, sy);
            blend(x, y, s[0] / 255.0, s[1] / 255.0, s[2] / 255.0, s[3] / 255.0);
        }
    }
}

Image ImageRenderer::image() const {
    return Image::fromBitmap(bitmap_, scale_);
}

foundation::Data ImageRenderer::pngData() const {
    return encodePng(bitmap_);
}

}  // namespace ui
