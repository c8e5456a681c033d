/*
 * Draws a focusable icon button whose tile size, tile colour and icon colour all follow from the
 * control state. Small helper functions map a state to each value, and both the initial setup and
 * the focus handler read them, so the two cannot drift apart. Setup keeps the tile's width and
 * height constraints; a focus change gives them new constants and animates the resulting layout
 * together with the colours.
 */
#include "tvOS/Components/ImageButton/ImageButton.h"

#include "ui/toolkit/Animation.h"
#include "ui/toolkit/ConstraintMaker.h"

namespace orvio {

namespace {

// Only exactly `focused` counts as focused; focused together with another flag takes the normal look.
bool imageButtonFocusedLook(unsigned state) {
    return state == ui::ControlState::focused;
}
double imageButtonBackgroundSide(unsigned state) {
    return imageButtonFocusedLook(state) ? 94 : 80;
}
ui::Color imageButtonBackgroundColor(unsigned state) {
    return ui::Color::grey(imageButtonFocusedLook(state) ? 0.82 : 0.44);
}
ui::Color imageButtonImageColor(unsigned state) {
    return imageButtonFocusedLook(state) ? ui::Color::black() : ui::Color::white();
}

// Returns the first concrete constraint behind a maker's result, or null when there is none. The
// focus handler checks for null before it uses either one.
std::shared_ptr<ui::Constraint> imageButtonFirstConstraint(
    const std::shared_ptr<ui::constraints::MadeConstraint>& made) {
    return made && !made->constraints().empty() ? made->constraints().front() : nullptr;
}

}  // namespace

ImageButton::ImageButton(ui::Rect frame)
    : ui::Control(frame), backgroundView_(ui::make<ui::View>()), imageView_(ui::make<ui::ImageView>()) {}

void ImageButton::setUp() {
    ui::Control::setUp();
    setIsAccessibilityElement(true);
    setAccessibilityTraits(ui::AccessibilityTraits::button);
    backgroundView_->setBackgroundColor(imageButtonBackgroundColor(ui::ControlState::normal));
    backgroundView_->layer().setCornerRadius(7);
    addSubview(backgroundView_);
    std::shared_ptr<ui::constraints::MadeConstraint> width, height;
    ui::constraints::make(*backgroundView_, [&](ui::constraints::ConstraintMaker& m) {
        width = m.width().equalTo(imageButtonBackgroundSide(ui::ControlState::normal)).constraint();
        height = m.height().equalTo(imageButtonBackgroundSide(ui::ControlState::normal)).constraint();
        m.center().equalToSuperview();
    });
    widthConstraint_ = imageButtonFirstConstraint(width);
    heightConstraint_ = imageButtonFirstConstraint(height);
    imageView_->setContentMode(ui::ContentMode::scaleAspectFit);
    imageView_->setTintColor(imageButtonImageColor(ui::ControlState::normal));
    backgroundView_->addSubview(imageView_);
    // The icon stays at 58 points while the tile changes, so its margin goes from 11 points in the
    // 80 tile to 18 in the 94 one.
    ui::constraints::make(*imageView_, [](ui::constraints::ConstraintMaker& m) {
        m.center().equalToSuperview();
        m.width().equalTo(58.0);
        m.height().equalTo(58.0);
    });
}

void ImageButton::didUpdateFocus(const ui::FocusUpdateContext& context, ui::FocusAnimationCoordinator& coordinator) {
    // Updates between two other views may arrive here as well. Without this return they would add
    // a needless animation.
    if (context.nextFocusedView.get() != this && context.previouslyFocusedView.get() != this) return;
    const unsigned current = state();
    // Setting the constants alone moves nothing yet. The layout pass inside the animation block
    // applies them, and that is what makes the resize animated.
    if (widthConstraint_) widthConstraint_->setConstant(imageButtonBackgroundSide(current));
    if (heightConstraint_) heightConstraint_->setConstant(imageButtonBackgroundSide(current));
    // The block may run later, so it holds the button alive until then and reads the state again
    // instead of reusing the value from above.
    auto strong = std::static_pointer_cast<ImageButton>(shared_from_this());
    coordinator.addCoordinatedAnimations([strong] {
        const unsigned now = strong->state();
        strong->layoutIfNeeded();
        strong->backgroundView_->setBackgroundColor(imageButtonBackgroundColor(now));
        strong->imageView_->setTintColor(imageButtonImageColor(now));
    });
}

void ImageButton::pressesEnded(const ui::Press& press) {
    // A select that was handled as the primary action stops here, so the base class does not
    // process the same press too.
    if (handleFocusedSelect(press)) return;
    ui::Control::pressesEnded(press);
}

}  // namespace orvio
