// Images: their pixels as Cairo keeps them, the images drawn lately, an image in its view, and the plain
// canvas of ImageRenderer.
#include "ui/render/RenderPainting.h"

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "ui/render/Render.h"
#include "ui/render/RenderCanvas.h"
#include "ui/toolkit/Button.h"
#include "ui/toolkit/ImageView.h"

namespace ui::painting {

namespace {

/// A new surface holding `bitmap` (premultiplied, as Cairo keeps it).
cairo_surface_t* surfaceOf(const Bitmap& bitmap) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bitmap.width, bitmap.height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return surface;
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < bitmap.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < bitmap.width; ++x) {
            const std::uint8_t* p = bitmap.pixel(x, y);
            const std::uint32_t a = p[3];
            auto pre = [a](std::uint32_t v) { return (v * a + 127) / 255; };
            row[x] = (a << 24) | (pre(p[0]) << 16) | (pre(p[1]) << 8) | pre(p[2]);
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

/// A surface over `bitmap`'s own storage, its pixels made premultiplied ARGB in place (the same pixels as
/// `surfaceOf`): decoded artwork is held once, not also as a copy while the surface is made. The surface owns the
/// bitmap; null when Cairo cannot take it.
cairo_surface_t* surfaceOver(Bitmap bitmap) {
    const int stride = bitmap.width * 4;
    if (cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, bitmap.width) != stride) {
        cairo_surface_t* copied = surfaceOf(bitmap);
        if (cairo_surface_status(copied) == CAIRO_STATUS_SUCCESS) return copied;
        cairo_surface_destroy(copied);
        return nullptr;
    }
    auto owned = std::make_unique<Bitmap>(std::move(bitmap));
    for (std::size_t i = 0; i + 3 < owned->rgba.size(); i += 4) {
        std::uint8_t* p = owned->rgba.data() + i;
        const std::uint32_t a = p[3];
        auto pre = [a](std::uint32_t v) { return (v * a + 127) / 255; };
        const std::uint32_t argb = (a << 24) | (pre(p[0]) << 16) | (pre(p[1]) << 8) | pre(p[2]);
        std::memcpy(p, &argb, 4);
    }
    cairo_surface_t* surface = cairo_image_surface_create_for_data(owned->rgba.data(), CAIRO_FORMAT_ARGB32,
                                                                   owned->width, owned->height, stride);
    static const cairo_user_data_key_t kOwnedPixels{};
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(surface, &kOwnedPixels, owned.get(), [](void* pixels) {
            delete static_cast<Bitmap*>(pixels);
        }) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    owned.release();  // the surface's now
    return surface;
}

Bitmap bitmapOf(cairo_surface_t* surface) {
    Bitmap out;
    copyPixels(surface, out);
    return out;
}

/// The surface halved `halvings` times (at least a pixel a side), filtered as drawing scales it; takes `surface`.
cairo_surface_t* halvedSurface(cairo_surface_t* surface, int halvings) {
    const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    const int w = std::max(1, width >> halvings), h = std::max(1, height >> halvings);
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(out);
    cairo_scale(cr, static_cast<double>(w) / width, static_cast<double>(h) / height);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    cairo_surface_flush(out);
    return out;
}

/// Surfaces of the images drawn lately, by what an image's copies share (so a screen's images are decoded and
/// converted once, not at every draw) and by how often they were halved, bounded by bytes, the least recently drawn
/// out first.
class SurfaceCache {
public:
    /// A reference the caller releases; null when the image has no pixels. `halvings`: the pixels kept halved that
    /// many times (for artwork drawn at a fraction of its size).
    cairo_surface_t* surfaceFor(const Image& image, int halvings = 0) {
        const std::shared_ptr<const void> key = image.storage();
        if (!key) return nullptr;
        std::lock_guard lock(mutex_);
        ++clock_;
        auto it = entries_.find({key.get(), halvings});
        if (it != entries_.end() && !it->second.owner.expired() && it->second.owner.lock() == key) {
            it->second.lastUse = clock_;
            return cairo_surface_reference(it->second.surface);
        }
        if (it != entries_.end()) drop(it);
        cairo_surface_t* surface = nullptr;
        // Halved pixels come from the whole ones when a picture of another size keeps them (a saved screen's among
        // the terminal's): the same pixels, without decoding the image again beside them.
        if (auto whole = entries_.find({key.get(), 0});
            halvings > 0 && whole != entries_.end() && whole->second.owner.lock() == key) {
            surface = cairo_surface_reference(whole->second.surface);
        } else {
            // Decodes an image made from data into pixels of its own, which become the surface: they are not
            // kept in the image's cache too.
            auto pixels = image.ownedBitmap();
            if (!pixels || pixels->width == 0 || pixels->height == 0) return nullptr;
            surface = surfaceOver(std::move(*pixels));
            if (!surface) return nullptr;
        }
        if (halvings > 0) surface = halvedSurface(surface, halvings);
        if (!keepsWhatItDraws()) return surface;
        const std::size_t bytes = static_cast<std::size_t>(cairo_image_surface_get_stride(surface)) *
                                  static_cast<std::size_t>(cairo_image_surface_get_height(surface));
        if (bytes > kMostBytes) return surface;  // drawn once, not kept
        while (bytes_ + bytes > kMostBytes && !entries_.empty()) evictOldest();
        entries_[{key.get(), halvings}] = Entry{key, surface, clock_, bytes};
        bytes_ += bytes;
        return cairo_surface_reference(surface);
    }

