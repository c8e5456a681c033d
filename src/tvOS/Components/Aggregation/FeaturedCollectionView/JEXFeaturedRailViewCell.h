#pragma once
// One page of the hero carousel: a still image, a video preview that fades in over it once ready, a radial
// vignette, and a text block at the lower left (status tag, title, show logo, play button). The carousel fades the
// cell (`contentAlpha`), starts its entrance (`animate()`) and stops previews; the carousel model fills its views
// and hands it a preview URL. Only the play button is an accessibility element.
//
// Focus: the cell itself never takes focus; a focus guide to the right of the play button steers moves into that
// area onto the button while focus is elsewhere. The application going to the background stops the preview.
//
// Built in code only (from a frame).
#include <memory>
#include <optional>
#include <string>

#include "design-system/common/View/VELTextStyledLabel.h"
#include "foundation/NotificationCenter.h"
#include "foundation/URL.h"
#include "media/Player.h"
#include "media/PlayerViewController.h"
#include "rx/Cancellable.h"
#include "shared/Components/GradientView/JEXGradientView.h"
#include "tvOS/Components/Aggregation/FeaturedCollectionView/JEXFeatureRailCellButton.h"
#include "tvOS/Components/Aggregation/FeaturedCollectionView/JEXFeaturedRailViewModel.h"
#include "ui/toolkit/CollectionViewCell.h"
#include "ui/toolkit/Constraint.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/StackView.h"

namespace orvio {

class JEXFeaturedRailViewCell : public ui::CollectionViewCell {
public:
    static constexpr const char* reuseIdentifier = "JEXFeaturedRailViewCell_Id";

    explicit JEXFeaturedRailViewCell(ui::Rect frame = {}) : ui::CollectionViewCell(frame) {}
    ~JEXFeaturedRailViewCell() override;
    void setUp() override;
    std::string typeName() const override { return "JEXFeaturedRailViewCell"; }

    // The views the carousel model fills.
    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<design::VELTextStyledLabel>& primaryLabel() const { return primaryLabel_; }
    const std::shared_ptr<ui::ImageView>& showLogo() const { return showLogo_; }
    const std::shared_ptr<design::VELTextStyledLabel>& statusLabel() const { return statusLabel_; }
    const std::shared_ptr<ui::View>& statusView() const { return statusView_; }
    const std::shared_ptr<ui::View>& statusSpacer() const { return statusSpacer_; }
    const std::shared_ptr<JEXFeatureRailCellButton>& playButton() const { return playButton_; }
    // Parts for tests and the carousel.
    const std::shared_ptr<ui::View>& imageContainer() const { return imageContainer_; }
    const std::shared_ptr<ui::StackView>& contentStackView() const { return contentStackView_; }
    const std::shared_ptr<ui::View>& videoSurface() const { return videoSurface_; }
    const std::shared_ptr<media::Player>& avPlayer() const { return avPlayer_; }
    const std::shared_ptr<ui::FocusGuide>& focusGuide() const { return focusGuide_; }
    /// The text block's distance from the content view's left edge.
    double contentStackLeading() const;

    std::shared_ptr<JEXFeaturedRailViewCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<JEXFeaturedRailViewCellDelegate> delegate) { delegate_ = std::move(delegate); }

    /// The opacity of the whole content; a change sets the content view's alpha, an equal value does nothing.
    double contentAlpha() const { return contentAlpha_; }
    void setContentAlpha(double alpha);

    /// Hides the 28-point spacer under the status tag exactly when the tag is hidden.
    void updateContentSpacing();
    /// The still image fully opaque, at once.
    void showImageView();
    /// Starts a preview of the stream (muted when asked), on the main queue; the video fades in once its item is
    /// ready and out again at its end. May be called from any thread.
    void playVideo(const foundation::URL& url, bool shouldMute);
    /// Ends the preview at once: video hidden, still image shown, the player keeps no item.
    void stopVideo();
    /// The entrance: image and text block fade in, the text block slides 30 points to the left.
    void animate();
    /// Empties the cell for reuse (image, texts, player, spoken label).
    void clearCard();

    void prepareForReuse() override;
    void didUpdateFocus(const ui::FocusUpdateContext& context, ui::FocusAnimationCoordinator& coordinator) override;
    bool canBecomeFocused() const override { return false; }

    /// Reports the play button's link to the delegate (nothing without a link or for another button).
    void didTapButton(const ui::Control& button);

private:
    void configureUI();
    void configureButtonTarget();
    void subscribeToNotification();
    void fadeVideo(bool showVideo);
    /// What `playVideo` does on the main queue: a new player for the URL, playing, and the fades it observes.
    void startVideo(const foundation::URL& url, bool shouldMute);

    std::weak_ptr<JEXFeaturedRailViewCellDelegate> delegate_;
    std::shared_ptr<media::PlayerViewController> playerVC_;
    std::shared_ptr<ui::View> videoSurface_;
    std::shared_ptr<media::Player> avPlayer_;
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::View> imageContainer_;
    std::shared_ptr<design::VELTextStyledLabel> primaryLabel_;
    std::shared_ptr<ui::ImageView> showLogo_;
    std::shared_ptr<design::VELTextStyledLabel> statusLabel_;
    std::shared_ptr<ui::View> statusView_;
    std::shared_ptr<ui::View> statusContainer_;
    std::shared_ptr<JEXFeatureRailCellButton> playButton_;
    std::shared_ptr<ui::View> playButtonContainer_;
    std::shared_ptr<ui::View> statusSpacer_;
    std::shared_ptr<ui::View> primaryTitleSpacer_;
    std::shared_ptr<JEXGradientView> radialGradientView_;
    std::shared_ptr<ui::StackView> contentStackView_;
    std::shared_ptr<ui::Constraint> contentStackLeading_;
    std::shared_ptr<ui::FocusGuide> focusGuide_;
    double contentAlpha_ = 1.0;
    // Subscriptions last: released first.
    rx::Cancellable avplayerCancellable_;
    foundation::NotificationObserver didPlayToEndObserver_;
    foundation::NotificationObserver backgroundObserver_;
};

}  // namespace orvio
