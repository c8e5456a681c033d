#include "ui/graphics/TextShaper.h"

#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <unordered_map>

#include "foundation/Text.h"

namespace ui {

namespace {

/// A HarfBuzz font over one face file. HarfBuzz's own OpenType functions read the file (no FreeType face, which is
/// not safe to share between threads); the font is made immutable, after which shaping with it is thread-safe.
struct ShapingFace {
    std::shared_ptr<const foundation::Data> file;  // keeps the bytes the blob points at
    hb_font_t* font = nullptr;
    double unitsPerEm = 1000;
};

struct TextKey {
    const foundation::Data* file = nullptr;
    std::string text;
    friend bool operator==(const TextKey&, const TextKey&) = default;
};

struct TextKeyHash {
    std::size_t operator()(const TextKey& key) const {
        return std::hash<std::string>()(key.text) ^ (std::hash<const void*>()(key.file) * 31);
    }
};

/// Faces for the process's life and shaped texts up to a bound (a screen's texts number in the hundreds; a text
/// typed letter by letter adds one entry per letter).
class ShapingCache {
public:
    std::shared_ptr<const ShapingFace> faceFor(const std::shared_ptr<const foundation::Data>& file) {
        std::lock_guard lock(mutex_);
        auto& face = faces_[file.get()];
        if (!face) {
            auto made = std::make_shared<ShapingFace>();
            made->file = file;
            hb_blob_t* blob =
                hb_blob_create(reinterpret_cast<const char*>(file->data()), static_cast<unsigned>(file->size()),
                               HB_MEMORY_MODE_READONLY, nullptr, nullptr);
            hb_face_t* hbFace = hb_face_create(blob, 0);
            hb_blob_destroy(blob);
            made->unitsPerEm = std::max(1u, hb_face_get_upem(hbFace));
            made->font = hb_font_create(hbFace);
            hb_face_destroy(hbFace);
            hb_ot_font_set_funcs(made->font);
            // At the face's own units: no rounding, and one shaping serves every size.
            const int scale = static_cast<int>(made->unitsPerEm);
            hb_font_set_scale(made->font, scale, scale);
            hb_font_make_immutable(made->font);
            face = std::move(made);
        }
        return face;
    }

    std::shared_ptr<const ShapedText> find(const TextKey& key) {
        std::lock_guard lock(mutex_);
        auto it = texts_.find(key);
        return it == texts_.end() ? nullptr : it->second;
    }

    void keep(TextKey key, std::shared_ptr<const ShapedText> shaped) {
        std::lock_guard lock(mutex_);
        if (texts_.size() >= kMaxTexts) texts_.clear();
        texts_.emplace(std::move(key), std::move(shaped));
    }

private:
    static constexpr std::size_t kMaxTexts = 8192;
    std::mutex mutex_;
    std::map<const foundation::Data*, std::shared_ptr<const ShapingFace>> faces_;
    std::unordered_map<TextKey, std::shared_ptr<const ShapedText>, TextKeyHash> texts_;
};

ShapingCache& shapingCache() {
    static auto* cache = new ShapingCache;  // lives as long as the process (measuring may run at exit)
    return *cache;
}

/// The graphemes' UTF-8 byte ranges; plain ASCII (most texts) without the break iterator.
std::vector<ShapedGrapheme> graphemeRanges(const std::string& text) {
    std::vector<ShapedGrapheme> out;
    const bool ascii =
        std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80 && c != '\r'; });
    if (ascii) {
        out.resize(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            out[i].begin = i;
            out[i].end = i + 1;
        }
        return out;
    }
    std::size_t at = 0;
    for (const auto& g : foundation::text::graphemes(text)) {
        ShapedGrapheme range;
        range.begin = at;
        at += g.size();
        range.end = at;
        out.push_back(std::move(range));
    }
    return out;
}

