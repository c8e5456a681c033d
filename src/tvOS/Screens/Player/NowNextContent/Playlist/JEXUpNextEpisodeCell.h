#pragma once
// The episode card of the playlist tab's rail: a 125-point thumbnail with rounded corners, then the show title
// (bodyBold) and the episode title (bodySmall), one line each, all in one stack that scales to 1.1 under focus.
// Reuse clears the picture, both titles and the spoken text; with VoiceOver, reaching the card while it is not
// the focused view announces its spoken text a second later.
#include <memory>
#include <optional>
#include <string>

#include "design-system/common/View/VELTextStyledLabel.h"
#include "shared/Components/CardView/tvos/Playlist/JEXPlaylistDataSource.h"
#include "ui/toolkit/CollectionViewCell.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/StackView.h"

namespace orvio {

class JEXUpNextEpisodeCell : public ui::CollectionViewCell {
public:
    static constexpr const char* reuseIdentifier = "JEXUpNextEpisodeCell";

    explicit JEXUpNextEpisodeCell(ui::Rect frame = {}) : ui::CollectionViewCell(frame) {}
    void setUp() override;
    std::string typeName() const override { return "JEXUpNextEpisodeCell"; }

    /// Loads the picture at `path` into the thumbnail; no path changes nothing.
    void setEpisodeImage(const JEXPlaylistImageLoaderProtocol& loader, const std::optional<std::string>& path);
    void setShowTitle(const std::optional<std::string>& title);
    void setEpisodeTitle(const std::optional<std::string>& title);
    void setA11yLabel(std::string text) { a11yLabel_ = std::move(text); }

    const std::shared_ptr<ui::StackView>& containerStackView() const { return containerStackView_; }
    const std::shared_ptr<ui::ImageView>& episodeImageView() const { return episodeImageView_; }
    const std::shared_ptr<design::VELTextStyledLabel>& showTitleLabel() const { return showTitleLabel_; }
    const std::shared_ptr<design::VELTextStyledLabel>& episodeTitleLabel() const { return episodeTitleLabel_; }
    const std::optional<std::string>& a11yLabel() const { return a11yLabel_; }

    void prepareForReuse() override;
    void accessibilityElementDidBecomeFocused() override;
    void didUpdateFocus(const ui::FocusUpdateContext& context, ui::FocusAnimationCoordinator& coordinator) override;

private:
    void configureUI();
    void resetCell();

    std::shared_ptr<ui::StackView> containerStackView_;
    std::shared_ptr<ui::ImageView> episodeImageView_;
    std::shared_ptr<design::VELTextStyledLabel> showTitleLabel_;
    std::shared_ptr<design::VELTextStyledLabel> episodeTitleLabel_;
    std::optional<std::string> a11yLabel_;
};

}  // namespace orvio
