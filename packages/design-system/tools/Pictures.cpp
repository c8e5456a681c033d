/*
 * Draws glyphs, labels and lists of shapes into bitmaps in memory, and writes bitmaps out as PNG.
 * Each drawing function rejects an empty size, paints on a fresh Canvas and reads the pixels back
 * from it with straight alpha. Glyphs and labels take their font from Faces, the one state that
 * calls share. The stencil and word mark functions draw nothing themselves: they fill in a Label
 * for drawLabel.
 */
#include "design-system/tools/Pictures.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <numbers>
#include <utility>
#include <vector>

namespace design::tools {
namespace {

// A grey colour has two components, the level and alpha, so the level is repeated for red, green
// and blue. Other models are read as four components in the order red, green, blue, alpha.
std::array<double, 4> rgba(const ui::Color& colour) {
    const auto c = colour.components();
    if (colour.model() == ui::Color::Model::grey) return {c[0], c[0], c[0], c[1]};
    return {c[0], c[1], c[2], c[3]};
}

/// The faces the tools have opened, kept for the life of the process (never freed: Cairo's caches may hold a face
/// until the process ends): a tool draws hundreds of pictures from two fonts.
class Faces {
public:
    // The static is initialised once even when several threads make the first call, and since it
    // is only a pointer, no destructor runs at exit.
    static Faces& shared() {
        static Faces* const faces = new Faces;
        return *faces;
    }

    /// The Cairo face of the font file; null when FreeType cannot open it.
    cairo_font_face_t* face(const std::filesystem::path& file, FT_Face* ftFace) {
        // Held through lookup and opening, so two threads asking for one new file open it once. It
        // does not cover what the caller later draws with the face.
        const std::lock_guard lock(mutex_);
        if (!library_) return nullptr;
        auto found = faces_.find(file);
        if (found == faces_.end()) {
            FT_Face opened = nullptr;
            // A failure is not remembered: the next request for the same file tries to open it
            // again.
            if (FT_New_Face(library_, file.c_str(), 0, &opened) != 0) return nullptr;
            cairo_font_face_t* cairoFace = cairo_ft_font_face_create_for_ft_face(opened, FT_LOAD_NO_HINTING);
            found = faces_.emplace(file, Entry{opened, cairoFace}).first;
        }
        if (ftFace) *ftFace = found->second.ft;
        return found->second.cairo;
    }

private:
    // Both are kept because the Cairo face draws from the FreeType face without owning it, and
    // drawGlyph needs the latter for its metrics and glyph index.
    struct Entry {
        FT_Face ft;
        cairo_font_face_t* cairo;
    };

    Faces() {
        // With a null library, face() returns null for every request instead of calling FreeType.
        if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
    }

    std::mutex mutex_;
    FT_Library library_ = nullptr;
    std::map<std::filesystem::path, Entry> faces_;
};

/// A transparent ARGB canvas with the text settings every picture uses.
class Canvas {
public:
    Canvas(int width, int height)
        : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height), cairo_surface_destroy),
          cr_(cairo_create(surface_.get()), cairo_destroy) {
        // Cairo copies the options into the context, so they can be destroyed at the end of the
        // constructor.
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        // Unrounded metrics let text width grow in proportion to font size, which drawLabel relies
        // on when it narrows a text.
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_set_font_options(cr_.get(), options);
        cairo_font_options_destroy(options);
    }

    cairo_t* cr() const { return cr_.get(); }

    void setColour(const ui::Color& colour) const {
        const auto [r, g, b, a] = rgba(colour);
        cairo_set_source_rgba(cr(), r, g, b, a);
    }

    // Adds the path only; the caller fills or strokes it. The radius is limited to half the
    // shorter side, so 48 × 24 with radius 30 gets 12 and becomes a pill. Width and height must
    // not be negative, or the limits of the clamp would be reversed.
    void roundedRect(double x, double y, double width, double height, double radius) const {
        radius = std::clamp(radius, 0.0, std::min(width, height) / 2);
        // Without a new sub-path, a line would run from the current point to the first arc. The
        // arcs then go clockwise from the top right corner, and Cairo joins them with the straight
        // sides.
        cairo_new_sub_path(cr());
        cairo_arc(cr(), x + width - radius, y + radius, radius, -std::numbers::pi / 2, 0);
        cairo_arc(cr(), x + width - radius, y + height - radius, radius, 0, std::numbers::pi / 2);
        cairo_arc(cr(), x + radius, y + height - radius, radius, std::numbers::pi / 2, std::numbers::pi);
        cairo_arc(cr(), x + radius, y + radius, radius, std::numbers::pi, 3 * std::numbers::pi / 2);
        cairo_close_path(cr());
    }

