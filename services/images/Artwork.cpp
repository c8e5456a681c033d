#include "services/images/Artwork.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include <qrencode.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "crypto/Digest.h"
#include "services/images/Png.h"

namespace orvio::services {

namespace {

struct Colour {
    double r = 0, g = 0, b = 0;
};

/// Hue in turns, saturation and value 0…1.
Colour fromHsv(double hue, double saturation, double value) {
    hue = (hue - std::floor(hue)) * 6;
    const int sector = static_cast<int>(hue) % 6;
    const double f = hue - std::floor(hue);
    const double p = value * (1 - saturation), q = value * (1 - saturation * f), t = value * (1 - saturation * (1 - f));
    switch (sector) {
        case 0:
            return {value, t, p};
        case 1:
            return {q, value, p};
        case 2:
            return {p, value, t};
        case 3:
            return {p, q, value};
        case 4:
            return {t, p, value};
        default:
            return {value, p, q};
    }
}

/// The one face every picture is lettered in, loaded once and kept for the life of the process (cairo locks it
/// while it renders, so the worker threads share it). None when no font file is installed: pictures then carry
/// their colours and shapes only.
cairo_font_face_t* titleFace() {
    static cairo_font_face_t* face = [] {
        static constexpr std::array candidates = {
            "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
            "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf",
            "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
        };
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) != 0) return static_cast<cairo_font_face_t*>(nullptr);
        for (const char* path : candidates) {
            FT_Face ft = nullptr;
            if (FT_New_Face(library, path, 0, &ft) == 0)
                return cairo_ft_font_face_create_for_ft_face(ft, FT_LOAD_NO_HINTING);
        }
        FT_Done_FreeType(library);
        return static_cast<cairo_font_face_t*>(nullptr);
    }();
    return face;
}

using Context = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;
using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

/// Rows drawn at a time: a full-HD picture's band is a megabyte of pixels instead of eight for the whole.
constexpr int bandRows = 128;

/// The PNG of a `width`×`height` picture that `draw` paints, drawn a band of rows at a time: each band on a
/// surface of its own size, cleared, with the picture's origin moved up by the band's top, so that a pixel comes
/// out as it would on a surface of the whole picture.
std::string drawnPng(int width, int height, const std::function<void(cairo_t*)>& draw) {
    RgbPngWriter png(width, height);
    const int rows = std::min(height, bandRows);
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, rows), cairo_surface_destroy);
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("artwork: no drawing surface");
    unsigned char* pixels = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int top = 0; top < height; top += rows) {
        cairo_surface_flush(surface.get());
        std::memset(pixels, 0, static_cast<std::size_t>(stride) * rows);
        cairo_surface_mark_dirty(surface.get());
        {
            Context cr(cairo_create(surface.get()), cairo_destroy);
            if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("artwork: no drawing surface");
            cairo_translate(cr.get(), 0, -top);
            draw(cr.get());
        }
        cairo_surface_flush(surface.get());
        png.addRows(pixels, stride, std::min(rows, height - top));
    }
    return png.finish();
}

