#pragma once
// The recommendation the player offers over the video when a programme ends with no next episode: the show's
// picture behind two dark gradients, a heading, the show's title, info tags and description at the lower left,
// and two stacked buttons at the lower right, watch (accept) and close (reject). It is a content proposal of the
// system player and ends itself by dismissing the proposal: the watch button accepts, the close button and the
// Menu press reject. A button choice is reported as the "ue_in_pl_rec_button" unstructured event (when remote
// configuration enables unstructured events), after the dismissal. It holds no reference to the player.
//
// The hierarchy is built once when the view loads, with the content hidden; every appearance runs the entrance:
// the picture is requested at the screen's width (when the show has one), the content fades in over 0.5 seconds
// and the detail block rises from 100 to 140 points above the bottom edge. Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "analytics/Core/Bus/AnalyticsEmitter.h"
#include "design-system/common/View/VELTextStyledLabel.h"
#include "media/ContentProposalController.h"
#include "shared/Analytics/UnstructuredEventContextConstants.h"
#include "shared/Components/CardView/tvos/Playlist/JEXPlaylistDataSource.h"
#include "shared/Components/GradientView/JEXGradientView.h"
#include "tvOS/Screens/Player/InPlayerRecommendation/JEXInPlayerRecViewModel.h"
#include "tvOS/Screens/Player/Playlist/JEXPlaylistEndFrameButton.h"
#include "ui/toolkit/Constraint.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/Label.h"
#include "ui/toolkit/StackView.h"
#include "ui/toolkit/View.h"

namespace orvio {

class JEXInPlayerRecommendationViewController : public media::ContentProposalViewController {
public:
    /// No image loader: a `JEXDefaultPlaylistImageLoader`. No emitter: the app's bus emitter.
    explicit JEXInPlayerRecommendationViewController(
        JEXInPlayerRecViewModel viewModel, std::shared_ptr<const JEXPlaylistImageLoaderProtocol> imageLoader = nullptr,
        std::optional<analytics::AnalyticsEmitter> emitter = std::nullopt);
    std::string typeName() const override { return "JEXInPlayerRecommendationViewController"; }

    const JEXInPlayerRecViewModel& viewModel() const { return viewModel_; }

    // Views, absent until the view loads.
    const std::shared_ptr<ui::ImageView>& backgroundImageView() const { return backgroundImageView_; }
    const std::shared_ptr<ui::View>& containerView() const { return containerView_; }
    const std::shared_ptr<ui::View>& transitionContainer() const { return transitionContainer_; }
    const std::shared_ptr<JEXGradientView>& verticalGradientView() const { return verticalGradientView_; }
    const std::shared_ptr<JEXGradientView>& horizontalGradientView() const { return horizontalGradientView_; }
    const std::shared_ptr<design::VELTextStyledLabel>& topTextLabel() const { return topTextLabel_; }
    const std::shared_ptr<ui::StackView>& detailStackView() const { return detailStackView_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::StackView>& infoTagStackView() const { return infoTagStackView_; }
    const std::shared_ptr<design::VELTextStyledLabel>& descriptionLabel() const { return descriptionLabel_; }
    const std::shared_ptr<ui::StackView>& actionStackView() const { return actionStackView_; }
    const std::shared_ptr<JEXPlaylistEndFrameButton>& acceptButton() const { return acceptButton_; }
    const std::shared_ptr<JEXPlaylistEndFrameButton>& rejectButton() const { return rejectButton_; }
    /// The detail block's bottom inset above the screen's bottom edge (100 until the entrance, then 140).
    double transitionBottomInset() const;

    /// The entrance: picture load (with a path), fade-in of the content and the rise of the detail block.
    void setTransitions();
    /// The entrance on demand (snapshots).
    void setManualTransitionsForSnapShot() { setTransitions(); }

    void didTapPlay();
    void didTapClose();
    void didAccept();
    void didReject();

    // Platform.
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void pressesBegan(const ui::Press& press) override;

private:
    void configureUI();
    void configureDetailStackView();
    void setDetails();
    void configureActionStackView();
    void emitUnstructuredEvent(UnstructuredEventContextConstants::ParametersKeys key);

    JEXInPlayerRecViewModel viewModel_;
    std::shared_ptr<const JEXPlaylistImageLoaderProtocol> imageLoader_;
    analytics::AnalyticsEmitter emitter_;

    std::shared_ptr<ui::ImageView> backgroundImageView_;
    std::shared_ptr<ui::View> containerView_;
    std::shared_ptr<ui::View> transitionContainer_;
    std::shared_ptr<JEXGradientView> verticalGradientView_;
    std::shared_ptr<JEXGradientView> horizontalGradientView_;
    std::shared_ptr<design::VELTextStyledLabel> topTextLabel_;
    std::shared_ptr<ui::StackView> detailStackView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::StackView> infoTagStackView_;
    std::shared_ptr<design::VELTextStyledLabel> descriptionLabel_;
    std::shared_ptr<ui::StackView> actionStackView_;
    std::shared_ptr<JEXPlaylistEndFrameButton> acceptButton_;
    std::shared_ptr<JEXPlaylistEndFrameButton> rejectButton_;
    std::shared_ptr<ui::Constraint> transitionBottomConstraint_;
};

}  // namespace orvio