    /// A picture of a whole window begins: the surfaces that neither the last one nor this one draws go, so that
    /// what stays is the screen in sight (decoded artwork is large), not every screen drawn lately.
    void beginWindowPicture() {
        std::lock_guard lock(mutex_);
        for (auto it = entries_.begin(); it != entries_.end();) {
            const auto next = std::next(it);
            if (it->second.lastUse <= lastPictureStart_) drop(it);
            it = next;
        }
        lastPictureStart_ = clock_;
    }

    std::size_t bytes() {
        std::lock_guard lock(mutex_);
        return bytes_;
    }

    /// Lets every surface go (the next picture decodes what it draws again).
    void clear() {
        std::lock_guard lock(mutex_);
        while (!entries_.empty()) drop(entries_.begin());
    }

private:
    /// A few screens' worth of artwork.
    static constexpr std::size_t kMostBytes = 64 * 1024 * 1024;
    struct Entry {
        std::weak_ptr<const void> owner;
        cairo_surface_t* surface = nullptr;
        std::uint64_t lastUse = 0;
        std::size_t bytes = 0;
    };
    using Entries = std::map<std::pair<const void*, int>, Entry>;
    void drop(Entries::iterator it) {
        cairo_surface_destroy(it->second.surface);
        bytes_ -= it->second.bytes;
        entries_.erase(it);
    }
    void evictOldest() {
        auto oldest = entries_.begin();
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->second.owner.expired()) {
                oldest = it;
                break;
            }
            if (it->second.lastUse < oldest->second.lastUse) oldest = it;
        }
        drop(oldest);
    }
    std::mutex mutex_;
    Entries entries_;
    std::uint64_t clock_ = 0;
    std::uint64_t lastPictureStart_ = 0;
    std::size_t bytes_ = 0;
};

SurfaceCache& surfaceCache() {
    static auto* cache = new SurfaceCache;  // lives as long as the process (drawing may run at exit)
    return *cache;
}

Rect imageRect(ContentMode mode, Size image, const Rect& b) {
    const double sx = image.width > 0 ? b.width() / image.width : 1;
    const double sy = image.height > 0 ? b.height() / image.height : 1;
    auto centred = [&](double scale) {
        const Size s{image.width * scale, image.height * scale};
        return Rect{{b.midX() - s.width / 2, b.midY() - s.height / 2}, s};
    };
    const double left = b.minX(), top = b.minY();
    const double right = b.maxX() - image.width, bottom = b.maxY() - image.height;
    const double midX = b.midX() - image.width / 2, midY = b.midY() - image.height / 2;
    switch (mode) {
        case ContentMode::scaleToFill:
        case ContentMode::redraw:
            return b;
        case ContentMode::scaleAspectFit:
            return centred(std::min(sx, sy));
        case ContentMode::scaleAspectFill:
            return centred(std::max(sx, sy));
        case ContentMode::center:
            return {{midX, midY}, image};
        case ContentMode::top:
            return {{midX, top}, image};
        case ContentMode::bottom:
            return {{midX, bottom}, image};
        case ContentMode::left:
            return {{left, midY}, image};
        case ContentMode::right:
            return {{right, midY}, image};
        case ContentMode::topLeft:
            return {{left, top}, image};
        case ContentMode::topRight:
            return {{right, top}, image};
        case ContentMode::bottomLeft:
            return {{left, bottom}, image};
        case ContentMode::bottomRight:
            return {{right, bottom}, image};
    }
    return b;
}

/// Whether the window picture being drawn on this thread is smaller than the window: its artwork then need not
/// keep every pixel (pictures at the window's own size draw from all of them).
thread_local bool smallPicture = false;
/// Whether a picture taken on its own is being drawn on this thread (WindowPicture).
thread_local bool singlePicture = false;

