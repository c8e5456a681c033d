/*
 * Shows the product logo in a grid header, in one of two layouts. The picture is loaded during
 * setup, while the constraints wait for the first refresh, because the layout depends on the host.
 * Each refresh discards the previous constraints and builds those of the requested variant.
 */
#include "tvOS/Components/LogoHeadingView/JEXLogoHeadingView.h"

#include <string>

#include "core/Overloaded.h"
#include "shared/EnumsOptionsSets/JEXImageAsset.h"
#include "shared/Extensions/ImageLoading.h"
#include "ui/toolkit/ConstraintMaker.h"

namespace orvio {

JEXLogoHeadingView::JEXLogoHeadingView(ui::Rect frame)
    : ui::CollectionReusableView(frame), imageView_(ui::make<ui::ImageView>()) {}

void JEXLogoHeadingView::setUp() {
    ui::CollectionReusableView::setUp();
    configureCommonUI();
}

void JEXLogoHeadingView::configureCommonUI() {
    addSubview(imageView_);
    imageView_->setContentMode(ui::ContentMode::scaleAspectFit);
    loadImagePath(*imageView_, std::string(toRaw(JEXImageAsset::orvioLogoColor)));
}

void JEXLogoHeadingView::refreshUI(const DisplayType& displayType) {
    auto* logo = imageView_.get();
    // Remaking rather than adding matters because a header is refreshed repeatedly; sizes 379 and
    // 225 would otherwise apply to the same logo.
    ui::constraints::remake(*imageView_, [&](ui::constraints::ConstraintMaker& m) {
        std::visit(core::Overloaded{
                       [&](const Center&) {
                           m.center().equalToSuperview();
                           m.width().equalTo(379.0);
                           m.height().equalTo(92.0);
                       },
                       [&](const AlignRight& right) {
                           m.centerY().equalToSuperview().offset(6);
                           // A right inset of 90 gives an offset of 60, which puts the logo's edge
                           // beyond the header's.
                           m.right().equalToSuperview().offset(right.contentInset.right - 30);
                           m.width().equalTo(225.0);
                           m.height().equalTo(logo->widthAnchor()).multipliedBy(0.3175);
                       },
                   },
                   displayType);
    });
}

}  // namespace orvio
