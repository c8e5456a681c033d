#pragma once
// The pill button of the live now/next panel: an icon and a bold caption centred on a dark translucent pill (at
// least 360 wide, 66 high, on the button's bottom edge) that turns white with black content and grows to 1.05
// under focus, inside the focus animation. Select released while focused sends `primaryActionTriggered`; every
// other press goes on. What it shows follows the last `bindViewModel`.
#include <memory>
#include <string>

#include "tvOS/Screens/Player/NowNextContent/JEXPlayerCustomVCButtonViewModel.h"
#include "ui/toolkit/Control.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/Label.h"
#include "ui/toolkit/StackView.h"

namespace orvio {

class JEXPlayerCustomViewControllerButton : public ui::Control {
public:
    explicit JEXPlayerCustomViewControllerButton(ui::Rect frame = {});
    void setUp() override;
    std::string typeName() const override { return "JEXPlayerCustomViewControllerButton"; }

    /// Caption and icon; nothing else (colours, accessibility and actions are the owner's).
    void bindViewModel(const JEXPlayerCustomVCButtonViewModel& viewModel);

    const std::shared_ptr<ui::View>& backgroundView() const { return backgroundView_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }

    void didUpdateFocus(const ui::FocusUpdateContext& context, ui::FocusAnimationCoordinator& coordinator) override;
    void pressesEnded(const ui::Press& press) override;

private:
    std::shared_ptr<ui::View> backgroundView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::ImageView> imageView_;
};

}  // namespace orvio
