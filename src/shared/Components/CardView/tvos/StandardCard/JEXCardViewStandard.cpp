/*
 * Builds and drives a landscape card: a 16:9 picture carrying a status badge, an overlay and a
 * progress bar, with title and subtitle stacked below. setUp first creates the views and then
 * places those that lie on the picture. configureCard passes a data source through the parts and
 * ends by having the badge measured again, while clearCard cancels the picture load and empties
 * the texts. Focus changes shift and recolour the text stack, and losing focus restores the
 * colours kept in parts_.
 */
#include "shared/Components/CardView/tvos/StandardCard/JEXCardViewStandard.h"

#include <algorithm>

#include "shared/Extensions/ImageLoading.h"
#include "shared/Extensions/UIColorExtensions.h"
#include "ui/toolkit/Animation.h"
#include "ui/toolkit/ConstraintMaker.h"

namespace orvio {

namespace {

// The status badge's box: as large as its label needs, from the label's leading inset (room for the icon or not)
// to 8 points past its end, and 4 points above and below it.
class JEXStandardCardStatusBadge final : public ui::View {
public:
    std::string typeName() const override { return "StatusBadge"; }
    ui::Size intrinsicContentSize() const override {
        // Both fields are filled in by buildHierarchy; until then the badge takes no room.
        if (!label || !labelLeading) return {0, 0};
        const auto text = label->intrinsicContentSize();
        // With an inset of 8, a label of 100 by 30 gives a badge of 116 by 38. Negative label
        // sizes count as 0, so the badge never shrinks below its padding.
        return {labelLeading->constant() + std::max(text.width, 0.0) + 8, std::max(text.height, 0.0) + 8};
    }
    std::shared_ptr<ui::Label> label;
    // The same constraint object as parts_.statusLabelConstraint, so a new inset set there also
    // enters the badge's width.
    std::shared_ptr<ui::Constraint> labelLeading;
};

// Gives null instead of failing when nothing was made, so callers must allow for a missing
// constraint.
std::shared_ptr<ui::Constraint> standardCardFirstConstraint(const std::shared_ptr<ui::constraints::MadeConstraint>& m) {
    return m && !m->constraints().empty() ? m->constraints().front() : nullptr;
}

}  // namespace

std::shared_ptr<JEXCardViewStandard> JEXCardViewStandard::create() {
    return ui::make<JEXCardViewStandard>();
}

void JEXCardViewStandard::setUp() {
    ui::View::setUp();
    // Has to come first: configureCommonUI uses the views that this step creates.
    buildHierarchy();
    configureCommonUI();
}

void JEXCardViewStandard::buildHierarchy() {
    imageContainer_ = ui::make<ui::View>();
    parts_.imageView = ui::make<ui::ImageView>();
    parts_.statusContainer = ui::make<JEXStandardCardStatusBadge>();
    parts_.statusLabel = ui::make<design::VELTextStyledLabel>();
    parts_.statusIcon = ui::make<ui::ImageView>();
    parts_.richMediaOverlayView = ui::make<JEXRichMediaOverlayView>();
    parts_.titleLabel = ui::make<design::VELTextStyledLabel>();
    parts_.subtitleLabel = ui::make<design::VELTextStyledLabel>();
    textLabelStackView_ = ui::make<ui::StackView>();
    progressBar_ = ui::make<JEXProgressBar>();

    addSubview(imageContainer_);
    ui::constraints::make(*imageContainer_, [this](ui::constraints::ConstraintMaker& m) {
        m.top().leading().trailing().equalToSuperview();
        // A card 320 points wide gets a picture area 180 points tall.
        m.height().equalTo(imageContainer_->widthAnchor()).multipliedBy(9.0 / 16.0);
    });
    imageContainer_->addSubview(parts_.imageView);
    parts_.imageView->setContentMode(ui::ContentMode::scaleAspectFill);
    ui::constraints::make(*parts_.imageView, [](ui::constraints::ConstraintMaker& m) { m.edges().equalToSuperview(); });

    addSubview(textLabelStackView_);
    textLabelStackView_->setAxis(ui::LayoutAxis::vertical);
    textLabelStackView_->setSpacing(6);
    textLabelStackView_->addArrangedSubview(parts_.titleLabel);
    textLabelStackView_->addArrangedSubview(parts_.subtitleLabel);
    // Filled by reference inside the closure and read after make returns, which keeps the made
    // constraint reachable for later changes to the gap.
    std::shared_ptr<ui::constraints::MadeConstraint> spacing;
    auto* container = imageContainer_.get();
    ui::constraints::make(*textLabelStackView_, [&](ui::constraints::ConstraintMaker& m) {
        spacing = m.top().equalTo(container->bottomAnchor()).offset(24).constraint();
        m.leading().trailing().equalToSuperview();
    });
    imageTextSpacingConstraint_ = standardCardFirstConstraint(spacing);

    parts_.statusContainer->addSubview(parts_.statusIcon);
    parts_.statusContainer->addSubview(parts_.statusLabel);
    parts_.statusIcon->setContentMode(ui::ContentMode::scaleAspectFit);
    ui::constraints::make(*parts_.statusIcon, [](ui::constraints::ConstraintMaker& m) {
        m.leading().equalToSuperview().offset(8);
        m.centerY().equalToSuperview();
        m.size().equalTo(ui::Size{26, 26});
    });
    // Kept because the inset depends on the icon: the icon spans 8 to 34 points, so a label at 8
    // would lie over it. The inset of 8 fits a badge without an icon, the state set up here.
    std::shared_ptr<ui::constraints::MadeConstraint> labelLeading;
    ui::constraints::make(*parts_.statusLabel, [&](ui::constraints::ConstraintMaker& m) {
        labelLeading = m.leading().equalToSuperview().offset(8).constraint();
        m.top().equalToSuperview().offset(4);
    });
    parts_.statusLabelConstraint = standardCardFirstConstraint(labelLeading);
    // This cast holds only because statusContainer was made as a JEXStandardCardStatusBadge above;
    // the two lines must change together.
    auto& badge = static_cast<JEXStandardCardStatusBadge&>(*parts_.statusContainer);
    badge.label = parts_.statusLabel;
    badge.labelLeading = parts_.statusLabelConstraint;
    parts_.statusIcon->setHidden(true);
    parts_.statusContainer->setHidden(true);

    // Only the height is set here. The bar has no superview yet, so its edges are pinned in
    // configureCommonUI.
    ui::constraints::make(*progressBar_, [](ui::constraints::ConstraintMaker& m) { m.height().equalTo(8.0); });
    progressBar_->setRadius(4);
    progressBar_->setHidden(true);
}

void JEXCardViewStandard::configureCommonUI() {
    const auto content = parts_.imageView->overlayContentView();
    // The badge begins 15 points above the picture and the bar ends 6 points below it; clipping
    // would cut both off.
    content->setClipsToBounds(false);

    content->addSubview(parts_.statusContainer);
    ui::constraints::make(*parts_.statusContainer, [](ui::constraints::ConstraintMaker& m) {
        m.top().equalToSuperview().offset(-15);
        m.trailing().equalToSuperview();
    });
    content->addSubview(parts_.richMediaOverlayView);
    ui::constraints::make(*parts_.richMediaOverlayView, [](ui::constraints::ConstraintMaker& m) {
        m.leading().equalToSuperview();
        m.bottom().equalToSuperview();
    });
    if (progressBar_) {
        content->addSubview(progressBar_);
        ui::constraints::make(*progressBar_, [](ui::constraints::ConstraintMaker& m) {
            // Of the bar's 8 points, 2 overlap the picture and 6 hang below it, which leaves 18 of
            // the 24 points before the text.
            m.bottom().equalToSuperview().offset(6);
            m.leading().trailing().equalToSuperview();
        });
    }
    parts_.statusContainer->layer().setCornerRadius(3);
}

void JEXCardViewStandard::configureCard(std::shared_ptr<const JEXCardViewDataSource> dataSource) {
    if (!dataSource) return;
    configureRichMediaOverlay(*dataSource);
    configureStatus(*dataSource);
    configureLabels(*dataSource);
    configureImage(dataSource);
    configureProgress(*dataSource);
    configureAccessibility(*dataSource);
    // Must follow the steps above: the badge's size is computed from the label's text and inset,
    // and a size measured earlier would be out of date.
    parts_.statusContainer->invalidateIntrinsicContentSize();
}

void JEXCardViewStandard::clearCard() {
    // Cancelled before the picture is removed, so a late load cannot fill the emptied card. The
    // badge's visibility, the overlay and the bar are not touched here.
    cancelImageLoad(*parts_.imageView);
    parts_.imageView->setImage(std::nullopt);
    parts_.titleLabel->setText(std::nullopt);
    parts_.subtitleLabel->setText(std::nullopt);
    parts_.statusLabel->setText(std::nullopt);
    setAccessibilityLabel(std::nullopt);
    setIsAccessibilityElement(false);
}

void JEXCardViewStandard::updateOnFocusChange(bool isFocused, ui::FocusAnimationCoordinator& coordinator) {
    // The queued block holds the card only weakly: if the card is gone when the animation runs,
    // the lock gives null and nothing happens.
    std::weak_ptr<ui::Object> weakCard = weak_from_this();
    // One block serves both directions. The focus state is copied in, since the block runs after
    // this method has returned.
    const auto look = [weakCard, isFocused] {
        ui::animate(ui::inheritedAnimationDuration(), [weakCard, isFocused] {
            auto card = std::static_pointer_cast<JEXCardViewStandard>(weakCard.lock());
            if (!card) return;
            if (isFocused) {
                // Moves title and subtitle together, from 24 to 40 points below the picture,
                // without changing the spacing constraint.
                card->textLabelStackView_->setTransform(ui::AffineTransform::translation(0, 16));
                card->parts_.titleLabel->setTextColor(orvioOrvioPrimary());
                card->parts_.subtitleLabel->setTextColor(orvioOrvioPrimary());
            } else {
                card->textLabelStackView_->setTransform(ui::AffineTransform::identity());
                // The stored colour is read when the animation runs, so one changed after queuing
                // is still picked up; white stands in when none is stored.
                card->parts_.titleLabel->setTextColor(card->parts_.titleLabelColor.value_or(ui::Color::white()));
                card->parts_.subtitleLabel->setTextColor(card->parts_.subtitleLabelColor.value_or(ui::Color::white()));
            }
        });
    };
    if (isFocused)
        coordinator.addCoordinatedFocusingAnimations(look);
    else
        coordinator.addCoordinatedUnfocusingAnimations(look);
}

}  // namespace orvio
