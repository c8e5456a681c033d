// Text: the faces, laid-out lines drawn glyph by glyph, and the views that show text.
#include "ui/render/RenderPainting.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstddef>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/graphics/AttributedString.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/TextModel.h"
#include "ui/toolkit/Keyboard.h"
#include "ui/toolkit/Label.h"
#include "ui/toolkit/TextField.h"
#include "ui/toolkit/TextView.h"

namespace ui::painting {

namespace {

/// The corner radius of a focused text field's platter (at most half its height).
constexpr double kFocusedFieldRadius = 12;

/// Cairo faces over the font files, one per file, kept for the process.
class FaceCache {
public:
    cairo_font_face_t* faceFor(const Font& font) { return faceFor(fontFileFor(font)); }

    // Looks a face up by the address of its font data and loads it on the first request. No data,
    // a library that will not start or a file FreeType rejects give the fallback face. A rejected
    // file is not remembered, so the next request for it tries again.
    cairo_font_face_t* faceFor(const std::shared_ptr<const foundation::Data>& file) {
        // Held for the whole lookup: it guards the map, the fallback and the one FreeType library,
        // whose faces must not be created from two threads at once.
        std::lock_guard lock(mutex_);
        if (!file) return fallback();
        if (auto it = faces_.find(file.get()); it != faces_.end()) return it->second.face;
        if (!library_ && FT_Init_FreeType(&library_) != 0) return fallback();
        FT_Face ftFace = nullptr;
        if (FT_New_Memory_Face(library_, file->data(), static_cast<FT_Long>(file->size()), 0, &ftFace) != 0)
            return fallback();
        cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(ftFace, 0);
        // FreeType reads the font from this memory and makes no copy, so the entry holds the data
        // for as long as the face. Holding it also keeps its address, the map's key, from being
        // reused by another file.
        faces_[file.get()] = Entry{file, ftFace, face};
        return face;
    }

private:
    // Reached from faceFor with the mutex held, so it must not lock it again. The face is made
    // once and then shared by the failures that follow.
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
    // Created on first use and not destroyed, so the faces remain valid for drawing that happens
    // while static objects are torn down at exit.
    static auto* cache = new FaceCache;
    return *cache;
}

// Sets both the face and the size, so a caller that wants another face at the same size sets it
// after this call. Sizes under one point are raised to 1.
void useFont(cairo_t* cr, const Font& font) {
    cairo_set_font_face(cr, faceCache().faceFor(font));
    cairo_set_font_size(cr, std::max(1.0, font.pointSize()));
}

struct TextStyle {
    Font font;
    Color color;
    std::optional<double> kern;
    // Decides where one run of glyphs ends and the next begins in drawTextLayout: a difference in
    // font, colour or kern starts a new run.
    bool sameAs(const TextStyle& o) const { return font == o.font && color == o.color && kern == o.kern; }
};

// Where the lines go: x and y are the top-left of the first line, and width is what alignment and
// truncation work against. There is no height, so callers centre the text vertically through y
// before drawing.
struct TextBox {
    double x = 0;
    double y = 0;
    double width = 0;
    TextAlignment alignment = TextAlignment::natural;
    LineBreakMode lineBreak = LineBreakMode::byTruncatingTail;
    double lineSpacing = 0;
};

// Any mode other than clipping and the two wrapping ones ends a cut line with an ellipsis at its
// tail.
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
        // Points into the layout, or into the local ellipsis layout below, so both must outlive
        // the drawing of the line.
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
        // Declared outside the condition because the mark pushed onto the line points into it
        // until the line has been drawn.
        TextLayout ellipsis;
        // Half a point of overflow is forgiven: a 200.3-wide line in a 200-wide box is drawn
        // whole, while one of 200.6 is cut.
        if (last && truncates && !graphemes.empty() && (layout.truncated || line.width > box.width + 0.5)) {
            // Copied before graphemes are dropped, since the loop below may destroy the one it
            // comes from.
            const TextStyle style = graphemes.back().style;
            ellipsis = TextModel::layout("\u2026", style.font, {}, style.kern);
            const TextGrapheme& mark = ellipsis.lines.front().graphemes.front();
            double width = widthOf();
            // Drops graphemes from the end until the mark fits. With a box of 100, a mark of 12
            // and graphemes of 10, a width of 104 goes to 94 and then 84, as 84 + 12 fits. In a
            // box narrower than the mark, the mark is left alone on the line.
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
            // Skips the lookup while neighbouring graphemes share a font, so a line in one font is
            // measured once.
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
        // Centres the fonts' ascent and descent in the line's height. For a height of 30, an
        // ascent of 22 and a descent of 6, the baseline lies 1 + 22 = 23 below the line's top.
        const double baseline = lineTop + (line.height - (ascent + descent)) / 2 + ascent;
        // Runs of one style drawn at once, each from one face file (a grapheme its font's face lacks is drawn from
        // the file that has it).
        for (std::size_t i = 0; i < graphemes.size();) {
            const TextStyle& style = graphemes[i].style;
            const auto& face = graphemes[i].shaped->face;
            useFont(cr, style.font);
            // Must follow useFont, which would put the font's own face back; the size set there
            // still applies.
            if (face) cairo_set_font_face(cr, faceCache().faceFor(face));
            setSource(cr, style.color, alpha);
            glyphs.clear();
            // The first grapheme matches its own style and face, so this loop takes at least one
            // and the outer loop moves on.
            for (; i < graphemes.size() && graphemes[i].style.sameAs(style) && graphemes[i].shaped->face == face; ++i) {
                const TextGrapheme& g = *graphemes[i].shaped;
                // A fallback grapheme is drawn from its text by cairo instead of by glyph ids. The
                // pen still moves by the advance it was laid out with.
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

/// A cut text's last line runs on with the rest of its paragraph, so that its truncation keeps every grapheme
/// that fits before the ellipsis (not only the words the line had room for).
void continueLastLine(const TextSource& text, TextLayout& layout) {
    // Finds the paragraph that holds the last line's start, in a layout with default options, and
    // rebuilds the line from there to the paragraph's end. The result may be far wider than the
    // box; drawTextLayout then trims it.
    if (layout.lines.empty()) return;
    TextLine& last = layout.lines.back();
    const TextLayout whole = layoutOf(text, {});
    for (const TextLine& paragraph : whole.lines) {
        // With paragraphs covering 0 to 30 and 31 to 90, a last line starting at 40 belongs to the
        // second. If none holds the start, the line stays as it was.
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
        // The start is kept and the length stretched: from 40 to a paragraph end of 90 makes 50.
        line.range.length = paragraph.range.end() - line.range.location;
        last = std::move(line);
        return;
    }
}

std::function<TextStyle(std::size_t)> stylesOf(const TextSource& text) {
    if (!text.attributed)
        return [style = TextStyle{text.font, text.color, std::nullopt}](std::size_t) { return style; };
    // Holds the source by reference, so the source and the attributed string it points to must
    // outlive the returned function. Font and colour fall back to the view's where a run sets
    // none.
    return [&text](std::size_t location) {
        const Attributes a = text.attributed->attributes(location);
        return TextStyle{a.font.value_or(text.font), a.foregroundColor.value_or(text.color), a.kern};
    };
}

/// The alignment and line spacing an attributed text's paragraph style sets over the view's.
void applyParagraph(const AttributedString* text, TextBox& box) {
    // The style at the first character stands for the whole text; an empty string has no such
    // character, hence the early return.
    if (!text || text->string().empty()) return;
    const auto paragraph = text->attributes(0).paragraphStyle;
    if (!paragraph) return;
    if (paragraph->alignment) box.alignment = *paragraph->alignment;
    if (paragraph->lineBreakMode) box.lineBreak = *paragraph->lineBreakMode;
    // Unlike alignment and line break, spacing is overwritten even when the style leaves it unset,
    // and then becomes 0.
    box.lineSpacing = paragraph->lineSpacing.value_or(0);
}

}  // namespace

// Attributed text wins when both kinds are given. With neither, the layout has no lines and
// nothing is drawn.
TextLayout layoutOf(const TextSource& text, TextLayoutOptions options) {
    if (text.attributed) return TextModel::layout(*text.attributed, text.font, options);
    if (text.plain) return TextModel::layout(*text.plain, text.font, options);
    return {};
}

void drawPlainText(cairo_t* cr, const std::string& text, const Font& font, const Color& color, const Rect& box,
                   TextAlignment alignment, std::size_t lines, double alpha) {
    // Centres the text vertically: a 28-high layout in an 80-high box starts 26 below its top.
    // Nothing is clipped here; a caller that needs that wraps the call, as drawTextField does.
    const TextSource source{&text, nullptr, font, color};
    const TextLayout layout = layoutOf(source, {box.width(), lines});
    drawTextLayout(cr, layout, stylesOf(source),
                   {box.minX(), box.minY() + (box.height() - layout.size.height) / 2, box.width(), alignment,
                    LineBreakMode::byTruncatingTail, 0},
                   alpha);
}

void drawLabel(PaintState& s, const Label& label, const Rect& local, double alpha) {
    const auto attributed = label.attributedText();
    const auto plain = label.text();
    if ((!attributed || attributed->string().empty()) && (!plain || plain->empty())) return;
    // A platter's colour replaces the label's own; colours an attributed text sets on its runs stay.
    const auto platterColour = s.labelColours.find(&label);
    const TextSource source{plain ? &*plain : nullptr, attributed ? &*attributed : nullptr, label.font(),
                            platterColour != s.labelColours.end() ? platterColour->second : label.textColor()};
    const auto styles = stylesOf(source);
    TextLayoutOptions options;
    // A label without a width is laid out as if it had unlimited room.
    options.maxWidth = local.width() > 0 ? local.width() : std::numeric_limits<double>::infinity();
    options.numberOfLines = label.numberOfLines();
    TextLayout layout = layoutOf(source, options);
    TextBox box{0, 0, local.width(), label.textAlignment(), label.lineBreakMode(), 0};
    applyParagraph(source.attributed, box);
    // As the platform draws a label: only the lines that fit its height, the last one truncated.
    if (layout.lines.size() > 1 && layout.size.height > local.height() + 0.5) {
        // Keeps whole lines while they fit, and the first one even if it is too tall. In a height
        // of 64 with 28-high lines and no spacing, 56 fits and 84 does not, so two are kept.
        double height = layout.lines.front().height;
        std::size_t kept = 1;
        while (kept < layout.lines.size() &&
               height + box.lineSpacing + layout.lines[kept].height <= local.height() + 0.5) {
            height += box.lineSpacing + layout.lines[kept].height;
            ++kept;
        }
        layout.lines.resize(kept);
        layout.size.height = height;
        // Makes drawTextLayout end the last kept line with an ellipsis even if that line is narrow
        // enough by itself.
        layout.truncated = true;
    }
    // Comes after the lines are cut, because it extends whichever line is now last.
    if (layout.truncated && truncatesTail(box.lineBreak)) continueLastLine(source, layout);
    box.y = (local.height() - layout.size.height) / 2;
    drawClipped(s.cr, local, [&] { drawTextLayout(s.cr, layout, styles, box, alpha); });
}

void drawTextView(PaintState& s, const TextView& view, double alpha) {
    const auto& attributed = view.attributedText();
    const std::string plain = view.text();
    if (plain.empty() && (!attributed || attributed->string().empty())) return;
    const TextSource source{&plain, attributed ? &*attributed : nullptr, view.font(), view.textColor()};
    const EdgeInsets inset = view.textContainerInset();
    const double padding = view.lineFragmentPadding();
    TextLayoutOptions options;
    // A 600-wide view with insets of 8 and a padding of 5 leaves 600 - 16 - 10 = 574. Insets wider
    // than the view still leave a width of 1.
    options.maxWidth = std::max(1.0, view.bounds().width() - inset.left - inset.right - 2 * padding);
    options.numberOfLines = view.maximumNumberOfLines();
    const TextLayout layout = layoutOf(source, options);
    // Scrolling moves the bounds' origin, so the text shifts the opposite way: an origin of 120
    // with a top inset of 8 puts the first line at -112. The clip below stays at the view's own
    // place.
    const Point offset = view.bounds().origin;
    TextBox box{inset.left + padding - offset.x,
                inset.top - offset.y,
                options.maxWidth,
                view.textAlignment(),
                LineBreakMode::byTruncatingTail,
                0};
    applyParagraph(source.attributed, box);
    drawClipped(s.cr, {{0, 0}, view.bounds().size},
                [&] { drawTextLayout(s.cr, layout, stylesOf(source), box, alpha); });
}

void drawTextField(PaintState& s, const TextField& field, const Rect& local, double alpha) {
    if (Keyboard::shared().field().get() == &field) return;  // the keyboard's entry shows it while it edits
    // Focused, the field lies on the platform's light platter, its text dark.
    const bool focused = &field == s.focused;
    if (focused) {
        // A field 80 high gets the full radius of 12, one 20 high gets 10.
        roundedRectPath(s.cr, local, std::min(kFocusedFieldRadius, local.height() / 2));
        setSource(s.cr, Color::white(), alpha);
        cairo_fill(s.cr);
    }
    const bool empty = field.text().empty();
    if (empty && !field.placeholder()) return;
    const std::string shown = empty ? *field.placeholder() : field.text();
    // The placeholder stays mid-grey even on the focused platter; only typed text turns dark
    // there.
    const Color color = empty ? Color::grey(0.5) : focused ? Color::grey(0.1) : field.textColor();
    drawClipped(s.cr, local, [&] {
        drawPlainText(s.cr, shown, field.font(), color, local.insetBy(12, 0), TextAlignment::left, 1, alpha);
    });
}

}  // namespace ui::painting
