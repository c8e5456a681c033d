// Colours and paths, what layers draw (gradients, shapes, borders, sublayers), and blur.
#include "ui/render/RenderPainting.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "ui/graphics/Traits.h"
#include "ui/toolkit/ContentViews.h"
#include "ui/toolkit/Layer.h"

namespace ui::painting {

namespace {

// Appends the path's elements to the context's current path without clearing it first, so
// drawLayerContent starts a new path before the call. Element types are told apart at compile
// time, one branch for each.
void pathOf(cairo_t* cr, const BezierPath& path) {
    for (const auto& element : path.elements()) {
        std::visit(
            [cr](const auto& e) {
                using E = std::decay_t<decltype(e)>;
                if constexpr (std::is_same_v<E, BezierPath::Oval>) {
                    // An empty oval is skipped because scaling by zero gives a matrix that cannot
                    // be inverted, which puts the context into an error state that stops all later
                    // drawing.
                    if (e.rect.width() <= 0 || e.rect.height() <= 0) return;
                    cairo_save(cr);
                    cairo_translate(cr, e.rect.midX(), e.rect.midY());
                    // The oval is a unit circle stretched by its half sizes: a 40 by 20 rectangle
                    // scales by 20 and 10. Cairo keeps path points in device space, so restoring
                    // the matrix leaves the oval in place and a later stroke keeps an even width.
                    cairo_scale(cr, e.rect.width() / 2, e.rect.height() / 2);
                    // Without a new sub-path, cairo_arc would join the current point to the oval
                    // with a straight line.
                    cairo_new_sub_path(cr);
                    cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
                    cairo_close_path(cr);
                    cairo_restore(cr);
                } else if constexpr (std::is_same_v<E, BezierPath::RoundedRect>) {
                    roundedRectPath(cr, e.rect, e.cornerRadius);
                } else if constexpr (std::is_same_v<E, BezierPath::MoveTo>) {
                    cairo_move_to(cr, e.point.x, e.point.y);
                } else if constexpr (std::is_same_v<E, BezierPath::LineTo>) {
                    cairo_line_to(cr, e.point.x, e.point.y);
                } else if constexpr (std::is_same_v<E, BezierPath::ArcTo>) {
                    // With y pointing down, growing angles turn clockwise on screen, so cairo_arc
                    // is the clockwise case: from 0 to pi/2 it runs from the right side to the
                    // bottom. Either call first draws a line from the current point, if there is
                    // one, to the arc's start.
                    if (e.clockwise)
                        cairo_arc(cr, e.center.x, e.center.y, e.radius, e.startAngle, e.endAngle);
                    else
                        cairo_arc_negative(cr, e.center.x, e.center.y, e.radius, e.startAngle, e.endAngle);
                } else {
                    // Whatever is not matched above closes the sub-path, so a new element type
                    // needs its own branch or it would be treated as a close.
                    cairo_close_path(cr);
                }
            },
            element);
    }
}

/// Replaces the current path with the part of it from `start` to `end` (fractions of its length).
void trimPath(cairo_t* cr, double start, double end) {
    // The flat copy has its curves replaced by short lines, so lengths can be summed line by line.
    // Its points are in user space, and so are the lengths.
    cairo_path_t* flat = cairo_copy_path_flat(cr);
    struct Segment {
        double x0, y0, x1, y1;
        bool moves;  // starts a sub-path
    };
    std::vector<Segment> segments;
    double total = 0;
    // The current point (cx, cy) and the start of the sub-path (sx, sy), to which a close returns.
    double cx = 0, cy = 0, sx = 0, sy = 0;
    bool fresh = true;
    // The header's length counts the header and its points together: 2 for a move or a line, 1 for
    // a close.
    for (int i = 0; i < flat->num_data; i += flat->data[i].header.length) {
        const cairo_path_data_t& d = flat->data[i];
        switch (d.header.type) {
            case CAIRO_PATH_MOVE_TO:
                cx = sx = flat->data[i + 1].point.x;
                cy = sy = flat->data[i + 1].point.y;
                fresh = true;
                break;
            case CAIRO_PATH_LINE_TO:
            case CAIRO_PATH_CLOSE_PATH: {
                // A close carries no point of its own; it becomes an ordinary line back to the
                // sub-path's start, so that the closing side counts in the length and can be cut
                // like the others.
                const double x = d.header.type == CAIRO_PATH_LINE_TO ? flat->data[i + 1].point.x : sx;
                const double y = d.header.type == CAIRO_PATH_LINE_TO ? flat->data[i + 1].point.y : sy;
                segments.push_back({cx, cy, x, y, fresh});
                total += std::hypot(x - cx, y - cy);
                cx = x;
                cy = y;
                fresh = false;
                break;
            }
            case CAIRO_PATH_CURVE_TO:
                break;  // a flat path has none
        }
    }
    cairo_path_destroy(flat);
    // The whole path must go before the kept part is added, or both would be stroked.
    cairo_new_path(cr);
    // Fractions become distances along all sub-paths together. For a square of side 10 cut from 0
    // to 0.3, the total is 40 and `to` is 12: the first side is kept whole and the second up to a
    // fifth of its length.
    const double from = std::clamp(start, 0.0, 1.0) * total;
    const double to = std::clamp(end, 0.0, 1.0) * total;
    double at = 0;
    bool drawing = false;
    for (const auto& s : segments) {
        const double length = std::hypot(s.x1 - s.x0, s.y1 - s.y0);
        // The part of this segment inside the range, as distances from the path's beginning. In
        // the square above, the second side covers 10 to 20, so a is 10, b is 12, and t1 below is
        // 0.2.
        const double a = std::max(from, at), b = std::min(to, at + length);
        if (s.moves) drawing = false;
        // Zero-length segments are left out here, which also avoids dividing by zero. When the end
        // is not after the start no segment passes, and the path stays empty.
        if (b > a && length > 0) {
            const double t0 = (a - at) / length, t1 = (b - at) / length;
            const double x0 = s.x0 + (s.x1 - s.x0) * t0, y0 = s.y0 + (s.y1 - s.y0) * t0;
            // A move is made only where the kept part begins or a sub-path starts. Moving at each
            // segment would split the line and put caps where joins belong.
            if (!drawing || t0 > 0) cairo_move_to(cr, x0, y0);
            cairo_line_to(cr, s.x0 + (s.x1 - s.x0) * t1, s.y0 + (s.y1 - s.y0) * t1);
            // The next segment may continue this line only if this one was kept up to its very
            // end.
            drawing = t1 >= 1;
        } else {
            drawing = false;
        }
        at += length;
    }
}

/// Everything a gradient fill's pixels depend on: its kind, points and stops (the opacity in them), its shape, and
/// where and how large it lands on the target.
struct GradientKey {
    bool radial = false;
    Point start;
    Point end;
    std::vector<std::pair<double, Rgba>> stops;
    Size size;
    double cornerRadius = 0;
    // In the order cairo_matrix_init takes: xx, yx, xy, yy, x0, y0.
    double matrix[6] = {};
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // device pixels drawn, inside the target

