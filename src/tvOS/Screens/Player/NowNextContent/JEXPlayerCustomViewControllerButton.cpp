/*
 * Assembles the pill button and restyles it as focus comes and goes. setUp builds the tree in its
 * unfocused look, bindViewModel changes only the content, and didUpdateFocus changes only the
 * colours and scale. Fill and icon colours come from the same state-based helpers in both places,
 * so the first look and the look after losing focus agree for them.
 */
#include "tvOS/Screens/Player/NowNextContent/JEXPlayerCustomViewControllerButton.h"

#include "tvOS/Screens/Player/NowNextContent/JEXPlayerButtonPillView.h"
#include "ui/graphics/Font.h"
#include "ui/toolkit/ConstraintMaker.h"

namespace orvio {

namespace {

// An exact comparison: a state that combines focused with another flag gets the unfocused colours.
bool panelButtonFocused(unsigned state) {
    return state == ui::ControlState::focused;
}
ui::Color panelButtonBackgroundColor(unsigned state) {
    return panelButtonFocused(state) ? ui::Color::white() : ui::Color::grey(0.0, 0.8);
}
// Also colours the caption on focus changes. As setUp makes the caption opaque white, it only
// takes on the 0.92 tone once focus has come and gone.
ui::Color panelButtonImageColor(unsigned state) {
    return panelButtonFocused(state) ? ui::Color::black() : ui::Color::grey(1.0, 0.92);
}

}  // namespace

// Only creates the children; setUp puts them together. The pill's 360 and 66 repeat the figures of
// its constraints below, so change them together.
JEXPlayerCustomViewControllerButton::JEXPlayerCustomViewControllerButton(ui::Rect frame)
    : ui::Control(frame),
      backgroundView_(ui::make<JEXPlayerButtonPillView>(360, 66)),
      titleLabel_(ui::make<ui::Label>()),
      imageView_(ui::make<ui::ImageView>()) {}

void JEXPlayerCustomViewControllerButton::setUp() {
    ui::Control::setUp();
    setAccessibilityTraits(ui::AccessibilityTraits::button);
    backgroundView_->setBackgroundColor(panelButtonBackgroundColor(ui::ControlState::normal));
    backgroundView_->layer().setCornerRadius(12);
    addSubview(backgroundView_);
    ui::constraints::make(*backgroundView_, [](ui::constraints::ConstraintMaker& m) {
        // A minimum, so that growWith can widen the pill for long captions.
        m.width().greaterThanOrEqualTo(360.0);
        m.height().equalTo(66.0);
        m.bottom().equalToSuperview();
        m.centerX().equalToSuperview();
    });

    imageView_->setContentMode(ui::ContentMode::scaleAspectFit);
    imageView_->setTintColor(panelButtonImageColor(ui::ControlState::normal));
    // Possible before the icon has a superview, because both constraints concern only its own
    // size.
    ui::constraints::make(*imageView_, [](ui::constraints::ConstraintMaker& m) {
        m.width().equalTo(27.0);
        m.height().equalTo(27.0);
    });
    titleLabel_->setTextColor(ui::Color::white());
    titleLabel_->setFont(ui::Font::system(31, ui::FontWeight::bold));
    titleLabel_->setTextAlignment(ui::TextAlignment::center);

    // The empty views at both ends make the equal spacing apply outside the icon and caption as
    // well as between them.
    auto stack = ui::make<ui::StackView>(
        std::vector<std::shared_ptr<ui::View>>{ui::make<ui::View>(), imageView_, titleLabel_, ui::make<ui::View>()});
    stack->setAxis(ui::LayoutAxis::horizontal);
    stack->setSpacing(8);
    stack->setDistribution(ui::StackView::Distribution::equalSpacing);
    backgroundView_->addSubview(stack);
    ui::constraints::make(*stack, [](ui::constraints::ConstraintMaker& m) { m.center().equalToSuperview(); });
    // Content wider than 328 points widens the pill, keeping 16 points on each side.
    std::static_pointer_cast<JEXPlayerButtonPillView>(backgroundView_)->growWith(stack, 16);
}

void JEXPlayerCustomViewControllerButton::bindViewModel(const JEXPlayerCustomVCButtonViewModel& viewModel) {
    titleLabel_->setText(viewModel.title);
    imageView_->setImage(viewModel.image);
}

void JEXPlayerCustomViewControllerButton::didUpdateFocus(const ui::FocusUpdateContext& context,
                                                         ui::FocusAnimationCoordinator& coordinator) {
    // Focus moves between other views are ignored; otherwise they would restyle a button they do
    // not concern.
    if (context.nextFocusedView.get() != this && context.previouslyFocusedView.get() != this) return;
    const auto transform = isFocused() ? ui::AffineTransform::scale(1.05, 1.05) : ui::AffineTransform::identity();
    // Keeps the button alive until the coordinator has run the block.
    auto strong = std::static_pointer_cast<JEXPlayerCustomViewControllerButton>(shared_from_this());
    coordinator.addCoordinatedAnimations([strong, transform] {
        // Read when the block runs, so the colours follow the state at that moment, while the
        // scale was fixed when focus moved.
        const unsigned now = strong->state();
        strong->layoutIfNeeded();
        strong->backgroundView_->setBackgroundColor(panelButtonBackgroundColor(now));
        strong->imageView_->setTintColor(panelButtonImageColor(now));
        strong->titleLabel_->setTextColor(panelButtonImageColor(now));
        strong->setTransform(transform);
    });
}

// A select handled here does not reach the base class; the remaining presses do.
void JEXPlayerCustomViewControllerButton::pressesEnded(const ui::Press& press) {
    if (handleFocusedSelect(press)) return;
    ui::Control::pressesEnded(press);
}

}  // namespace orvio