    /// The star of `Shape::Kind::star` filling `box`: its outline in polar form about the centre, r(θ) = 1 − depth ×
    /// (1 − cos(points × θ)) / 2 with θ from straight up, sampled finely enough that its straight pieces are far
    /// below a pixel, then scaled and moved so that its extent fills the box.
    void star(const ui::Rect& box, int points, double depth) const {
        constexpr int kSamples = 720;
        std::vector<ui::Point> outline;
        outline.reserve(kSamples);
        double minX = 0, maxX = 0, minY = 0, maxY = 0;
        for (int i = 0; i < kSamples; ++i) {
            const double theta = 2 * std::numbers::pi * i / kSamples;
            const double r = 1 - depth * (1 - std::cos(points * theta)) / 2;
            // With y pointing down, the minus sign puts θ = 0 at the top. For 5 points and depth
            // 0.25, r is 1 there and 0.75 at 36°, halfway to the next tip.
            const ui::Point p{r * std::sin(theta), -r * std::cos(theta)};
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
            outline.push_back(p);
        }
        // Width and height are scaled separately, so the star stretches with its box. drawShapes
        // passes at least 2 points and a depth from 0 to 1, which keeps both extents above zero.
        const double sx = box.width() / (maxX - minX), sy = box.height() / (maxY - minY);
        cairo_new_sub_path(cr());
        for (const auto& p : outline)
            cairo_line_to(cr(), box.minX() + (p.x - minX) * sx, box.minY() + (p.y - minY) * sy);
        cairo_close_path(cr());
    }

    /// The pixels with straight alpha.
    ui::Bitmap bitmap() const {
        // Drawing still pending must reach the memory before it is read directly.
        cairo_surface_flush(surface_.get());
        const int width = cairo_image_surface_get_width(surface_.get());
        const int height = cairo_image_surface_get_height(surface_.get());
        // Rows may be padded beyond width × 4 bytes, so a row is found by the stride.
        const int stride = cairo_image_surface_get_stride(surface_.get());
        const unsigned char* data = cairo_image_surface_get_data(surface_.get());
        ui::Bitmap bitmap{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                std::uint32_t argb = 0;
                // Cairo stores each pixel as one 32-bit word in the machine's byte order. Copying
                // the whole word lets the shifts below find the channels on either byte order.
                std::copy_n(data + static_cast<std::ptrdiff_t>(y) * stride + x * 4, 4,
                            reinterpret_cast<unsigned char*>(&argb));
                const unsigned a = argb >> 24;
                auto* out = bitmap.pixel(x, y);
                // Cairo's colours are multiplied by alpha; this divides it out, rounding to
                // nearest: 64 at alpha 128 gives (64 × 255 + 64) / 128 = 128. Alpha 0 holds no
                // colour and would divide by zero, so it gives 0.
                const auto straight = [a](unsigned premultiplied) {
                    return static_cast<std::uint8_t>(a == 0 ? 0 : std::min(255u, (premultiplied * 255 + a / 2) / a));
                };
                out[0] = straight((argb >> 16) & 0xFF);
                out[1] = straight((argb >> 8) & 0xFF);
                out[2] = straight(argb & 0xFF);
                out[3] = static_cast<std::uint8_t>(a);
            }
        }
        return bitmap;
    }

private:
    // Declared before the context because members are initialised in this order and cairo_create
    // needs the surface.
    std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> surface_;
    std::unique_ptr<cairo_t, void (*)(cairo_t*)> cr_;
};

// Values outside 0 to 1 are clamped before rounding; 0.5 becomes 128.
std::uint8_t channel(double value) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255));
}

}  // namespace

std::filesystem::path iconFontFile() {
    return "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";
}

std::filesystem::path boldFontFile() {
    const std::filesystem::path inter = "/usr/share/fonts/opentype/inter/Inter-Bold.otf";
    // Looked up at every call. The fallback is returned without a check, so its absence shows only
    // when drawLabel gets no face.
    if (std::filesystem::exists(inter)) return inter;
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}

