/*
 * Builds a fixed-width header of three wrapping, centred labels in a vertical stack. The
 * constructor only creates the views; setUp then runs buildUI, which adds them to the hierarchy,
 * constrains and fills them. The width is set outright, while the height follows from the wrapped
 * text through the stack's top and bottom constraints.
 */
#include "tvOS/Screens/Subprofiles/SubprofileYOBInputHeaderView.h"

#include "shared/Extensions/AppFonts.h"
#include "shared/Extensions/UIColorExtensions.h"
#include "tvOS/Screens/Subprofiles/PrivacyTextWithAlignment.h"

namespace orvio {

SubprofileYOBInputHeaderView::SubprofileYOBInputHeaderView(ui::Rect frame)
    : ui::View(frame),
      titleLabel_(ui::make<design::VELTextStyledLabel>()),
      subtitleLabel_(ui::make<design::VELTextStyledLabel>()),
      privacyLabel_(ui::make<ui::Label>()),
      stackview_(ui::make<ui::StackView>()) {}

void SubprofileYOBInputHeaderView::setUp() {
    ui::View::setUp();
    buildUI();
}

void SubprofileYOBInputHeaderView::buildUI() {
    setTranslatesAutoresizingMaskIntoConstraints(false);
    widthAnchor().constraintEqualToConstant(kWidth)->setActive(true);

    // With three labels there are two gaps, so spacing alone takes at least 80 points of the
    // height.
    stackview_->setAxis(ui::LayoutAxis::vertical);
    stackview_->setDistribution(ui::StackView::Distribution::equalSpacing);
    stackview_->setSpacing(40);
    stackview_->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The stack must be a subview before the constraints below are activated, since they tie it to
    // this view's anchors.
    addSubview(stackview_);
    ui::Constraint::activate({
        stackview_->topAnchor().constraintEqualTo(topAnchor()),
        stackview_->leadingAnchor().constraintEqualTo(leadingAnchor()),
        stackview_->trailingAnchor().constraintEqualTo(trailingAnchor()),
        stackview_->bottomAnchor().constraintEqualTo(bottomAnchor(), -87),
    });

    orvioText(*titleLabel_, {kTitle, design::VELTextStyleName::headlineMedium, orvioWhite()});
    // Set after the styling call, so that centring holds whatever alignment the text style may
    // bring.
    titleLabel_->setTextAlignment(ui::TextAlignment::center);
    titleLabel_->setNumberOfLines(0);
    titleLabel_->setAccessibilityTraits(ui::AccessibilityTraits::header);
    stackview_->addArrangedSubview(titleLabel_);

    orvioText(*subtitleLabel_, {kSubtitle, design::VELTextStyleName::body, colorWithHexString("999999", 1)});
    subtitleLabel_->setTextAlignment(ui::TextAlignment::center);
    subtitleLabel_->setNumberOfLines(0);
    subtitleLabel_->setAccessibilityTraits(ui::AccessibilityTraits::header);
    stackview_->addArrangedSubview(subtitleLabel_);

    privacyLabel_->setAttributedText(asText(PrivacyTextWithAlignment::center));
    privacyLabel_->setTextAlignment(ui::TextAlignment::center);
    privacyLabel_->setNumberOfLines(0);
    stackview_->addArrangedSubview(privacyLabel_);
}

}  // namespace orvio
