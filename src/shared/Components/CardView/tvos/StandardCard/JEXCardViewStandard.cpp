#include "shared/Components/CardView/tvos/StandardCard/JEXCardViewStandard.h"

#include <algorithm>

#include "shared/Extensions/ImageLoading.h"
#include "shared/Extensions/UIColorExtensions.h"
#include "ui/Animation.h"
#include "ui/ConstraintMaker.h"

namespace orvio {

namespace {

// The status badge's box: as large as its label needs, from the label's leading inset (room for the icon or not)
// to 8 points past its end, and 4 points above and below it.
class JEXStandardCardStatusBadge final : public ui::View {
public:
    std::string typeName() const override { return "StatusBadge"; }
    ui::Size intrinsicContentSize() const override {
        if (!label || !labelLeading) return {0, 0};
        const auto text = label->intrinsicContentSize();
        return {labelLeading->constant() + std::max(text.width, 0.0) + 8, std::max(text.height, 0.0) + 8};
    }
    std::shared_ptr<ui::Label> label;
    std::shared_ptr<ui::Constraint> labelLeading;
};

std::shared_ptr<ui::Constraint> standardCardFirstConstraint(const std::shared_ptr<ui::constraints::MadeConstraint>& m) {
    return m && !m->constraints().empty() ? m->constraints().front() : nullptr;
}

}  // namespace

std::shared_ptr<JEXCardViewStandard> JEXCardViewStandard::create() {
    return ui::make<JEXCardViewStandard>();
}

void JEXCardViewStandard::setUp() {
    ui::View::setUp();
    buildHierarchy();
    configureCommonUI();
}

void JEXCardViewStandard::buildHierarchy() {
    imageContainer_ = ui::make<ui::View>();
    imageView_ = ui::make<ui::ImageView>();
    statusContainer_ = ui::make<JEXStandardCardStatusBadge>();
    statusLabel_ = ui::make<design::VELTextStyledLabel>();
    statusIcon_ = ui::make<ui::ImageView>();
    richMediaOverlayView_ = ui::make<JEXRichMediaOverlayView>();
    titleLabel_ = ui::make<design::VELTextStyledLabel>();
    subtitleLabel_ = ui::make<design::VELTextStyledLabel>();
    textLabelStackView_ = ui::make<ui::StackView>();
    progressBar_ = ui::make<JEXProgressBar>();

    addSubview(imageContainer_);
    ui::constraints::make(*imageContainer_, [this](ui::constraints::ConstraintMaker& m) {
        m.top().leading().trailing().equalToSuperview();
        m.height().equalTo(imageContainer_->widthAnchor()).multipliedBy(9.0 / 16.0);
    });
    imageContainer_->addSubview(imageView_);
    imageView_->setContentMode(ui::ContentMode::scaleAspectFill);
    ui::constraints::make(*imageView_, [](ui::constraints::ConstraintMaker& m) { m.edges().equalToSuperview(); });

    addSubview(textLabelStackView_);
    textLabelStackView_->setAxis(ui::LayoutAxis::vertical);
    textLabelStackView_->setSpacing(6);
    textLabelStackView_->addArrangedSubview(titleLabel_);
    textLabelStackView_->addArrangedSubview(subtitleLabel_);
    std::shared_ptr<ui::constraints::MadeConstraint> spacing;
    auto* container = imageContainer_.get();
    ui::constraints::make(*textLabelStackView_, [&](ui::constraints::ConstraintMaker& m) {
        spacing = m.top().equalTo(container->bottomAnchor()).offset(24).constraint();
        m.leading().trailing().equalToSuperview();
    });
    imageTextSpacingConstraint_ = standardCardFirstConstraint(spacing);

    statusContainer_->addSubview(statusIcon_);
    statusContainer_->addSubview(statusLabel_);
    statusIcon_->setContentMode(ui::ContentMode::scaleAspectFit);
    ui::constraints::make(*statusIcon_, [](ui::constraints::ConstraintMaker& m) {
        m.leading().equalToSuperview().offset(8);
        m.centerY().equalToSuperview();
        m.size().equalTo(ui::Size{26, 26});
    });
    std::shared_ptr<ui::constraints::MadeConstraint> labelLeading;
    ui::constraints::make(*statusLabel_, [&](ui::constraints::ConstraintMaker& m) {
        labelLeading = m.leading().equalToSuperview().offset(8).constraint();
        m.top().equalToSuperview().offset(4);
    });
    statusLabelConstraint_ = standardCardFirstConstraint(labelLeading);
    auto& badge = static_cast<JEXStandardCardStatusBadge&>(*statusContainer_);
    badge.label = statusLabel_;
    badge.labelLeading = statusLabelConstraint_;
    statusIcon_->setHidden(true);
    statusContainer_->setHidden(true);

    ui::constraints::make(*progressBar_, [](ui::constraints::ConstraintMaker& m) { m.height().equalTo(8.0); });
    progressBar_->setRadius(4);
    progressBar_->setHidden(true);
}

void JEXCardViewStandard::configureCommonUI() {
    const auto content = imageView_->overlayContentView();
    content->setClipsToBounds(false);

    content->addSubview(statusContainer_);
    ui::constraints::make(*statusContainer_, [](ui::constraints::ConstraintMaker& m) {
        m.top().equalToSuperview().offset(-15);
        m.trailing().equalToSuperview();
    });
    content->addSubview(richMediaOverlayView_);
    ui::constraints::make(*richMediaOverlayView_, [](ui::constraints::ConstraintMaker& m) {
        m.leading().equalToSuperview();
        m.bottom().equalToSuperview();
    });
    if (progressBar_) {
        content->addSubview(progressBar_);
        ui::constraints::make(*progressBar_, [](ui::constraints::ConstraintMaker& m) {
            m.bottom().equalToSuperview().offset(6);
            m.leading().trailing().equalToSuperview();
        });
    }
    statusContainer_->layer().setCornerRadius(3);
}

void JEXCardViewStandard::configureCard(std::shared_ptr<const JEXCardViewDataSource> dataSource) {
    if (!dataSource) return;
    configureRichMediaOverlay(*dataSource);
    configureStatus(*dataSource);
    configureLabels(*dataSource);
    configureImage(dataSource);
    configureProgress(*dataSource);
    configureAccessibility(*dataSource);
    statusContainer_->invalidateIntrinsicContentSize();
}

void JEXCardViewStandard::clearCard() {
    cancelImageLoad(*imageView_);
    imageView_->setImage(std::nullopt);
    titleLabel_->setText(std::nullopt);
    subtitleLabel_->setText(std::nullopt);
    statusLabel_->setText(std::nullopt);
    setAccessibilityLabel(std::nullopt);
    setIsAccessibilityElement(false);
}

void JEXCardViewStandard::updateOnFocusChange(bool isFocused, ui::FocusAnimationCoordinator& coordinator) {
    std::weak_ptr<ui::Object> weakCard = weak_from_this();
    const auto look = [weakCard, isFocused] {
        ui::animate(ui::inheritedAnimationDuration(), [weakCard, isFocused] {
            auto card = std::static_pointer_cast<JEXCardViewStandard>(weakCard.lock());
            if (!card) return;
            if (isFocused) {
                card->textLabelStackView_->setTransform(ui::AffineTransform::translation(0, 16));
                card->titleLabel_->setTextColor(orvioOrvioPrimary());
                card->subtitleLabel_->setTextColor(orvioOrvioPrimary());
            } else {
                card->textLabelStackView_->setTransform(ui::AffineTransform::identity());
                card->titleLabel_->setTextColor(card->titleLabelColor_.value_or(ui::Color::white()));
                card->subtitleLabel_->setTextColor(card->subtitleLabelColor_.value_or(ui::Color::white()));
            }
        });
    };
    if (isFocused)
        coordinator.addCoordinatedFocusingAnimations(look);
    else
        coordinator.addCoordinatedUnfocusingAnimations(look);
}

}  // namespace orvio
