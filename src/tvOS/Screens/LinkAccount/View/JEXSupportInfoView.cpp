/*
 * Lays out two labels on one line by pinning the right one to the view's top, right and bottom
 * edges and hanging the left one off it. The same labels supply the intrinsic size, so the
 * constraints and the size sum must use the same gap. The texts are stored at construction and
 * applied in setUp, which also folds both labels into one accessibility element.
 */
#include "tvOS/Screens/LinkAccount/View/JEXSupportInfoView.h"

#include "shared/Extensions/AppFonts.h"
#include "shared/Extensions/UIColorExtensions.h"
#include "ui/toolkit/Constraint.h"

#include <algorithm>

namespace orvio {

namespace {
constexpr double kSupportInfoGap = 4;
}

JEXSupportInfoView::JEXSupportInfoView(std::string title, std::string link)
    : leftLabel_(std::make_shared<design::VELTextStyledLabel>()),
      rightLabel_(std::make_shared<design::VELTextStyledLabel>()),
      leftText_(std::move(title)),
      rightText_(std::move(link)) {}

void JEXSupportInfoView::setUp() {
    ui::View::setUp();
    // The constructor creates the labels with make_shared, which runs only their constructors, so
    // their setUp is called here before they are configured.
    leftLabel_->setUp();
    rightLabel_->setUp();
    configureUI();
    configureA11Y();
}

void JEXSupportInfoView::configureUI() {
    addSubview(rightLabel_);
    orvioText(*rightLabel_, {rightText_, design::VELTextStyleName::bodySmall, orvioWhite()});
    ui::Constraint::activate({
        rightLabel_->topAnchor().constraintEqualTo(topAnchor()),
        rightLabel_->rightAnchor().constraintEqualTo(rightAnchor()),
        rightLabel_->bottomAnchor().constraintEqualTo(bottomAnchor()),
    });
    addSubview(leftLabel_);
    orvioText(*leftLabel_, {leftText_, design::VELTextStyleName::bodySmall, orvioWhite()});
    // The negative constant ends the left label 4 points before the right one starts.
    ui::Constraint::activate({
        leftLabel_->centerYAnchor().constraintEqualTo(rightLabel_->centerYAnchor()),
        leftLabel_->leftAnchor().constraintEqualTo(leftAnchor()),
        leftLabel_->rightAnchor().constraintEqualTo(rightLabel_->leftAnchor(), -kSupportInfoGap),
    });
}

ui::Size JEXSupportInfoView::intrinsicContentSize() const {
    const ui::Size left = leftLabel_->intrinsicContentSize();
    const ui::Size right = rightLabel_->intrinsicContentSize();
    // Negative measurements count as 0. Widths of 300 and 200 give 504, and the gap is added even
    // when a text is empty.
    return {std::max(0.0, left.width) + kSupportInfoGap + std::max(0.0, right.width),
            std::max({0.0, left.height, right.height})};
}

void JEXSupportInfoView::configureA11Y() {
    setIsAccessibilityElement(true);
    setAccessibilityTraits(ui::AccessibilityTraits::staticText);
    setAccessibilityLabel(leftText_ + rightText_);
    leftLabel_->setIsAccessibilityElement(false);
    rightLabel_->setIsAccessibilityElement(false);
}

}  // namespace orvio
