#pragma once
// A rail of video cards with a video-information panel for the card the viewer has reached: the rail cell's
// heading (hidden until asked for), title and rail, and in its footer the panel (show title, title, description,
// availability, a classification row of captions icon, classification badge and consumer advice, participants).
// Used by the show page (episodes, extras, the show's extras), the series selector and the playlist page. Each
// refresh shows its value or hides its view (a hidden label keeps its text); nothing is reset on reuse. The cell
// never takes focus. Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "design-system/common/View/VELTextStyledLabel.h"
#include "shared/Components/UIConfigurable/JEXUIConfigurable.h"
#include "shared/Protocols/JEXThemeable.h"
#include "shared/ViewModels/IconItem.h"
#include "shared/ViewModels/JEXShowVideoItemViewModel.h"
#include "tvOS/Components/CollectionRailCell/JEXCollectionRailCell.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/Label.h"
#include "ui/toolkit/StackView.h"

namespace orvio {

/// The panel's layout, built by `create()` with every outlet connected and the texts and icons emptied.
class JEXShowSeriesVideoInfoView : public ui::View {
public:
    static constexpr const char* layoutName = "JEXShowSeriesVideoInfoView";
    static std::shared_ptr<JEXShowSeriesVideoInfoView> create();

    explicit JEXShowSeriesVideoInfoView(ui::Rect frame = {}) : ui::View(frame) {}
    std::string typeName() const override { return "JEXShowSeriesVideoInfoView"; }
    /// Empties the labels' texts and the own icon row's images; hides nothing.
    void awakeFromNib();

    // Outlets.
    std::shared_ptr<design::VELTextStyledLabel> showLabel;
    std::shared_ptr<design::VELTextStyledLabel> titleLabel;
    std::shared_ptr<design::VELTextStyledLabel> descriptionLabel;
    std::shared_ptr<design::VELTextStyledLabel> availableLabel;
    std::shared_ptr<ui::StackView> iconsStackView;
    std::shared_ptr<ui::ImageView> classificationImageView;
    std::shared_ptr<ui::ImageView> closedCaptionImageView;
    std::shared_ptr<design::VELTextStyledLabel> participantsLabel;
    std::weak_ptr<ui::StackView> contentStackView;
};

class JEXShowSeriesContainer : public JEXCollectionRailCell, public JEXThemeable, public JEXUIConfigurable {
public:
    static constexpr const char* reuseIdentifier = "JEXShowSeriesContainer_Id";

    explicit JEXShowSeriesContainer(ui::Rect frame = {}) : JEXCollectionRailCell(frame) {}
    void setUp() override;
    std::string typeName() const override { return "JEXShowSeriesContainer"; }

    const std::shared_ptr<JEXShowSeriesVideoInfoView>& infoView() const { return infoView_; }
    const std::shared_ptr<ui::ImageView>& closedCaptionImageView() const { return closedCaptionImageView_; }
    const std::shared_ptr<ui::ImageView>& classificationImageView() const { return classificationImageView_; }
    const std::shared_ptr<ui::Label>& classificationAdviceLabel() const { return classificationAdviceLabel_; }
    const std::shared_ptr<ui::StackView>& classificationStackView() const { return classificationStackView_; }

    /// Sets or hides the heading; the main stack's top spacing becomes `topSpacing` either way.
    void refreshHeading(const std::optional<std::string>& heading, float topSpacing);
    void refreshTitle(const std::optional<std::string>& title);
    /// Whether the panel's title holds no text (a hidden title still counts with the text it keeps).
    bool isVideoInfoEmpty() const;
    void refreshVideoShowTitle(const std::optional<std::string>& title);
    void refreshVideoInfoTitle(const std::optional<std::string>& title);
    void refreshVideoInfoDescription(const std::optional<std::string>& desc);
    void refreshVideoInfoAvailableText(const std::optional<std::string>& availableText);
    void refreshVideoInfoClassification(const std::optional<JEXShowVideoItemViewModel::Classification>& item);
    void refreshclassificationAdviceLabel(const std::optional<std::string>& advice);
    void refreshVideoInfoClosedCaption(const std::optional<IconItem>& item);
    void refreshVideoInfoParticipants(const std::optional<JEXShowVideoItemViewModel::Cast>& item);

    bool canBecomeFocused() const override { return false; }

private:
    void configureCommonUI();
    void configureClassificationStackView();

    std::shared_ptr<ui::ImageView> closedCaptionImageView_;
    std::shared_ptr<ui::ImageView> classificationImageView_;
    std::shared_ptr<ui::Label> classificationAdviceLabel_;
    std::shared_ptr<ui::StackView> classificationStackView_;
    std::shared_ptr<JEXShowSeriesVideoInfoView> infoView_;
};

}  // namespace orvio
