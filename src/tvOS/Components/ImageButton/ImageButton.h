#pragma once
// A focusable square button: one icon (58 × 58, aspect-fit, tinted) centred on a rounded grey tile. Focus grows
// the tile from 80 to 94 points, brightens it (white level 0.44 to 0.82) and turns the icon from white to black,
// animated with the focus change; select while focused sends `primaryActionTriggered`. The button always asks
// for the focused size (94 × 94) so that the grown tile has room.
//
//   auto up = ui::make<ImageButton>();
//   up->setImage(VELImageAsset::NavUp::_32().image());
//   up->addAction(ui::ControlEvent::primaryActionTriggered, "scrollUp", [](ui::Control&) { ... });
#include <memory>
#include <optional>
#include <string>

#include "ui/graphics/Image.h"
#include "ui/toolkit/Constraint.h"
#include "ui/toolkit/Control.h"
#include "ui/toolkit/ImageView.h"

namespace orvio {

class ImageButton : public ui::Control {
public:
    explicit ImageButton(ui::Rect frame = {});
    void setUp() override;
    std::string typeName() const override { return "ImageButton"; }

    /// The icon's image view, for callers that load images into it themselves.
    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    /// What the image view holds.
    std::optional<ui::Image> image() const { return imageView_->image(); }
    void setImage(std::optional<ui::Image> image) { imageView_->setImage(std::move(image)); }

    /// The tile (for reading its size and colour).
    const std::shared_ptr<ui::View>& tileView() const { return backgroundView_; }

    ui::Size intrinsicContentSize() const override { return {94, 94}; }
    /// Resizes and recolours for the current state when the update involves this button.
    void didUpdateFocus(const ui::FocusUpdateContext& context, ui::FocusAnimationCoordinator& coordinator) override;
    /// Select while focused sends the primary action; any other press goes to the control.
    void pressesEnded(const ui::Press& press) override;

private:
    std::shared_ptr<ui::View> backgroundView_;
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::Constraint> widthConstraint_;
    std::shared_ptr<ui::Constraint> heightConstraint_;
};

}  // namespace orvio