/// `text` broken into lines of at most `maxWidth` at the current font size, words kept whole.
std::vector<std::string> wrap(cairo_t* cr, const std::string& text, double maxWidth) {
    std::vector<std::string> words;
    for (std::size_t at = 0; at < text.size();) {
        const auto end = std::min(text.find(' ', at), text.size());
        if (end > at) words.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    std::vector<std::string> lines;
    for (const auto& word : words) {
        if (!lines.empty()) {
            const std::string joined = lines.back() + " " + word;
            cairo_text_extents_t extents;
            cairo_text_extents(cr, joined.c_str(), &extents);
            if (extents.x_advance <= maxWidth) {
                lines.back() = joined;
                continue;
            }
        }
        lines.push_back(word);
    }
    return lines;
}

double widest(cairo_t* cr, const std::vector<std::string>& lines) {
    double most = 0;
    for (const auto& line : lines) {
        cairo_text_extents_t extents;
        cairo_text_extents(cr, line.c_str(), &extents);
        most = std::max(most, extents.x_advance);
    }
    return most;
}

struct Block {
    std::vector<std::string> lines;
    double size = 0;
};

/// The largest size from `start` down at which `text` fits `maxWidth` in at most `maxLines` lines.
Block fit(cairo_t* cr, const std::string& text, double start, double maxWidth, std::size_t maxLines) {
    constexpr double smallest = 7;
    for (double size = start; size >= smallest; size *= 0.9) {
        cairo_set_font_size(cr, size);
        auto lines = wrap(cr, text, maxWidth);
        if (lines.size() <= maxLines && widest(cr, lines) <= maxWidth) return {std::move(lines), size};
    }
    return {};
}

/// The lines of `block` from `y` down, each centred on `anchorX`, or ending at it when `rightAligned`.
void drawLines(cairo_t* cr, const Block& block, double anchorX, bool rightAligned, double& y, Colour colour,
               double alpha) {
    cairo_set_font_size(cr, block.size);
    const double lineHeight = block.size * 1.18;
    for (const auto& line : block.lines) {
        cairo_text_extents_t extents;
        cairo_text_extents(cr, line.c_str(), &extents);
        const double x = anchorX - (rightAligned ? extents.x_advance : extents.x_advance / 2);
        const double baseline = y + block.size * 0.93;
        const double shadow = std::max(1.0, block.size * 0.05);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
        cairo_move_to(cr, x + shadow, baseline + shadow);
        cairo_show_text(cr, line.c_str());
        cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, alpha);
        cairo_move_to(cr, x, baseline);
        cairo_show_text(cr, line.c_str());
        y += lineHeight;
    }
}

}  // namespace

std::string artworkKey(int width, int height, const ArtworkRequest& art) {
    // Every member of the request: this binding stops compiling when the request gains one, until it is named here.
    const auto& [seed, title, subtitle, round, offAir, lettering] = art;
    std::string key;
    auto field = [&key](std::string_view text) {
        key += std::to_string(text.size());
        key += ':';
        key += text;
        key += '\n';
    };
    field(std::to_string(artworkRevision));
    field(std::to_string(width) + "x" + std::to_string(height));
    field(seed);
    field(title);
    field(subtitle);
    field(round ? "round" : "rectangular");
    field(offAir ? "off air" : "on air");
    field("lettering " + std::to_string(static_cast<int>(lettering)));
    field(titleFace() ? "lettered" : "unlettered");
    return key;
}

