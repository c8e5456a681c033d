#pragma once
// A multi-line text view: text, font, colour, alignment, the text container's insets and line-fragment padding,
// a maximum number of lines, and its content size from the text model (the text wrapped at the bounds' width
// less the insets and twice the padding). It is a scroll view: its content offset is observable and the delegate
// hears `didScroll`. Main thread.
#include <functional>
#include <optional>
#include <string>

#include "ui/graphics/AttributedString.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/Text.h"
#include "ui/toolkit/ScrollView.h"

namespace ui {

class TextView : public ScrollView {
public:
    explicit TextView(Rect frame = {});
    std::string typeName() const override { return "TextView"; }

    /// The plain text (the attributed text's string when one is set).
    std::string text() const;
    void setText(std::string text);
    const std::optional<AttributedString>& attributedText() const { return attributedText_; }
    void setAttributedText(std::optional<AttributedString> text);

    Font font() const { return font_; }
    void setFont(Font font);
    Color textColor() const { return textColor_; }
    void setTextColor(Color color) { textColor_ = color; }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment) { alignment_ = alignment; }

    /// Default 8 top and bottom, 0 left and right.
    EdgeInsets textContainerInset() const { return inset_; }
    void setTextContainerInset(EdgeInsets inset);
    /// Default 5 on each side of every line.
    double lineFragmentPadding() const { return padding_; }
    void setLineFragmentPadding(double padding);
    /// 0 = no limit.
    std::size_t maximumNumberOfLines() const { return maxLines_; }
    void setMaximumNumberOfLines(std::size_t lines);

    bool isSelectable() const { return selectable_; }
    void setSelectable(bool selectable) { selectable_ = selectable; }
    /// With scrolling off the view sizes itself to its text.
    void setScrollEnabled(bool enabled) override;

    /// Bounds' width × (text height + top and bottom insets).
    Size contentSize() const override;
    /// The content size for another width.
    Size contentSizeForWidth(double width) const;

    /// With scrolling off the view is as tall as its text (at its current width, else unwrapped).
    Size intrinsicContentSize() const override;
    Size sizeThatFits(Size size) const override;
    void setFrame(Rect frame) override;

    bool isAccessibilityElement() const override { return explicitAccessibilityElement().value_or(true); }
    std::optional<std::string> accessibilityLabel() const override;
    std::uint64_t accessibilityTraits() const override;
    void describeContent(DescribeInfo& info) const override;

private:
    std::string text_;
    std::optional<AttributedString> attributedText_;
    Font font_;
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::natural;
    EdgeInsets inset_{8, 0, 8, 0};
    double padding_ = 5;
    std::size_t maxLines_ = 0;
    bool selectable_ = true;
};

}  // namespace ui
