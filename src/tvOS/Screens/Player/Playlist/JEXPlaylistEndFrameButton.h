#pragma once
// The wide pill button of the player's full-screen proposals: an icon and a caption (sans bold 33) centred on a
// grey (#5A5A5A) pill at least 380 wide and exactly 72 high, sitting on the button's bottom edge. Focus turns
// the pill white with black content and scales the button to 1.05, inside the focus animation; select released
// while focused sends `primaryActionTriggered`. VoiceOver reads the caption once, as a button.
//
// A screen that wants an exact pill width calls `updateBackgroundWidth`: the exact width then replaces the
// 380-point minimum (a narrower pill is allowed), and a later call changes that width again.
#include <memory>
#include <string>

#include "tvOS/Screens/Player/NowNextContent/JEXPlayerCustomVCButtonViewModel.h"
#include "ui/toolkit/Constraint.h"
#include "ui/toolkit/Control.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/Label.h"

namespace orvio {

class JEXPlaylistEndFrameButton : public ui::Control {
public:
    static constexpr double kMinimumBackgroundWidth = 380;
    static constexpr double kBackgroundHeight = 72;

    explicit JEXPlaylistEndFrameButton(ui::Rect frame = {});
    void setUp() override;
    std::string typeName() const override { return "JEXPlaylistEndFrameButton"; }

    /// Caption, icon and the button's accessibility label (the caption), as one button element.
    void bindViewModel(const JEXPlayerCustomVCButtonViewModel& viewModel);
    /// Makes the pill exactly `width` points wide in place of the minimum.
    void updateBackgroundWidth(double width);

    const std::shared_ptr<ui::View>& backgroundView() const { return backgroundView_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }

    void didUpdateFocus(const ui::FocusUpdateContext& context, ui::FocusAnimationCoordinator& coordinator) override;
    void pressesEnded(const ui::Press& press) override;

private:
    std::shared_ptr<ui::View> backgroundView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::Constraint> minimumWidthConstraint_;
    std::shared_ptr<ui::Constraint> exactWidthConstraint_;
};

}  // namespace orvio
