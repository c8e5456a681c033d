#pragma once
// The text model every view sizes its text with, and the renderer draws from:
//   - text is shaped in the face file its font is drawn with (TextShaper.h; a grapheme that file lacks, in a
//     fallback file that has it): each grapheme cluster advances by its glyphs' advances (the face's kerning
//     included) plus the kern in force; with no face file, 0.5 × the point size plus the kern;
//   - a line is 1.2 × the largest point size on it, raised to the paragraph's minimum line height and capped by
//     its maximum line height (0 or unset means no bound); the paragraph's line spacing separates lines;
//   - lines wrap at spaces (the space at a break takes no room); a word longer than the width breaks between
//     graphemes; "\n" ends a line;
//   - at most `numberOfLines` lines are kept (0 = no limit); the kept text is what a view shows.
// The measured width is that of the widest line; an empty text measures 0 × 0. Safe from any thread (the shaping
// underneath is; see TextShaper.h); each thread remembers the layouts it made last, by all they are made from.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/graphics/AttributedString.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/Geometry.h"

namespace ui {

/// A glyph to draw, in points from its grapheme's pen position (y downwards).
struct TextGlyph {
    std::uint32_t id = 0;
    double x = 0;
    double y = 0;
    friend bool operator==(const TextGlyph&, const TextGlyph&) = default;
};

/// One grapheme of a line: where it is in the text, how far it advances the pen, and the glyphs that draw it.
struct TextGrapheme {
    std::string text;
    TextRange range;  // UTF-16
    double advance = 0;
    std::vector<TextGlyph> glyphs;
    /// No face file could be read: the grapheme is drawn from its text, at its advance.
    bool fallback = false;
    /// The face file its glyphs are from when its font's own lacks them (TextShaper.h); null: its font's own.
    std::shared_ptr<const foundation::Data> face;
    friend bool operator==(const TextGrapheme&, const TextGrapheme&) = default;
};

struct TextLine {
    std::string text;  // UTF-8, without the space or newline that ended it
    TextRange range;   // UTF-16 range of `text` in the whole text
    double width = 0;  // the sum of the graphemes' advances
    double height = 0;
    std::vector<TextGrapheme> graphemes;
    friend bool operator==(const TextLine&, const TextLine&) = default;
};

struct TextLayout {
    std::vector<TextLine> lines;
    Size size;
    /// True when lines were dropped by `numberOfLines`.
    bool truncated = false;
};

struct TextLayoutOptions {
    /// The width lines wrap at; infinite, 0 or negative means no wrapping.
    double maxWidth = std::numeric_limits<double>::infinity();
    /// 0 = no limit.
    std::size_t numberOfLines = 0;
};

class TextModel {
public:
    /// Plain text in one font, with an optional kern and paragraph style.
    static TextLayout layout(const std::string& text, const Font& font, TextLayoutOptions options = {},
                             std::optional<double> kern = std::nullopt,
                             const std::optional<ParagraphStyle>& paragraph = std::nullopt);
    /// Attributed text: each run's font and kern; `defaultFont` where a run has none; the paragraph style of the
    /// first run applies to the whole text.
    static TextLayout layout(const AttributedString& text, const Font& defaultFont, TextLayoutOptions options = {});

    /// The laid-out size alone (the same as the layout's, without its glyphs).
    static Size size(const std::string& text, const Font& font, TextLayoutOptions options = {});
    static Size size(const AttributedString& text, const Font& defaultFont, TextLayoutOptions options = {});

    /// One line's height for a font under a paragraph style.
    static double lineHeight(const Font& font, const std::optional<ParagraphStyle>& paragraph = std::nullopt);
};

}  // namespace ui
