#pragma once
// A row of a settings menu: the title on the left and, for rows that have one, the value text on the right. Its
// kind decides focus (label rows cannot take it) and how it reads to accessibility. Focus turns both texts black;
// leaving restores the colours of the items last applied. Main thread.
#include <memory>
#include <optional>
#include <string>

#include "design-system/common/View/VELTextStyledLabel.h"
#include "shared/DesignSystem/TextStyleItem.h"
#include "tvOS/Screens/Settings/JEXSettingsItem.h"
#include "ui/toolkit/TableView.h"

namespace orvio {

class JEXSettingsCell : public ui::TableViewCell {
public:
    static constexpr const char* reuseIdentifier = "JEXSettingsCell_Id";

    JEXSettingsCell();
    void setUp() override;
    std::string typeName() const override { return "JEXSettingsCell"; }

    SettingCellType cellType() const { return cellType_; }
    void setCellType(SettingCellType type) { cellType_ = type; }

    void refreshTitle(const std::optional<TextStyleItem>& item, ui::TextAlignment align = ui::TextAlignment::left);
    void refreshRightText(const std::optional<TextStyleItem>& item);
    void refreshA11Y(const std::string& accessibilityLabel);

    bool canBecomeFocused() const override { return cellType_ == SettingCellType::button; }
    void didUpdateFocus(const ui::FocusUpdateContext& context, ui::FocusAnimationCoordinator& coordinator) override;

    const std::shared_ptr<design::VELTextStyledLabel>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<design::VELTextStyledLabel>& rightLabel() const { return rightLabel_; }

private:
    void configureCommonUI();

    std::shared_ptr<design::VELTextStyledLabel> titleLabel_;
    std::shared_ptr<design::VELTextStyledLabel> rightLabel_;
    std::optional<TextStyleItem> titleTextStyle_;
    std::optional<TextStyleItem> rightTextStyle_;
    SettingCellType cellType_ = SettingCellType::button;
};

}  // namespace orvio
