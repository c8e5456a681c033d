#pragma once
// The keyboard header of the year-of-birth step: the title, a line on why the age is asked, and the privacy notice,
// stacked and centred, 1170 points wide. Built in code only.
#include <memory>

#include "design-system/common/View/VELTextStyledLabel.h"
#include "ui/toolkit/Label.h"
#include "ui/toolkit/StackView.h"
#include "ui/toolkit/View.h"

namespace orvio {

class SubprofileYOBInputHeaderView : public ui::View {
public:
    static constexpr const char* kTitle = "Child's year of birth";
    static constexpr const char* kSubtitle =
        "Knowing your child\u2019s age will help us recommend appropriate shows. Ie. 2020";
    static constexpr double kWidth = 1170;

    explicit SubprofileYOBInputHeaderView(ui::Rect frame = {});
    std::string typeName() const override { return "SubprofileYOBInputHeaderView"; }
    void setUp() override;

    const std::shared_ptr<design::VELTextStyledLabel>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<design::VELTextStyledLabel>& subtitleLabel() const { return subtitleLabel_; }
    const std::shared_ptr<ui::Label>& privacyLabel() const { return privacyLabel_; }
    const std::shared_ptr<ui::StackView>& stackview() const { return stackview_; }

private:
    void buildUI();

    std::shared_ptr<design::VELTextStyledLabel> titleLabel_;
    std::shared_ptr<design::VELTextStyledLabel> subtitleLabel_;
    std::shared_ptr<ui::Label> privacyLabel_;
    std::shared_ptr<ui::StackView> stackview_;
};

}  // namespace orvio