/// Shapes the bytes [begin, end) of `text` (the rest is context) in `face` and gives each glyph to the grapheme of
/// `graphemes` holding its cluster's first byte, its offset counted from that grapheme's pen position.
void shapeInto(const std::string& text, std::size_t begin, std::size_t end, const ShapingFace& face,
               std::vector<ShapedGrapheme>& graphemes) {
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf8(buffer, text.data(), static_cast<int>(text.size()), static_cast<unsigned>(begin),
                       static_cast<int>(end - begin));
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(face.font, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    const double em = 1.0 / face.unitsPerEm;
    std::vector<double> pens(graphemes.size(), 0.0);
    for (unsigned i = 0; i < count; ++i) {
        const std::size_t cluster = infos[i].cluster;
        auto it = std::upper_bound(graphemes.begin(), graphemes.end(), cluster,
                                   [](std::size_t byte, const ShapedGrapheme& g) { return byte < g.begin; });
        if (it == graphemes.begin()) continue;
        const auto index = static_cast<std::size_t>(std::distance(graphemes.begin(), it) - 1);
        ShapedGrapheme& g = graphemes[index];
        g.glyphs.push_back({infos[i].codepoint, pens[index] + positions[i].x_offset * em, -positions[i].y_offset * em});
        pens[index] += positions[i].x_advance * em;
        g.advance += positions[i].x_advance * em;
    }
    hb_buffer_destroy(buffer);
}

/// Glyph 0 is the face's .notdef: the box drawn for a character it has no glyph for.
bool lacksAGlyph(const ShapedGrapheme& g) {
    return std::any_of(g.glyphs.begin(), g.glyphs.end(), [](const ShapedGlyph& glyph) { return glyph.id == 0; });
}

std::shared_ptr<ShapedText> shapeWith(const std::string& text, const ShapingFace* face) {
    auto shaped = std::make_shared<ShapedText>();
    shaped->graphemes = graphemeRanges(text);
    auto& graphemes = shaped->graphemes;
    if (!face) {
        for (auto& g : graphemes) g.advance = fallbackAdvance(1);
        return shaped;
    }
    shaped->shaped = true;
    shapeInto(text, 0, text.size(), *face, graphemes);
    return shaped;
}

/// Each grapheme of `shaped` that its face lacks a glyph for, shaped again alone in the first of `fallbacks` that
/// has glyphs for all of it.
void fillMissingGlyphs(const std::string& text, ShapedText& shaped,
                       const std::vector<std::shared_ptr<const ShapingFace>>& fallbacks) {
    for (ShapedGrapheme& g : shaped.graphemes) {
        if (!lacksAGlyph(g)) continue;
        for (const auto& fallback : fallbacks) {
            std::vector<ShapedGrapheme> alone{ShapedGrapheme{g.begin, g.end, 0, {}, nullptr}};
            shapeInto(text, g.begin, g.end, *fallback, alone);
            if (alone.front().glyphs.empty() || lacksAGlyph(alone.front())) continue;
            g.advance = alone.front().advance;
            g.glyphs = std::move(alone.front().glyphs);
            g.face = fallback->file;
            break;
        }
    }
}

}  // namespace

std::shared_ptr<const ShapedText> TextShaper::shape(const std::string& text, const Font& font) {
    auto file = fontFileFor(font);
    auto& cache = shapingCache();
    TextKey key{file.get(), text};
    if (auto found = cache.find(key)) return found;
    std::shared_ptr<const ShapingFace> face;
    if (file && !file->empty()) face = cache.faceFor(file);
    auto shaped = shapeWith(text, face.get());
    if (face && std::any_of(shaped->graphemes.begin(), shaped->graphemes.end(), lacksAGlyph)) {
        std::vector<std::shared_ptr<const ShapingFace>> fallbacks;
        for (const auto& other : fallbackFontFilesFor(font))
            if (other != file) fallbacks.push_back(cache.faceFor(other));
        fillMissingGlyphs(text, *shaped, fallbacks);
    }
    cache.keep(std::move(key), shaped);
    return shaped;
}

}  // namespace ui
