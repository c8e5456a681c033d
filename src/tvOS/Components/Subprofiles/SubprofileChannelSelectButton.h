#pragma once
// A focusable row that shows one children's channel: its logo, its name and a status text ("On"/"Off", set by the
// screen) on a rounded background. Two looks, normal and focused, chosen by the exact control state (focused
// alone counts as focused); the look is redrawn, inside the focus update's animations, whenever focus reaches or
// leaves the row, and whenever the title, the status or one of the four per-state settings changes. A select
// press while focused sends the primary action. The row keeps no on/off state of its own. Main thread.
#include <memory>
#include <optional>
#include <string>

#include "ui/graphics/Color.h"
#include "ui/graphics/Image.h"
#include "ui/toolkit/Control.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/Label.h"

namespace orvio {

class SubprofileChannelSelectButton : public ui::Control {
public:
    enum class ImageType { jexWumbly, jexBexil };
    /// The logo's size for the channel: 54 × 45 (Wumbly), 41 × 42 (Bexil).
    static ui::Size asSize(ImageType type);

    /// The logos used when no image was set for the look.
    static constexpr const char* kDefaultFocusedImageName = "JEXWumblyFocused";
    static constexpr const char* kDefaultNormalImageName = "JEXBexilLogoFocused";

    explicit SubprofileChannelSelectButton(ui::Rect frame = {});
    std::string typeName() const override { return "SubprofileChannelSelectButton"; }
    void setUp() override;

    const std::optional<ImageType>& imageType() const { return imageType_; }
    /// A present value places the logo (its constraints are made afresh each time); none changes nothing.
    void setImageType(std::optional<ImageType> type);

    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> title);
    const std::optional<std::string>& status() const { return status_; }
    void setStatus(std::optional<std::string> status);

    /// Store the value for exactly the normal or exactly the focused state (nothing for any other state), then
    /// redraw that part for the current state. None clears the setting.
    using ui::Control::setBackgroundColor;
    void setBackgroundColor(std::optional<ui::Color> color, unsigned state);
    void setImage(std::optional<ui::Image> image, unsigned state);
    void setTitleColor(std::optional<ui::Color> color, unsigned state);
    void setStatusColor(std::optional<ui::Color> color, unsigned state);

    void didUpdateFocus(const ui::FocusUpdateContext& context, ui::FocusAnimationCoordinator& coordinator) override;
    void pressesEnded(const ui::Press& press) override;

    const std::shared_ptr<ui::View>& backgroundView() const { return backgroundView_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& statusLabel() const { return statusLabel_; }
    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    void setImageView(std::shared_ptr<ui::ImageView> imageView) { imageView_ = std::move(imageView); }

    /// The look's values for a state, resolved from the settings and the defaults.
    ui::Color backgroundColor(unsigned state) const;
    ui::Color titleColor(unsigned state) const;
    ui::Color statusColor(unsigned state) const;
    std::optional<ui::Image> getImage(unsigned state) const;
    std::optional<ui::AttributedString> attributedText(unsigned state) const;
    std::optional<ui::AttributedString> statusAttributedText(unsigned state) const;

private:
    void configureCommonUI();
    /// Redraws every part for the current state.
    void applyLook();

    std::shared_ptr<ui::View> backgroundView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> statusLabel_;
    std::shared_ptr<ui::ImageView> imageView_;
    std::optional<ImageType> imageType_;
    std::optional<ui::Color> preferredFocusedBackgroundColor_;
    std::optional<ui::Color> preferredNormalBackgroundColor_;
    std::optional<ui::Color> preferredFocusedTitleColor_;
    std::optional<ui::Color> preferredNormalTitleColor_;
    std::optional<ui::Color> preferredFocusedStatusColor_;
    std::optional<ui::Color> preferredNormalStatusColor_;
    std::optional<ui::Image> preferredFocusedImage_;
    std::optional<ui::Image> preferredNormalImage_;
    std::optional<std::string> title_;
    std::optional<std::string> status_;
};

}  // namespace orvio
