#pragma once
// A label: text or attributed text (setting one replaces the other), font, colour, alignment (also applied to the
// whole attributed text), lines (0 = unlimited), line-break mode, size fitting and the recorded extras; its
// intrinsic size comes from the text model.
#include <optional>
#include <string>

#include "ui/graphics/AttributedString.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/Text.h"
#include "ui/toolkit/View.h"

namespace ui {

enum class BaselineAdjustment { alignBaselines, alignCenters, none };

class Label : public View {
public:
    explicit Label(Rect frame = {});
    std::string typeName() const override { return "Label"; }

    /// The plain text (the attributed text's string when one is set).
    virtual std::optional<std::string> text() const;
    virtual void setText(std::optional<std::string> text);
    virtual std::optional<AttributedString> attributedText() const { return attributedText_; }
    virtual void setAttributedText(std::optional<AttributedString> text);

    Font font() const { return font_; }
    void setFont(Font font);
    /// The colour set, else the platform's label colour: white in the dark interface style, black otherwise.
    Color textColor() const { return textColor_ ? *textColor_ : defaultTextColor(); }
    static Color defaultTextColor();
    void setTextColor(Color color) {
        detail::requireMainThread("ui::Label::setTextColor");
        textColor_ = color;
    }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment);
    std::size_t numberOfLines() const { return lines_; }
    void setNumberOfLines(std::size_t lines);
    LineBreakMode lineBreakMode() const { return lineBreak_; }
    void setLineBreakMode(LineBreakMode mode) {
        detail::requireMainThread("ui::Label::setLineBreakMode");
        lineBreak_ = mode;
    }
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
    void setAdjustsFontSizeToFitWidth(bool v) {
        detail::requireMainThread("ui::Label::setAdjustsFontSizeToFitWidth");
        adjustsFontSize_ = v;
    }
    double minimumScaleFactor() const { return minimumScale_; }
    void setMinimumScaleFactor(double v) {
        detail::requireMainThread("ui::Label::setMinimumScaleFactor");
        minimumScale_ = v;
    }
    BaselineAdjustment baselineAdjustment() const { return baseline_; }
    void setBaselineAdjustment(BaselineAdjustment b) {
        detail::requireMainThread("ui::Label::setBaselineAdjustment");
        baseline_ = b;
    }
    bool isMarqueeEnabled() const { return marquee_; }
    void setMarqueeEnabled(bool v) {
        detail::requireMainThread("ui::Label::setMarqueeEnabled");
        marquee_ = v;
    }
    double preferredMaxLayoutWidth() const { return preferredMaxWidth_; }
    void setPreferredMaxLayoutWidth(double w) {
        detail::requireMainThread("ui::Label::setPreferredMaxLayoutWidth");
        preferredMaxWidth_ = w;
        invalidateIntrinsicContentSize();
    }

    /// The text laid out by the model for `width` (infinite: one line per paragraph).
    Size textSize(double width) const;
    Size intrinsicContentSize() const override;
    Size sizeThatFits(Size size) const override;

    bool isAccessibilityElement() const override { return explicitAccessibilityElement().value_or(true); }
    std::optional<std::string> accessibilityLabel() const override;
    std::uint64_t accessibilityTraits() const override;
    void describeContent(DescribeInfo& info) const override;

private:
    std::optional<std::string> text_;
    std::optional<AttributedString> attributedText_;
    Font font_;
    std::optional<Color> textColor_;
    TextAlignment alignment_ = TextAlignment::natural;
    std::size_t lines_ = 1;
    LineBreakMode lineBreak_ = LineBreakMode::byTruncatingTail;
    bool adjustsFontSize_ = false;
    double minimumScale_ = 0;
    BaselineAdjustment baseline_ = BaselineAdjustment::alignBaselines;
    bool marquee_ = false;
    double preferredMaxWidth_ = 0;
};

}  // namespace ui
