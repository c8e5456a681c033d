#include "tvOS/Components/Aggregation/FeaturedCollectionView/JEXFeatureRailCellButton.h"

#include "shared/Extensions/UIColorExtensions.h"
#include "ui/toolkit/ImageView.h"

namespace orvio {

void JEXFeatureRailCellButton::setUp() {
    ui::Button::setUp();
    // The icon's negative inset widens its box: the icon keeps its proportions, centred in the box.
    imageView()->setContentMode(ui::ContentMode::scaleAspectFit);
}

void JEXFeatureRailCellButton::didUpdateFocus(const ui::FocusUpdateContext&, ui::FocusAnimationCoordinator&) {
    // The look changes at once; the coordinator is not used and the base handling is not run.
    if (isFocused()) {
        setBackgroundColor(orvioWhite());
        setTransform(ui::AffineTransform::scale(1.1, 1.1));
    } else {
        setBackgroundColor(orvioGrey());
        setTransform(ui::AffineTransform::identity());
    }
}

}  // namespace orvio