    // Numbers are compared exactly, so a shift by a fraction of a pixel or a change of opacity
    // makes another key. A field that changes the pixels must be compared here too, or the cache
    // would hand out another gradient's picture.
    bool operator==(const GradientKey& o) const {
        auto sameStop = [](const std::pair<double, Rgba>& a, const std::pair<double, Rgba>& b) {
            return a.first == b.first && a.second.r == b.second.r && a.second.g == b.second.g &&
                   a.second.b == b.second.b && a.second.a == b.second.a;
        };
        return radial == o.radial && start.x == o.start.x && start.y == o.start.y && end.x == o.end.x &&
               end.y == o.end.y && size.width == o.size.width && size.height == o.size.height &&
               cornerRadius == o.cornerRadius && std::equal(matrix, matrix + 6, o.matrix) && x0 == o.x0 && y0 == o.y0 &&
               x1 == o.x1 && y1 == o.y1 &&
               std::equal(stops.begin(), stops.end(), o.stops.begin(), o.stops.end(), sameStop);
    }
};

/// Fills the key's rounded rectangle with its gradient, in `cr`'s user space.
void fillGradient(cairo_t* cr, const GradientKey& key) {
    // A radial gradient is centred on the start point and reaches to the end point: an end 3
    // across and 4 down gives a radius of 5. The radius is at least 1, so that equal points still
    // leave a circle for the stops to spread over.
    cairo_pattern_t* pattern =
        key.radial
            ? cairo_pattern_create_radial(key.start.x, key.start.y, 0, key.start.x, key.start.y,
                                          std::max(1.0, std::hypot(key.end.x - key.start.x, key.end.y - key.start.y)))
            : cairo_pattern_create_linear(key.start.x, key.start.y, key.end.x, key.end.y);
    for (const auto& [at, c] : key.stops) cairo_pattern_add_color_stop_rgba(pattern, at, c.r, c.g, c.b, c.a);
    roundedRectPath(cr, {{0, 0}, key.size}, key.cornerRadius);
    cairo_set_source(cr, pattern);
    cairo_fill(cr);
    cairo_pattern_destroy(pattern);
}

/// Large gradients drawn lately (a screen's backdrop), as the pixels they leave on a clear surface: the backdrop's
/// gradient costs a whole frame to compute and is the same at every frame. Per thread, as the canvas is.
class GradientCache {
public:
    ~GradientCache() {
        for (auto& entry : entries_) cairo_surface_destroy(entry.surface);
    }
    /// A picture of a whole window begins: the gradients that neither the last one nor this one draws go, so that
    /// a screen left behind does not keep its backdrops.
    void beginWindowPicture() {
        // The clock stands at the last use made, so an entry at or below the previous mark was not
        // drawn during the picture that has just ended. Drawn at 1 in the first picture and unused
        // in the second, whose mark is 1, it goes as the third begins. Calling this twice with no
        // gradient drawn in between empties the cache.
        for (auto it = entries_.begin(); it != entries_.end();) {
            if (it->lastUse <= lastPictureStart_) {
                cairo_surface_destroy(it->surface);
                bytes_ -= it->bytes;
                it = entries_.erase(it);
            } else {
                ++it;
            }
        }
        // Set after the sweep, which still needs the old mark.
        lastPictureStart_ = clock_;
    }

