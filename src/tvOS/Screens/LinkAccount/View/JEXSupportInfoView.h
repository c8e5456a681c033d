#pragma once
// A one-line text of the link-your-TV screen made of a title and a link ("For support on linking your TV visit: "
// and the support page's address), read as one static text: the title directly followed by the link. Built in
// code only; the texts never change. Main thread.
#include <memory>
#include <string>

#include "design-system/common/View/VELTextStyledLabel.h"
#include "ui/toolkit/View.h"

namespace orvio {

class JEXSupportInfoView : public ui::View {
public:
    /// Build with `ui::make`.
    JEXSupportInfoView(std::string title, std::string link);
    void setUp() override;
    std::string typeName() const override { return "JEXSupportInfoView"; }
    /// One line as large as its two texts and the gap between them: the screen places the line at its leading edge
    /// only, so this is its size.
    ui::Size intrinsicContentSize() const override;

    const std::string& leftText() const { return leftText_; }
    const std::string& rightText() const { return rightText_; }
    const std::shared_ptr<design::VELTextStyledLabel>& leftLabel() const { return leftLabel_; }
    const std::shared_ptr<design::VELTextStyledLabel>& rightLabel() const { return rightLabel_; }

private:
    void configureUI();
    void configureA11Y();

    std::shared_ptr<design::VELTextStyledLabel> leftLabel_;
    std::shared_ptr<design::VELTextStyledLabel> rightLabel_;
    std::string leftText_;
    std::string rightText_;
};

}  // namespace orvio