/// How often the image's pixels can be halved and still cover `dest` as drawn on the device: none but in a
/// small picture.
int artworkHalvings(cairo_t* cr, const Image& image, const Rect& dest) {
    if (!smallPicture) return 0;
    double width = dest.width(), height = dest.height();
    cairo_user_to_device_distance(cr, &width, &height);
    const double pixelWidth = image.size().width * image.scale(), pixelHeight = image.size().height * image.scale();
    int halvings = 0;
    while (halvings < 4 && pixelWidth / (2 << halvings) >= std::abs(width) &&
           pixelHeight / (2 << halvings) >= std::abs(height))
        ++halvings;
    return halvings;
}

/// A template image draws its coverage in the tint; an automatic one does so in a system button, as the
/// platform draws a system button's image, and on a platter the platform draws (`onPlatter`: in its colour).
bool drawsAsTemplate(const ImageView& view, const Image& image, bool onPlatter) {
    if (image.tintColor()) return false;  // already drawn in its colour
    switch (image.renderingMode()) {
        case ImageRenderingMode::alwaysTemplate:
            return true;
        case ImageRenderingMode::alwaysOriginal:
            return false;
        case ImageRenderingMode::automatic:
            break;
    }
    if (onPlatter) return true;
    const auto* button = dynamic_cast<const Button*>(view.superviewRaw());
    return button && button->buttonType() == ButtonType::system && button->imageView().get() == &view;
}

}  // namespace

/// The surface's pixels into `out` (its storage reused when it is the same size). The surface may draw into `out`'s
/// own storage: each pixel is read before its bytes are written.
void copyPixels(cairo_surface_t* surface, Bitmap& out) {
    cairo_surface_flush(surface);
    out.width = cairo_image_surface_get_width(surface);
    out.height = cairo_image_surface_get_height(surface);
    out.rgba.resize(static_cast<std::size_t>(out.width) * out.height * 4);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < out.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < out.width; ++x) {
            const std::uint32_t v = row[x];
            const std::uint32_t a = v >> 24;
            std::uint8_t* p = out.pixel(x, y);
            if (a == 255) {  // most of a screen: nothing to undo
                p[0] = static_cast<std::uint8_t>(v >> 16);
                p[1] = static_cast<std::uint8_t>(v >> 8);
                p[2] = static_cast<std::uint8_t>(v);
                p[3] = 255;
                continue;
            }
            auto straight = [a](std::uint32_t c) {
                return static_cast<std::uint8_t>(a == 0 ? 0 : std::min<std::uint32_t>(255, (c * 255 + a / 2) / a));
            };
            p[0] = straight((v >> 16) & 0xff);
            p[1] = straight((v >> 8) & 0xff);
            p[2] = straight(v & 0xff);
            p[3] = static_cast<std::uint8_t>(a);
        }
    }
}

/// The image's pixels stretched over `dest`; in `tint` (keeping only their coverage) when one is given.
void drawImage(cairo_t* cr, const Image& image, const Rect& dest, const std::optional<Color>& tint, double alpha) {
    if (!(dest.width() > 0) || !(dest.height() > 0) || !meetsClip(cr, dest)) return;
    cairo_surface_t* surface = surfaceCache().surfaceFor(image, artworkHalvings(cr, image, dest));
    if (!surface) return;
    const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    cairo_save(cr);
    cairo_rectangle(cr, dest.minX(), dest.minY(), dest.width(), dest.height());
    cairo_clip(cr);
    cairo_translate(cr, dest.minX(), dest.minY());
    cairo_scale(cr, dest.width() / width, dest.height() / height);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    if (tint) {
        setSource(cr, *tint, alpha);
        cairo_mask(cr, pattern);
    } else {
        cairo_set_source(cr, pattern);
        cairo_paint_with_alpha(cr, alpha);
    }
    cairo_pattern_destroy(pattern);
    cairo_restore(cr);
    cairo_surface_destroy(surface);
}

void drawImageView(PaintState& s, const ImageView& view, const Rect& local, double alpha) {
    const auto& image = view.image();
    if (!image) return;
    std::optional<Color> tint;
    const auto platter = s.imageTints.find(&view);
    if (drawsAsTemplate(view, *image, platter != s.imageTints.end()))
        tint = platter != s.imageTints.end() ? platter->second : view.tintColor();
    const Rect dest = imageRect(view.contentMode(), image->size(), local);
    // The platform draws an image with the focus effect in a layer of its own, cut to the view's bounds.
    if (view.adjustsImageWhenAncestorFocused())
        drawClipped(s.cr, local, [&] { drawImage(s.cr, *image, dest, tint, alpha); });
    else
        drawImage(s.cr, *image, dest, tint, alpha);
}

