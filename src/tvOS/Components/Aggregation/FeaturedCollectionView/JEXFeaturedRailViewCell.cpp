/*
 * Builds a hero card from a layered picture (still image, video surface, gradient) and a text
 * block ending in a play button, and runs the card's muted or audible preview. A preview is
 * started on the main queue, stays transparent until its item is ready, then crossfades over the
 * image and fades back when it ends. Stopping restores the image at once and empties the player,
 * so another preview needs a new start. The scroll fade acts on the content view and the entrance
 * animation on the layers inside it, so neither overwrites the other. Taps go to a weakly held
 * delegate, and reuse clears the card.
 */
#include "tvOS/Components/Aggregation/FeaturedCollectionView/JEXFeaturedRailViewCell.h"

#include <algorithm>

#include "core/Misuse.h"
#include "design-system/JEXFontLoader/JEXFontLoader.h"
#include "dispatch/Queue.h"
#include "foundation/NotificationCenter.h"
#include "media/Notifications.h"
#include "shared/EnumsOptionsSets/AssetImages.h"
#include "shared/Extensions/ImageLoading.h"
#include "shared/Extensions/UIColorExtensions.h"
#include "shared/LocalizableStrings/LocalizedString.h"
#include "ui/toolkit/Animation.h"
#include "ui/toolkit/Application.h"
#include "ui/toolkit/Object.h"
#include "ui/toolkit/Screen.h"

