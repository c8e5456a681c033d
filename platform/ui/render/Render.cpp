#include "ui/render/Render.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <numbers>
#include <set>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

#include "ui/graphics/FontFiles.h"
#include "ui/graphics/TextModel.h"
#include "ui/graphics/Traits.h"
#include "ui/render/RenderCanvas.h"
#include "ui/toolkit/AlertController.h"
#include "ui/toolkit/Button.h"
#include "ui/toolkit/ContentViews.h"
#include "ui/toolkit/Control.h"
#include "ui/toolkit/FocusEngine.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/Keyboard.h"
#include "ui/toolkit/Label.h"
#include "ui/toolkit/Layout.h"
#include "ui/toolkit/StackView.h"
#include "ui/toolkit/TabBarController.h"
#include "ui/toolkit/TableView.h"
#include "ui/toolkit/TextField.h"
#include "ui/toolkit/TextView.h"
#include "ui/toolkit/ViewController.h"
#include "ui/toolkit/Window.h"

namespace ui {

namespace {

// Colours and paths -------------------------------------------------------------------------------------------------

struct Rgba {
    double r = 0, g = 0, b = 0, a = 0;
};

Rgba rgbaOf(const Color& color, double alpha = 1) {
    const auto c = color.components();
    const bool grey = color.model() == Color::Model::grey;
    return {c[0], grey ? c[0] : c[1], grey ? c[0] : c[2], std::clamp(color.alpha(), 0.0, 1.0) * alpha};
}

void setSource(cairo_t* cr, const Color& color, double alpha = 1) {
    const Rgba c = rgbaOf(color, alpha);
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void roundedRectPath(cairo_t* cr, const Rect& r, double radius) {
    radius = std::clamp(std::isfinite(radius) ? radius : 0.0, 0.0, std::max(0.0, std::min(r.width(), r.height()) / 2));
    if (radius <= 0) {
        cairo_rectangle(cr, r.minX(), r.minY(), r.width(), r.height());
        return;
    }
    constexpr double pi = std::numbers::pi;
    cairo_new_sub_path(cr);
    cairo_arc(cr, r.maxX() - radius, r.minY() + radius, radius, -pi / 2, 0);
    cairo_arc(cr, r.maxX() - radius, r.maxY() - radius, radius, 0, pi / 2);
    cairo_arc(cr, r.minX() + radius, r.maxY() - radius, radius, pi / 2, pi);
    cairo_arc(cr, r.minX() + radius, r.minY() + radius, radius, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

/// Whether `rect` (user space) meets the clip.
bool meetsClip(cairo_t* cr, const Rect& rect) {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    return x1 < x2 && y1 < y2 && rect.minX() < x2 && x1 < rect.maxX() && rect.minY() < y2 && y1 < rect.maxY();
}

// Pixels ------------------------------------------------------------------------------------------------------------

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

/// The surface's pixels into `out` (its storage reused when it is the same size).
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
        const auto bitmap = image.bitmap();  // decodes an image made from data
        if (!bitmap || bitmap->width == 0 || bitmap->height == 0) return nullptr;
        cairo_surface_t* surface = surfaceOf(*bitmap);
        if (halvings > 0) surface = halvedSurface(surface, halvings);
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

// Fonts -------------------------------------------------------------------------------------------------------------

/// Cairo faces over the font files, one per file, kept for the process.
class FaceCache {
public:
    cairo_font_face_t* faceFor(const Font& font) {
        auto file = fontFileFor(font);
        std::lock_guard lock(mutex_);
        if (!file) return fallback();
        if (auto it = faces_.find(file.get()); it != faces_.end()) return it->second.face;
        if (!library_ && FT_Init_FreeType(&library_) != 0) return fallback();
        FT_Face ftFace = nullptr;
        if (FT_New_Memory_Face(library_, file->data(), static_cast<FT_Long>(file->size()), 0, &ftFace) != 0)
            return fallback();
        cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(ftFace, 0);
        faces_[file.get()] = Entry{file, ftFace, face};
        return face;
    }

private:
    cairo_font_face_t* fallback() {
        if (!fallback_)
            fallback_ = cairo_toy_font_face_create("sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        return fallback_;
    }
    struct Entry {
        std::shared_ptr<const foundation::Data> file;
        FT_Face ftFace = nullptr;
        cairo_font_face_t* face = nullptr;
    };
    std::mutex mutex_;
    FT_Library library_ = nullptr;
    std::map<const foundation::Data*, Entry> faces_;
    cairo_font_face_t* fallback_ = nullptr;
};

FaceCache& faceCache() {
    static auto* cache = new FaceCache;
    return *cache;
}

void useFont(cairo_t* cr, const Font& font) {
    cairo_set_font_face(cr, faceCache().faceFor(font));
    cairo_set_font_size(cr, std::max(1.0, font.pointSize()));
}

// Text --------------------------------------------------------------------------------------------------------------

struct TextStyle {
    Font font;
    Color color;
    std::optional<double> kern;
    bool sameAs(const TextStyle& o) const { return font == o.font && color == o.color && kern == o.kern; }
};

struct TextBox {
    double x = 0;
    double y = 0;
    double width = 0;
    TextAlignment alignment = TextAlignment::natural;
    LineBreakMode lineBreak = LineBreakMode::byTruncatingTail;
    double lineSpacing = 0;
};

bool truncatesTail(LineBreakMode mode) {
    return mode != LineBreakMode::byClipping && mode != LineBreakMode::byWordWrapping &&
           mode != LineBreakMode::byCharWrapping;
}

/// Draws the laid-out lines: each grapheme's shaped glyphs at the advances the text model measured them with, so
/// a line is drawn exactly as wide as it was laid out; the last line of a cut text ends with an ellipsis when it
/// truncates.
void drawTextLayout(cairo_t* cr, const TextLayout& layout, const std::function<TextStyle(std::size_t)>& styleAt,
                    const TextBox& box, double alpha) {
    double lineTop = box.y;
    struct Grapheme {
        const TextGrapheme* shaped;
        TextStyle style;
    };
    std::vector<Grapheme> graphemes;
    std::vector<cairo_glyph_t> glyphs;
    for (std::size_t li = 0; li < layout.lines.size(); ++li) {
        const TextLine& line = layout.lines[li];
        graphemes.clear();
        for (const auto& g : line.graphemes) graphemes.push_back({&g, styleAt(g.range.location)});
        auto widthOf = [&] {
            double w = 0;
            for (const auto& g : graphemes) w += g.shaped->advance;
            return w;
        };
        const bool last = li + 1 == layout.lines.size();
        const bool truncates = truncatesTail(box.lineBreak);
        TextLayout ellipsis;
        if (last && truncates && !graphemes.empty() && (layout.truncated || line.width > box.width + 0.5)) {
            const TextStyle style = graphemes.back().style;
            ellipsis = TextModel::layout("\u2026", style.font, {}, style.kern);
            const TextGrapheme& mark = ellipsis.lines.front().graphemes.front();
            double width = widthOf();
            while (!graphemes.empty() && width + mark.advance > box.width) {
                width -= graphemes.back().shaped->advance;
                graphemes.pop_back();
            }
            while (!graphemes.empty() && graphemes.back().shaped->text == " ") graphemes.pop_back();
            graphemes.push_back({&mark, style});
        }
        double ascent = 0, descent = 0;
        const Font* measured = nullptr;
        for (const auto& g : graphemes) {
            if (measured && *measured == g.style.font) continue;
            measured = &g.style.font;
            useFont(cr, g.style.font);
            cairo_font_extents_t fe;
            cairo_font_extents(cr, &fe);
            ascent = std::max(ascent, fe.ascent);
            descent = std::max(descent, fe.descent);
        }
        const double drawn = widthOf();
        double x = box.x;
        if (box.alignment == TextAlignment::center)
            x += (box.width - drawn) / 2;
        else if (box.alignment == TextAlignment::right)
            x += box.width - drawn;
        const double baseline = lineTop + (line.height - (ascent + descent)) / 2 + ascent;
        // Runs of one style drawn at once.
        for (std::size_t i = 0; i < graphemes.size();) {
            const TextStyle& style = graphemes[i].style;
            useFont(cr, style.font);
            setSource(cr, style.color, alpha);
            glyphs.clear();
            for (; i < graphemes.size() && graphemes[i].style.sameAs(style); ++i) {
                const TextGrapheme& g = *graphemes[i].shaped;
                if (g.fallback && g.text != " ") {
                    cairo_move_to(cr, x, baseline);
                    cairo_show_text(cr, g.text.c_str());
                }
                for (const auto& glyph : g.glyphs) glyphs.push_back({glyph.id, x + glyph.x, baseline + glyph.y});
                x += g.advance;
            }
            if (!glyphs.empty()) cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
        }
        lineTop += line.height + box.lineSpacing;
    }
}

/// A plain or attributed text laid out by the model and drawn in `box`; answers the layout's height.
struct TextSource {
    const std::string* plain = nullptr;
    const AttributedString* attributed = nullptr;
    Font font;
    Color color;
};

TextLayout layoutOf(const TextSource& text, TextLayoutOptions options) {
    if (text.attributed) return TextModel::layout(*text.attributed, text.font, options);
    if (text.plain) return TextModel::layout(*text.plain, text.font, options);
    return {};
}

/// A cut text's last line runs on with the rest of its paragraph, so that its truncation keeps every grapheme
/// that fits before the ellipsis (not only the words the line had room for).
void continueLastLine(const TextSource& text, TextLayout& layout) {
    if (layout.lines.empty()) return;
    TextLine& last = layout.lines.back();
    const TextLayout whole = layoutOf(text, {});
    for (const TextLine& paragraph : whole.lines) {
        if (last.range.location < paragraph.range.location || last.range.location >= paragraph.range.end()) continue;
        TextLine line = last;
        line.graphemes.clear();
        line.text.clear();
        line.width = 0;
        for (const TextGrapheme& g : paragraph.graphemes) {
            if (g.range.location < last.range.location) continue;
            line.graphemes.push_back(g);
            line.text += g.text;
            line.width += g.advance;
        }
        line.range.length = paragraph.range.end() - line.range.location;
        last = std::move(line);
        return;
    }
}

std::function<TextStyle(std::size_t)> stylesOf(const TextSource& text) {
    if (!text.attributed)
        return [style = TextStyle{text.font, text.color, std::nullopt}](std::size_t) { return style; };
    return [&text](std::size_t location) {
        const Attributes a = text.attributed->attributes(location);
        return TextStyle{a.font.value_or(text.font), a.foregroundColor.value_or(text.color), a.kern};
    };
}

/// The alignment and line spacing an attributed text's paragraph style sets over the view's.
void applyParagraph(const AttributedString* text, TextBox& box) {
    if (!text || text->string().empty()) return;
    const auto paragraph = text->attributes(0).paragraphStyle;
    if (!paragraph) return;
    if (paragraph->alignment) box.alignment = *paragraph->alignment;
    if (paragraph->lineBreakMode) box.lineBreak = *paragraph->lineBreakMode;
    box.lineSpacing = paragraph->lineSpacing.value_or(0);
}

// Video -------------------------------------------------------------------------------------------------------------

struct VideoSources {
    std::mutex mutex;
    std::map<std::string, std::function<std::optional<VideoFrame>(const View&)>> byType;
    std::map<std::string, std::pair<BlurEffectStyle, double>> panels;  // type name → blur and corner radius
    std::set<std::string> segments;                                    // type names drawn as segments
};

VideoSources& videoSources() {
    static VideoSources sources;
    return sources;
}

std::string clockText(double seconds) {
    const long long s = std::isfinite(seconds) ? std::max(0LL, static_cast<long long>(seconds)) : 0;
    char buf[32];
    if (s >= 3600)
        std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(buf, sizeof buf, "%02lld:%02lld", s / 60, s % 60);
    return buf;
}

/// An alert shows this many lines of its message at most, as the platform's alert grows with its message.
constexpr std::size_t kAlertMessageLines = 12;

void drawPlainText(cairo_t* cr, const std::string& text, const Font& font, const Color& color, const Rect& box,
                   TextAlignment alignment, std::size_t lines, double alpha) {
    const TextSource source{&text, nullptr, font, color};
    const TextLayout layout = layoutOf(source, {box.width(), lines});
    drawTextLayout(cr, layout, stylesOf(source),
                   {box.minX(), box.minY() + (box.height() - layout.size.height) / 2, box.width(), alignment,
                    LineBreakMode::byTruncatingTail, 0},
                   alpha);
}

/// Colour bars, the stream's name, its position and a progress line.
void drawVideoTestPicture(cairo_t* cr, const Rect& r, const VideoFrame& frame, double alpha) {
    static const Color bars[] = {Color::rgb(0.75, 0.75, 0.75), Color::rgb(0.75, 0.75, 0), Color::rgb(0, 0.75, 0.75),
                                 Color::rgb(0, 0.75, 0),       Color::rgb(0.75, 0, 0.75), Color::rgb(0.75, 0, 0),
                                 Color::rgb(0, 0, 0.75)};
    const double barsHeight = r.height() * 0.62;
    const double barWidth = r.width() / 7;
    for (int i = 0; i < 7; ++i) {
        cairo_rectangle(cr, r.minX() + i * barWidth, r.minY(), barWidth + 0.5, barsHeight);
        setSource(cr, bars[i], alpha);
        cairo_fill(cr);
    }
    cairo_rectangle(cr, r.minX(), r.minY() + barsHeight, r.width(), r.height() - barsHeight);
    setSource(cr, Color::grey(0.08), alpha);
    cairo_fill(cr);
    // A marker that moves with the position, one sweep every ten seconds: two pictures of one stream differ.
    const double sweep = std::fmod(std::max(0.0, frame.position), 10.0) / 10.0;
    cairo_rectangle(cr, r.minX() + sweep * (r.width() - barWidth / 2), r.minY() + barsHeight - r.height() * 0.04,
                    barWidth / 2, r.height() * 0.04);
    setSource(cr, Color::white(), alpha);
    cairo_fill(cr);

    const double unit = r.height() / 1080;
    const Rect nameBox{{r.minX() + 40 * unit, r.minY() + barsHeight + 30 * unit}, {r.width() - 80 * unit, 90 * unit}};
    drawPlainText(cr, frame.name, Font::boldSystem(64 * unit), Color::white(), nameBox, TextAlignment::center, 1,
                  alpha);
    std::string position = clockText(frame.position);
    position += frame.duration ? " / " + clockText(*frame.duration) : std::string("  LIVE");
    if (frame.paused) position += "  PAUSED";
    const Rect positionBox{{nameBox.minX(), nameBox.maxY() + 10 * unit}, {nameBox.width(), 60 * unit}};
    drawPlainText(cr, position, Font::system(44 * unit), Color::grey(0.85), positionBox, TextAlignment::center, 1,
                  alpha);
    const Rect track{{r.minX() + r.width() * 0.1, positionBox.maxY() + 30 * unit}, {r.width() * 0.8, 10 * unit}};
    roundedRectPath(cr, track, track.height() / 2);
    setSource(cr, Color::grey(0.35), alpha);
    cairo_fill(cr);
    if (frame.duration && *frame.duration > 0) {
        const double done = std::clamp(frame.position / *frame.duration, 0.0, 1.0);
        roundedRectPath(cr, {track.origin, {track.width() * done, track.height()}}, track.height() / 2);
        setSource(cr, Color::white(), alpha);
        cairo_fill(cr);
    }
}

// Layers ------------------------------------------------------------------------------------------------------------

void pathOf(cairo_t* cr, const BezierPath& path) {
    for (const auto& element : path.elements()) {
        std::visit(
            [cr](const auto& e) {
                using E = std::decay_t<decltype(e)>;
                if constexpr (std::is_same_v<E, BezierPath::Oval>) {
                    if (e.rect.width() <= 0 || e.rect.height() <= 0) return;
                    cairo_save(cr);
                    cairo_translate(cr, e.rect.midX(), e.rect.midY());
                    cairo_scale(cr, e.rect.width() / 2, e.rect.height() / 2);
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
                    if (e.clockwise)
                        cairo_arc(cr, e.center.x, e.center.y, e.radius, e.startAngle, e.endAngle);
                    else
                        cairo_arc_negative(cr, e.center.x, e.center.y, e.radius, e.startAngle, e.endAngle);
                } else {
                    cairo_close_path(cr);
                }
            },
            element);
    }
}

/// Replaces the current path with the part of it from `start` to `end` (fractions of its length).
void trimPath(cairo_t* cr, double start, double end) {
    cairo_path_t* flat = cairo_copy_path_flat(cr);
    struct Segment {
        double x0, y0, x1, y1;
        bool moves;  // starts a sub-path
    };
    std::vector<Segment> segments;
    double total = 0;
    double cx = 0, cy = 0, sx = 0, sy = 0;
    bool fresh = true;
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
    cairo_new_path(cr);
    const double from = std::clamp(start, 0.0, 1.0) * total;
    const double to = std::clamp(end, 0.0, 1.0) * total;
    double at = 0;
    bool drawing = false;
    for (const auto& s : segments) {
        const double length = std::hypot(s.x1 - s.x0, s.y1 - s.y0);
        const double a = std::max(from, at), b = std::min(to, at + length);
        if (s.moves) drawing = false;
        if (b > a && length > 0) {
            const double t0 = (a - at) / length, t1 = (b - at) / length;
            const double x0 = s.x0 + (s.x1 - s.x0) * t0, y0 = s.y0 + (s.y1 - s.y0) * t0;
            if (!drawing || t0 > 0) cairo_move_to(cr, x0, y0);
            cairo_line_to(cr, s.x0 + (s.x1 - s.x0) * t1, s.y0 + (s.y1 - s.y0) * t1);
            drawing = t1 >= 1;
        } else {
            drawing = false;
        }
        at += length;
    }
}

// Gradients ---------------------------------------------------------------------------------------------------------

/// Everything a gradient fill's pixels depend on: its kind, points and stops (the opacity in them), its shape, and
/// where and how large it lands on the target.
struct GradientKey {
    bool radial = false;
    Point start;
    Point end;
    std::vector<std::pair<double, Rgba>> stops;
    Size size;
    double cornerRadius = 0;
    double matrix[6] = {};
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // device pixels drawn, inside the target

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
    /// The pixels of the key's fill over (x0, y0)–(x1, y1) of the device; a borrowed reference.
    cairo_surface_t* surfaceFor(const GradientKey& key) {
        ++clock_;
        for (auto& entry : entries_) {
            if (entry.key == key) {
                entry.lastUse = clock_;
                return entry.surface;
            }
        }
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, key.x1 - key.x0, key.y1 - key.y0);
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface);
            return nullptr;
        }
        cairo_t* cr = cairo_create(surface);
        cairo_matrix_t m;
        cairo_matrix_init(&m, key.matrix[0], key.matrix[1], key.matrix[2], key.matrix[3], key.matrix[4] - key.x0,
                          key.matrix[5] - key.y0);
        cairo_set_matrix(cr, &m);
        fillGradient(cr, key);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        const std::size_t bytes = static_cast<std::size_t>(key.x1 - key.x0) * (key.y1 - key.y0) * 4;
        while (!entries_.empty() && bytes_ + bytes > kMostBytes) {
            auto oldest = std::min_element(entries_.begin(), entries_.end(),
                                           [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
            cairo_surface_destroy(oldest->surface);
            bytes_ -= oldest->bytes;
            entries_.erase(oldest);
        }
        entries_.push_back(Entry{key, surface, clock_, bytes});
        bytes_ += bytes;
        return surface;
    }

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
    std::size_t bytes_ = 0;
};

/// Below this many device pixels a gradient is drawn directly: it is cheap, and the cache is kept for backdrops.
constexpr long kCachedGradientPixels = 256 * 256;

void drawGradient(cairo_t* cr, const GradientLayer& gradient, const Rect& bounds, double alpha) {
    const auto colors = gradient.colors();
    if (colors.empty()) return;
    GradientKey key;
    key.radial = gradient.type() == GradientLayer::Type::radial;
    key.start = {gradient.startPoint().x * bounds.width(), gradient.startPoint().y * bounds.height()};
    key.end = {gradient.endPoint().x * bounds.width(), gradient.endPoint().y * bounds.height()};
    const auto locations = gradient.locations();
    for (std::size_t i = 0; i < colors.size(); ++i) {
        double at = colors.size() == 1 ? 0 : static_cast<double>(i) / static_cast<double>(colors.size() - 1);
        if (locations && i < locations->size()) at = (*locations)[i];
        key.stops.emplace_back(std::clamp(at, 0.0, 1.0), rgbaOf(colors[i], alpha));
    }
    key.size = bounds.size;
    key.cornerRadius = gradient.cornerRadius();
    cairo_save(cr);
    cairo_translate(cr, bounds.minX(), bounds.minY());
    cairo_matrix_t m;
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
        key.x0 = std::clamp(static_cast<int>(std::floor(left)), 0, tw);
        key.y0 = std::clamp(static_cast<int>(std::floor(top)), 0, th);
        key.x1 = std::clamp(static_cast<int>(std::ceil(right)), 0, tw);
        key.y1 = std::clamp(static_cast<int>(std::ceil(bottom)), 0, th);
        const double matrix[6] = {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
        std::copy(matrix, matrix + 6, key.matrix);
    }
    const long pixels = static_cast<long>(key.x1 - key.x0) * (key.y1 - key.y0);
    if (!upright || pixels < kCachedGradientPixels) {
        fillGradient(cr, key);
        cairo_restore(cr);
        return;
    }
    thread_local GradientCache cache;
    if (cairo_surface_t* pixels = cache.surfaceFor(key)) {
        cairo_identity_matrix(cr);
        cairo_set_source_surface(cr, pixels, key.x0, key.y0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_rectangle(cr, key.x0, key.y0, key.x1 - key.x0, key.y1 - key.y0);
        cairo_fill(cr);
    } else {
        fillGradient(cr, key);
    }
    cairo_restore(cr);
}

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
            cairo_fill_preserve(cr);
        }
        if (auto stroke = shape->strokeColor(); stroke && shape->lineWidth() > 0 && stroke->alpha() > 0) {
            if (shape->strokeStart() > 0 || shape->strokeEnd() < 1)
                trimPath(cr, shape->strokeStart(), shape->strokeEnd());
            cairo_set_line_width(cr, shape->lineWidth());
            cairo_set_line_cap(cr, shape->lineCap() == LineCap::round    ? CAIRO_LINE_CAP_ROUND
                                   : shape->lineCap() == LineCap::square ? CAIRO_LINE_CAP_SQUARE
                                                                         : CAIRO_LINE_CAP_BUTT);
            setSource(cr, *stroke, alpha);
            cairo_stroke_preserve(cr);
        }
        cairo_new_path(cr);
    }
}

void drawShadow(cairo_t* cr, const Layer& layer, const Rect& bounds, double alpha) {
    if (layer.shadowOpacity() <= 0) return;
    const Color color = layer.shadowColor().value_or(Color::black());
    const double radius = std::max(0.0, layer.shadowRadius());
    const Rect shape = bounds.offsetBy(layer.shadowOffset().width, layer.shadowOffset().height);
    // Rings growing outwards, each faint: the stack is dense inside and fades over the radius.
    const int steps = radius < 1 ? 1 : 6;
    for (int i = 0; i < steps; ++i) {
        const double grow = steps == 1 ? 0 : radius * (static_cast<double>(i) / (steps - 1) - 0.5);
        roundedRectPath(cr, shape.insetBy(-grow, -grow), layer.cornerRadius() + std::max(0.0, grow));
        setSource(cr, color, alpha * layer.shadowOpacity() / steps);
        cairo_fill(cr);
    }
}

void drawBorder(cairo_t* cr, const Layer& layer, const Rect& bounds, double alpha) {
    const double width = layer.borderWidth();
    const auto color = layer.borderColor();
    if (width <= 0 || !color) return;
    roundedRectPath(cr, bounds.insetBy(width / 2, width / 2), std::max(0.0, layer.cornerRadius() - width / 2));
    cairo_set_line_width(cr, width);
    setSource(cr, *color, alpha);
    cairo_stroke(cr);
}

void drawSublayers(cairo_t* cr, const Layer& layer, double alpha) {
    for (const auto& sub : layer.sublayers()) {
        if (!sub || sub->opacity() <= 0) continue;
        const double a = alpha * sub->opacity();
        const Rect frame = sub->frame();
        const Rect local{{0, 0}, frame.size};
        cairo_save(cr);
        cairo_translate(cr, frame.minX(), frame.minY());
        drawShadow(cr, *sub, local, a);
        if (auto bg = sub->backgroundColor()) {
            roundedRectPath(cr, local, sub->cornerRadius());
            setSource(cr, *bg, a);
            cairo_fill(cr);
        }
        drawLayerContent(cr, *sub, local, a);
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

// Images ------------------------------------------------------------------------------------------------------------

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

/// The image's pixels stretched over `dest`; in `tint` (keeping only their coverage) when one is given.
void drawImage(cairo_t* cr, const Image& image, const Rect& dest, const std::optional<Color>& tint, double alpha,
               cairo_filter_t filter = CAIRO_FILTER_GOOD) {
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
    cairo_pattern_set_filter(pattern, filter);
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

// Blur --------------------------------------------------------------------------------------------------------------

/// What lies under `bounds` (user space) on the target, blurred, then the style's tint over it.
void drawBlur(cairo_t* cr, const Rect& bounds, double cornerRadius, BlurEffectStyle style, double alpha,
              int downscale = 16) {
    cairo_surface_t* target = cairo_get_group_target(cr);
    const int tw = cairo_image_surface_get_width(target), th = cairo_image_surface_get_height(target);
    double xs[4] = {bounds.minX(), bounds.maxX(), bounds.minX(), bounds.maxX()};
    double ys[4] = {bounds.minY(), bounds.minY(), bounds.maxY(), bounds.maxY()};
    for (int i = 0; i < 4; ++i) cairo_user_to_device(cr, &xs[i], &ys[i]);
    const int x0 = std::clamp(static_cast<int>(std::floor(*std::min_element(xs, xs + 4))), 0, tw);
    const int y0 = std::clamp(static_cast<int>(std::floor(*std::min_element(ys, ys + 4))), 0, th);
    const int x1 = std::clamp(static_cast<int>(std::ceil(*std::max_element(xs, xs + 4))), 0, tw);
    const int y1 = std::clamp(static_cast<int>(std::ceil(*std::max_element(ys, ys + 4))), 0, th);
    cairo_save(cr);
    roundedRectPath(cr, bounds, cornerRadius);
    cairo_clip(cr);
    if (x1 > x0 && y1 > y0) {
        // Down to a sixteenth (or what is asked) and back up, smoothly: a wide, cheap blur.
        const int down = std::max(1, downscale);
        const int sw = std::max(1, (x1 - x0) / down), sh = std::max(1, (y1 - y0) / down);
        cairo_surface_t* small = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, sw, sh);
        cairo_t* s = cairo_create(small);
        cairo_scale(s, static_cast<double>(sw) / (x1 - x0), static_cast<double>(sh) / (y1 - y0));
        cairo_set_source_surface(s, target, -x0, -y0);
        cairo_pattern_set_filter(cairo_get_source(s), CAIRO_FILTER_GOOD);
        cairo_paint(s);
        cairo_destroy(s);
        cairo_identity_matrix(cr);
        cairo_translate(cr, x0, y0);
        cairo_scale(cr, static_cast<double>(x1 - x0) / sw, static_cast<double>(y1 - y0) / sh);
        cairo_set_source_surface(cr, small, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_paint_with_alpha(cr, alpha);
        cairo_surface_destroy(small);
    }
    cairo_restore(cr);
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
    roundedRectPath(cr, bounds, cornerRadius);
    setSource(cr, tint, alpha);
    cairo_fill(cr);
}

// Views -------------------------------------------------------------------------------------------------------------

double opacityOf(const View& view, const Layer& layer) {
    // Setting the alpha sets the layer's opacity too; a layer made later, or set on its own, counts once.
    return layer.opacity() == view.alpha() ? view.alpha() : view.alpha() * layer.opacity();
}

/// The blur behind a blur-over-full-screen presentation: wider than a panel's, so that no text under it reads.
constexpr int kFullScreenBlurDownscale = 40;

class WindowPainter {
public:
    WindowPainter(cairo_t* cr, const View* focused) : cr_(cr), focused_(focused) {}

    /// Draws `view` and its subtree at its frame in the current user space.
    void drawView(const View& view, double inherited) {
        if (view.isHidden()) return;
        Layer& layer = const_cast<View&>(view).layer();
        const double alpha = inherited * opacityOf(view, layer);
        if (!(alpha > 0.002)) return;
        const Rect frame = view.frame();
        const Rect local{{0, 0}, frame.size};
        const std::string type = view.typeName();
        cairo_save(cr_);
        cairo_translate(cr_, frame.minX(), frame.minY());
        AffineTransform transform = view.transform();
        if (const double grow = growth(view, type); grow != 1)
            transform = transform.concatenating(AffineTransform::scale(grow, grow));
        if (!transform.isIdentity()) {
            cairo_translate(cr_, local.midX(), local.midY());
            cairo_matrix_t m;
            cairo_matrix_init(&m, transform.a, transform.b, transform.c, transform.d, transform.tx, transform.ty);
            cairo_transform(cr_, &m);
            cairo_translate(cr_, -local.midX(), -local.midY());
        }
        const double reach = layer.shadowOpacity() > 0 ? layer.shadowRadius() + std::abs(layer.shadowOffset().width) +
                                                             std::abs(layer.shadowOffset().height)
                                                       : 0;
        const bool seen = meetsClip(cr_, local.insetBy(-reach - 1, -reach - 1));
        if (seen) {
            drawShadow(cr_, layer, local, alpha);
            if (type == "AlertView") drawAlertBackdrop(view, local, alpha);
            if (auto bg = layer.backgroundColor(); bg && bg->alpha() > 0) {
                roundedRectPath(cr_, local, layer.cornerRadius());
                setSource(cr_, *bg, alpha);
                cairo_fill(cr_);
            }
            drawLayerContent(cr_, layer, local, alpha);
        }
        cairo_save(cr_);
        if (layer.masksToBounds()) {
            roundedRectPath(cr_, local, layer.cornerRadius());
            cairo_clip(cr_);
        }
        if (seen) drawContent(view, type, local, alpha, layer.cornerRadius());
        if (meetsClip(cr_, {{-1e9, -1e9}, {2e9, 2e9}})) {
            const Point origin = view.bounds().origin;
            cairo_translate(cr_, -origin.x, -origin.y);
            drawSublayers(cr_, layer, alpha);
            if (dynamic_cast<const Window*>(&view))
                drawPresentations(view, alpha);
            else
                for (const auto& sub : view.subviews()) drawView(*sub, alpha);
        }
        cairo_restore(cr_);
        if (seen) drawBorder(cr_, layer, local, alpha);
        cairo_restore(cr_);
    }

private:
    /// The screens at the window's top level, as the platform composes presentations: a full-screen presentation
    /// that has appeared hides everything under it (its presenter's screen is taken away, so a clear background
    /// shows black); over full screen keeps what lies under it; blur over full screen draws it blurred and dimmed
    /// first.
    void drawPresentations(const View& window, double alpha) {
        const auto& subviews = window.subviews();
        std::size_t first = 0;
        for (std::size_t i = subviews.size(); i-- > 0;) {
            const auto controller = presentedControllerOf(*subviews[i]);
            if (controller && controller->coversPresenter() &&
                controller->appearanceState() == ViewController::AppearanceState::appeared) {
                first = i;
                break;
            }
        }
        for (std::size_t i = first; i < subviews.size(); ++i) {
            const View& screen = *subviews[i];
            const auto controller = presentedControllerOf(screen);
            if (controller && !screen.isHidden() &&
                controller->modalPresentationStyle() == ModalPresentationStyle::blurOverFullScreen)
                drawBlur(cr_, window.bounds(), 0, BlurEffectStyle::dark, alpha, kFullScreenBlurDownscale);
            drawView(screen, alpha);
        }
    }

    /// The presented controller whose view `view` is, else null.
    static std::shared_ptr<ViewController> presentedControllerOf(const View& view) {
        auto controller = view.owningViewController();
        if (!controller || controller->view().get() != &view || !controller->presentingViewController()) return nullptr;
        return controller;
    }

    /// A button of the system type without a background of its own: the platform draws its rounded platter.
    static bool hasSystemPlatter(const Button& button) {
        if (button.buttonType() != ButtonType::system || button.backgroundImage(button.state())) return false;
        const auto background = const_cast<Button&>(button).layer().backgroundColor();
        return !background || background->alpha() <= 0;
    }

    static bool isSegment(const std::string& type) {
        auto& sources = videoSources();
        std::lock_guard lock(sources.mutex);
        return sources.segments.count(type) > 0;
    }

    /// The platform's focus growth for what it draws itself (1 for none): an alert's focused button, a focused
    /// system button, a focused table row (a little, as it spans the table), an image that adjusts when an
    /// ancestor is focused.
    double growth(const View& view, const std::string& type) const {
        if (!focused_) return 1;
        if (type == "AlertButton") return &view == focused_ ? 1.08 : 1;
        if (&view == focused_) {
            if (const auto* button = dynamic_cast<const Button*>(&view)) return hasSystemPlatter(*button) ? 1.06 : 1;
            if (dynamic_cast<const TableViewCell*>(&view)) return 1.02;
        }
        const auto* image = dynamic_cast<const ImageView*>(&view);
        const bool adjusts =
            image && image->adjustsImageWhenAncestorFocused() && (&view == focused_ || view.isDescendant(*focused_));
        return adjusts ? 1.08 : 1;
    }

    void drawContent(const View& view, const std::string& type, const Rect& local, double alpha, double radius) {
        if (const auto* label = dynamic_cast<const Label*>(&view)) return drawLabel(*label, local, alpha);
        if (const auto* image = dynamic_cast<const ImageView*>(&view)) return drawImageView(*image, local, alpha);
        if (const auto* text = dynamic_cast<const TextView*>(&view)) return drawTextView(*text, alpha);
        if (const auto* field = dynamic_cast<const TextField*>(&view)) return drawTextField(*field, local, alpha);
        if (const auto* effect = dynamic_cast<const VisualEffectView*>(&view)) {
            if (effect->effect()) drawBlur(cr_, local, radius, *effect->effect(), alpha);
            return;
        }
        if (const auto* progress = dynamic_cast<const ProgressView*>(&view))
            return drawProgress(*progress, local, alpha);
        if (const auto* spinner = dynamic_cast<const ActivityIndicatorView*>(&view))
            return drawSpinner(*spinner, local, alpha);
        if (const auto* pages = dynamic_cast<const PageControl*>(&view)) return drawPages(*pages, local, alpha);
        if (const auto* button = dynamic_cast<const Button*>(&view)) {
            if (auto background = button->backgroundImage(button->state()))
                drawImage(cr_, *background, local, std::nullopt, alpha);
            else if (isSegment(type))
                drawSegment(*button, local, alpha);
            else if (hasSystemPlatter(*button))
                drawSystemPlatter(*button, local, alpha);
            return;
        }
        if (const auto* cell = dynamic_cast<const TableViewCell*>(&view)) {
            if (&view == focused_) drawFocusedRow(*cell, local, alpha);
            return;
        }
        if (type == "AlertButton") return drawAlertButton(view, local, alpha);
        if (type == "TabBarItem") return drawTabBarItem(view, local, alpha);
        std::function<std::optional<VideoFrame>(const View&)> source;
        std::optional<std::pair<BlurEffectStyle, double>> panel;
        {
            auto& sources = videoSources();
            std::lock_guard lock(sources.mutex);
            if (auto it = sources.byType.find(type); it != sources.byType.end()) source = it->second;
            if (auto it = sources.panels.find(type); it != sources.panels.end()) panel = it->second;
        }
        if (panel) drawBlur(cr_, local, panel->second, panel->first, alpha);
        if (source) {
            if (auto frame = source(view)) drawVideoTestPicture(cr_, local, *frame, alpha);
        }
    }

    void drawLabel(const Label& label, const Rect& local, double alpha) {
        const auto attributed = label.attributedText();
        const auto plain = label.text();
        if ((!attributed || attributed->string().empty()) && (!plain || plain->empty())) return;
        // A platter's colour replaces the label's own; colours an attributed text sets on its runs stay.
        const auto platterColour = labelColours_.find(&label);
        const TextSource source{plain ? &*plain : nullptr, attributed ? &*attributed : nullptr, label.font(),
                                platterColour != labelColours_.end() ? platterColour->second : label.textColor()};
        const auto styles = stylesOf(source);
        TextLayoutOptions options;
        options.maxWidth = local.width() > 0 ? local.width() : std::numeric_limits<double>::infinity();
        options.numberOfLines = label.numberOfLines();
        TextLayout layout = layoutOf(source, options);
        TextBox box{0, 0, local.width(), label.textAlignment(), label.lineBreakMode(), 0};
        applyParagraph(source.attributed, box);
        // As the platform draws a label: only the lines that fit its height, the last one truncated.
        if (layout.lines.size() > 1 && layout.size.height > local.height() + 0.5) {
            double height = layout.lines.front().height;
            std::size_t kept = 1;
            while (kept < layout.lines.size() &&
                   height + box.lineSpacing + layout.lines[kept].height <= local.height() + 0.5) {
                height += box.lineSpacing + layout.lines[kept].height;
                ++kept;
            }
            layout.lines.resize(kept);
            layout.size.height = height;
            layout.truncated = true;
        }
        if (layout.truncated && truncatesTail(box.lineBreak)) continueLastLine(source, layout);
        box.y = (local.height() - layout.size.height) / 2;
        drawClipped(local, [&] { drawTextLayout(cr_, layout, styles, box, alpha); });
    }

    void drawTextView(const TextView& view, double alpha) {
        const auto& attributed = view.attributedText();
        const std::string plain = view.text();
        if (plain.empty() && (!attributed || attributed->string().empty())) return;
        const TextSource source{&plain, attributed ? &*attributed : nullptr, view.font(), view.textColor()};
        const EdgeInsets inset = view.textContainerInset();
        const double padding = view.lineFragmentPadding();
        TextLayoutOptions options;
        options.maxWidth = std::max(1.0, view.bounds().width() - inset.left - inset.right - 2 * padding);
        options.numberOfLines = view.maximumNumberOfLines();
        const TextLayout layout = layoutOf(source, options);
        const Point offset = view.bounds().origin;
        TextBox box{inset.left + padding - offset.x,
                    inset.top - offset.y,
                    options.maxWidth,
                    view.textAlignment(),
                    LineBreakMode::byTruncatingTail,
                    0};
        applyParagraph(source.attributed, box);
        drawClipped({{0, 0}, view.bounds().size}, [&] { drawTextLayout(cr_, layout, stylesOf(source), box, alpha); });
    }

    void drawTextField(const TextField& field, const Rect& local, double alpha) {
        if (Keyboard::shared().field().get() == &field) return;  // the keyboard's entry shows it while it edits
        const bool empty = field.text().empty();
        if (empty && !field.placeholder()) return;
        const std::string shown = empty ? *field.placeholder() : field.text();
        const Color color = empty ? Color::grey(0.5) : field.textColor();
        drawClipped(local, [&] {
            drawPlainText(cr_, shown, field.font(), color, local.insetBy(12, 0), TextAlignment::left, 1, alpha);
        });
    }

    /// Text stays inside its view, as the platform draws it (a glyph's ink may reach past its advance).
    void drawClipped(const Rect& rect, const std::function<void()>& draw) {
        cairo_save(cr_);
        cairo_rectangle(cr_, rect.minX(), rect.minY(), rect.width(), rect.height());
        cairo_clip(cr_);
        draw();
        cairo_restore(cr_);
    }

    void drawImageView(const ImageView& view, const Rect& local, double alpha) {
        const auto& image = view.image();
        if (!image) return;
        std::optional<Color> tint;
        if (drawsAsTemplate(view, *image)) {
            auto it = imageTints_.find(&view);
            tint = it != imageTints_.end() ? it->second : view.tintColor();
        }
        const Rect dest = imageRect(view.contentMode(), image->size(), local);
        // The platform draws an image with the focus effect in a layer of its own, cut to the view's bounds.
        if (view.adjustsImageWhenAncestorFocused())
            drawClipped(local, [&] { drawImage(cr_, *image, dest, tint, alpha); });
        else
            drawImage(cr_, *image, dest, tint, alpha);
    }

    /// A template image draws its coverage in the tint; an automatic one does so in a system button, as the
    /// platform draws a system button's image.
    static bool drawsAsTemplate(const ImageView& view, const Image& image) {
        if (image.tintColor()) return false;  // already drawn in its colour
        switch (image.renderingMode()) {
            case ImageRenderingMode::alwaysTemplate:
                return true;
            case ImageRenderingMode::alwaysOriginal:
                return false;
            case ImageRenderingMode::automatic:
                break;
        }
        const auto* button = dynamic_cast<const Button*>(view.superviewRaw());
        return button && button->buttonType() == ButtonType::system && button->imageView().get() == &view;
    }

    /// What a focused control shows on a light platter: its title and template image dark, unless the control
    /// asks for its own focused title colour.
    void darkenContent(const Button& button) {
        constexpr double kDark = 0.1;
        const auto focusedColour = button.titleColor(ControlState::focused);
        const bool ownFocusedColour = focusedColour && focusedColour != button.titleColor(ControlState::normal);
        if (auto title = button.titleLabel(); title && !ownFocusedColour)
            labelColours_.insert_or_assign(title.get(), Color::grey(kDark));
        if (auto image = button.imageView()) imageTints_.insert_or_assign(image.get(), Color::grey(kDark));
    }

    /// The system button's platter: translucent grey; white and lifted when focused.
    void drawSystemPlatter(const Button& button, const Rect& local, double alpha) {
        const bool focused = &button == focused_;
        const double radius = std::min(12.0, local.height() / 2);
        if (focused) {
            drawPlatterShadow(local, radius, alpha);
            darkenContent(button);
        }
        roundedRectPath(cr_, local, radius);
        setSource(cr_, focused ? Color::white() : Color::grey(1, button.isEnabled() ? 0.16 : 0.08), alpha);
        cairo_fill(cr_);
    }

    /// A segment of the platform's segmented control: the focused one white with dark text, the selected one on
    /// a faint pill, the others plain in light grey.
    void drawSegment(const Button& segment, const Rect& local, double alpha) {
        const bool focused = &segment == focused_;
        const bool selected = segment.isSelected();
        if (focused || selected) {
            roundedRectPath(cr_, local, local.height() / 2);
            setSource(cr_, focused ? Color::white() : Color::grey(1, 0.22), alpha);
            cairo_fill(cr_);
        }
        if (focused) return darkenContent(segment);
        if (auto title = segment.titleLabel())
            labelColours_.insert_or_assign(title.get(), selected ? Color::white() : Color::grey(0.7));
    }

    /// The focused table row of the default look: a white rounded background lifted by a shadow; the built-in
    /// title turns dark.
    void drawFocusedRow(const TableViewCell& cell, const Rect& local, double alpha) {
        constexpr double kRadius = 12;
        drawPlatterShadow(local, kRadius, alpha);
        roundedRectPath(cr_, local, kRadius);
        setSource(cr_, Color::white(), alpha);
        cairo_fill(cr_);
        if (const auto& title = cell.existingTextLabel()) labelColours_.insert_or_assign(title.get(), Color::grey(0.1));
    }

    void drawPlatterShadow(const Rect& local, double radius, double alpha) {
        constexpr int kSteps = 6;
        constexpr double kSpread = 18;
        const Rect shape = local.offsetBy(0, 10);
        for (int i = 0; i < kSteps; ++i) {
            const double grow = kSpread * (static_cast<double>(i) / (kSteps - 1) - 0.5);
            roundedRectPath(cr_, shape.insetBy(-grow, -grow), radius + std::max(0.0, grow));
            setSource(cr_, Color::grey(0, 0.45 / kSteps), alpha);
            cairo_fill(cr_);
        }
    }

    void drawProgress(const ProgressView& view, const Rect& local, double alpha) {
        const double radius = local.height() / 2;
        roundedRectPath(cr_, local, radius);
        setSource(cr_, view.trackTintColor.value_or(Color::grey(1, 0.3)), alpha);
        cairo_fill(cr_);
        roundedRectPath(cr_, {local.origin, {local.width() * view.progress(), local.height()}}, radius);
        setSource(cr_, view.progressTintColor.value_or(view.tintColor()), alpha);
        cairo_fill(cr_);
    }

    void drawSpinner(const ActivityIndicatorView& view, const Rect& local, double alpha) {
        if (!view.isAnimating() && view.hidesWhenStopped()) return;
        const double r = std::min(local.width(), local.height()) / 2 * 0.8;
        cairo_new_path(cr_);
        cairo_arc(cr_, local.midX(), local.midY(), r, 0, 1.5 * std::numbers::pi);
        cairo_set_line_width(cr_, std::max(2.0, r / 5));
        cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
        setSource(cr_, view.color().value_or(Color::grey(0.85)), alpha);
        cairo_stroke(cr_);
    }

    void drawPages(const PageControl& view, const Rect& local, double alpha) {
        const int pages = view.numberOfPages();
        if (pages <= 0 || (pages == 1 && view.hidesForSinglePage())) return;
        constexpr double dot = PageControl::kDotDiameter, gap = PageControl::kDotSpacing;
        double x = local.midX() - (pages * dot + (pages - 1) * gap) / 2;
        for (int i = 0; i < pages; ++i, x += dot + gap) {
            cairo_new_sub_path(cr_);
            cairo_arc(cr_, x + dot / 2, local.midY(), dot / 2, 0, 2 * std::numbers::pi);
            const bool current = i == view.currentPage();
            setSource(cr_,
                      current ? view.currentPageIndicatorTintColor.value_or(Color::white())
                              : view.pageIndicatorTintColor.value_or(Color::grey(1, 0.35)),
                      alpha);
            cairo_fill(cr_);
        }
    }

    /// The dimmed screen, and the alert's panel with its title and message above its buttons.
    void drawAlertBackdrop(const View& view, const Rect& local, double alpha) {
        cairo_rectangle(cr_, local.minX(), local.minY(), local.width(), local.height());
        setSource(cr_, Color::grey(0, 0.6), alpha);
        cairo_fill(cr_);
        const auto alert = std::dynamic_pointer_cast<AlertController>(view.owningViewController());
        if (!alert) return;
        const double count = static_cast<double>(std::max<std::size_t>(1, alert->actions().size()));
        const double width = 1100;
        // The buttons start at the screen's middle (AlertController); the title and the whole message (up to
        // kAlertMessageLines lines) stand above them, so a longer message raises the panel's top.
        const Font messageFont = Font::system(28);
        double messageHeight = 0;
        if (const auto& message = alert->message()) {
            const std::string& text = *message;
            messageHeight =
                layoutOf(TextSource{&text, nullptr, messageFont, Color::white()}, {width - 100, kAlertMessageLines})
                    .size.height;
        }
        const double above = 40 + 100 + std::max(120.0, messageHeight) + 20;
        const Rect panel{{local.midX() - width / 2, local.midY() - above}, {width, above + count * 100 + 40}};
        roundedRectPath(cr_, panel, 28);
        setSource(cr_, Color::grey(0.16, 0.96), alpha);
        cairo_fill(cr_);
        double y = panel.minY() + 40;
        if (const auto& title = alert->title()) {
            drawPlainText(cr_, *title, Font::boldSystem(38), Color::white(),
                          {{panel.minX() + 50, y}, {width - 100, 92}}, TextAlignment::center, 2, alpha);
        }
        y += 100;
        if (const auto& message = alert->message()) {
            drawPlainText(cr_, *message, messageFont, Color::grey(0.82),
                          {{panel.minX() + 50, y}, {width - 100, std::max(120.0, messageHeight)}},
                          TextAlignment::center, kAlertMessageLines, alpha);
        }
    }

    /// A tab of the platform's tab bar: the focused one on a white pill, the selected one on a faint one. A tab with
    /// an image shows it at its size before the title, the two centred together; a template image takes the
    /// title's colour.
    void drawTabBarItem(const View& view, const Rect& local, double alpha) {
        const bool focused = &view == focused_;
        const auto* control = dynamic_cast<const Control*>(&view);
        const bool selected = control && control->isSelected();
        if (focused || selected) {
            roundedRectPath(cr_, local, local.height() / 2);
            setSource(cr_, focused ? Color::white() : Color::grey(1, 0.2), alpha);
            cairo_fill(cr_);
        }
        const Color colour = focused ? Color::grey(0.1) : selected ? Color::white() : Color::grey(0.72);
        const Font font = Font::system(29, FontWeight::medium);
        const Rect room = local.insetBy(12, 0);
        const auto title = view.accessibilityLabel();
        const auto image = tabItemImage(view);
        if (!image) {
            if (title) drawPlainText(cr_, *title, font, colour, room, TextAlignment::center, 1, alpha);
            return;
        }
        constexpr double kImageTitleGap = 12;
        const Size imageSize{std::min(image->size().width, room.width()),
                             std::min(image->size().height, room.height())};
        double titleWidth = 0;
        if (title && !title->empty()) {
            const TextSource source{&*title, nullptr, font, colour};
            const double most = std::max(0.0, room.width() - imageSize.width - kImageTitleGap);
            titleWidth = std::min(most, std::ceil(layoutOf(source, {most, 1}).size.width));
        }
        const double total = imageSize.width + (titleWidth > 0 ? kImageTitleGap + titleWidth : 0);
        const double left = room.midX() - total / 2;
        const bool tinted = !image->tintColor() && image->renderingMode() != ImageRenderingMode::alwaysOriginal;
        drawImage(cr_, *image, {{left, room.midY() - imageSize.height / 2}, imageSize},
                  tinted ? std::optional<Color>(colour) : std::nullopt, alpha);
        if (titleWidth > 0) {
            drawPlainText(cr_, *title, font, colour,
                          {{left + imageSize.width + kImageTitleGap, room.minY()}, {titleWidth, room.height()}},
                          TextAlignment::left, 1, alpha);
        }
    }

    void drawAlertButton(const View& view, const Rect& local, double alpha) {
        const bool focused = &view == focused_;
        roundedRectPath(cr_, local, 14);
        setSource(cr_, focused ? Color::white() : Color::grey(1, 0.14), alpha);
        cairo_fill(cr_);
        if (auto title = view.accessibilityLabel()) {
            drawPlainText(cr_, *title, Font::system(31, FontWeight::medium),
                          focused ? Color::grey(0.1) : Color::grey(0.92), local.insetBy(20, 0), TextAlignment::center,
                          1, alpha);
        }
    }

    cairo_t* cr_;
    const View* focused_;
    /// Colours the platform gives labels and template images it draws on its own platters this frame.
    std::unordered_map<const Label*, Color> labelColours_;
    std::unordered_map<const ImageView*, Color> imageTints_;
};

/// The keyboard's row of keys across `row`: character keys one unit wide, space, delete and the return key wider,
/// the row centred; the focused key (while focus is on the keys) on a white platter, a little larger.
void drawKeyboardKeys(cairo_t* cr, const Rect& row) {
    const Keyboard& keyboard = Keyboard::shared();
    const auto keys = keyboard.keys();
    if (keys.empty()) return;
    const bool digitsOnly = std::none_of(keys.begin(), keys.end(), [](const KeyboardKey& k) {
        return k.kind == KeyboardKey::Kind::character && !k.text.empty() &&
               std::isalpha(static_cast<unsigned char>(k.text[0]));
    });
    auto weightOf = [](const KeyboardKey& key) { return key.kind == KeyboardKey::Kind::character ? 1.0 : 3.0; };
    double weights = 0;
    for (const auto& key : keys) weights += weightOf(key);
    const double unit = std::min(digitsOnly ? 80.0 : 60.0, row.width() / weights);
    const bool keysFocused = keyboard.keysHaveFocus();
    const std::size_t focused = keyboard.focusedKeyIndex();
    // A letter keeps to its key: on a full row of letters the keys are narrower than a 36-pt "m" or "w", which
    // would otherwise be cut to an ellipsis.
    const double letterSize = digitsOnly ? 44 : std::min(36.0, std::floor(unit * 0.6));
    const Font characterFont = Font::system(letterSize), wordFont = Font::system(26, FontWeight::medium);
    double x = row.midX() - unit * weights / 2;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const KeyboardKey& key = keys[i];
        const Rect cell{{x, row.minY()}, {unit * weightOf(key), row.height()}};
        x += cell.width();
        const bool isFocused = keysFocused && focused == i;
        const Rect platter = isFocused ? cell.insetBy(-6, -6) : cell.insetBy(3, 6);
        if (isFocused || key.kind != KeyboardKey::Kind::character) {
            roundedRectPath(cr, platter, 10);
            setSource(cr, isFocused ? Color::white() : Color::grey(1, 0.1));
            cairo_fill(cr);
        }
        const Font& font = key.kind == KeyboardKey::Kind::character ? characterFont : wordFont;
        drawPlainText(cr, key.title, font, isFocused ? Color::grey(0.1) : Color::grey(0.8), platter.insetBy(1, 0),
                      TextAlignment::center, 1, 1);
    }
}

/// The on-screen keyboard over the top of the screen: the header its screen gives it (the title and what to type),
/// what is typed, and its keys (a number pad's digits for a numeric field).
void drawKeyboard(cairo_t* cr, Size screen, WindowPainter& painter) {
    constexpr double kTop = kKeyboardHeaderTop;
    const auto field = Keyboard::shared().field();
    const auto header = Keyboard::shared().inputAccessoryView();
    std::optional<Rect> headerFrame;
    if (header && !header->isHidden()) headerFrame = layOutKeyboardHeader(*header, screen);
    const double entryTop = headerFrame ? kTop + headerFrame->height() + 10 : 50;
    const Rect entry{{160, entryTop}, {screen.width - 320, 80}};
    const Rect keys{{160, entry.maxY() + 40}, {screen.width - 320, 80}};
    const Rect band{{0, 0}, {screen.width, keys.maxY() + 50}};
    cairo_rectangle(cr, band.minX(), band.minY(), band.width(), band.height());
    setSource(cr, Color::grey(0.08));  // opaque: what lies under the keyboard does not show through
    cairo_fill(cr);
    if (headerFrame) {
        cairo_save(cr);
        // The header drawn where the keyboard puts it: its own origin moved to the band's top, centred.
        cairo_translate(cr, headerFrame->minX() - header->frame().minX(), kTop - header->frame().minY());
        painter.drawView(*header, 1.0);
        cairo_restore(cr);
    }
    const std::string typed = Keyboard::shared().text();
    const bool empty = typed.empty();
    const std::string shown = empty && field && field->placeholder() ? *field->placeholder() : typed;
    roundedRectPath(cr, entry, 12);
    setSource(cr, Color::grey(1, 0.12));
    cairo_fill(cr);
    drawPlainText(cr, shown, Font::system(40), empty ? Color::grey(0.6) : Color::white(), entry.insetBy(24, 0),
                  TextAlignment::left, 1, 1);
    drawKeyboardKeys(cr, keys);
}

/// A canvas the given size with the view drawn at `origin` × `scale`.
/// The view drawn at `origin` × `scale` into `out` (width × height pixels). The canvas of the last size drawn is
/// kept for the next draw on this thread: a screen a frame, without a fresh 8 MB of pages each time.
void paint(const View& view, int width, int height, double scale, Point origin, bool opaque, Bitmap& out) {
    struct Canvas {
        cairo_surface_t* surface = nullptr;
        ~Canvas() {
            if (surface) cairo_surface_destroy(surface);
        }
    };
    thread_local Canvas canvas;
    if (!canvas.surface || cairo_image_surface_get_width(canvas.surface) != width ||
        cairo_image_surface_get_height(canvas.surface) != height) {
        if (canvas.surface) cairo_surface_destroy(canvas.surface);
        canvas.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    }
    cairo_surface_t* surface = canvas.surface;
    cairo_t* cr = cairo_create(surface);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, 0, 0, 0, opaque ? 1 : 0);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_translate(cr, origin.x, origin.y);
    cairo_scale(cr, scale, scale);
    const Window* window = view.windowRaw();
    std::shared_ptr<View> focused = window ? const_cast<Window*>(window)->focusSystem().focusedView() : nullptr;
    WindowPainter painter(cr, focused.get());
    painter.drawView(view, 1.0);
    if (&view == window && Keyboard::shared().isVisible()) {
        auto field = Keyboard::shared().field();
        cairo_translate(cr, 0, field ? keyboardTop(*field) : 0);  // below a tab bar in sight
        drawKeyboard(cr, view.bounds().size, painter);
    }
    cairo_destroy(cr);
    copyPixels(surface, out);
}

}  // namespace

void setVideoFrameSource(const std::string& typeName, std::function<std::optional<VideoFrame>(const View&)> source) {
    auto& sources = videoSources();
    std::lock_guard lock(sources.mutex);
    if (source)
        sources.byType[typeName] = std::move(source);
    else
        sources.byType.erase(typeName);
}

void setPlatformPanel(const std::string& typeName, BlurEffectStyle style, double cornerRadius) {
    auto& sources = videoSources();
    std::lock_guard lock(sources.mutex);
    sources.panels[typeName] = {style, cornerRadius};
}

void setPlatformSegment(const std::string& typeName) {
    auto& sources = videoSources();
    std::lock_guard lock(sources.mutex);
    sources.segments.insert(typeName);
}

void renderWindow(const Window& window, Bitmap& into, int width, int height) {
    width = std::clamp(width, 1, 16384);
    height = std::clamp(height, 1, 16384);
    const Size size = window.bounds().size;
    const double scale = size.width > 0 && size.height > 0 ? std::min(width / size.width, height / size.height) : 1.0;
    const Point origin{(width - size.width * scale) / 2, (height - size.height * scale) / 2};
    // The window sits at its frame's origin: undo it so its bounds fill the picture.
    const Point at{origin.x - window.frame().minX() * scale, origin.y - window.frame().minY() * scale};
    surfaceCache().beginWindowPicture();
    smallPicture = scale < 1;
    paint(window, width, height, scale, at, true, into);
    smallPicture = false;
}

Bitmap renderWindow(const Window& window, int width, int height) {
    Bitmap out;
    renderWindow(window, out, width, height);
    return out;
}

Bitmap renderView(const View& view, double scale) {
    const Size size = view.bounds().size;
    const int width = std::clamp(static_cast<int>(std::ceil(size.width * scale)), 1, 16384);
    const int height = std::clamp(static_cast<int>(std::ceil(size.height * scale)), 1, 16384);
    Bitmap out;
    paint(view, width, height, scale, {-view.frame().minX() * scale, -view.frame().minY() * scale}, false, out);
    return out;
}

std::optional<std::string> writePng(const Bitmap& bitmap, const std::filesystem::path& file) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) return "cannot make " + file.parent_path().string() + ": " + ec.message();
    const foundation::Data png = encodePng(bitmap);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return "cannot write " + file.string();
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    out.close();
    if (!out) return "cannot write " + file.string();
    return std::nullopt;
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

// The plain canvas of ImageRenderer -----------------------------------------------------------------------------------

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
    setSource(impl_->cr, color);
    cairo_fill(impl_->cr);
}

void RenderCanvas::clip(const Rect& rect, double cornerRadius) {
    roundedRectPath(impl_->cr, rect, cornerRadius);
    cairo_clip(impl_->cr);
}

void RenderCanvas::resetClip() {
    cairo_reset_clip(impl_->cr);
}

void RenderCanvas::draw(const Bitmap& bitmap, const Rect& rect) {
    if (bitmap.width == 0 || bitmap.height == 0 || !(rect.width() > 0) || !(rect.height() > 0)) return;
    cairo_surface_t* surface = surfaceOf(bitmap);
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
    return bitmapOf(impl_->surface);
}

}  // namespace ui
