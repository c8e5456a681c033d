#include "ui/graphics/TextModel.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>

#include "foundation/Text.h"
#include "ui/graphics/TextShaper.h"

namespace ui {

namespace {

struct Cluster {
    std::string text;
    std::size_t location = 0;  // UTF-16
    std::size_t units = 0;     // UTF-16
    double advance = 0;
    double pointSize = 0;
    bool space = false;
    bool newline = false;
    bool fallback = false;
    std::vector<TextGlyph> glyphs;
    std::shared_ptr<const foundation::Data> face;
};

/// Widths are sums of advances, added in another order when a line is measured than when a word is fitted: a text
/// laid out at its own measured width must fit it, so the fit test forgives what rounding adds.
constexpr double kFitTolerance = 1e-6;

bool isNewline(const std::string& g) {
    return g == "\n" || g == "\r" || g == "\r\n" || g == "\u2028" || g == "\u2029";
}

class LineBuilder {
public:
    LineBuilder(std::vector<Cluster>& clusters, double maxWidth, const std::optional<ParagraphStyle>& paragraph,
                double defaultPointSize)
        : clusters_(clusters), maxWidth_(maxWidth), paragraph_(paragraph), defaultPointSize_(defaultPointSize) {}

    std::vector<TextLine> build() {
        std::size_t i = 0;
        const std::size_t n = clusters_.size();
        while (i < n) {
            if (clusters_[i].newline) {
                for (std::size_t s : pendingSpaces_) append(s);
                pendingSpaces_.clear();
                finishLine(clusters_[i].pointSize);
                nextLocation_ = clusters_[i].location + clusters_[i].units;
                ++i;
                continue;
            }
            if (clusters_[i].space) {
                pendingSpaces_.push_back(i);
                ++i;
                continue;
            }
            std::size_t end = i;
            double wordWidth = 0;
            while (end < n && !clusters_[end].space && !clusters_[end].newline) wordWidth += clusters_[end++].advance;
            placeWord(i, end, wordWidth);
            i = end;
        }
        // Spaces at the very end belong to the last line.
        for (std::size_t s : pendingSpaces_) append(s);
        pendingSpaces_.clear();
        if (!current_.empty() || (n > 0 && clusters_.back().newline)) finishLine(defaultPointSize_);
        return std::move(lines_);
    }

private:
    double spacesWidth() const {
        double w = 0;
        for (std::size_t s : pendingSpaces_) w += clusters_[s].advance;
        return w;
    }

    void placeWord(std::size_t begin, std::size_t end, double wordWidth) {
        const bool wraps = std::isfinite(maxWidth_) && maxWidth_ > 0;
        if (!current_.empty() && wraps && width_ + spacesWidth() + wordWidth > maxWidth_ + kFitTolerance) {
            pendingSpaces_.clear();  // the space at a break takes no room
            finishLine(defaultPointSize_);
        }
        for (std::size_t s : pendingSpaces_) append(s);
        pendingSpaces_.clear();
        for (std::size_t k = begin; k < end; ++k) {
            // An over-long word breaks between graphemes; a line always takes at least one.
            if (wraps && !current_.empty() && width_ + clusters_[k].advance > maxWidth_ + kFitTolerance)
                finishLine(defaultPointSize_);
            append(k);
        }
    }

    void append(std::size_t k) {
        current_.push_back(k);
        width_ += clusters_[k].advance;
    }

    void finishLine(double emptyPointSize) {
        TextLine line;
        double pointSize = current_.empty() ? emptyPointSize : 0;
        line.graphemes.reserve(current_.size());
        for (std::size_t k : current_) {
            Cluster& c = clusters_[k];
            line.text += c.text;
            pointSize = std::max(pointSize, c.pointSize);
            line.graphemes.push_back(TextGrapheme{c.text, TextRange{c.location, c.units}, c.advance,
                                                  std::move(c.glyphs), c.fallback, c.face});
        }
        if (!current_.empty()) {
            line.range.location = clusters_[current_.front()].location;
            line.range.length =
                clusters_[current_.back()].location + clusters_[current_.back()].units - line.range.location;
        } else {
            line.range.location = nextLocation_;
        }
        line.width = width_;
        line.height = TextModel::lineHeight(Font::system(pointSize), paragraph_);
        nextLocation_ = line.range.end();
        lines_.push_back(std::move(line));
        current_.clear();
        width_ = 0;
    }

