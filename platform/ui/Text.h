#pragma once
// How a text sits in its box and where its lines break.
namespace ui {

enum class TextAlignment { left, center, right, justified, natural };

enum class LineBreakMode { byWordWrapping, byCharWrapping, byClipping, byTruncatingHead, byTruncatingTail,
                           byTruncatingMiddle };

}  // namespace ui
