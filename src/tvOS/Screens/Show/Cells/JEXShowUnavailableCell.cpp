/*
 * Builds the message cell once in setUp(), after which refresh() does no more than swap the
 * label's text.
 */
#include "tvOS/Screens/Show/Cells/JEXShowUnavailableCell.h"

#include "shared/Extensions/UIColorExtensions.h"

namespace orvio {

void JEXShowUnavailableCell::setUp() {
    label_ = ui::make<design::VELTextStyledLabel>();
    ui::CollectionViewCell::setUp();
    const auto content = contentView();
    content->setBackgroundColor(orvioAaAccessibleGrey());
    content->addSubview(label_);
    label_->setNumberOfLines(0);
    label_->setVelTextStyleName(design::VELTextStyleName::body);
    label_->setTextColor(orvioWhite());
    label_->setTextAlignment(ui::TextAlignment::center);
    // No height is constrained: with zero as the line limit, the label grows with its text around
    // the centre.
    ui::Constraint::activate({
        label_->centerXAnchor().constraintEqualTo(content->centerXAnchor()),
        label_->centerYAnchor().constraintEqualTo(content->centerYAnchor()),
        label_->widthAnchor().constraintEqualTo(content->widthAnchor(), 0.6, 0),
    });
}

// Needs setUp() to have run, since the label does not exist before it.
void JEXShowUnavailableCell::refresh(const std::optional<std::string>& message) {
    label_->setText(message);
}

}  // namespace orvio