    std::vector<Cluster>& clusters_;  // each cluster's glyphs move into its line
    double maxWidth_;
    const std::optional<ParagraphStyle>& paragraph_;
    double defaultPointSize_;
    std::vector<TextLine> lines_;
    std::vector<std::size_t> current_;
    std::vector<std::size_t> pendingSpaces_;
    double width_ = 0;
    std::size_t nextLocation_ = 0;
};

TextLayout finish(std::vector<TextLine> lines, TextLayoutOptions options,
                  const std::optional<ParagraphStyle>& paragraph) {
    TextLayout layout;
    if (options.numberOfLines > 0 && lines.size() > options.numberOfLines) {
        lines.resize(options.numberOfLines);
        layout.truncated = true;
    }
    const double spacing = paragraph && paragraph->lineSpacing ? std::max(0.0, *paragraph->lineSpacing) : 0.0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        layout.size.width = std::max(layout.size.width, lines[i].width);
        layout.size.height += lines[i].height + (i > 0 ? spacing : 0.0);
    }
    layout.lines = std::move(lines);
    return layout;
}

/// A stretch of the text in one font and kern: UTF-8 bytes [begin, end).
struct Span {
    std::size_t begin = 0;
    std::size_t end = 0;
    Font font;
    std::optional<double> kern;
};

/// The text's graphemes, each span shaped in its font; UTF-16 locations count from the text's start.
std::vector<Cluster> clustersOf(const std::string& text, const std::vector<Span>& spans, bool glyphs) {
    std::vector<Cluster> clusters;
    std::size_t location = 0;
    for (const Span& span : spans) {
        const std::string part = text.substr(span.begin, span.end - span.begin);
        const auto shaped = TextShaper::shape(part, span.font);
        const double size = span.font.pointSize();
        for (const ShapedGrapheme& g : shaped->graphemes) {
            Cluster c;
            c.text = part.substr(g.begin, g.end - g.begin);
            c.units = foundation::text::utf16Length(c.text);
            c.location = location;
            location += c.units;
            c.space = c.text == " ";
            c.newline = isNewline(c.text);
            c.pointSize = size;
            c.fallback = !shaped->shaped;
            if (!c.newline) {
                c.advance = g.advance * size + span.kern.value_or(0);
                if (glyphs) {
                    c.face = g.face;
                    c.glyphs.reserve(g.glyphs.size());
                    for (const ShapedGlyph& glyph : g.glyphs)
                        c.glyphs.push_back({glyph.id, glyph.x * size, glyph.y * size});
                }
            }
            clusters.push_back(std::move(c));
        }
    }
    return clusters;
}

/// The UTF-8 byte offset of each UTF-16 offset in `offsets`: the end of the text for one beyond it, the end of the
/// pair for one between the halves of a surrogate pair.
std::vector<std::size_t> byteOffsets(const std::string& text, const std::vector<std::size_t>& offsets) {
    std::vector<std::size_t> bytes;
    bytes.reserve(offsets.size());
    for (std::size_t want : offsets) {
        auto at = foundation::text::utf8Offset(text, want);
        if (!at) at = foundation::text::utf8Offset(text, want + 1);
        bytes.push_back(at.value_or(text.size()));
    }
    return bytes;
}

}  // namespace

double TextModel::lineHeight(const Font& font, const std::optional<ParagraphStyle>& paragraph) {
    double height = 1.2 * font.pointSize();
    if (paragraph) {
        if (paragraph->minimumLineHeight && *paragraph->minimumLineHeight > 0) {
            height = std::max(height, *paragraph->minimumLineHeight);
        }
        if (paragraph->maximumLineHeight && *paragraph->maximumLineHeight > 0) {
            height = std::min(height, *paragraph->maximumLineHeight);
        }
    }
    return height;
}

