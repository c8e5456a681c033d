/*
 * Builds a round avatar tile and animates it as focus comes and goes. Setup places the picture and
 * a hidden ring, both centred in the content view and sized from the same configured width.
 * Configuring then loads a picture and sets the spoken text, and each focus update scales picture
 * and ring together. The views are created in the constructor but join the hierarchy in setUp(),
 * so the constraints wait until then.
 */
#include "tvOS/Screens/Subprofiles/AvatarCollectionCell.h"

#include <cstdint>

#include "shared/Config/JEXConfig.h"
#include "shared/Extensions/ImageLoading.h"
#include "shared/Extensions/ImagePathResizing.h"
#include "shared/Extensions/UIColorExtensions.h"
#include "ui/toolkit/Constraint.h"

namespace orvio {

namespace {
constexpr double kAvatarRingStroke = 3;
constexpr double kAvatarRingOutset = 14;
}  // namespace

AvatarCollectionCell::AvatarCollectionCell(ui::Rect frame)
    : ui::CollectionViewCell(frame), avatarImageView_(ui::make<ui::ImageView>()), ringView_(ui::make<JEXRingView>()) {}

void AvatarCollectionCell::setUp() {
    ui::CollectionViewCell::setUp();
    configureCommonInit();
}

void AvatarCollectionCell::configureCommonInit() {
    const double width = JEXConfig::avatarWidth;
    auto content = contentView();
    content->layer().setCornerRadius(width / 2);

    // Without clipping, the corner radius that configure() sets would not cut the picture to a
    // circle.
    avatarImageView_->setClipsToBounds(true);
    // Left on, the autoresizing mask would add constraints of its own that conflict with the ones
    // below.
    avatarImageView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    content->addSubview(avatarImageView_);
    ui::Constraint::activate({
        avatarImageView_->centerXAnchor().constraintEqualTo(content->centerXAnchor()),
        avatarImageView_->centerYAnchor().constraintEqualTo(content->centerYAnchor()),
        avatarImageView_->widthAnchor().constraintEqualToConstant(width),
        avatarImageView_->heightAnchor().constraintEqualToConstant(width),
    });

    // For a width of 160 the ring measures 174, so it reaches 7 points past the picture on each
    // side.
    const double ringWidth = width + kAvatarRingOutset;
    ringView_->setStrokeColor(orvioOrvioPrimary());
    ringView_->setStrokeWidth(kAvatarRingStroke);
    ringView_->setHidden(true);
    ringView_->setIsAccessibilityElement(false);
    ringView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Added after the picture, so the ring is drawn above it.
    content->addSubview(ringView_);
    ui::Constraint::activate({
        ringView_->centerXAnchor().constraintEqualTo(content->centerXAnchor()),
        ringView_->centerYAnchor().constraintEqualTo(content->centerYAnchor()),
        ringView_->widthAnchor().constraintEqualToConstant(ringWidth),
        ringView_->heightAnchor().constraintEqualToConstant(ringWidth),
    });

    avatarImageView_->setDirectionalLayoutMargins({0, 0, 0, 0});
    content->setDirectionalLayoutMargins({0, 0, 0, 0});
    setDirectionalLayoutMargins({0, 0, 0, 0});

    setAccessibilityElements(std::vector<std::shared_ptr<ui::View>>{avatarImageView_});
    avatarImageView_->setAccessibilityTraits(ui::AccessibilityTraits::button);
}

void AvatarCollectionCell::configure(const std::optional<std::string>& avatarImagePath,
                                     const std::optional<std::string>& avatarAccessibilityText) {
    const double width = JEXConfig::avatarWidth;
    if (avatarImagePath) {
        // A width of 160 asks for an image 320 wide.
        const auto requested = static_cast<std::int64_t>(2 * width);
        loadImagePath(*avatarImageView_, resizedImagePath(*avatarImagePath, requested, true));
        avatarImageView_->layer().setCornerRadius(width / 2);
    }
    setAccessibilityLabel(avatarAccessibilityText);
    setAccessibilityTraits(ui::AccessibilityTraits::button);
    setAccessibilityHint(std::string(kAccessibilityHint));
}

void AvatarCollectionCell::didUpdateFocus(const ui::FocusUpdateContext& context,
                                          ui::FocusAnimationCoordinator& coordinator) {
    ui::CollectionViewCell::didUpdateFocus(context, coordinator);
    updateOnFocusChange(isFocused(), coordinator);
}

void AvatarCollectionCell::updateOnFocusChange(bool isFocused, ui::FocusAnimationCoordinator& coordinator) {
    // Without focus the target is the identity transform, which brings both views back to their
    // normal size.
    const ui::AffineTransform target =
        isFocused ? ui::AffineTransform::scale(kFocusedScale, kFocusedScale) : ui::AffineTransform{};
    // The animation may run after the tile is gone, so it holds the tile weakly and then does
    // nothing.
    std::weak_ptr<AvatarCollectionCell> weak = self<AvatarCollectionCell>();
    coordinator.addCoordinatedFocusingAnimations([weak, target, isFocused] {
        auto self = weak.lock();
        if (!self) return;
        self->avatarImageView_->setTransform(target);
        self->ringView_->setHidden(!isFocused);
        // The same scale keeps the gap in proportion: at 1.1 the picture grows from 160 to 176 and
        // the ring from 174 to 191.4.
        self->ringView_->setTransform(target);
    });
}

}  // namespace orvio