    /// Lets every gradient go.
    void clear() {
        // The cache gives up only its own references; a surface a caller still holds lives until
        // that caller releases it. The clock runs on, so later uses still count as newer.
        for (auto& entry : entries_) cairo_surface_destroy(entry.surface);
        entries_.clear();
        bytes_ = 0;
    }

    /// The pixels of the key's fill over (x0, y0)–(x1, y1) of the device; a reference the caller releases.
    cairo_surface_t* surfaceFor(const GradientKey& key) {
        // One tick for each request, found or not, gives the order of use that both the sweep and
        // the eviction rely on.
        ++clock_;
        for (auto& entry : entries_) {
            if (entry.key == key) {
                entry.lastUse = clock_;
                return cairo_surface_reference(entry.surface);
            }
        }
        // The surface covers just the visible pixels of the key; drawGradient asks only for areas
        // that are not empty.
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, key.x1 - key.x0, key.y1 - key.y0);
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface);
            // On null the caller, drawGradient, fills the gradient directly.
            return nullptr;
        }
        cairo_t* cr = cairo_create(surface);
        cairo_matrix_t m;
        // The fill's own matrix, moved so that device pixel (x0, y0) becomes the surface's pixel
        // (0, 0). The shift is by whole pixels, so edges and corners are smoothed as they would be
        // on the target.
        cairo_matrix_init(&m, key.matrix[0], key.matrix[1], key.matrix[2], key.matrix[3], key.matrix[4] - key.x0,
                          key.matrix[5] - key.y0);
        cairo_set_matrix(cr, &m);
        fillGradient(cr, key);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        // A surface that is not kept leaves with its only reference, so it is freed when the
        // caller releases it. The lookup above has already run, so such a picture still draws from
        // what is kept.
        if (!keepsWhatItDraws()) return surface;
        const std::size_t bytes = static_cast<std::size_t>(key.x1 - key.x0) * (key.y1 - key.y0) * 4;
        // The least recently used entries go until the new one fits. Two full 1080p surfaces of
        // 8,294,400 bytes fill the limit exactly; a third pushes out the oldest. One larger than
        // the whole limit empties the cache and is then kept alone.
        while (!entries_.empty() && bytes_ + bytes > kMostBytes) {
            auto oldest = std::min_element(entries_.begin(), entries_.end(),
                                           [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
            cairo_surface_destroy(oldest->surface);
            bytes_ -= oldest->bytes;
            entries_.erase(oldest);
        }
        entries_.push_back(Entry{key, surface, clock_, bytes});
        bytes_ += bytes;
        // The cache keeps the reference made at creation and the caller gets a second one, so an
        // eviction cannot free pixels that are still being drawn.
        return cairo_surface_reference(surface);
    }

    std::size_t bytes() const { return bytes_; }

private:
    /// Two full 1080p backdrops.
    static constexpr std::size_t kMostBytes = 2 * 1920 * 1080 * 4;
    struct Entry {
        GradientKey key;
        cairo_surface_t* surface = nullptr;
        std::uint64_t lastUse = 0;
        std::size_t bytes = 0;
    };
    std::vector<Entry> entries_;
    std::uint64_t clock_ = 0;
    std::uint64_t lastPictureStart_ = 0;
    // The sum of the entries' bytes; each insertion, eviction, sweep and clear must keep it in
    // step, since the limit is checked against it alone.
    std::size_t bytes_ = 0;
};

GradientCache& gradientCache() {
    // Each thread has its own cache, so no lock is needed, and beginning a picture, counting bytes
    // or clearing affects the calling thread alone. The destructor releases the surfaces when the
    // thread ends.
    thread_local GradientCache cache;
    return cache;
}

/// Below this many device pixels a gradient is drawn directly: it is cheap, and the cache is kept for backdrops.
constexpr long kCachedGradientPixels = 256 * 256;

void drawGradient(cairo_t* cr, const GradientLayer& gradient, const Rect& bounds, double alpha) {
    const auto colors = gradient.colors();
    if (colors.empty()) return;
    GradientKey key;
    key.radial = gradient.type() == GradientLayer::Type::radial;
    // The layer's points are fractions of its size: (0.5, 1) in 200 by 100 bounds becomes (100,
    // 100). They are relative to the bounds' corner, which the translation below moves to the
    // origin.
    key.start = {gradient.startPoint().x * bounds.width(), gradient.startPoint().y * bounds.height()};
    key.end = {gradient.endPoint().x * bounds.width(), gradient.endPoint().y * bounds.height()};
    const auto locations = gradient.locations();
    for (std::size_t i = 0; i < colors.size(); ++i) {
        // Without locations the colours are spread evenly, three of them at 0, 0.5 and 1. A list
        // shorter than the colours places the first ones and leaves the rest at their even
        // positions. A single colour sits at 0, which avoids dividing by zero.
        double at = colors.size() == 1 ? 0 : static_cast<double>(i) / static_cast<double>(colors.size() - 1);
        if (locations && i < locations->size()) at = (*locations)[i];
        // The opacity goes into the stops and so into the key: a large gradient that fades makes a
        // new entry for each opacity it is drawn at.
        key.stops.emplace_back(std::clamp(at, 0.0, 1.0), rgbaOf(colors[i], alpha));
    }
    key.size = bounds.size;
    key.cornerRadius = gradient.cornerRadius();
    cairo_save(cr);
    cairo_translate(cr, bounds.minX(), bounds.minY());
    cairo_matrix_t m;
    // Read after the translation, so x0 and y0 are where the bounds' corner lands on the device.
    cairo_get_matrix(cr, &m);
    cairo_surface_t* target = cairo_get_group_target(cr);
    double dx = 0, dy = 0;
    cairo_surface_get_device_offset(target, &dx, &dy);
    // Cached only when the fill lands on the target's pixels unrotated, so that its pixels are the same wherever
    // they are computed (an integer shift of the surface), and only when it is large.
    const bool upright = m.xy == 0 && m.yx == 0 && m.xx > 0 && m.yy > 0 && dx == 0 && dy == 0 &&
                         cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE;
    if (upright) {
        const int tw = cairo_image_surface_get_width(target), th = cairo_image_surface_get_height(target);
        const double left = m.x0, top = m.y0;
        const double right = m.x0 + m.xx * key.size.width, bottom = m.y0 + m.yy * key.size.height;
        // Rounded outwards to take in partly covered edge pixels, then cut to the target. With a
        // left edge at -20.5, a scale of 2 and a width of 600 on a target 1920 wide, the pixels
        // run from 0 to 1180.
        key.x0 = std::clamp(static_cast<int>(std::floor(left)), 0, tw);
        key.y0 = std::clamp(static_cast<int>(std::floor(top)), 0, th);
        key.x1 = std::clamp(static_cast<int>(std::ceil(right)), 0, tw);
        key.y1 = std::clamp(static_cast<int>(std::ceil(bottom)), 0, th);
        // The matrix keeps the uncut position, so a gradient partly outside the target still has
        // its colours in the right place.
        const double matrix[6] = {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
        std::copy(matrix, matrix + 6, key.matrix);
    }
    const long pixels = static_cast<long>(key.x1 - key.x0) * (key.y1 - key.y0);
    // When the fill is not upright the pixel bounds were never set, so the key may be used for
    // direct filling but not for a lookup. A gradient wholly outside the target counts zero pixels
    // and also takes this way.
    if (!upright || pixels < kCachedGradientPixels) {
        fillGradient(cr, key);
        cairo_restore(cr);
        return;
    }
    if (cairo_surface_t* pixels = gradientCache().surfaceFor(key)) {
        // The kept pixels are already at device scale. The caller's clip still holds, since Cairo
        // keeps it in device space whatever the matrix becomes.
        cairo_identity_matrix(cr);
        cairo_set_source_surface(cr, pixels, key.x0, key.y0);
        // Pixels map one to one at whole positions, so no blending between neighbours is wanted.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_rectangle(cr, key.x0, key.y0, key.x1 - key.x0, key.y1 - key.y0);
        cairo_fill(cr);
        // Gives back the reference surfaceFor handed out; the cache's own, if it kept the surface,
        // remains.
        cairo_surface_destroy(pixels);
    } else {
        fillGradient(cr, key);
    }
    cairo_restore(cr);
}

}  // namespace

void beginGradientPicture() {
    gradientCache().beginWindowPicture();
}

std::size_t keptGradientBytes() {
    return gradientCache().bytes();
}

void forgetGradients() {
    gradientCache().clear();
}

Rgba rgbaOf(const Color& color, double alpha) {
    const auto c = color.components();
    const bool grey = color.model() == Color::Model::grey;
    // A grey's first component serves for all three channels, and its others are not read. The
    // colour's alpha is limited to 0 to 1 and then multiplied by the layer's: 0.6 drawn at 0.5
    // gives 0.3.
    return {c[0], grey ? c[0] : c[1], grey ? c[0] : c[2], std::clamp(color.alpha(), 0.0, 1.0) * alpha};
}

void setSource(cairo_t* cr, const Color& color, double alpha) {
    const Rgba c = rgbaOf(color, alpha);
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

// Adds to the current path and does not clear it, so callers must come with an empty one; a plain
// fill, stroke or clip leaves it so.
void roundedRectPath(cairo_t* cr, const Rect& r, double radius) {
    // At most half the shorter side: a radius of 50 on a 100 by 40 rectangle becomes 20, a
    // capsule. A radius that is not finite counts as 0. The inner maximum keeps the upper limit
    // from falling below the lower one for negative sizes, which std::clamp does not allow.
    radius = std::clamp(std::isfinite(radius) ? radius : 0.0, 0.0, std::max(0.0, std::min(r.width(), r.height()) / 2));
    if (radius <= 0) {
        cairo_rectangle(cr, r.minX(), r.minY(), r.width(), r.height());
        return;
    }
    constexpr double pi = std::numbers::pi;
    cairo_new_sub_path(cr);
    // Clockwise from the top right corner; cairo_arc adds the straight sides by joining each arc
    // to the one before.
    cairo_arc(cr, r.maxX() - radius, r.minY() + radius, radius, -pi / 2, 0);
    cairo_arc(cr, r.maxX() - radius, r.maxY() - radius, radius, 0, pi / 2);
    cairo_arc(cr, r.minX() + radius, r.maxY() - radius, radius, pi / 2, pi);
    cairo_arc(cr, r.minX() + radius, r.minY() + radius, radius, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

bool meetsClip(cairo_t* cr, const Rect& rect) {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    // An empty clip meets nothing, and rectangles that only share an edge do not meet. Under a
    // rotation the extents are a box around the clip, so true can be returned for a rectangle just
    // outside it.
    return x1 < x2 && y1 < y2 && rect.minX() < x2 && x1 < rect.maxX() && rect.minY() < y2 && y1 < rect.maxY();
}

void drawClipped(cairo_t* cr, const Rect& rect, const std::function<void()>& draw) {
    cairo_save(cr);
    cairo_rectangle(cr, rect.minX(), rect.minY(), rect.width(), rect.height());
    cairo_clip(cr);
    // Runs once, before the function returns, so the callable may refer to the caller's locals.
    // The restore then removes the clip and undoes state changes the callable left.
    draw();
    cairo_restore(cr);
}

// A layer that is neither a gradient nor a shape draws nothing here; backgrounds and borders are
// the caller's part.
void drawLayerContent(cairo_t* cr, const Layer& layer, const Rect& bounds, double alpha) {
    if (const auto* gradient = dynamic_cast<const GradientLayer*>(&layer)) {
        drawGradient(cr, *gradient, bounds, alpha);
    } else if (const auto* shape = dynamic_cast<const ShapeLayer*>(&layer)) {
        const auto path = shape->path();
        if (!path) return;
        cairo_new_path(cr);
        pathOf(cr, *path);
        if (auto fill = shape->fillColor(); fill && fill->alpha() > 0) {
            setSource(cr, *fill, alpha);
            // The path is preserved because the stroke uses the same one.
            cairo_fill_preserve(cr);
        }
        if (auto stroke = shape->strokeColor(); stroke && shape->lineWidth() > 0 && stroke->alpha() > 0) {
            // Trimmed only after the fill, so strokeEnd shortens the outline while the fill covers
            // the whole shape.
            if (shape->strokeEnd() < 1) trimPath(cr, 0, shape->strokeEnd());
            cairo_set_line_width(cr, shape->lineWidth());
            cairo_set_line_cap(cr, shape->lineCap() == LineCap::round    ? CAIRO_LINE_CAP_ROUND
                                   : shape->lineCap() == LineCap::square ? CAIRO_LINE_CAP_SQUARE
                                                                         : CAIRO_LINE_CAP_BUTT);
            setSource(cr, *stroke, alpha);
            cairo_stroke_preserve(cr);
        }
        // The preserving calls leave the path behind, and it would otherwise join whatever is
        // drawn next.
        cairo_new_path(cr);
    }
}

void drawBorder(cairo_t* cr, const Layer& layer, const Rect& bounds, double alpha) {
    const double width = layer.borderWidth();
    const auto color = layer.borderColor();
    if (width <= 0 || !color) return;
    // A stroke is centred on its path, so the path is moved in by half the width to keep the
    // border inside the bounds. A border of 4 on 100 by 50 with radius 10 follows a 96 by 46 path
    // of radius 8, whose outer edge has radius 10 again.
    roundedRectPath(cr, bounds.insetBy(width / 2, width / 2), std::max(0.0, layer.cornerRadius() - width / 2));
    cairo_set_line_width(cr, width);
    setSource(cr, *color, alpha);
    cairo_stroke(cr);
}

void drawSublayers(cairo_t* cr, const Layer& layer, double alpha) {
    for (const auto& sub : layer.sublayers()) {
        if (!sub || sub->opacity() <= 0) continue;
        // Opacity multiplies down the tree: 0.5 inside 0.5 draws at 0.25. It is applied to each
        // drawing separately, not to the finished group, so overlapping parts of a faded layer
        // show through one another.
        const double a = alpha * sub->opacity();
        const Rect frame = sub->frame();
        const Rect local{{0, 0}, frame.size};
        cairo_save(cr);
        // From here on the sublayer's corner is the origin, which its own sublayers' frames are
        // measured from in the recursive call.
        cairo_translate(cr, frame.minX(), frame.minY());
        if (auto bg = sub->backgroundColor()) {
            roundedRectPath(cr, local, sub->cornerRadius());
            setSource(cr, *bg, a);
            cairo_fill(cr);
        }
        drawLayerContent(cr, *sub, local, a);
        // This inner save confines the mask's clip to the nested sublayers. The border comes after
        // it is restored, so it lies over them and is not cut by the clip.
        cairo_save(cr);
        if (sub->masksToBounds()) {
            roundedRectPath(cr, local, sub->cornerRadius());
            cairo_clip(cr);
        }
        drawSublayers(cr, *sub, a);
        cairo_restore(cr);
        drawBorder(cr, *sub, local, a);
        cairo_restore(cr);
    }
}

void drawBlur(cairo_t* cr, const Rect& bounds, double cornerRadius, BlurEffectStyle style, double alpha,
              int downscale) {
    cairo_surface_t* target = cairo_get_group_target(cr);
    const int tw = cairo_image_surface_get_width(target), th = cairo_image_surface_get_height(target);
    // All four corners are converted, since under a rotation any of them may be the outermost; the
    // device rectangle is the box around them.
    double xs[4] = {bounds.minX(), bounds.maxX(), bounds.minX(), bounds.maxX()};
    double ys[4] = {bounds.minY(), bounds.minY(), bounds.maxY(), bounds.maxY()};
    for (int i = 0; i < 4; ++i) cairo_user_to_device(cr, &xs[i], &ys[i]);
    const int x0 = std::clamp(static_cast<int>(std::floor(*std::min_element(xs, xs + 4))), 0, tw);
    const int y0 = std::clamp(static_cast<int>(std::floor(*std::min_element(ys, ys + 4))), 0, th);
    const int x1 = std::clamp(static_cast<int>(std::ceil(*std::max_element(xs, xs + 4))), 0, tw);
    const int y1 = std::clamp(static_cast<int>(std::ceil(*std::max_element(ys, ys + 4))), 0, th);
    cairo_save(cr);
    roundedRectPath(cr, bounds, cornerRadius);
    // Set while the caller's matrix still holds: the rounded shape stays in place on the device
    // when the matrix is replaced below.
    cairo_clip(cr);
    // An empty area would give divisions by zero in the scales below.
    if (x1 > x0 && y1 > y0) {
        // Down to a sixteenth (or what is asked) and back up, smoothly: a wide, cheap blur.
        const int down = std::max(1, downscale);
        // Each axis then gets its own scale from the rounded size, so the whole area is covered.
        // At 16, a 1920 by 1080 area becomes 120 by 67, scaled by 120/1920 and 67/1080. A
        // downscale of 1 or less keeps the full size and so does not blur.
        const int sw = std::max(1, (x1 - x0) / down), sh = std::max(1, (y1 - y0) / down);
        cairo_surface_t* small = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, sw, sh);
        cairo_t* s = cairo_create(small);
        cairo_scale(s, static_cast<double>(sw) / (x1 - x0), static_cast<double>(sh) / (y1 - y0));
        // The area is copied to a surface of its own first, so the target is never painted from
        // itself. The offset brings (x0, y0) to the small surface's origin.
        cairo_set_source_surface(s, target, -x0, -y0);
        cairo_pattern_set_filter(cairo_get_source(s), CAIRO_FILTER_GOOD);
        cairo_paint(s);
        cairo_destroy(s);
        cairo_identity_matrix(cr);
        cairo_translate(cr, x0, y0);
        cairo_scale(cr, static_cast<double>(x1 - x0) / sw, static_cast<double>(y1 - y0) / sh);
        cairo_set_source_surface(cr, small, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
        // Smoothing at the rim reads past the small picture's edge; repeating the edge pixels
        // keeps transparency from bleeding in there.
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        // Below full opacity the sharp picture underneath partly shows through the blurred one.
        cairo_paint_with_alpha(cr, alpha);
        cairo_surface_destroy(small);
    }
    cairo_restore(cr);
    // Stays in use for a style that no case names.
    Color tint = Color::grey(0, 0.5);
    switch (style) {
        case BlurEffectStyle::dark:
            tint = Color::grey(0.05, 0.6);
            break;
        case BlurEffectStyle::light:
            tint = Color::grey(1, 0.3);
            break;
        case BlurEffectStyle::extraLight:
            tint = Color::grey(1, 0.55);
            break;
        case BlurEffectStyle::regular:  // the adaptive material: dark or light with the interface style
            tint = TraitCollection::current().userInterfaceStyle == UserInterfaceStyle::dark ? Color::grey(0.1, 0.6)
                                                                                             : Color::grey(1, 0.55);
            break;
        case BlurEffectStyle::prominent:
            tint = Color::grey(0.55, 0.5);
            break;
    }
    // The restore brought back the caller's matrix and clip, so the shape is built again in user
    // space for the tint. The tint's own alpha is multiplied by the view's: 0.6 at half opacity
    // gives 0.3.
    roundedRectPath(cr, bounds, cornerRadius);
    setSource(cr, tint, alpha);
    cairo_fill(cr);
}

}  // namespace ui::painting
