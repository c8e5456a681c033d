#pragma once
// The text shaper: text shaped in the face file its font is drawn with (fontFileFor, Font.h).
//
// Text is shaped with HarfBuzz in that file (its kerning and other default features applied) and measured by the
// glyph advances; the renderer draws the same glyphs at the same positions, so a text is drawn exactly as wide as it
// was measured.
//
// A grapheme that file has no glyph for (it would draw the face's .notdef box) is shaped alone in the first of the
// font's fallback files (fallbackFontFilesFor, Font.h) that has glyphs for all of it, and drawn from that file;
// one that no file has keeps the box.
//
// When no file can be read (the DejaVu fonts are missing), shaping falls back to a fixed advance of 0.5 em per
// grapheme and no glyphs: sizes stay deterministic and the renderer draws the graphemes' text at those advances.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/graphics/Font.h"

namespace ui {

/// The advance of one grapheme when no face file can be read.
inline double fallbackAdvance(double pointSize) {
    return 0.5 * pointSize;
}

/// One glyph of a shaped text, in em (multiply by the point size): its offset from its grapheme's pen position.
struct ShapedGlyph {
    std::uint32_t id = 0;  // the glyph index in the face file
    double x = 0;
    double y = 0;  // downwards
};

/// One grapheme of a shaped text: its UTF-8 bytes [begin, end) in the text, its advance in em (kerning with the
/// next grapheme included) and its glyphs (none for a fall-back shaping, or where a ligature gave its glyph to
/// the grapheme before).
struct ShapedGrapheme {
    std::size_t begin = 0;
    std::size_t end = 0;
    double advance = 0;
    std::vector<ShapedGlyph> glyphs;
    /// The file its glyphs are from when the font's own lacks them; null: the font's own.
    std::shared_ptr<const foundation::Data> face;
};

struct ShapedText {
    std::vector<ShapedGrapheme> graphemes;
    /// False when no face file could be read: 0.5 em per grapheme, no glyphs.
    bool shaped = false;
};

class TextShaper {
public:
    /// `text` shaped in the face `font` is drawn with, at 1 em. Results are cached (a screen measures the same few
    /// texts many times). Safe from any thread.
    static std::shared_ptr<const ShapedText> shape(const std::string& text, const Font& font);
};

}  // namespace ui
