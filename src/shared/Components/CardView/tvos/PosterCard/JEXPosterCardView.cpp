/*
 * Builds the card in two stages: the constructor creates the part views, then setUp adds only the
 * picture and the title to the hierarchy. configureCard fills the parts from a data source and
 * clearCard empties them. Focus changes act on the title's alpha and transform alone, a separate
 * state that clearCard does not touch.
 */
#include "shared/Components/CardView/tvos/PosterCard/JEXPosterCardView.h"

#include "shared/Extensions/ImageLoading.h"
#include "ui/toolkit/Animation.h"
#include "ui/toolkit/ConstraintMaker.h"

namespace orvio {

JEXPosterCardView::JEXPosterCardView(ui::Rect frame) : ui::View(frame) {
    parts_.imageView = ui::make<ui::ImageView>();
    parts_.titleLabel = ui::make<design::VELTextStyledLabel>();
    parts_.richMediaOverlayView = ui::make<JEXRichMediaOverlayView>();
    parts_.statusLabel = ui::make<design::VELTextStyledLabel>();
    parts_.subtitleLabel = ui::make<design::VELTextStyledLabel>();
    parts_.statusContainer = ui::make<ui::View>();
    parts_.statusIcon = ui::make<ui::ImageView>();
    // Never activated: the poster has no status badge to place.
    parts_.statusLabelConstraint =
        parts_.statusLabel->leadingAnchor().constraintEqualTo(parts_.statusContainer->leadingAnchor());
}

void JEXPosterCardView::setUp() {
    ui::View::setUp();
    configureCommonUI();
}

void JEXPosterCardView::configureCommonUI() {
    addSubview(parts_.imageView);
    parts_.imageView->setContentMode(ui::ContentMode::scaleAspectFill);
    parts_.imageView->setAdjustsImageWhenAncestorFocused(true);
    ui::constraints::make(*parts_.imageView, [this](ui::constraints::ConstraintMaker& m) {
        m.left().top().right().equalToSuperview();
        // A card 250 points wide gets a picture 375 points tall, which puts the title's top at 375
        // + 16 = 391.
        m.height().equalTo(parts_.imageView->widthAnchor()).multipliedBy(1.5);
    });
    addSubview(parts_.titleLabel);
    ui::constraints::make(*parts_.titleLabel, [this](ui::constraints::ConstraintMaker& m) {
        m.left().right().equalTo(*parts_.imageView);
        m.top().equalTo(parts_.imageView->bottomAnchor()).offset(16);
    });
    // Same alpha as the unfocused branch of updateOnFocusChange, needed here because no focus
    // animation has run on a new card.
    parts_.titleLabel->setAlpha(0);
}

void JEXPosterCardView::configureCard(std::shared_ptr<const JEXCardViewDataSource> dataSource) {
    // A null source leaves the current content in place; clearCard is the way to empty the card.
    if (!dataSource) return;
    configureImage(dataSource);
    configureLabels(*dataSource);
    configureAccessibility(*dataSource);
}

void JEXPosterCardView::clearCard() {
    // A load of the previous item must not land on the recycled card.
    cancelImageLoad(*parts_.imageView);
    parts_.imageView->setImage(std::nullopt);
    parts_.titleLabel->setText(std::nullopt);
}

void JEXPosterCardView::describeContent(ui::DescribeInfo& info) const {
    info.text = parts_.titleLabel->text();
}

void JEXPosterCardView::updateOnFocusChange(bool isFocused, ui::FocusAnimationCoordinator& coordinator) {
    // The queued blocks hold this strong reference, so the card stays alive for as long as the
    // coordinator keeps them.
    auto card = self<JEXPosterCardView>();
    if (isFocused) {
        coordinator.addCoordinatedFocusingAnimations([card] {
            // The duration is read when the coordinator runs the block, not when it is queued, so
            // the fade takes as long as the surrounding focus animation.
            ui::animate(ui::inheritedAnimationDuration(), [&] {
                card->parts_.titleLabel->setAlpha(1);
                // The transform shifts the title without altering its constraints: it rests 16
                // points below the picture and shows 48 below when focused.
                card->parts_.titleLabel->setTransform(ui::AffineTransform::translation(0, 32));
            });
        });
    } else {
        coordinator.addCoordinatedUnfocusingAnimations([card] {
            ui::animate(ui::inheritedAnimationDuration(), [&] {
                card->parts_.titleLabel->setAlpha(0);
                card->parts_.titleLabel->setTransform(ui::AffineTransform::identity());
            });
        });
    }
}

}  // namespace orvio