std::string artworkPng(int width, int height, const ArtworkRequest& art) {
    if (width < 1 || height < 1 || width > 4096 || height > 4096) throw std::invalid_argument("artwork: bad size");
    const auto d = crypto::sha256(art.seed);
    auto unit = [&](std::size_t i) { return static_cast<double>(d[i % d.size()]) / 255.0; };
    const double w = width, h = height, side = std::min(w, h);

    return drawnPng(width, height, [&](cairo_t* cr) {
        // A diagonal gradient between two related hues, deep enough for white letters.
        const double hue = unit(0);
        const Colour light = fromHsv(hue, 0.45 + 0.25 * unit(1), 0.62 + 0.2 * unit(2));
        const Colour dark = fromHsv(hue + 0.08 + 0.12 * unit(3), 0.55 + 0.25 * unit(4), 0.22 + 0.12 * unit(5));
        cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, w, h);
        cairo_pattern_add_color_stop_rgb(gradient, 0, light.r, light.g, light.b);
        cairo_pattern_add_color_stop_rgb(gradient, 1, dark.r, dark.g, dark.b);
        cairo_set_source(cr, gradient);
        cairo_paint(cr);
        cairo_pattern_destroy(gradient);

        // Three soft discs, placed by the seed.
        for (std::size_t i = 0; i < 3; ++i) {
            const double cx = unit(6 + 3 * i) * w, cy = unit(7 + 3 * i) * h;
            const double radius = (0.18 + 0.32 * unit(8 + 3 * i)) * std::max(w, h);
            cairo_set_source_rgba(cr, 1, 1, 1, i == 0 ? 0.14 : 0.08);
            cairo_arc(cr, cx, cy, radius, 0, 2 * 3.14159265358979323846);
            cairo_fill(cr);
        }
        if (art.offAir) {
            cairo_set_source_rgba(cr, 0.25, 0.26, 0.27, 0.72);
            cairo_paint(cr);
        }

        cairo_font_face_t* face = titleFace();
        if (face && !art.title.empty()) {
            cairo_set_font_face(cr, face);
            cairo_font_options_t* options = cairo_font_options_create();
            cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
            cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
            cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
            cairo_set_font_options(cr, options);
            cairo_font_options_destroy(options);

            // Round pictures keep their letters inside the circle's inscribed square; lettering in the upper right (of
            // a wide picture; a tall or square one keeps it in the middle) keeps to the right half's upper part.
            const bool corner = art.lettering == Lettering::upperRight && !art.round && w > h;
            const double maxWidth = art.round ? side * 0.66 : corner ? w * 0.46 : w * 0.84;
            const double maxHeight = art.round ? side * 0.62 : corner ? h * 0.4 : h * 0.78;
            const double start = art.round ? side * 0.17
                                 : corner  ? std::min(h * 0.09, w * 0.055)
                                           : std::min(h * 0.16, w * 0.1);
            Block title = fit(cr, art.title, start, maxWidth, corner ? 2 : 3);
            Block subtitle;
            if (!art.subtitle.empty() && title.size > 0)
                subtitle = fit(cr, art.subtitle, title.size * 0.55, maxWidth, 2);
            auto blockHeight = [](const Block& b) { return static_cast<double>(b.lines.size()) * b.size * 1.18; };
            // Shrink both together while they overflow the height.
            while (title.size > 0 && blockHeight(title) + blockHeight(subtitle) > maxHeight) {
                title = fit(cr, art.title, title.size * 0.9, maxWidth, 3);
                if (!subtitle.lines.empty()) subtitle = fit(cr, art.subtitle, title.size * 0.55, maxWidth, 2);
            }
            if (title.size > 0) {
                const double gap = subtitle.lines.empty() ? 0 : title.size * 0.3;
                double y = corner ? h * 0.14 : (h - blockHeight(title) - gap - blockHeight(subtitle)) / 2;
                const double anchorX = corner ? w * 0.95 : w / 2;
                const Colour white{1, 1, 1};
                const double alpha = art.offAir ? 0.7 : 1.0;
                drawLines(cr, title, anchorX, corner, y, white, alpha);
                y += gap;
                if (!subtitle.lines.empty()) drawLines(cr, subtitle, anchorX, corner, y, white, alpha * 0.88);
            }
        }
    });
}

std::string qrCodePng(int width, int height, const std::string& text) {
    if (width < 1 || height < 1 || width > 4096 || height > 4096) throw std::invalid_argument("QR code: bad size");
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1), QRcode_free);
    if (!code) throw std::invalid_argument("QR code: cannot encode the text");
    const int modules = code->width;
    constexpr int quiet = 4;  // the white border a reader needs, in modules

    return drawnPng(width, height, [&](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0x1E / 255.0, 0x21 / 255.0, 0x24 / 255.0);  // the link screen's dark charcoal
        cairo_paint(cr);

        // A white card of whole modules, centred, most of the picture's shorter side.
        const int side = std::min(width, height);
        const int module = std::max(1, static_cast<int>(side * 0.8) / (modules + 2 * quiet));
        const int card = module * (modules + 2 * quiet);
        const int left = (width - card) / 2, top = (height - card) / 2;
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_rectangle(cr, left, top, card, card);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        for (int y = 0; y < modules; ++y) {
            for (int x = 0; x < modules; ++x) {
                if (code->data[y * modules + x] & 1)
                    cairo_rectangle(cr, left + (quiet + x) * module, top + (quiet + y) * module, module, module);
            }
        }
        cairo_fill(cr);
    });
}

}  // namespace orvio::services