bool keepsWhatItDraws() {
    return !singlePicture;
}

WindowPicture::WindowPicture(bool smallerThanWindow, bool single) {
    if (!single) {
        surfaceCache().beginWindowPicture();
        beginGradientPicture();
    }
    smallPicture = smallerThanWindow;
    singlePicture = single;
}

WindowPicture::~WindowPicture() {
    smallPicture = false;
    singlePicture = false;
}

}  // namespace ui::painting

namespace ui {

std::optional<std::string> writePng(const Bitmap& bitmap, const std::filesystem::path& file) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) return "cannot make " + file.parent_path().string() + ": " + ec.message();
    // Straight to the file: a saved screen's PNG is not held in memory beside its pixels.
    if (!writePngFile(bitmap, file)) return "cannot write " + file.string();
    return std::nullopt;
}

namespace {

/// The canvas `renderWindowFrame` draws into on this thread.
Bitmap& frameCanvas() {
    thread_local Bitmap canvas;
    return canvas;
}

}  // namespace

const Bitmap& renderWindowFrame(const Window& window, int width, int height) {
    Bitmap& canvas = frameCanvas();
    // At another size (a terminal resized), storage of its own rather than the larger storage kept.
    if (canvas.width != width || canvas.height != height) canvas = Bitmap{};
    renderWindow(window, canvas, width, height);
    return canvas;
}

std::size_t keptPictureBytes() {
    return painting::surfaceCache().bytes() + painting::keptGradientBytes() + frameCanvas().rgba.capacity();
}

void releaseKeptPictures() {
    painting::surfaceCache().clear();
    painting::forgetGradients();
    frameCanvas() = Bitmap{};
}

bool isOneColour(const Bitmap& bitmap) {
    const std::size_t pixels = bitmap.rgba.size() / 4;
    if (pixels < 2) return true;
    std::uint32_t first = 0;
    std::memcpy(&first, bitmap.rgba.data(), 4);
    for (std::size_t i = 1; i < pixels; ++i) {
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, bitmap.rgba.data() + i * 4, 4);
        if (pixel != first) return false;
    }
    return true;
}

struct RenderCanvas::Impl {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    double scale = 1;
};

RenderCanvas::RenderCanvas(int width, int height, double scale, bool opaque) : impl_(std::make_unique<Impl>()) {
    impl_->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, width), std::max(1, height));
    impl_->cr = cairo_create(impl_->surface);
    impl_->scale = scale;
    cairo_set_antialias(impl_->cr, CAIRO_ANTIALIAS_NONE);  // a pixel counts where its centre lies
    if (opaque) {
        cairo_set_source_rgb(impl_->cr, 0, 0, 0);
        cairo_paint(impl_->cr);
    }
    cairo_scale(impl_->cr, scale, scale);
}

RenderCanvas::~RenderCanvas() {
    cairo_destroy(impl_->cr);
    cairo_surface_destroy(impl_->surface);
}

void RenderCanvas::fill(const Rect& rect, const Color& color) {
    if (!(rect.width() > 0) || !(rect.height() > 0)) return;
    cairo_rectangle(impl_->cr, rect.minX(), rect.minY(), rect.width(), rect.height());
    painting::setSource(impl_->cr, color);
    cairo_fill(impl_->cr);
}

void RenderCanvas::clip(const Rect& rect, double cornerRadius) {
    painting::roundedRectPath(impl_->cr, rect, cornerRadius);
    cairo_clip(impl_->cr);
}

void RenderCanvas::resetClip() {
    cairo_reset_clip(impl_->cr);
}

void RenderCanvas::draw(const Bitmap& bitmap, const Rect& rect) {
    if (bitmap.width == 0 || bitmap.height == 0 || !(rect.width() > 0) || !(rect.height() > 0)) return;
    cairo_surface_t* surface = painting::surfaceOf(bitmap);
    cairo_t* cr = impl_->cr;
    cairo_save(cr);
    cairo_rectangle(cr, rect.minX(), rect.minY(), rect.width(), rect.height());
    cairo_clip(cr);
    cairo_translate(cr, rect.minX(), rect.minY());
    cairo_scale(cr, rect.width() / bitmap.width, rect.height() / bitmap.height);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(surface);
}

Bitmap RenderCanvas::bitmap() const {
    return painting::bitmapOf(impl_->surface);
}

}  // namespace ui