namespace {

/// Everything a layout is made from: the text; its runs (attributed text) or its one font, kern and paragraph style
/// (plain text, no runs); the default font; the face file each run's font is drawn with (a face registered later
/// changes the layout, and a file once shaped lives as long as the process: TextShaper.cpp); the width, the number
/// of lines, and whether the glyphs are wanted.
struct LayoutKey {
    std::string text;
    std::vector<AttributedString::Run> runs;
    Font font;
    std::optional<double> kern;
    std::optional<ParagraphStyle> paragraph;
    std::vector<const foundation::Data*> files;
    double maxWidth = 0;
    std::size_t numberOfLines = 0;
    bool glyphs = false;
    friend bool operator==(const LayoutKey&, const LayoutKey&) = default;
};

struct LayoutKeyHash {
    std::size_t operator()(const LayoutKey& key) const {
        std::size_t hash = std::hash<std::string>()(key.text);
        for (const std::size_t part : {std::hash<double>()(key.maxWidth), key.numberOfLines, key.runs.size(),
                                       std::hash<double>()(key.font.pointSize()), std::size_t{key.glyphs}})
            hash = hash * 1099511628211u ^ part;
        return hash;
    }
};

/// The layouts made last on this thread, by what they were made from: a view's text is measured, laid out, drawn
/// and checked again and again while it stays the same. Emptied when full (a screen's texts number in the hundreds).
template <class Value, std::size_t kMaxEntries>
class LayoutMemo {
public:
    const Value* find(const LayoutKey& key) const {
        const auto it = entries_.find(key);
        return it == entries_.end() ? nullptr : &it->second;
    }
    void keep(LayoutKey key, Value value) {
        if (entries_.size() >= kMaxEntries) entries_.clear();
        entries_.emplace(std::move(key), std::move(value));
    }

private:
    std::unordered_map<LayoutKey, Value, LayoutKeyHash> entries_;
};

thread_local LayoutMemo<TextLayout, 256> layouts;
thread_local LayoutMemo<Size, 1024> sizes;

const foundation::Data* fileOf(const Font& font) {
    return fontFileFor(font).get();
}

LayoutKey plainKey(const std::string& text, const Font& font, TextLayoutOptions options, std::optional<double> kern,
                   const std::optional<ParagraphStyle>& paragraph, bool glyphs) {
    return LayoutKey{text, {}, font, kern, paragraph, {fileOf(font)}, options.maxWidth, options.numberOfLines, glyphs};
}

LayoutKey attributedKey(const AttributedString& text, const Font& defaultFont, TextLayoutOptions options, bool glyphs) {
    LayoutKey key{text.string(), text.runs(), defaultFont, {}, {}, {}, options.maxWidth, options.numberOfLines, glyphs};
    key.files.reserve(key.runs.size());
    for (const auto& run : key.runs) key.files.push_back(fileOf(run.attributes.font.value_or(defaultFont)));
    return key;
}

TextLayout layoutPlain(const LayoutKey& key) {
    auto clusters = clustersOf(key.text, {Span{0, key.text.size(), key.font, key.kern}}, key.glyphs);
    return finish(LineBuilder(clusters, key.maxWidth, key.paragraph, key.font.pointSize()).build(),
                  {key.maxWidth, key.numberOfLines}, key.paragraph);
}

TextLayout layoutAttributed(const LayoutKey& key) {
    const auto& runs = key.runs;
    std::optional<ParagraphStyle> paragraph;
    if (!runs.empty()) paragraph = runs.front().attributes.paragraphStyle;
    std::vector<std::size_t> starts;
    starts.reserve(runs.size());
    for (const auto& run : runs) starts.push_back(run.range.location);
    const auto bytes = byteOffsets(key.text, starts);
    std::vector<Span> spans;
    spans.reserve(runs.size());
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const Attributes& attributes = runs[r].attributes;
        const std::size_t end = r + 1 < runs.size() ? bytes[r + 1] : key.text.size();
        spans.push_back(Span{bytes[r], end, attributes.font.value_or(key.font), attributes.kern});
    }
    auto clusters = clustersOf(key.text, spans, key.glyphs);
    return finish(LineBuilder(clusters, key.maxWidth, paragraph, key.font.pointSize()).build(),
                  {key.maxWidth, key.numberOfLines}, paragraph);
}

/// The layout `key` describes, from this thread's memo or made and kept there.
template <class Value, std::size_t kMaxEntries, class Make>
Value remembered(LayoutMemo<Value, kMaxEntries>& memo, LayoutKey key, Make make) {
    if (const Value* found = memo.find(key)) return *found;
    Value made = make(key);
    memo.keep(std::move(key), made);
    return made;
}

}  // namespace

TextLayout TextModel::layout(const std::string& text, const Font& font, TextLayoutOptions options,
                             std::optional<double> kern, const std::optional<ParagraphStyle>& paragraph) {
    return remembered(layouts, plainKey(text, font, options, kern, paragraph, true), layoutPlain);
}

TextLayout TextModel::layout(const AttributedString& text, const Font& defaultFont, TextLayoutOptions options) {
    return remembered(layouts, attributedKey(text, defaultFont, options, true), layoutAttributed);
}

Size TextModel::size(const std::string& text, const Font& font, TextLayoutOptions options) {
    return remembered(sizes, plainKey(text, font, options, std::nullopt, std::nullopt, false),
                      [](const LayoutKey& key) { return layoutPlain(key).size; });
}

Size TextModel::size(const AttributedString& text, const Font& defaultFont, TextLayoutOptions options) {
    return remembered(sizes, attributedKey(text, defaultFont, options, false),
                      [](const LayoutKey& key) { return layoutAttributed(key).size; });
}

}  // namespace ui
