#pragma once
// The focusable action tile of full-screen pages: an icon on a rounded tile with a caption, either below the tile
// (`iconButton`, white) or inside it (`textButton`, dark charcoal, filling the tile). Focus grows the tile from
// 142 × 80 to 156 × 88 with its bottom edge fixed, turns it opaque white, gives the icon the brand's primary
// colour and makes the outer caption fully opaque (0.5 otherwise); select released while focused sends
// `primaryActionTriggered`. The button always asks for 156 × 144 so that the grown tile and the caption fit; the
// outer caption, two lines at most, may spread 10 points past the button on either side.
//
//   auto play = ui::make<JEXCaptionButtonView>();
//   play->setButtonStyle(JEXShowTVButtonStyle::iconButton);
//   play->setTitle("Play All");
//   play->addAction(ui::ControlEvent::primaryActionTriggered, "play", [](ui::Control&) { ... });
#include <memory>
#include <optional>
#include <string>

#include "ui/graphics/Image.h"
#include "ui/toolkit/Constraint.h"
#include "ui/toolkit/Control.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/Label.h"

namespace orvio {

enum class JEXShowTVButtonStyle { iconButton, textButton };

class JEXCaptionButtonView : public ui::Control {
public:
    explicit JEXCaptionButtonView(ui::Rect frame = {});
    void setUp() override;
    std::string typeName() const override { return "JEXCaptionButtonView"; }

    const std::shared_ptr<ui::View>& backgroundView() const { return backgroundView_; }
    const std::shared_ptr<ui::Label>& outerTitleLabel() const { return outerTitleLabel_; }
    const std::shared_ptr<ui::Label>& innerTitleLabel() const { return innerTitleLabel_; }
    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<ui::Constraint>& widthConstraint() const { return widthConstraint_; }
    const std::shared_ptr<ui::Constraint>& heightConstraint() const { return heightConstraint_; }

    JEXShowTVButtonStyle buttonStyle() const { return buttonStyle_; }
    /// Shows the caption of the style (outer for `iconButton`, inner for `textButton`) and hides the other.
    void setButtonStyle(JEXShowTVButtonStyle style);
    /// The outer caption's text.
    std::optional<std::string> title() const;
    /// Both captions get the text (none clears them); then the style's visibility is applied again.
    void setTitle(std::optional<std::string> title);
    const std::optional<ui::Image>& image() const { return imageView_->image(); }
    void setImage(std::optional<ui::Image> image) { imageView_->setImage(std::move(image)); }

    ui::Size intrinsicContentSize() const override { return {156, 144}; }
    void didUpdateFocus(const ui::FocusUpdateContext& context, ui::FocusAnimationCoordinator& coordinator) override;
    void pressesEnded(const ui::Press& press) override;

private:
    void refreshButtonStyle();

    std::shared_ptr<ui::View> backgroundView_;
    std::shared_ptr<ui::Label> outerTitleLabel_;
    std::shared_ptr<ui::Label> innerTitleLabel_;
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::Constraint> widthConstraint_;
    std::shared_ptr<ui::Constraint> heightConstraint_;
    JEXShowTVButtonStyle buttonStyle_ = JEXShowTVButtonStyle::iconButton;
};

}  // namespace orvio
