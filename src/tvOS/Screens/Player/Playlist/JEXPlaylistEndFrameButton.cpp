#include "tvOS/Screens/Player/Playlist/JEXPlaylistEndFrameButton.h"

#include "design-system/JEXFontLoader/JEXFontLoader.h"
#include "shared/Extensions/UIColorExtensions.h"
#include "tvOS/Screens/Player/NowNextContent/JEXPlayerButtonPillView.h"
#include "ui/toolkit/ConstraintMaker.h"
#include "ui/toolkit/StackView.h"

namespace orvio {

namespace {

bool endFrameButtonFocused(unsigned state) {
    return state == ui::ControlState::focused;
}
ui::Color endFrameButtonBackgroundColor(unsigned state) {
    return endFrameButtonFocused(state) ? ui::Color::white() : colorWithHexString("5A5A5A");
}
ui::Color endFrameButtonContentColor(unsigned state) {
    return endFrameButtonFocused(state) ? ui::Color::black() : ui::Color::white();
}

}  // namespace

JEXPlaylistEndFrameButton::JEXPlaylistEndFrameButton(ui::Rect frame)
    : ui::Control(frame),
      backgroundView_(ui::make<JEXPlayerButtonPillView>(kMinimumBackgroundWidth, kBackgroundHeight)),
      titleLabel_(ui::make<ui::Label>()),
      imageView_(ui::make<ui::ImageView>()) {}

void JEXPlaylistEndFrameButton::setUp() {
    ui::Control::setUp();
    setAccessibilityTraits(ui::AccessibilityTraits::button);
    backgroundView_->setBackgroundColor(endFrameButtonBackgroundColor(ui::ControlState::normal));
    backgroundView_->layer().setCornerRadius(12);
    addSubview(backgroundView_);
    std::shared_ptr<ui::constraints::MadeConstraint> minimum;
    ui::constraints::make(*backgroundView_, [&](ui::constraints::ConstraintMaker& m) {
        minimum = m.width().greaterThanOrEqualTo(kMinimumBackgroundWidth).constraint();
        m.height().equalTo(kBackgroundHeight);
        m.bottom().equalToSuperview();
        m.centerX().equalToSuperview();
    });
    if (minimum && !minimum->constraints().empty()) minimumWidthConstraint_ = minimum->constraints().front();

    imageView_->setContentMode(ui::ContentMode::scaleAspectFit);
    imageView_->setTintColor(endFrameButtonContentColor(ui::ControlState::normal));
    ui::constraints::make(*imageView_, [](ui::constraints::ConstraintMaker& m) { m.width().equalTo(33.0); });

    titleLabel_->setTextColor(ui::Color::white());
    if (auto font = design::JEXFontLoader::font(design::JEXFontName::sansBold, 33)) titleLabel_->setFont(*font);
    titleLabel_->setTextAlignment(ui::TextAlignment::center);
    titleLabel_->setNumberOfLines(1);
    titleLabel_->setIsAccessibilityElement(false);
    imageView_->setIsAccessibilityElement(false);

    auto stack = ui::make<ui::StackView>(
        std::vector<std::shared_ptr<ui::View>>{ui::make<ui::View>(), imageView_, titleLabel_, ui::make<ui::View>()});
    stack->setAxis(ui::LayoutAxis::horizontal);
    stack->setSpacing(19);
    stack->setDistribution(ui::StackView::Distribution::equalSpacing);
    backgroundView_->addSubview(stack);
    ui::constraints::make(*stack, [](ui::constraints::ConstraintMaker& m) {
        m.center().equalToSuperview();
        m.top().equalToSuperview();
        m.bottom().equalToSuperview();
    });
}

void JEXPlaylistEndFrameButton::bindViewModel(const JEXPlayerCustomVCButtonViewModel& viewModel) {
    titleLabel_->setText(viewModel.title);
    imageView_->setImage(viewModel.image);
    setAccessibilityLabel(viewModel.title);
    setAccessibilityTraits(ui::AccessibilityTraits::button);
    setIsAccessibilityElement(true);
}

void JEXPlaylistEndFrameButton::updateBackgroundWidth(double width) {
    // The exact width takes the place of the minimum, so a width under 380 is honoured instead of conflicting.
    if (minimumWidthConstraint_) minimumWidthConstraint_->setActive(false);
    if (exactWidthConstraint_) {
        exactWidthConstraint_->setConstant(width);
    } else {
        std::shared_ptr<ui::constraints::MadeConstraint> exact;
        ui::constraints::make(*backgroundView_, [&](ui::constraints::ConstraintMaker& m) {
            exact = m.width().equalTo(width).constraint();
        });
        if (exact && !exact->constraints().empty()) exactWidthConstraint_ = exact->constraints().front();
    }
    setNeedsLayout();
}

void JEXPlaylistEndFrameButton::didUpdateFocus(const ui::FocusUpdateContext& context,
                                               ui::FocusAnimationCoordinator& coordinator) {
    if (context.nextFocusedView.get() != this && context.previouslyFocusedView.get() != this) return;
    const auto transform = isFocused() ? ui::AffineTransform::scale(1.05, 1.05) : ui::AffineTransform::identity();
    auto strong = std::static_pointer_cast<JEXPlaylistEndFrameButton>(shared_from_this());
    coordinator.addCoordinatedAnimations([strong, transform] {
        const unsigned now = strong->state();
        strong->layoutIfNeeded();
        strong->backgroundView_->setBackgroundColor(endFrameButtonBackgroundColor(now));
        strong->imageView_->setTintColor(endFrameButtonContentColor(now));
        strong->titleLabel_->setTextColor(endFrameButtonContentColor(now));
        strong->setTransform(transform);
    });
}

void JEXPlaylistEndFrameButton::pressesEnded(const ui::Press& press) {
    if (handleFocusedSelect(press)) return;
    ui::Control::pressesEnded(press);
}

}  // namespace orvio
