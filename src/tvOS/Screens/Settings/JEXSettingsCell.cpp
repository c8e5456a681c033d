/*
 * Lays out a settings row's two labels and fills them from optional styled texts. Each refresh
 * also stores its item, and didUpdateFocus() reads the colours back from there when focus is
 * elsewhere. The cell type has to be set before refreshA11Y(), which picks the accessibility trait
 * from it at that moment.
 */
#include "tvOS/Screens/Settings/JEXSettingsCell.h"

#include "shared/Extensions/AppFonts.h"
#include "ui/toolkit/Constraint.h"

namespace orvio {

namespace {
constexpr double kSettingsCellInset = 20;
}

JEXSettingsCell::JEXSettingsCell()
    : titleLabel_(std::make_shared<design::VELTextStyledLabel>()),
      rightLabel_(std::make_shared<design::VELTextStyledLabel>()) {}

void JEXSettingsCell::setUp() {
    ui::TableViewCell::setUp();
    titleLabel_->setUp();
    rightLabel_->setUp();
    configureCommonUI();
}

void JEXSettingsCell::configureCommonUI() {
    auto content = contentView();
    content->addSubview(titleLabel_);
    content->addSubview(rightLabel_);
    // The labels form a chain across the row: the title starts 20 in from the leading edge, the
    // right label begins where the title ends, and it stops 20 before the trailing edge. The
    // trailing constant is negative because it moves inwards.
    ui::Constraint::activate({
        titleLabel_->leadingAnchor().constraintEqualTo(content->leadingAnchor(), kSettingsCellInset),
        titleLabel_->topAnchor().constraintEqualTo(content->topAnchor()),
        titleLabel_->bottomAnchor().constraintEqualTo(content->bottomAnchor()),
        rightLabel_->leadingAnchor().constraintEqualTo(titleLabel_->trailingAnchor()),
        rightLabel_->trailingAnchor().constraintEqualTo(content->trailingAnchor(), -kSettingsCellInset),
        rightLabel_->topAnchor().constraintEqualTo(content->topAnchor()),
        rightLabel_->bottomAnchor().constraintEqualTo(content->bottomAnchor()),
    });
    rightLabel_->setTextAlignment(ui::TextAlignment::right);
}

void JEXSettingsCell::refreshTitle(const std::optional<TextStyleItem>& item, ui::TextAlignment align) {
    // Clearing first means that a call without an item leaves no earlier style behind, whose
    // colour a focus change would otherwise bring back. The label is then hidden and its old text
    // stays in place unseen.
    titleTextStyle_.reset();
    if (item) {
        orvioText(*titleLabel_, *item);
        titleTextStyle_ = item;
    }
    titleLabel_->setHidden(!item);
    titleLabel_->setTextAlignment(align);
}

void JEXSettingsCell::refreshRightText(const std::optional<TextStyleItem>& item) {
    rightTextStyle_.reset();
    if (item) {
        orvioText(*rightLabel_, *item);
        rightTextStyle_ = item;
    }
    rightLabel_->setHidden(!item);
}

void JEXSettingsCell::refreshA11Y(const std::string& accessibilityLabel) {
    setIsAccessibilityElement(true);
    setAccessibilityTraits(cellType_ == SettingCellType::label ? ui::AccessibilityTraits::staticText
                                                               : ui::AccessibilityTraits::button);
    titleLabel_->setAccessibilityLabel(accessibilityLabel);
    setShouldGroupAccessibilityChildren(true);
}

void JEXSettingsCell::didUpdateFocus(const ui::FocusUpdateContext& context,
                                     ui::FocusAnimationCoordinator& coordinator) {
    ui::TableViewCell::didUpdateFocus(context, coordinator);
    // Runs for focus arriving and leaving alike, so the test is whether this very cell is the next
    // focused item. A label without a stored item falls back to black.
    if (context.nextFocusedItem().get() == this) {
        titleLabel_->setTextColor(ui::Color::black());
        rightLabel_->setTextColor(ui::Color::black());
    } else {
        titleLabel_->setTextColor(titleTextStyle_ ? titleTextStyle_->color : ui::Color::black());
        rightLabel_->setTextColor(rightTextStyle_ ? rightTextStyle_->color : ui::Color::black());
    }
}

}  // namespace orvio
