#pragma once
// The interface of the television card views (standard, poster, carousel): the views a card shows a view model
// in, its three operations (configure, clear for reuse, follow focus) and six ready-made configuration steps
// that a card's `configureCard` calls in an order of its own. Each step applies one aspect of the view model
// (labels, overlay badge, status badge, image, progress, spoken label), overwrites what that aspect controls and
// leaves the rest; what a view model leaves out often stays as the card last showed it (see each step).
//
// Every view but the progress bar must be present when a step needs it (a missing one is a programming error and
// the step is skipped); a card without a progress bar ignores progress.
//
//   void MyCard::configureCard(std::shared_ptr<const JEXCardViewDataSource> model) {
//       configureLabels(*model);
//       configureImage(model);
//       configureAccessibility(*model);
//   }
#include <memory>
#include <optional>

#include "design-system/common/View/VELTextStyledLabel.h"
#include "shared/Components/CardView/JEXCardViewDataSource.h"
#include "shared/Components/ProgressBar/JEXProgressBar.h"
#include "shared/Components/RichMediaOverlay/JEXRichMediaOverlayView.h"
#include "ui/graphics/Color.h"
#include "ui/toolkit/Constraint.h"
#include "ui/toolkit/FocusEnvironment.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/View.h"

namespace orvio {

/// The views and colours every television card has, in one place: the card builds them (in its constructor or
/// `setUp()`) and the interface below reads them.
struct JEXCardParts {
    std::shared_ptr<ui::ImageView> imageView;
    std::shared_ptr<JEXRichMediaOverlayView> richMediaOverlayView;
    std::shared_ptr<ui::View> statusContainer;
    std::shared_ptr<design::VELTextStyledLabel> statusLabel;
    std::shared_ptr<ui::ImageView> statusIcon;
    std::shared_ptr<ui::Constraint> statusLabelConstraint;
    std::shared_ptr<design::VELTextStyledLabel> titleLabel;
    std::optional<ui::Color> titleLabelColor;
    std::shared_ptr<design::VELTextStyledLabel> subtitleLabel;
    std::optional<ui::Color> subtitleLabelColor;
};

class JEXCardViewTVProtocol {
public:
    virtual ~JEXCardViewTVProtocol() = default;

    /// The card itself, as the view it is.
    virtual ui::View& cardView() = 0;

    // The parts every card has (`JEXCardParts`), which the card builds.
    std::shared_ptr<ui::ImageView> imageView() const { return parts_.imageView; }
    std::shared_ptr<JEXRichMediaOverlayView> richMediaOverlayView() const { return parts_.richMediaOverlayView; }
    /// The status badge's box.
    std::shared_ptr<ui::View> statusContainer() const { return parts_.statusContainer; }
    void setStatusContainer(std::shared_ptr<ui::View> container) { parts_.statusContainer = std::move(container); }
    std::shared_ptr<design::VELTextStyledLabel> statusLabel() const { return parts_.statusLabel; }
    std::shared_ptr<ui::ImageView> statusIcon() const { return parts_.statusIcon; }
    /// Places the status label in its badge: 42 leaves room for the icon, 8 is the inset without it.
    std::shared_ptr<ui::Constraint> statusLabelConstraint() const { return parts_.statusLabelConstraint; }
    std::shared_ptr<design::VELTextStyledLabel> titleLabel() const { return parts_.titleLabel; }
    /// The title's colour while the card is not focused (written by `configureLabels`).
    std::optional<ui::Color> titleLabelColor() const { return parts_.titleLabelColor; }
    void setTitleLabelColor(std::optional<ui::Color> color) { parts_.titleLabelColor = color; }
    std::shared_ptr<design::VELTextStyledLabel> subtitleLabel() const { return parts_.subtitleLabel; }
    /// The subtitle's colour while the card is not focused (written by `configureLabels`).
    std::optional<ui::Color> subtitleLabelColor() const { return parts_.subtitleLabelColor; }
    void setSubtitleLabelColor(std::optional<ui::Color> color) { parts_.subtitleLabelColor = color; }
    /// None: the card shows no progress.
    virtual std::shared_ptr<JEXProgressBar> progressBar() const { return nullptr; }

    /// Shows the view model.
    virtual void configureCard(std::shared_ptr<const JEXCardViewDataSource> dataSource) = 0;
    /// Forgets the shown content before reuse.
    virtual void clearCard() = 0;
    /// Adds the focused or unfocused look to the focus update's animations.
    virtual void updateOnFocusChange(bool isFocused, ui::FocusAnimationCoordinator& coordinator) = 0;

    // Configuration steps ------------------------------------------------------------------------------------

    /// Title from `primaryTextStyleItem` (text, style, colour; marquee while focused; the alignment when given;
    /// opaque on `backgroundColor`; its colour kept as `titleLabelColor`), or no text; hidden exactly without
    /// text. The subtitle likewise from `secondaryTextStyleItem` (no background), except that a model showing its
    /// programme on air (`JEXNowNextCardDataSource`) hides the subtitle and leaves it as it was.
    void configureLabels(const JEXCardViewDataSource& dataSource);
    /// The badge takes `richMediaOverlayType`, then the clear-background flag when one is given.
    void configureRichMediaOverlay(const JEXCardViewDataSource& dataSource,
                                   std::optional<bool> clearBackground = std::nullopt);
    /// The status badge: hidden without `statusItem`; otherwise the status's text, background colour and icon
    /// (tinted black, label constant 42) or no icon (constant 8).
    void configureStatus(const JEXCardViewDataSource& dataSource);
    /// Loads `imagePath` (the content mode when given, the focus effect on); when the load ends, the picture's
    /// layer takes `imageBackgroundColor` (when given) and, after a success with `imageCornerRadius` given, that
    /// radius with clipping, else radius 0 without. No path removes the picture and cancels a load still running,
    /// so a reused card never shows the previous item's picture.
    void configureImage(const std::shared_ptr<const JEXCardViewDataSource>& dataSource);
    /// With `progressPercentage`: the bar shows it on a clear track in `orvioOrvioAccent`, out of the
    /// accessibility tree; without: the bar is hidden.
    void configureProgress(const JEXCardViewDataSource& dataSource);
    /// With `preferredAccessibilityText`: the card becomes an accessibility element with that label; without,
    /// nothing changes.
    void configureAccessibility(const JEXCardViewDataSource& dataSource);

protected:
    JEXCardViewTVProtocol() = default;

    JEXCardParts parts_;
};

}  // namespace orvio
