#pragma once
// Text with attributes: a UTF-8 text plus attribute runs over UTF-16 ranges (ranges count UTF-16 code units, as
// every text range of the platform does, so an emoji flag spans 4 units). Every attribute is optional: absent
// differs from any value, so a kern of 0 is not the same as no kern, and a paragraph style whose fields are all
// unset is not the same as none.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ui/graphics/Color.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/Text.h"

namespace ui {

/// Paragraph settings; each field is optional ("default" differs from "set"). Line heights of 0 mean none.
struct ParagraphStyle {
    std::optional<TextAlignment> alignment;
    std::optional<LineBreakMode> lineBreakMode;
    std::optional<double> minimumLineHeight;
    std::optional<double> maximumLineHeight;
    std::optional<double> lineSpacing;

    friend bool operator==(const ParagraphStyle&, const ParagraphStyle&) = default;
};

enum class AttributeKey { font, foregroundColor, kern, paragraphStyle, speechQueueAnnouncement };

/// The value for a key: a Font for font, a Color for foregroundColor, a double for kern, a ParagraphStyle for
/// paragraphStyle, a bool for speechQueueAnnouncement. Another pairing is a misuse.
using AttributeValue = std::variant<Font, Color, double, ParagraphStyle, bool>;

/// The attributes in force over a run of text.
struct Attributes {
    std::optional<Font> font;
    std::optional<Color> foregroundColor;
    std::optional<double> kern;
    std::optional<ParagraphStyle> paragraphStyle;
    /// The accessibility speech-queue flag: an announcement waits for the speech in progress.
    std::optional<bool> speechQueueAnnouncement;

    bool empty() const { return !font && !foregroundColor && !kern && !paragraphStyle && !speechQueueAnnouncement; }
    /// Sets one key (misuse when the value does not fit the key).
    void set(AttributeKey key, const AttributeValue& value);
    void remove(AttributeKey key);
    friend bool operator==(const Attributes&, const Attributes&) = default;
};

class AttributedString {
public:
    /// A maximal stretch of text whose attributes are the same throughout.
    struct Run {
        TextRange range;
        Attributes attributes;
        friend bool operator==(const Run&, const Run&) = default;
    };

    AttributedString() = default;
    explicit AttributedString(std::string text, Attributes attributes = {});

    /// The text, UTF-8.
    const std::string& string() const { return text_; }
    /// Length in UTF-16 code units.
    std::size_t length() const { return length_; }

    /// Sets `key` to `value` over `range` (UTF-16). A range beyond the end is a misuse and changes nothing.
    void addAttribute(AttributeKey key, const AttributeValue& value, TextRange range);
    /// Sets every key present in `attributes` over `range`.
    void addAttributes(const Attributes& attributes, TextRange range);
    void removeAttribute(AttributeKey key, TextRange range);
    /// Appends another attributed text, keeping its attributes.
    void append(const AttributedString& other);

    /// The runs covering the whole text in order (none for an empty text); neighbours always differ.
    std::vector<Run> runs() const;
    /// The attributes at a UTF-16 offset (empty beyond the end).
    Attributes attributes(std::size_t utf16Offset) const;

    /// The same text with the same runs.
    friend bool operator==(const AttributedString& a, const AttributedString& b);

private:
    std::string text_;
    std::size_t length_ = 0;
    std::vector<Run> runs_;  // cover [0, length_), neighbours differ
};

}  // namespace ui
