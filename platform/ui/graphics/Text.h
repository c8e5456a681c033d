#pragma once
// How a text sits in its box and where its lines break, and ranges of text in UTF-16 code units (the unit every
// text range of the platform counts in).
#include <cstddef>

namespace ui {

enum class TextAlignment { left, center, right, justified, natural };

enum class LineBreakMode {
    byWordWrapping,
    byCharWrapping,
    byClipping,
    byTruncatingHead,
    byTruncatingTail,
    byTruncatingMiddle
};

/// A range of a text in UTF-16 code units: [location, location + length).
struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;

    std::size_t end() const { return location + length; }
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

}  // namespace ui
