#pragma once
// Drawing into a new image: a canvas of size × scale pixels (transparent, or black when opaque) on which fills
// and images are composited (source-over) inside the current clip. Coordinates are points, origin top left. The
// window's renderer (Render.h) draws with the same engine (RenderCanvas.h). Copies share one canvas.
#include <memory>
#include <optional>
#include <vector>

#include "ui/graphics/Color.h"
#include "ui/graphics/Geometry.h"
#include "ui/graphics/Image.h"

namespace ui {

class ImageRenderer {
public:
    /// Absent for a zero or negative size or scale, or more than 16384 pixels on a side.
    static std::optional<ImageRenderer> make(Size size, double scale = 1.0, bool opaque = false);

    Size size() const { return size_; }
    double scale() const { return scale_; }

    /// Fills `rect` with `color` inside the clip.
    void fill(const Rect& rect, const Color& color);
    /// Narrows the clip to a rounded rectangle; the radius is limited to half the shorter side (a square with a
    /// large radius clips to a circle, a wide rectangle to a capsule). Clips intersect.
    void clip(const Rect& rect, double cornerRadius);
    /// Removes the clip.
    void resetClip();
    /// Draws the image scaled to fill `rect` (nearest pixel), inside the clip, decoding its pixels when they are
    /// not at hand; an image without pixels, or whose data does not decode, draws nothing.
    void draw(const Image& image, const Rect& rect);

    /// Whether the pixel centre (in points) lies inside the clip.
    bool isInsideClip(Point point) const;

    /// The drawing so far, as an image at the renderer's scale.
    Image image() const;
    /// The drawing as PNG (fixed settings: equal drawings give equal bytes).
    foundation::Data pngData() const;

private:
    ImageRenderer(Size size, double scale, bool opaque);

    struct RoundedClip {
        Rect rect;
        double radius;
    };

    Size size_;
    double scale_;
    std::shared_ptr<class RenderCanvas> canvas_;
    std::vector<RoundedClip> clips_;
};

}  // namespace ui
