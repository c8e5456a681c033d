#include "tvOS/Screens/Player/NowNextContent/Playlist/JEXUpNextEpisodeCell.h"

#include "shared/Extensions/AppFonts.h"
#include "shared/Extensions/UIColorExtensions.h"
#include "shared/Protocols/JEXThemeable.h"
#include "ui/toolkit/Animation.h"
#include "ui/toolkit/ConstraintMaker.h"

namespace orvio {

void JEXUpNextEpisodeCell::setUp() {
    ui::CollectionViewCell::setUp();
    configureUI();
}

void JEXUpNextEpisodeCell::configureUI() {
    episodeImageView_ = ui::make<ui::ImageView>();
    episodeImageView_->layer().setCornerRadius(6);
    episodeImageView_->setClipsToBounds(true);
    episodeImageView_->setContentMode(ui::ContentMode::scaleAspectFill);
    showTitleLabel_ = ui::make<design::VELTextStyledLabel>();
    showTitleLabel_->setNumberOfLines(1);
    episodeTitleLabel_ = ui::make<design::VELTextStyledLabel>();
    episodeTitleLabel_->setNumberOfLines(1);
    auto spacer = ui::make<ui::View>();
    ui::constraints::make(*spacer, [](ui::constraints::ConstraintMaker& m) { m.height().equalTo(5.0); });

    containerStackView_ = ui::make<ui::StackView>(
        std::vector<std::shared_ptr<ui::View>>{episodeImageView_, spacer, showTitleLabel_, episodeTitleLabel_});
    containerStackView_->setAxis(ui::LayoutAxis::vertical);
    containerStackView_->setDistribution(ui::StackView::Distribution::fill);
    addSubview(containerStackView_);
    // The stack hangs from the cell's top: the image, the gap and the two one-line titles keep their own heights,
    // which add up to less than the cell's, and the room left stays empty under the titles (pinning the bottom
    // too would stretch the episode title past the height it is given).
    ui::constraints::make(*containerStackView_, [](ui::constraints::ConstraintMaker& m) {
        m.top().left().right().equalToSuperview();
        m.bottom().lessThanOrEqualToSuperview();
    });
    ui::constraints::make(*episodeImageView_, [](ui::constraints::ConstraintMaker& m) {
        m.top().equalToSuperview();
        m.left().equalToSuperview();
        m.right().equalToSuperview();
        m.height().equalTo(125.0);
    });
}

void JEXUpNextEpisodeCell::setEpisodeImage(const JEXPlaylistImageLoaderProtocol& loader,
                                           const std::optional<std::string>& path) {
    if (!path) return;
    loader.loadImage(*episodeImageView_, *path, [](const ImageResult&) {});
}

void JEXUpNextEpisodeCell::setShowTitle(const std::optional<std::string>& title) {
    if (!title) return;
    orvioText(*showTitleLabel_, TextStyleItem{*title, design::VELTextStyleName::bodyBold, orvioWhite()});
    const double height = showTitleLabel_->intrinsicContentSize().height;
    ui::constraints::remake(*showTitleLabel_,
                            [height](ui::constraints::ConstraintMaker& m) { m.height().equalTo(height); });
}

void JEXUpNextEpisodeCell::setEpisodeTitle(const std::optional<std::string>& title) {
    if (!title) return;
    orvioText(*episodeTitleLabel_, TextStyleItem{*title, design::VELTextStyleName::bodySmall, orvioWhite()});
    const double height = episodeTitleLabel_->intrinsicContentSize().height;
    ui::constraints::remake(*episodeTitleLabel_,
                            [height](ui::constraints::ConstraintMaker& m) { m.height().equalTo(height); });
}

void JEXUpNextEpisodeCell::prepareForReuse() {
    ui::CollectionViewCell::prepareForReuse();
    resetCell();
}

void JEXUpNextEpisodeCell::resetCell() {
    episodeImageView_->setImage(std::nullopt);
    showTitleLabel_->setText(std::string());
    episodeTitleLabel_->setText(std::string());
    a11yLabel_.reset();
}

void JEXUpNextEpisodeCell::accessibilityElementDidBecomeFocused() {
    if (isFocused()) return;
    postA11yAnnouncement(a11yLabel_.value_or(""));
}

void JEXUpNextEpisodeCell::didUpdateFocus(const ui::FocusUpdateContext& context,
                                          ui::FocusAnimationCoordinator& coordinator) {
    ui::CollectionViewCell::didUpdateFocus(context, coordinator);
    const auto target = isFocused() ? ui::AffineTransform::scale(1.1, 1.1) : ui::AffineTransform::identity();
    std::weak_ptr<JEXUpNextEpisodeCell> weak = std::static_pointer_cast<JEXUpNextEpisodeCell>(shared_from_this());
    coordinator.addCoordinatedFocusingAnimations([weak, target] {
        if (auto cell = weak.lock()) {
            ui::animate(ui::inheritedAnimationDuration(),
                        [&cell, &target] { cell->containerStackView_->setTransform(target); });
        }
    });
}

}  // namespace orvio
