#pragma once
// The header of the playlist page: a text column (name, description, the duration pill and the Play All button)
// beside an image column (the product logo, two brand shapes and the episode images: a circular centre image with
// two smaller circles on its rim, upper left and lower right). It reports one thing, a press of Play All.
#include <memory>
#include <optional>
#include <string>

#include "design-system/common/View/VELTextStyledLabel.h"
#include "tvOS/Components/CaptionButtonView/JEXCaptionButtonView.h"
#include "tvOS/Screens/PlaylistDetail/ViewModel/JEXPlaylistDetailViewModel.h"
#include "ui/toolkit/Constraint.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/StackView.h"

namespace orvio {

class JEXPlaylistDetailCellDelegate {
public:
    virtual ~JEXPlaylistDetailCellDelegate() = default;
    virtual void didSelectPlayAllButton() = 0;
};

class JEXPlaylistDetailCell : public ui::CollectionViewCell {
public:
    static constexpr const char* reuseIdentifier = "JEXPlaylistDetailCell";
    static constexpr double kImageSquareSide = 548;
    static constexpr double kRingImageSide = 260;
    /// The image column: the yellow shape (90), its gap to the square (25), the square, the right margin (320).
    static constexpr double kImageColumnWidth = 90 + 25 + kImageSquareSide + 320;
    /// The duration pill around its text: margin 26, the 18-point clock, a gap of 4, the text, margin 26.
    static constexpr double kDurationPillChrome = 26 + 18 + 4 + 26;

    explicit JEXPlaylistDetailCell(ui::Rect frame = {}) : ui::CollectionViewCell(frame) {}
    void setUp() override;
    std::string typeName() const override { return "JEXPlaylistDetailCell"; }

    /// A loaded playlist shows the duration pill, Play All and the brand shapes; the placeholder changes nothing.
    void setupStaticUIElements(bool isModelEmpty);
    void setDetails(const std::string& title, const std::string& description, const std::string& duration);
    void setPlaylistImages(const std::optional<PlaylistDetaiImageModel>& model);
    /// Reading order Play All, name, duration, description; `text` is Play All's spoken label.
    void setAccessibilityLabel(const std::string& text);
    void prepareForReuse() override;
    std::vector<std::shared_ptr<ui::FocusEnvironment>> preferredFocusEnvironments() const override;

    std::shared_ptr<JEXPlaylistDetailCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<JEXPlaylistDetailCellDelegate> delegate) { delegate_ = std::move(delegate); }

    const std::shared_ptr<design::VELTextStyledLabel>& playlistNameLabel() const { return playlistNameLabel_; }
    const std::shared_ptr<design::VELTextStyledLabel>& playListDescriptionLabel() const { return descriptionLabel_; }
    const std::shared_ptr<design::VELTextStyledLabel>& durationLabel() const { return durationLabel_; }
    const std::shared_ptr<ui::View>& durationView() const { return durationView_; }
    const std::shared_ptr<JEXCaptionButtonView>& playAllButton() const { return playAllButton_; }
    const std::shared_ptr<ui::View>& detailContainerView() const { return detailContainerView_; }
    const std::shared_ptr<ui::View>& imageContainerView() const { return imageContainerView_; }
    const std::shared_ptr<ui::FocusGuide>& focusGuide() const { return focusGuide_; }
    const std::shared_ptr<ui::ImageView>& blueBrandImageView() const { return blueBrandImageView_; }
    const std::shared_ptr<ui::ImageView>& yellowbrandImageView() const { return yellowbrandImageView_; }
    const std::shared_ptr<ui::View>& playlistImageContainer() const { return playlistImageContainer_; }
    const std::shared_ptr<ui::ImageView>& firstEpisodeImageView() const { return firstEpisodeImageView_; }
    const std::shared_ptr<ui::ImageView>& secondEpisodeImageView() const { return secondEpisodeImageView_; }
    const std::shared_ptr<ui::ImageView>& thirdEpisodeImageView() const { return thirdEpisodeImageView_; }
    /// The centres of the two ring images in the square's coordinates (computed once, when the cell is built).
    ui::Point secondEpisodeCenter() const { return secondCenter_; }
    ui::Point thirdEpisodeCenter() const { return thirdCenter_; }

private:
    void configureDetailContainerView();
    void configureImageContainerView();
    void configurePlaylistImageContainer();
    void resetCell();

    std::shared_ptr<ui::StackView> containerStackView_;
    std::shared_ptr<ui::View> detailContainerView_;
    std::shared_ptr<design::VELTextStyledLabel> playlistNameLabel_;
    std::shared_ptr<design::VELTextStyledLabel> descriptionLabel_;
    std::shared_ptr<ui::View> durationView_;
    std::shared_ptr<ui::ImageView> durationImageView_;
    std::shared_ptr<design::VELTextStyledLabel> durationLabel_;
    std::shared_ptr<ui::Constraint> durationWidth_;
    std::shared_ptr<ui::Constraint> durationPillWidth_;
    std::shared_ptr<JEXCaptionButtonView> playAllButton_;
    std::shared_ptr<ui::View> imageContainerView_;
    std::shared_ptr<ui::ImageView> logoImageView_;
    std::shared_ptr<ui::View> playlistImageContainer_;
    std::shared_ptr<ui::ImageView> blueBrandImageView_;
    std::shared_ptr<ui::ImageView> yellowbrandImageView_;
    std::shared_ptr<ui::ImageView> firstEpisodeImageView_;
    std::shared_ptr<ui::ImageView> secondEpisodeImageView_;
    std::shared_ptr<ui::ImageView> thirdEpisodeImageView_;
    std::shared_ptr<ui::FocusGuide> focusGuide_;
    ui::Point secondCenter_;
    ui::Point thirdCenter_;
    std::weak_ptr<JEXPlaylistDetailCellDelegate> delegate_;
};

}  // namespace orvio
