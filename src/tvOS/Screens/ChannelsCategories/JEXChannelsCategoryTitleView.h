#pragma once
// The section header of the Channels and the Categories sections: one styled title label filling the view.
#include <memory>
#include <optional>
#include <string>

#include "design-system/common/View/VELTextStyledLabel.h"
#include "shared/DesignSystem/TextStyleItem.h"
#include "ui/toolkit/CollectionViewCell.h"

namespace orvio {

class JEXChannelsCategoryTitleView : public ui::CollectionReusableView {
public:
    static constexpr const char* reuseIdentifier = "JEXChannelsCategoryTitleView_Id";
    explicit JEXChannelsCategoryTitleView(ui::Rect frame = {});
    void setUp() override;
    std::string typeName() const override { return "JEXChannelsCategoryTitleView"; }
    /// Shows the item; no item hides the label.
    void refreshTitle(const std::optional<TextStyleItem>& item);
    void prepareForReuse() override;
    const std::shared_ptr<design::VELTextStyledLabel>& titleLabel() const { return titleLabel_; }

private:
    std::shared_ptr<design::VELTextStyledLabel> titleLabel_;
};

}  // namespace orvio