std::optional<ui::Bitmap> drawGlyph(const std::filesystem::path& font, char32_t codepoint, int side,
                                    const ui::Color& colour) {
    if (side <= 0) return std::nullopt;
    FT_Face ft = nullptr;
    cairo_font_face_t* face = Faces::shared().face(font, &ft);
    if (!face) return std::nullopt;
    const FT_UInt index = FT_Get_Char_Index(ft, codepoint);
    // Index 0 is the font's missing-glyph symbol, which must not be drawn in place of an icon.
    if (index == 0) return std::nullopt;
    // The em box (ascender to descender) fills the square.
    const double ascender = ft->ascender;
    // FreeType's descender is negative below the baseline, so subtracting it adds its depth. With
    // 1000 units per em, ascender 900 and descender −300, the extent is 1200; a side of 48 then
    // gives font size 40 and a baseline at y = 36.
    const double extent = ascender - ft->descender;
    if (extent <= 0) return std::nullopt;
    const double size = side * ft->units_per_EM / extent;

    const Canvas canvas(side, side);
    cairo_set_font_face(canvas.cr(), face);
    cairo_set_font_size(canvas.cr(), size);
    // Only the alpha of this black survives as coverage; the loop below replaces the colour.
    cairo_set_source_rgba(canvas.cr(), 0, 0, 0, 1);
    const cairo_glyph_t glyph{index, 0, side * ascender / extent};
    cairo_show_glyphs(canvas.cr(), &glyph, 1);

    // One colour everywhere: only the coverage differs from pixel to pixel.
    ui::Bitmap bitmap = canvas.bitmap();
    const auto [r, g, b, a] = rgba(colour);
    // Fully transparent pixels are coloured too, since bitmap() leaves them black. Coverage is
    // scaled by the colour's own alpha: 128 at alpha 0.5 becomes 64.
    for (std::size_t i = 0; i < bitmap.rgba.size(); i += 4) {
        bitmap.rgba[i] = channel(r);
        bitmap.rgba[i + 1] = channel(g);
        bitmap.rgba[i + 2] = channel(b);
        bitmap.rgba[i + 3] = static_cast<std::uint8_t>(std::lround(bitmap.rgba[i + 3] * std::clamp(a, 0.0, 1.0)));
    }
    return bitmap;
}

Label stencil(std::string text, int side) {
    Label label;
    label.width = side;
    label.height = side;
    label.text = std::move(text);
    label.font = boldFontFile();
    label.plate = ui::Color::white();
    label.cornerRadius = side / 6.0;
    // Fully transparent ink is what makes drawLabel cut the letters out instead of painting them.
    label.ink = ui::Color::clear();
    label.maxTextWidth = 0.8;
    return label;
}

Label wordMark(std::string text, int width, int height, const ui::Color& ink) {
    Label label;
    label.width = width;
    label.height = height;
    label.text = std::move(text);
    label.font = boldFontFile();
    label.ink = ink;
    // The capitals take 70% of the height unless the text would then pass 92% of the width, in
    // which case drawLabel shrinks it.
    label.capHeight = 0.7;
    label.maxTextWidth = 0.92;
    return label;
}

