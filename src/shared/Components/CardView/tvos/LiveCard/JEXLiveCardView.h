#pragma once
// The card of one live channel: the circular channel picture in a ring that lights up on focus and, in one column,
// the stream title (focused only), the "OFF AIR" status, the programme title, the time range with caption and
// classification badges, the elapsed-time bar and the "Up next" line (focused only). It shows a
// `JEXLiveCardViewModel` and redraws itself on every now/next the model publishes, delivered on the main queue
// and holding the card weakly. Built in code only; make it with `ui::make<JEXLiveCardView>()`.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "design-system/common/View/VELTextStyledLabel.h"
#include "rest-kit/orvio/NowNext/NowNext.h"
#include "rx/Cancellable.h"
#include "shared/Components/CardView/tvos/LiveCard/JEXLiveCardViewModel.h"
#include "shared/Components/ProgressBar/JEXProgressBar.h"
#include "ui/toolkit/Constraint.h"
#include "ui/toolkit/FocusEnvironment.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/Label.h"
#include "ui/toolkit/StackView.h"
#include "ui/toolkit/View.h"

namespace orvio {

/// Whether a programme has audio description (raw values "true", "false", "true, en-AD").
enum class AudioDescriptionAvailableType { available, notAvailable, availableEnglish };
std::optional<AudioDescriptionAvailableType> audioDescriptionAvailableTypeFromRaw(std::string_view raw);
std::string_view toRaw(AudioDescriptionAvailableType type);

class JEXLiveCardView : public ui::View {
public:
    /// The ring's width while focused.
    static constexpr double circleBorderWidth = 6.0;

    explicit JEXLiveCardView(ui::Rect frame = {});
    void setUp() override;
    void layoutSubviews() override;
    std::string typeName() const override { return "JEXLiveCardView"; }

    /// The title line's text; the cell speaks it when the card has no accessibility label.
    virtual std::optional<std::string> title() const { return titleLabel_->text(); }
    /// Shows the model now and follows its now/next from then on (replacing an earlier model and subscription).
    virtual void configureCard(const std::shared_ptr<JEXLiveCardViewModel>& model,
                               const std::optional<restkit::NowNext>& nowNext = std::nullopt);
    /// Redraws everything from the model; only the picture reads `nowNext`.
    virtual void refreshCard(const JEXLiveCardViewModel& model, const std::optional<restkit::NowNext>& nowNext);
    /// Ends the subscription, drops the model and empties the card (the picture's pending load included).
    virtual void clearCard();
    /// Lights the ring and enlarges picture and ring while focused; shows the stream title and up-next lines.
    virtual void updateOnFocusChange(bool isFocused, ui::FocusAnimationCoordinator& coordinator);

    const std::shared_ptr<JEXLiveCardViewModel>& cardViewModel() const { return cardViewModel_; }
    bool hasNowNextSubscription() const { return nowNextSubscription_.isActive(); }

    // The subviews, for hosts and tests.
    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<ui::View>& imageBorderView() const { return imageBorderView_; }
    const std::shared_ptr<design::VELTextStyledLabel>& statusLabel() const { return statusLabel_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<design::VELTextStyledLabel>& nowTimeLabel() const { return nowTimeLabel_; }
    const std::shared_ptr<ui::ImageView>& nowCaptionImage() const { return nowCaptionImage_; }
    const std::shared_ptr<ui::ImageView>& nowClassificationImage() const { return nowClassificationImage_; }
    const std::shared_ptr<ui::StackView>& programInfoStackView() const { return programInfoStackView_; }
    const std::shared_ptr<JEXProgressBar>& nowProgressView() const { return nowProgressView_; }
    const std::shared_ptr<design::VELTextStyledLabel>& upNextLabel() const { return upNextLabel_; }
    const std::shared_ptr<ui::Label>& streamTitleLabel() const { return streamTitleLabel_; }

private:
    void configureCommonUI();
    void receive(const std::optional<restkit::NowNext>& nowNext);
    void configureImage(const std::shared_ptr<JEXLiveCardViewModel>& model,
                        const std::optional<restkit::NowNext>& nowNext);
    void configureLabels(const JEXLiveCardViewModel& model);
    void configureProgramInfo(const JEXLiveCardViewModel& model);
    void configureProgressView(const JEXLiveCardViewModel& model);
    void configureAccessibility(const JEXLiveCardViewModel& model);

    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::View> imageBorderView_;
    std::shared_ptr<design::VELTextStyledLabel> statusLabel_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<design::VELTextStyledLabel> nowTimeLabel_;
    std::shared_ptr<ui::ImageView> nowCaptionImage_;
    std::shared_ptr<ui::ImageView> nowClassificationImage_;
    std::shared_ptr<ui::StackView> programInfoStackView_;
    std::shared_ptr<JEXProgressBar> nowProgressView_;
    std::shared_ptr<design::VELTextStyledLabel> upNextLabel_;
    std::shared_ptr<ui::Label> streamTitleLabel_;
    std::shared_ptr<JEXLiveCardViewModel> cardViewModel_;
    rx::Cancellable nowNextSubscription_;
    /// The one-line labels' widths held within the text column.
    std::vector<std::shared_ptr<ui::Constraint>> columnBounds_;
};

}  // namespace orvio
