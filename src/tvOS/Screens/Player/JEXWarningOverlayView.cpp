/*
 * Builds one hidden label in the constructor, and create() then puts it into the view and pins it
 * to the lower left. Later calls to setWarningOverlayText() only change that label's text and
 * visibility. Use create(), since the constructor alone leaves the label outside the view.
 */
#include "tvOS/Screens/Player/JEXWarningOverlayView.h"

#include "shared/Extensions/AppFonts.h"
#include "ui/graphics/Color.h"
#include "ui/toolkit/ConstraintMaker.h"
#include "ui/toolkit/Layer.h"

namespace orvio {

std::shared_ptr<JEXWarningOverlayView> JEXWarningOverlayView::create() {
    auto view = ui::make<JEXWarningOverlayView>();
    view->addSubview(view->warningOverlayLabel_);
    ui::constraints::make(*view->warningOverlayLabel_, [](ui::constraints::ConstraintMaker& m) {
        m.leading().equalToSuperview().offset(90);
        // Negative, so the label sits 140 above the bottom edge.
        m.bottom().equalToSuperview().offset(-140);
    });
    return view;
}

JEXWarningOverlayView::JEXWarningOverlayView() : warningOverlayLabel_(ui::make<design::VELTextStyledLabel>()) {
    warningOverlayLabel_->setHidden(true);
    warningOverlayLabel_->setText(std::string());
    warningOverlayLabel_->setBackgroundColor(ui::Color::grey(0.0, 0.5));
    warningOverlayLabel_->setTextColor(ui::Color::white());
    warningOverlayLabel_->layer().setCornerRadius(7);
    warningOverlayLabel_->layer().setMasksToBounds(true);
}

void JEXWarningOverlayView::setWarningOverlayText(std::optional<std::string> text) {
    warningOverlayText_ = std::move(text);
    // Tests presence, not length: an empty string still shows the label. The member is read
    // because the argument has been moved from.
    if (warningOverlayText_) {
        orvioText(*warningOverlayLabel_,
                  TextStyleItem{*warningOverlayText_, design::VELTextStyleName::headlineLarge, ui::Color::white()});
        warningOverlayLabel_->setHidden(false);
    } else {
        warningOverlayLabel_->setText(std::string());
        warningOverlayLabel_->setHidden(true);
    }
}

}  // namespace orvio
