#include "shared/Components/CardView/tvos/PosterCard/JEXPosterCardView.h"

#include "shared/Extensions/ImageLoading.h"
#include "ui/Animation.h"
#include "ui/ConstraintMaker.h"

namespace orvio {

JEXPosterCardView::JEXPosterCardView(ui::Rect frame)
    : ui::View(frame),
      imageView_(ui::make<ui::ImageView>()),
      titleLabel_(ui::make<design::VELTextStyledLabel>()),
      richMediaOverlayView_(ui::make<JEXRichMediaOverlayView>()),
      statusLabel_(ui::make<design::VELTextStyledLabel>()),
      subtitleLabel_(ui::make<design::VELTextStyledLabel>()),
      statusContainer_(ui::make<ui::View>()),
      statusIcon_(ui::make<ui::ImageView>()),
      // Never activated: the poster has no status badge to place.
      statusLabelConstraint_(statusLabel_->leadingAnchor().constraintEqualTo(statusContainer_->leadingAnchor())) {}

void JEXPosterCardView::setUp() {
    ui::View::setUp();
    configureCommonUI();
}

void JEXPosterCardView::configureCommonUI() {
    addSubview(imageView_);
    imageView_->setContentMode(ui::ContentMode::scaleAspectFill);
    imageView_->setAdjustsImageWhenAncestorFocused(true);
    ui::constraints::make(*imageView_, [this](ui::constraints::ConstraintMaker& m) {
        m.left().top().right().equalToSuperview();
        m.height().equalTo(imageView_->widthAnchor()).multipliedBy(1.5);
    });
    addSubview(titleLabel_);
    ui::constraints::make(*titleLabel_, [this](ui::constraints::ConstraintMaker& m) {
        m.left().right().equalTo(*imageView_);
        m.top().equalTo(imageView_->bottomAnchor()).offset(16);
    });
    titleLabel_->setAlpha(0);
}

void JEXPosterCardView::configureCard(std::shared_ptr<const JEXCardViewDataSource> dataSource) {
    if (!dataSource) return;
    configureImage(dataSource);
    configureLabels(*dataSource);
    configureAccessibility(*dataSource);
}

void JEXPosterCardView::clearCard() {
    // A load of the previous item must not land on the recycled card.
    cancelImageLoad(*imageView_);
    imageView_->setImage(std::nullopt);
    titleLabel_->setText(std::nullopt);
}

void JEXPosterCardView::describeContent(ui::DescribeInfo& info) const {
    info.text = titleLabel_->text();
}

void JEXPosterCardView::updateOnFocusChange(bool isFocused, ui::FocusAnimationCoordinator& coordinator) {
    auto card = self<JEXPosterCardView>();
    if (isFocused) {
        coordinator.addCoordinatedFocusingAnimations([card] {
            ui::animate(ui::inheritedAnimationDuration(), [&] {
                card->titleLabel_->setAlpha(1);
                card->titleLabel_->setTransform(ui::AffineTransform::translation(0, 32));
            });
        });
    } else {
        coordinator.addCoordinatedUnfocusingAnimations([card] {
            ui::animate(ui::inheritedAnimationDuration(), [&] {
                card->titleLabel_->setAlpha(0);
                card->titleLabel_->setTransform(ui::AffineTransform::identity());
            });
        });
    }
}

}  // namespace orvio
