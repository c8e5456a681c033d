#pragma once
// The portrait poster card of the rails: a 2:3 picture that takes the system's focus effect, and a title that stays
// transparent until the card is focused, then fades in 32 points lower below the picture. Filled from any card view
// model (labels, image and spoken label only). The card contract's other views (overlay, status, subtitle) exist
// but are never shown. Make it with `ui::make<JEXPosterCardView>()`.
#include <memory>
#include <optional>
#include <string>

#include "shared/Components/CardView/JEXCardViewTVProtocol.h"
#include "ui/View.h"

namespace orvio {

class JEXPosterCardView : public ui::View, public JEXCardViewTVProtocol {
public:
    explicit JEXPosterCardView(ui::Rect frame = {});
    void setUp() override;
    std::string typeName() const override { return "JEXPosterCardView"; }

    ui::View& cardView() override { return *this; }
    std::shared_ptr<ui::ImageView> imageView() const override { return imageView_; }
    std::shared_ptr<JEXRichMediaOverlayView> richMediaOverlayView() const override { return richMediaOverlayView_; }
    std::shared_ptr<ui::View> statusContainer() const override { return statusContainer_; }
    void setStatusContainer(std::shared_ptr<ui::View> container) override { statusContainer_ = std::move(container); }
    std::shared_ptr<design::VELTextStyledLabel> statusLabel() const override { return statusLabel_; }
    std::shared_ptr<ui::ImageView> statusIcon() const override { return statusIcon_; }
    std::shared_ptr<ui::Constraint> statusLabelConstraint() const override { return statusLabelConstraint_; }
    std::shared_ptr<design::VELTextStyledLabel> titleLabel() const override { return titleLabel_; }
    std::optional<ui::Color> titleLabelColor() const override { return titleLabelColor_; }
    void setTitleLabelColor(std::optional<ui::Color> color) override { titleLabelColor_ = color; }
    std::shared_ptr<design::VELTextStyledLabel> subtitleLabel() const override { return subtitleLabel_; }
    std::optional<ui::Color> subtitleLabelColor() const override { return subtitleLabelColor_; }
    void setSubtitleLabelColor(std::optional<ui::Color> color) override { subtitleLabelColor_ = color; }

    /// Image, labels, then the spoken label.
    void configureCard(std::shared_ptr<const JEXCardViewDataSource> dataSource) override;
    /// No picture (a load still running is cancelled) and no title text; the title's alpha and offset stay.
    void clearCard() override;
    /// Gained: the title fades in and moves 32 points down; lost: it fades out and returns.
    void updateOnFocusChange(bool isFocused, ui::FocusAnimationCoordinator& coordinator) override;
    /// The title as the card's text: the titled artwork shows it even while the title line is transparent.
    void describeContent(ui::DescribeInfo& info) const override;

private:
    void configureCommonUI();

    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<design::VELTextStyledLabel> titleLabel_;
    std::shared_ptr<JEXRichMediaOverlayView> richMediaOverlayView_;
    std::shared_ptr<design::VELTextStyledLabel> statusLabel_;
    std::shared_ptr<design::VELTextStyledLabel> subtitleLabel_;
    std::shared_ptr<ui::View> statusContainer_;
    std::optional<ui::Color> titleLabelColor_;
    std::optional<ui::Color> subtitleLabelColor_;
    std::shared_ptr<ui::ImageView> statusIcon_;
    std::shared_ptr<ui::Constraint> statusLabelConstraint_;
};

}  // namespace orvio