namespace orvio {
namespace {

// Resting left inset of the text. The focus guide is placed from it as well, so the two move
// together when it changes.
constexpr double kHeroTextLeading = 90;
// The entrance starts here and slides the text 30 points left to its resting inset.
constexpr double kHeroTextEntranceLeading = 120;

/// A view as large as what another view inside it needs, plus insets: the status pill around its label, and the
/// pill's row as tall as the pill (no room while the pill is hidden). The layout places views from their
/// containers inwards, so a size that follows the content is the view's own intrinsic size, renewed whenever
/// what it holds changes size or shows.
class JEXHeroFittedView final : public ui::View {
public:
    // Only stores the content. The caller must also add it as a subview, or subviewSizeChanged is
    // not told of its changes and the size goes stale.
    JEXHeroFittedView(std::shared_ptr<ui::View> content, ui::EdgeInsets insets)
        : content_(std::move(content)), insets_(insets) {}
    ui::Size intrinsicContentSize() const override {
        // Hidden content gives up its insets too, so the row collapses to nothing instead of
        // keeping an empty frame.
        if (content_->isHidden()) return {0, 0};
        const ui::Size size = content_->intrinsicContentSize();
        // A negative dimension, which UIKit uses for "no intrinsic size", counts as 0. With the
        // pill's insets, a label of 100 by 30 gives 128 by 52.
        return {std::max(0.0, size.width) + insets_.left + insets_.right,
                std::max(0.0, size.height) + insets_.top + insets_.bottom};
    }
    void subviewSizeChanged(ui::View& subview) override {
        ui::View::subviewSizeChanged(subview);
        // Invalidating here passes the change outwards: a new label size renews the pill, and the
        // pill's change renews its row.
        invalidateIntrinsicContentSize();
    }

private:
    std::shared_ptr<ui::View> content_;
    ui::EdgeInsets insets_;
};

std::shared_ptr<ui::Constraint> heroActivate(std::shared_ptr<ui::Constraint> constraint) {
    constraint->setActive(true);
    return constraint;
}

void heroPinEdges(ui::View& view, ui::View& to) {
    heroActivate(view.topAnchor().constraintEqualTo(to.topAnchor()));
    heroActivate(view.bottomAnchor().constraintEqualTo(to.bottomAnchor()));
    heroActivate(view.leadingAnchor().constraintEqualTo(to.leadingAnchor()));
    heroActivate(view.trailingAnchor().constraintEqualTo(to.trailingAnchor()));
}

}  // namespace

JEXFeaturedRailViewCell::~JEXFeaturedRailViewCell() = default;

// The order matters: configureUI creates the play button that configureButtonTarget attaches to,
// and the surfaces that a background notification makes stopVideo touch.
void JEXFeaturedRailViewCell::setUp() {
    ui::CollectionViewCell::setUp();
    configureUI();
    configureButtonTarget();
    subscribeToNotification();
}

double JEXFeaturedRailViewCell::contentStackLeading() const {
    // Reads 0 until configureUI has made the constraint.
    return contentStackLeading_ ? contentStackLeading_->constant() : 0;
}

void JEXFeaturedRailViewCell::configureUI() {
    const auto content = contentView();
    playerVC_ = ui::make<media::PlayerViewController>();
    playerVC_->setShowsPlaybackControls(false);
    playerVC_->setPlaybackControlsIncludeInfoViews(false);
    playerVC_->setVideoGravity(media::VideoGravity::resizeAspectFill);
    videoSurface_ = playerVC_->view();
    if (!videoSurface_) core::misuse("unable to instantiate av player view!");
    // The surface only shows pictures, and with interaction off it takes no events meant for the
    // card.
    videoSurface_->setUserInteractionEnabled(false);

    content->setClipsToBounds(true);
    content->setBackgroundColor(orvioDarkCharcoal());
    setBackgroundColor(orvioDarkCharcoal());

    // Image, video and gradient share this container, so the entrance can fade them as one, apart
    // from the text. They are stacked in the order they are added: the video covers the image and
    // the gradient darkens both.
    imageContainer_ = ui::make<ui::View>();
    content->addSubview(imageContainer_);
    heroActivate(imageContainer_->topAnchor().constraintEqualTo(content->topAnchor()));
    heroActivate(imageContainer_->bottomAnchor().constraintEqualTo(content->bottomAnchor()));
    heroActivate(imageContainer_->widthAnchor().constraintEqualTo(content->widthAnchor()));
    heroActivate(imageContainer_->centerXAnchor().constraintEqualTo(content->centerXAnchor()));

    imageView_ = ui::make<ui::ImageView>();
    imageContainer_->addSubview(imageView_);
    heroPinEdges(*imageView_, *imageContainer_);
    imageView_->setContentMode(ui::ContentMode::scaleAspectFill);
    imageView_->setClipsToBounds(true);

    imageContainer_->addSubview(videoSurface_);
    heroPinEdges(*videoSurface_, *imageContainer_);
    // Transparent until the first item is ready, so the still image shows while the video loads.
    videoSurface_->setAlpha(0);

    radialGradientView_ = ui::make<JEXGradientView>(ui::Rect{}, JEXGradientView::orvioDarkCharcoalGradientColors());
    radialGradientView_->setDirection(JEXGradientDirection::radial({0.68, 0.3}, {0, 1}));
    imageContainer_->addSubview(radialGradientView_);
    heroPinEdges(*radialGradientView_, *imageView_);

    contentStackView_ = ui::make<ui::StackView>();
    contentStackView_->setAxis(ui::LayoutAxis::vertical);
    contentStackView_->setAlignment(ui::StackView::Alignment::fill);
    content->addSubview(contentStackView_);
    contentStackLeading_ =
        heroActivate(contentStackView_->leftAnchor().constraintEqualTo(content->leftAnchor(), kHeroTextLeading));
    // The height the cell is built with; a cell built before its first layout is a page of the screen-wide
    // carousel, as tall as the screen.
    double builtHeight = content->bounds().size.height;
    if (builtHeight <= 0) builtHeight = ui::Screen::main().bounds().size.height;
    // Fixed when the cell is built and not renewed if its height changes later. At 1080 it is 360
    // + 100 = 460. The text block and the focus guide both use it, which keeps the guide level
    // with the button.
    const double bottomInset = builtHeight / 3 + 100;
    heroActivate(contentStackView_->bottomAnchor().constraintEqualTo(content->bottomAnchor(), -bottomInset));
    heroActivate(contentStackView_->widthAnchor().constraintEqualToConstant(600));

    // The pill is as large as its label and insets; its row (the stack's first line) as tall as the pill.
    statusLabel_ = ui::make<design::VELTextStyledLabel>();
    // These insets repeat the constants of the label's constraints below (12 top, 14 left, 10
    // bottom, 14 right). Change both together, or the label no longer fits the pill.
    statusView_ = ui::make<JEXHeroFittedView>(statusLabel_, ui::EdgeInsets{12, 14, 10, 14});
    // Without insets the row is exactly as tall as the pill, and 0 when the pill is hidden.
    statusContainer_ = ui::make<JEXHeroFittedView>(statusView_, ui::EdgeInsets{});
    statusContainer_->addSubview(statusView_);
    heroActivate(statusView_->leftAnchor().constraintEqualTo(statusContainer_->leftAnchor()));
    heroActivate(statusView_->topAnchor().constraintEqualTo(statusContainer_->topAnchor()));
    heroActivate(statusView_->bottomAnchor().constraintEqualTo(statusContainer_->bottomAnchor()));
    statusView_->addSubview(statusLabel_);
    heroActivate(statusLabel_->topAnchor().constraintEqualTo(statusView_->topAnchor(), 12));
    heroActivate(statusLabel_->bottomAnchor().constraintEqualTo(statusView_->bottomAnchor(), -10));
    heroActivate(statusLabel_->leftAnchor().constraintEqualTo(statusView_->leftAnchor(), 14));
    heroActivate(statusLabel_->rightAnchor().constraintEqualTo(statusView_->rightAnchor(), -14));
    statusLabel_->setIsAccessibilityElement(false);

    // A separate view, so that the gap under the pill can be hidden along with it; see
    // updateContentSpacing.
    statusSpacer_ = ui::make<ui::View>();
    heroActivate(statusSpacer_->heightAnchor().constraintEqualToConstant(28));

    primaryLabel_ = ui::make<design::VELTextStyledLabel>();
    primaryLabel_->setVelTextStyleName(design::VELTextStyleName::headlineLarge);
    primaryLabel_->setNumberOfLines(3);
    primaryLabel_->setTextColor(ui::Color::white());
    primaryLabel_->setIsAccessibilityElement(false);

    showLogo_ = ui::make<ui::ImageView>();
    heroActivate(showLogo_->heightAnchor().constraintEqualToConstant(181));
    showLogo_->setContentMode(ui::ContentMode::left);

    primaryTitleSpacer_ = ui::make<ui::View>();
    heroActivate(primaryTitleSpacer_->heightAnchor().constraintEqualToConstant(28));

    playButtonContainer_ = ui::make<ui::View>();
    heroActivate(playButtonContainer_->heightAnchor().constraintEqualToConstant(66));
    playButton_ = ui::make<JEXFeatureRailCellButton>();
    playButtonContainer_->addSubview(playButton_);
    heroActivate(playButton_->leftAnchor().constraintEqualTo(playButtonContainer_->leftAnchor()));
    heroActivate(playButton_->topAnchor().constraintEqualTo(playButtonContainer_->topAnchor()));
    heroActivate(playButton_->widthAnchor().constraintEqualToConstant(300));
    heroActivate(playButton_->heightAnchor().constraintEqualToConstant(66));

    // The stack lays these out from top to bottom. The play button's row has to stay last, because
    // the focus guide finds it by the bottom of the block.
    contentStackView_->addArrangedSubview(statusContainer_);
    contentStackView_->addArrangedSubview(statusSpacer_);
    contentStackView_->addArrangedSubview(primaryLabel_);
    contentStackView_->addArrangedSubview(showLogo_);
    contentStackView_->addArrangedSubview(primaryTitleSpacer_);
    contentStackView_->addArrangedSubview(playButtonContainer_);

    playButton_->setBackgroundColor(ui::Color::white().withAlpha(0.2));
    playButton_->setTintColor(ui::Color::black());
    playButton_->layer().setCornerRadius(6);
    playButton_->setImage(icon(JEXIconAsset::playFilled));
    const auto title = localizedString(LocalizableKeys::FeaturedCard::playButton);
    playButton_->setTitle(title);
    playButton_->setAccessibilityLabel(title);
    playButton_->setAccessibilityHint(localizedString(LocalizableKeys::FeaturedCard::playButtonHint));
    if (auto font = design::JEXFontLoader::font(design::JEXFontName::sansBold, 29)) {
        playButton_->titleLabel()->setFont(*font);
    }
    playButton_->setTitleColor(orvioWhite(), ui::ControlState::normal);
    playButton_->setTitleColor(orvioDarkCharcoal(), ui::ControlState::focused);
    playButton_->setTitleColor(orvioDarkCharcoal(), ui::ControlState::highlighted);
    // The opposite negative insets move the icon and the title apart.
    playButton_->setImageEdgeInsets({0, -8, 0, 0});
    playButton_->setTitleEdgeInsets({0, 0, 0, -8});
    playButton_->setContentEdgeInsets({12, 36, 12, 36});
    playButton_->setIsAccessibilityElement(true);
    playButton_->setUserInteractionEnabled(true);

    // The guide covers the row of the play button from its trailing edge to the cell's, in the cell's own
    // geometry: the button is the text block's last row (90 + 300 points from the left, its bottom on the block's).
    focusGuide_ = std::make_shared<ui::FocusGuide>();
    addLayoutGuide(focusGuide_);
    auto guide = focusGuide_->anchors();
    // Starts where the button ends, at 90 + 300 = 390 from the left. With a cell 1080 high the
    // guide spans 554 to 620 from the top, the same 66 points as the button.
    heroActivate(guide.left().constraintEqualTo(leftAnchor(), kHeroTextLeading + 300));
    heroActivate(guide.right().constraintEqualTo(rightAnchor()));
    heroActivate(guide.bottom().constraintEqualTo(bottomAnchor(), -bottomInset));
    heroActivate(guide.height().constraintEqualToConstant(66));
}

// The button belongs to the cell and keeps the action, so the action holds the cell weakly to
// avoid a cycle.
void JEXFeaturedRailViewCell::configureButtonTarget() {
    std::weak_ptr<ui::Object> weak = weak_from_this();
    playButton_->addAction(ui::ControlEvent::primaryActionTriggered, "JEXFeaturedRailViewCell.play",
                           [weak](ui::Control& button) {
                               auto self = std::static_pointer_cast<JEXFeaturedRailViewCell>(weak.lock());
                               if (self) self->didTapButton(button);
                           });
}

// Stops the preview when the app goes to the background. The weak reference keeps the subscription
// from extending the cell's life.
void JEXFeaturedRailViewCell::subscribeToNotification() {
    std::weak_ptr<ui::Object> weak = weak_from_this();
    backgroundObserver_ = foundation::NotificationCenter::defaultCenter()->addObserver(
        ui::Application::kDidEnterBackgroundNotification, [weak](const foundation::Notification&) {
            auto self = std::static_pointer_cast<JEXFeaturedRailViewCell>(weak.lock());
            if (self) self->stopVideo();
        });
}

void JEXFeaturedRailViewCell::setContentAlpha(double alpha) {
    if (alpha == contentAlpha_) return;
    contentAlpha_ = alpha;
    // Applied to the whole content view, so it multiplies with the alphas that animate() sets on
    // the picture and the text: a scroll fade during an entrance does not cancel it.
    contentView()->setAlpha(alpha);
}

// Has to be called after the pill is shown or hidden, since nothing here watches for that.
// Otherwise 28 points of empty space stay above the title, or the gap is missing.
void JEXFeaturedRailViewCell::updateContentSpacing() {
    statusSpacer_->setHidden(statusView_->isHidden());
}

// Changes the image alone. The video surface lies above it, so the image is seen only as far as
// that surface is transparent.
void JEXFeaturedRailViewCell::showImageView() {
    imageView_->setAlpha(1.0);
}

// Crossfades in 0.3 seconds by moving both alphas in opposite directions, so one layer replaces
// the other without a gap.
void JEXFeaturedRailViewCell::fadeVideo(bool showVideo) {
    std::weak_ptr<ui::Object> weak = weak_from_this();
    ui::animate(0.3, 0, ui::AnimationOptions::curveEaseIn, [weak, showVideo] {
        auto self = std::static_pointer_cast<JEXFeaturedRailViewCell>(weak.lock());
        if (!self) return;
        self->imageView_->setAlpha(showVideo ? 0 : 1);
        self->videoSurface_->setAlpha(showVideo ? 1 : 0);
    });
}

// Returns before anything plays: the player is made when the main queue reaches startVideo. The
// weak reference lets the cell be destroyed in the meantime.
void JEXFeaturedRailViewCell::playVideo(const foundation::URL& url, bool shouldMute) {
    const std::weak_ptr<JEXFeaturedRailViewCell> weak = self<JEXFeaturedRailViewCell>();
    dispatch::Queue::main().async(weak, &JEXFeaturedRailViewCell::startVideo, url, shouldMute);
}

void JEXFeaturedRailViewCell::startVideo(const foundation::URL& url, bool shouldMute) {
    avPlayer_ = media::Player::make(url);
    playerVC_->setPlayer(avPlayer_);
    avPlayer_->setMuted(shouldMute);
    avPlayer_->play();
    const auto item = avPlayer_->currentItem();
    // The previous item's observers are dropped before the check for an item, so they cannot fade
    // this card even when the new player has none.
    avplayerCancellable_ = rx::Cancellable();
    didPlayToEndObserver_ = foundation::NotificationObserver();
    if (!item) return;
    std::weak_ptr<ui::Object> inner = weak_from_this();
    // The current status is delivered at once as well (the final true), so an item that is already
    // ready still gets its fade. Other statuses, failure included, leave the still image showing.
    avplayerCancellable_ = item->observeStatus(
        [inner](const media::PlayerItemStatus& status) {
            if (status != media::PlayerItemStatus::ReadyToPlay) return;
            auto cell = std::static_pointer_cast<JEXFeaturedRailViewCell>(inner.lock());
            if (cell) cell->fadeVideo(true);
        },
        true);
    // Tied to this one item, so the end of another card's video does not fade this one. At the end
    // the still image comes back.
    didPlayToEndObserver_ = foundation::NotificationCenter::defaultCenter()->addObserver(
        std::string(media::kPlayerItemDidPlayToEndTimeNotification), item.get(), std::nullopt,
        [inner](const foundation::Notification&) {
            auto cell = std::static_pointer_cast<JEXFeaturedRailViewCell>(inner.lock());
            if (cell) cell->fadeVideo(false);
        });
}

// Switches to the image without animation. The emptied player stays until the next startVideo or
// clearCard replaces or drops it. Calling this with no player only resets the two alphas.
void JEXFeaturedRailViewCell::stopVideo() {
    videoSurface_->setAlpha(0);
    imageView_->setAlpha(1);
    if (avPlayer_) avPlayer_->replaceCurrentItem(nullptr);
}

void JEXFeaturedRailViewCell::animate() {
    imageContainer_->setAlpha(0);
    contentStackView_->setAlpha(0);
    contentStackLeading_->setConstant(kHeroTextEntranceLeading);
    // Applies the inset of 120 before the animation begins. Without this pass the stack would have
    // no laid-out starting position to slide from.
    layoutIfNeeded();
    std::weak_ptr<ui::Object> weak = weak_from_this();
    // Both animations wait 0.1 seconds. The picture is fully in at 0.5 seconds and the text at
    // 0.7.
    ui::animate(0.4, 0.1, ui::AnimationOptions::curveEaseInOut, [weak] {
        auto self = std::static_pointer_cast<JEXFeaturedRailViewCell>(weak.lock());
        if (self) self->imageContainer_->setAlpha(1);
    });
    ui::animate(0.6, 0.1, ui::AnimationOptions::curveLinear, [weak] {
        auto self = std::static_pointer_cast<JEXFeaturedRailViewCell>(weak.lock());
        if (!self) return;
        self->contentStackView_->setAlpha(1);
        self->contentStackLeading_->setConstant(kHeroTextLeading);
        // Changing the constant moves nothing by itself; laying out inside the block is what turns
        // the step from 120 to 90 into a slide.
        self->layoutIfNeeded();
    });
}

void JEXFeaturedRailViewCell::clearCard() {
    // Cancelled before the image is cleared, so that a late load for the old hero does not fill
    // the card after reuse.
    cancelImageLoad(*imageView_);
    imageView_->setImage(std::nullopt);
    statusLabel_->setText(std::nullopt);
    primaryLabel_->setText(std::nullopt);
    avPlayer_.reset();
    // Dropping the status observer keeps the old item from fading in the video once the card is
    // cleared.
    avplayerCancellable_ = rx::Cancellable();
    setAccessibilityLabel(std::nullopt);
    setIsAccessibilityElement(false);
}

void JEXFeaturedRailViewCell::prepareForReuse() {
    ui::CollectionViewCell::prepareForReuse();
    clearCard();
}

void JEXFeaturedRailViewCell::didUpdateFocus(const ui::FocusUpdateContext& context,
                                             ui::FocusAnimationCoordinator& coordinator) {
    ui::CollectionViewCell::didUpdateFocus(context, coordinator);
    const auto next = context.nextFocusedView;
    // Focus going nowhere leaves the guide as it was.
    if (!next) return;
    if (next == playButton_) {
        // With the button focused the guide offers no target, so a move to the right is not sent
        // straight back to the button. In any other case the guide leads to the button, which
        // makes the empty area beside it a way in.
        focusGuide_->setPreferredFocusEnvironments({});
    } else {
        focusGuide_->setPreferredFocusEnvironments({std::weak_ptr<ui::FocusEnvironment>(playButton_)});
    }
}

void JEXFeaturedRailViewCell::didTapButton(const ui::Control& button) {
    if (&button != playButton_.get()) return;
    const auto& link = playButton_->link();
    // A card without a link ignores the tap. Otherwise the delegate, which is the carousel when it
    // configured the cell, passes the link on to the screen.
    if (!link) return;
    if (auto d = delegate()) d->didTapPlayButton(*link);
}

}  // namespace orvio