std::optional<ui::Bitmap> drawLabel(const Label& label) {
    if (label.width <= 0 || label.height <= 0) return std::nullopt;
    // Fetched before anything is drawn, so even a label without text needs a font that opens.
    cairo_font_face_t* face = Faces::shared().face(label.font, nullptr);
    if (!face) return std::nullopt;
    const Canvas canvas(label.width, label.height);
    cairo_t* cr = canvas.cr();
    const double width = label.width;
    const double height = label.height;
    // Plate, border and text are drawn in this order: the border lies over the plate, and cut-out
    // letters need the plate already there to erase.
    if (label.plate) {
        canvas.roundedRect(0, 0, width, height, label.cornerRadius);
        canvas.setColour(*label.plate);
        cairo_fill(cr);
    }
    if (label.border > 0) {
        // A stroke extends half its width to each side of the path. For a 48 × 24 label with
        // border 2 and radius 6, the path is 46 × 22 from (1, 1) with radius 5, and its outer edge
        // meets the plate's.
        const double inset = label.border / 2;
        canvas.roundedRect(inset, inset, width - label.border, height - label.border,
                           std::max(0.0, label.cornerRadius - inset));
        cairo_set_line_width(cr, label.border);
        canvas.setColour(label.ink);
        cairo_stroke(cr);
    }
    if (!label.text.empty()) {
        cairo_set_font_face(cr, face);
        // Sized by the capitals' height ("H"), then narrowed to the width the text may take.
        cairo_set_font_size(cr, 100);
        cairo_text_extents_t cap;
        cairo_text_extents(cr, "H", &cap);
        // If "H" measures 75 at size 100, a height of 24 and a share of 0.55 give 100 × 13.2 / 75
        // = 17.6. A font whose "H" has no height takes the wanted height as its size, avoiding a
        // division by zero.
        double size = cap.height > 0 ? 100 * label.capHeight * height / cap.height : label.capHeight * height;
        cairo_set_font_size(cr, size);
        cairo_text_extents_t ink;
        cairo_text_extents(cr, label.text.c_str(), &ink);
        const double room = label.maxTextWidth * width;
        // Only ever shrinks: ink 50 wide with room for 40 is set at 0.8 of the size. It is
        // measured again because the centring below needs the new extents.
        if (ink.width > room) {
            size *= room / ink.width;
            cairo_set_font_size(cr, size);
            cairo_text_extents(cr, label.text.c_str(), &ink);
        }
        // Centres the visible ink, not the advance width. The bearings lead from the text origin
        // to the ink's top left corner: ink 12 high with y bearing −12 in a height of 24 puts the
        // baseline at 6 + 12 = 18.
        cairo_move_to(cr, (width - ink.width) / 2 - ink.x_bearing, (height - ink.height) / 2 - ink.y_bearing);
        if (label.ink.alpha() == 0) {
            // Painting with a transparent colour would leave the plate unchanged; this operator
            // erases what the letters cover.
            cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        } else {
            canvas.setColour(label.ink);
        }
        cairo_show_text(cr, label.text.c_str());
    }
    return canvas.bitmap();
}

std::optional<ui::Bitmap> drawShapes(int width, int height, const std::vector<Shape>& shapes) {
    if (width <= 0 || height <= 0) return std::nullopt;
    const Canvas canvas(width, height);
    cairo_t* cr = canvas.cr();
    for (const auto& shape : shapes) {
        cairo_save(cr);
        // Moves the pivot to the origin, turns, and moves it back, so the pivot itself stays in
        // place.
        cairo_translate(cr, shape.pivot.x, shape.pivot.y);
        cairo_rotate(cr, shape.angle);
        cairo_translate(cr, -shape.pivot.x, -shape.pivot.y);
        // An outline is stroked along the path of the box inset by half its width, so it stays inside the box.
        const double inset = shape.lineWidth > 0 ? shape.lineWidth / 2 : 0;
        const ui::Rect f{
            {shape.frame.minX() + inset, shape.frame.minY() + inset},
            {std::max(shape.frame.width() - 2 * inset, 1e-6), std::max(shape.frame.height() - 2 * inset, 1e-6)}};
        switch (shape.kind) {
            case Shape::Kind::ellipse:
                // A unit circle stretched to the box. The inner save and restore limit that
                // stretch to the building of the path.
                cairo_save(cr);
                cairo_translate(cr, f.midX(), f.midY());
                cairo_scale(cr, f.width() / 2, f.height() / 2);
                cairo_new_sub_path(cr);
                cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
                cairo_close_path(cr);
                cairo_restore(cr);
                break;
            case Shape::Kind::roundedRect:
                canvas.roundedRect(f.minX(), f.minY(), f.width(), f.height(), shape.cornerRadius);
                break;
            case Shape::Kind::star:
                canvas.star(f, std::max(shape.points, 2), std::clamp(shape.depth, 0.0, 1.0));
                break;
        }
        // The path is not part of the saved state, so it keeps its turned position while the
        // transform is undone. The outline is then stroked with an even width, even on a stretched
        // ellipse.
        cairo_restore(cr);
        canvas.setColour(shape.colour);
        // Stroking or filling also clears the path, so the next shape starts with an empty one.
        if (shape.lineWidth > 0) {
            cairo_set_line_width(cr, shape.lineWidth);
            cairo_stroke(cr);
        } else {
            cairo_fill(cr);
        }
    }
    return canvas.bitmap();
}

bool writePng(const std::filesystem::path& file, const ui::Bitmap& bitmap) {
    const auto png = ui::encodePng(bitmap);
    std::error_code error;
    // The error is ignored here: a folder that could not be made shows as a failed open and
    // returns false. A bare file name, with an empty parent path, can still be written.
    std::filesystem::create_directories(file.parent_path(), error);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(out);
}

}  // namespace design::tools
