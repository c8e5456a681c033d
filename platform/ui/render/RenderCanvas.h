#pragma once
// The renderer's engine as a plain pixel canvas, for `ImageRenderer`: fills and images composited source-over inside
// rounded-rectangle clips, a pixel counting where its centre lies (no antialiasing), images scaled to the nearest
// pixel. The same rasteriser draws the window (Render.h).
#include <memory>

#include "ui/graphics/Color.h"
#include "ui/graphics/Geometry.h"
#include "ui/graphics/Image.h"

namespace ui {

class RenderCanvas {
public:
    /// `width` × `height` pixels (both at least 1), `scale` pixels per point; transparent, or black when opaque.
    RenderCanvas(int width, int height, double scale, bool opaque);
    ~RenderCanvas();
    RenderCanvas(const RenderCanvas&) = delete;
    RenderCanvas& operator=(const RenderCanvas&) = delete;

    void fill(const Rect& rect, const Color& color);
    /// Intersects the clip with a rounded rectangle (the radius as given: the caller limits it).
    void clip(const Rect& rect, double cornerRadius);
    void resetClip();
    void draw(const Bitmap& bitmap, const Rect& rect);
    /// The pixels, straight alpha.
    Bitmap bitmap() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ui
