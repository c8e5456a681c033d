#pragma once
// The playlist page's episodes section: a rail cell with a heading title above the row of episode cards and a
// video-info panel below it describing one episode (show title, title, description, availability, the rating badge
// and the closed-caption icon in a row, each in its 32-point square).
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "design-system/common/View/VELTextStyledLabel.h"
#include "shared/Components/UIConfigurable/JEXUIConfigurable.h"
#include "shared/Protocols/JEXThemeable.h"
#include "tvOS/Components/CollectionRailCell/JEXCollectionRailCell.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/StackView.h"

namespace orvio {

class JEXPlaylistEpisodesContainerCell : public JEXCollectionRailCell, public JEXThemeable, public JEXUIConfigurable {
public:
    static constexpr const char* reuseIdentifier = "JEXPlaylistEpisodesContainerCell_Id";
    explicit JEXPlaylistEpisodesContainerCell(ui::Rect frame = {}) : JEXCollectionRailCell(frame) {}
    void setUp() override;
    std::string typeName() const override { return "JEXPlaylistEpisodesContainerCell"; }

    /// True while the panel's title shows no text.
    bool isVideoInfoEmpty() const;
    void refreshTitle(const std::optional<std::string>& title);
    void refreshVideoShowTitle(const std::optional<std::string>& title);
    void refreshVideoInfoTitle(const std::optional<std::string>& title);
    void refreshVideoInfoDescription(const std::optional<std::string>& desc);
    void refreshVideoInfoAvailableText(const std::optional<std::string>& availableText);
    /// (code, spoken text) shows the rating badge of a recognised code; none, or another code, hides it.
    void refreshVideoInfoClassification(const std::optional<std::pair<std::string, std::optional<std::string>>>& item);
    /// (icon name, spoken text) shows the icon, tinted in the theme's text colour; none, or a name that does not
    /// load, hides it.
    void refreshVideoInfoClosedCaption(const std::optional<std::pair<std::string, std::optional<std::string>>>& item);

    const std::shared_ptr<design::VELTextStyledLabel>& videoShowTitleLabel() const { return showTitle_; }
    const std::shared_ptr<design::VELTextStyledLabel>& videoInfoTitleLabel() const { return infoTitle_; }
    const std::shared_ptr<design::VELTextStyledLabel>& videoInfoDescriptionLabel() const { return description_; }
    const std::shared_ptr<design::VELTextStyledLabel>& videoInfoAvailabilityLabel() const { return availability_; }
    const std::shared_ptr<ui::ImageView>& classificationImageView() const { return classification_; }
    const std::shared_ptr<ui::ImageView>& closedCaptionImageView() const { return closedCaption_; }

private:
    std::shared_ptr<ui::StackView> panel_;
    std::shared_ptr<design::VELTextStyledLabel> showTitle_;
    std::shared_ptr<design::VELTextStyledLabel> infoTitle_;
    std::shared_ptr<design::VELTextStyledLabel> description_;
    std::shared_ptr<design::VELTextStyledLabel> availability_;
    std::shared_ptr<ui::ImageView> classification_;
    std::shared_ptr<ui::ImageView> closedCaption_;
};

}  // namespace orvio
