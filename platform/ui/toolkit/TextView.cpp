/*
 * Works out how much room a text view's content needs from its text, font, insets, padding and
 * line limit. The size queries all go through contentSizeForWidth, which measures anew with
 * TextModel; no result is kept here, so setters only store their value and invalidate the
 * intrinsic size. Plain and attributed text exclude each other: setting one clears the other.
 */
#include "ui/toolkit/TextView.h"

#include <algorithm>
#include <limits>

#include "ui/graphics/TextModel.h"

namespace ui {

TextView::TextView(Rect frame) : ScrollView(frame), font_(Font::system(29)) {}

std::string TextView::text() const {
    return attributedText_ ? attributedText_->string() : text_;
}

void TextView::setText(std::string text) {
    detail::requireMainThread("ui::TextView::setText");
    text_ = std::move(text);
    attributedText_.reset();
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

void TextView::setAttributedText(std::optional<AttributedString> text) {
    detail::requireMainThread("ui::TextView::setAttributedText");
    // Passing no value leaves the view empty; an earlier plain text does not come back.
    attributedText_ = std::move(text);
    text_.clear();
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

void TextView::setFont(Font font) {
    font_ = std::move(font);
    invalidateIntrinsicContentSize();
}

void TextView::setTextContainerInset(EdgeInsets inset) {
    inset_ = inset;
    invalidateIntrinsicContentSize();
}

void TextView::setLineFragmentPadding(double padding) {
    padding_ = std::max(0.0, padding);
    invalidateIntrinsicContentSize();
}

void TextView::setMaximumNumberOfLines(std::size_t lines) {
    maxLines_ = lines;
    invalidateIntrinsicContentSize();
}

void TextView::setScrollEnabled(bool enabled) {
    ScrollView::setScrollEnabled(enabled);
    invalidateIntrinsicContentSize();
}

Size TextView::contentSizeForWidth(double width) const {
    // Zero, negative, infinite and NaN widths all count as unbounded, so the text is then not
    // wrapped to a width.
    const bool bounded = width > 0 && width < std::numeric_limits<double>::infinity();
    const double textWidth = bounded ? std::max(0.0, width - inset_.left - inset_.right - 2 * padding_)
                                     : std::numeric_limits<double>::infinity();
    // A text container narrower than one grapheme still wraps (one grapheme per line), never unbounded.
    TextLayoutOptions options{bounded ? std::max(textWidth, std::numeric_limits<double>::min()) : textWidth, maxLines_};
    const Size text =
        attributedText_ ? TextModel::size(*attributedText_, font_, options) : TextModel::size(text_, font_, options);
    // A bounded width is returned as given, even for short text: "abc" in 200 points reports 200,
    // not 30.
    const double fullWidth = bounded ? width : text.width + inset_.left + inset_.right + 2 * padding_;
    return {fullWidth, text.height + inset_.top + inset_.bottom};
}

Size TextView::contentSize() const {
    return contentSizeForWidth(bounds().width());
}

Size TextView::intrinsicContentSize() const {
    // A scrolling view takes its size from layout, since its content may be larger than its frame.
    if (isScrollEnabled()) return {kNoIntrinsicMetric, kNoIntrinsicMetric};
    return contentSizeForWidth(bounds().width());
}

Size TextView::sizeThatFits(Size size) const {
    return contentSizeForWidth(size.width);
}

void TextView::setFrame(Rect frame) {
    // Must be read before the frame is replaced. Only the width affects wrapping, so a change of
    // height alone invalidates nothing.
    const bool widthChanged = frame.size.width != this->frame().size.width;
    View::setFrame(frame);
    if (widthChanged && !isScrollEnabled()) invalidateIntrinsicContentSize();
}

std::optional<std::string> TextView::accessibilityLabel() const {
    if (auto set = View::accessibilityLabel()) return set;
    return text();
}

std::uint64_t TextView::accessibilityTraits() const {
    return explicitAccessibilityTraits().value_or(AccessibilityTraits::staticText);
}

void TextView::describeContent(DescribeInfo& info) const {
    const std::string shown = text();
    if (!shown.empty()) info.text = shown;
}

}  // namespace ui
