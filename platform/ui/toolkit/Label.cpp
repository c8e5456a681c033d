/*
 * Holds a label's text, plain or attributed, and measures it for layout. Each text setter clears
 * the other form, so at most one is set and text() can read whichever is there. Both
 * intrinsicContentSize and sizeThatFits choose a width limit and pass it to textSize, which does
 * the measuring. Changes to text, font or line count invalidate the intrinsic size so that layout
 * asks again. Accessibility and the description fall back on the same text.
 */
#include "ui/toolkit/Label.h"

#include <cmath>
#include <limits>

#include "ui/graphics/TextModel.h"
#include "ui/graphics/Traits.h"

namespace ui {

Label::Label(Rect frame) : View(frame), font_(Font::system(17)) {
    setUserInteractionEnabled(false);
}

std::optional<std::string> Label::text() const {
    if (attributedText_) return attributedText_->string();
    return text_;
}

void Label::setText(std::optional<std::string> text) {
    detail::requireMainThread("ui::Label::setText");
    text_ = std::move(text);
    attributedText_.reset();
    invalidateIntrinsicContentSize();
}

// Passing no value leaves the label without text; an earlier plain string does not come back.
void Label::setAttributedText(std::optional<AttributedString> text) {
    detail::requireMainThread("ui::Label::setAttributedText");
    attributedText_ = std::move(text);
    text_.reset();
    // Reading the attributes at 0 needs at least one character. Natural alignment leaves the
    // text's own paragraph styles untouched.
    if (attributedText_ && attributedText_->length() > 0 && alignment_ != TextAlignment::natural) {
        // The label's alignment applies to the whole attributed text.
        ParagraphStyle style = attributedText_->attributes(0).paragraphStyle.value_or(ParagraphStyle{});
        style.alignment = alignment_;
        attributedText_->addAttribute(AttributeKey::paragraphStyle, style, {0, attributedText_->length()});
    }
    invalidateIntrinsicContentSize();
}

void Label::setFont(Font font) {
    detail::requireMainThread("ui::Label::setFont");
    font_ = std::move(font);
    invalidateIntrinsicContentSize();
}

void Label::setTextAlignment(TextAlignment alignment) {
    detail::requireMainThread("ui::Label::setTextAlignment");
    alignment_ = alignment;
    if (attributedText_ && attributedText_->length() > 0) {
        // The first character's paragraph style is spread over the whole text with the new
        // alignment, replacing styles that differed further on.
        ParagraphStyle style = attributedText_->attributes(0).paragraphStyle.value_or(ParagraphStyle{});
        style.alignment = alignment;
        attributedText_->addAttribute(AttributeKey::paragraphStyle, style, {0, attributedText_->length()});
    }
}

void Label::setNumberOfLines(std::size_t lines) {
    detail::requireMainThread("ui::Label::setNumberOfLines");
    lines_ = lines;
    invalidateIntrinsicContentSize();
}

Size Label::textSize(double width) const {
    TextLayoutOptions options;
    options.maxWidth = width;
    options.numberOfLines = lines_;
    if (attributedText_) return TextModel::size(*attributedText_, font_, options);
    if (text_) return TextModel::size(*text_, font_, options);
    return {0, 0};
}

Size Label::intrinsicContentSize() const {
    double width = std::numeric_limits<double>::infinity();
    // A single line is measured without a width limit. Otherwise the preferred width wins over the
    // frame's: 300 preferred in a 500 wide frame measures at 300. With neither set the width is
    // unbounded, so the height can change once layout has given the label a width.
    if (lines_ != 1) {
        if (preferredMaxWidth_ > 0)
            width = preferredMaxWidth_;
        else if (frame().width() > 0)
            width = frame().width();
    }
    return textSize(width);
}

Size Label::sizeThatFits(Size size) const {
    // The height offered is ignored, and a width of zero or less means no limit.
    return textSize(size.width > 0 ? size.width : std::numeric_limits<double>::infinity());
}

std::optional<std::string> Label::accessibilityLabel() const {
    if (auto set = View::accessibilityLabel()) return set;
    return text();
}

std::uint64_t Label::accessibilityTraits() const {
    // Traits set explicitly replace the static text trait; they are not combined with it.
    return explicitAccessibilityTraits().value_or(AccessibilityTraits::staticText);
}

void Label::describeContent(DescribeInfo& info) const {
    info.text = text();
}

Color Label::defaultTextColor() {
    // Reads the traits current at the time of the call, and any style other than dark gives black.
    return TraitCollection::current().userInterfaceStyle == UserInterfaceStyle::dark ? Color::white() : Color::black();
}

}  // namespace ui
