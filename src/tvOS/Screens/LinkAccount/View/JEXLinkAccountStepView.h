#pragma once
// One numbered step of the link-your-TV screen: the number in a white ring, a description, and an optional content
// line (the activation address, the code) that shows a turning indicator while its content has not arrived. The
// view reads to a screen reader as one static text: "<number>, <description>, <content>".
//
// States, driven by `setContent`: no content line (no content, no loading indicator), loading (no content, five
// blanks and a turning indicator), content (the text, indicator stopped). Built in code only; main thread.
#include <memory>
#include <optional>
#include <string>

#include "design-system/common/View/VELTextStyledLabel.h"
#include "ui/graphics/AttributedString.h"
#include "ui/toolkit/ContentViews.h"
#include "ui/toolkit/Label.h"
#include "ui/toolkit/StackView.h"
#include "ui/toolkit/View.h"

namespace orvio {

/// A content text and its spoken form.
struct LinkAccountContent {
    std::optional<std::string> text;
    std::optional<std::string> a11yLabel;
    friend bool operator==(const LinkAccountContent&, const LinkAccountContent&) = default;
};

/// A plain label drawn in a circle of its width: corner radius half the width, a 5-point white border, clipped.
void circle(ui::Label& label, ui::Size size);

class JEXLinkAccountStepView : public ui::View {
public:
    /// What the content line shows while there is no content.
    static constexpr const char* kLoadingPlaceholder = "     ";

    /// Build with `ui::make`; `setUp` lays the view out and shows `contentText`.
    JEXLinkAccountStepView(std::string stepText, std::optional<std::string> contentText,
                           bool presentLoadingIndicator = true);
    void setUp() override;
    std::string typeName() const override { return "JEXLinkAccountStepView"; }
    void layoutSubviews() override;
    /// As large as what it holds: the ring, the gap and the text column side by side, at least as tall as the ring.
    /// The screen places a step at its leading edge only, so this is the step's size.
    ui::Size intrinsicContentSize() const override;
    void subviewSizeChanged(ui::View& subview) override;

    const LinkAccountContent& content() const { return content_; }
    void setContent(LinkAccountContent content);
    const std::optional<ui::AttributedString>& descAttributedString() const { return desc_; }
    void setDescAttributedString(std::optional<ui::AttributedString> desc);

    const std::string& stepText() const { return stepText_; }
    bool presentLoadingIndicator() const { return presentLoadingIndicator_; }
    const std::shared_ptr<design::VELTextStyledLabel>& stepLabel() const { return stepLabel_; }
    const std::shared_ptr<ui::Label>& descriptionLabel() const { return descriptionLabel_; }
    const std::shared_ptr<design::VELTextStyledLabel>& contentLabel() const { return contentLabel_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& spinner() const { return spinner_; }

private:
    void configureUI();
    void configureA11Y();
    void updateContent(const std::optional<std::string>& text, const std::optional<std::string>& a11yLabel);
    void updateA11Y();

    std::shared_ptr<design::VELTextStyledLabel> stepLabel_;
    std::shared_ptr<ui::Label> descriptionLabel_;
    std::shared_ptr<design::VELTextStyledLabel> contentLabel_;
    std::shared_ptr<ui::ActivityIndicatorView> spinner_;
    /// The text column (description over content line).
    std::shared_ptr<ui::StackView> column_;
    bool presentLoadingIndicator_;
    std::string stepText_;
    std::optional<std::string> initialContent_;
    LinkAccountContent content_;
    std::optional<ui::AttributedString> desc_;
};

}  // namespace orvio
