/*
 * Builds a focusable tile with an icon and two captions, and redraws it as focus comes and goes.
 * Small functions map a control state to a size, colour or opacity, and both the first setup and
 * the focus update read the tile's look from them, so the two cannot drift apart. Setup must run
 * before a focus change can resize the tile, because it stores the width and height constraints
 * that the update edits. Title and style changes meet in one refresh that picks the visible
 * caption.
 */
#include "tvOS/Components/CaptionButtonView/JEXCaptionButtonView.h"

#include "shared/Extensions/UIColorExtensions.h"
#include "ui/graphics/Font.h"
#include "ui/toolkit/ConstraintMaker.h"

namespace orvio {

namespace {

// Only exactly `focused` counts as focused; focused together with another flag takes the normal look.
bool captionButtonFocused(unsigned state) {
    return state == ui::ControlState::focused;
}
// The tile is centred horizontally, so the 14 extra points of the focused width spread as 7 on
// each side.
double captionButtonBackgroundWidth(unsigned state) {
    return captionButtonFocused(state) ? 156 : 142;
}
double captionButtonBackgroundHeight(unsigned state) {
    return captionButtonFocused(state) ? 88 : 80;
}
ui::Color captionButtonBackgroundColor(unsigned state) {
    return ui::Color::grey(1.0, captionButtonFocused(state) ? 1.0 : 0.35);
}
ui::Color captionButtonImageColor(unsigned state) {
    return captionButtonFocused(state) ? orvioOrvioPrimary() : ui::Color::white();
}
double captionButtonTitleOpacity(unsigned state) {
    return captionButtonFocused(state) ? 1.0 : 0.5;
}
// The outer caption may spread 10 points past the grown tile on each side: the caption font is wide, and a
// two-line title such as "Remove from / Watchlist" then wraps between its words and shows whole. A row keeps its
// buttons further apart than that.
constexpr double kCaptionOuterTitleWidth = 156 + 2 * 10;

// Returns null when nothing was made or the list is empty, which is why the focus update tests
// both stored constraints before using them.
std::shared_ptr<ui::Constraint> captionButtonFirst(const std::shared_ptr<ui::constraints::MadeConstraint>& made) {
    return made && !made->constraints().empty() ? made->constraints().front() : nullptr;
}

}  // namespace

JEXCaptionButtonView::JEXCaptionButtonView(ui::Rect frame)
    : ui::Control(frame),
      backgroundView_(ui::make<ui::View>()),
      outerTitleLabel_(ui::make<ui::Label>()),
      innerTitleLabel_(ui::make<ui::Label>()),
      imageView_(ui::make<ui::ImageView>()) {}

void JEXCaptionButtonView::setUp() {
    ui::Control::setUp();
    setAccessibilityTraits(ui::AccessibilityTraits::button);
    const double intrinsicHeight = intrinsicContentSize().height;

    // The starting look is that of the normal state. The outer caption's opacity is not set here,
    // so it keeps the layer's default of 1 until a focus update involves this button.
    backgroundView_->setBackgroundColor(captionButtonBackgroundColor(ui::ControlState::normal));
    backgroundView_->layer().setCornerRadius(7);
    addSubview(backgroundView_);
    std::shared_ptr<ui::constraints::MadeConstraint> width, height;
    ui::constraints::make(*backgroundView_, [&](ui::constraints::ConstraintMaker& m) {
        width = m.width().equalTo(captionButtonBackgroundWidth(ui::ControlState::normal)).constraint();
        height = m.height().equalTo(captionButtonBackgroundHeight(ui::ControlState::normal)).constraint();
        // Pins the bottom edge for both sizes: 88 - 144 = -56, so in a button 144 high the tile
        // ends 88 points below the top. The normal tile then starts at 8 and the focused one at 0.
        m.bottom().equalToSuperview().offset(captionButtonBackgroundHeight(ui::ControlState::focused) -
                                             intrinsicHeight);
        m.centerX().equalToSuperview();
    });
    widthConstraint_ = captionButtonFirst(width);
    heightConstraint_ = captionButtonFirst(height);

    imageView_->setContentMode(ui::ContentMode::scaleAspectFit);
    imageView_->setTintColor(captionButtonImageColor(ui::ControlState::normal));
    backgroundView_->addSubview(imageView_);
    ui::constraints::make(*imageView_, [](ui::constraints::ConstraintMaker& m) {
        m.center().equalToSuperview();
        m.width().equalTo(58.0);
        m.height().equalTo(58.0);
    });

    outerTitleLabel_->setTextColor(ui::Color::white());
    outerTitleLabel_->setFont(ui::Font::system(23, ui::FontWeight::medium));
    outerTitleLabel_->setNumberOfLines(2);
    outerTitleLabel_->setTextAlignment(ui::TextAlignment::center);
    addSubview(outerTitleLabel_);
    ui::constraints::make(*outerTitleLabel_, [](ui::constraints::ConstraintMaker& m) {
        m.centerX().equalToSuperview();
        // Measured from the top, while the tile hangs from the bottom. The gap of 90 - 88 = 2
        // points therefore holds only while the button is 144 high.
        m.top().equalToSuperview().offset(90);
        m.width().equalTo(kCaptionOuterTitleWidth);
    });

    innerTitleLabel_->setTextColor(orvioDarkCharcoal());
    innerTitleLabel_->setFont(ui::Font::system(28, ui::FontWeight::medium));
    innerTitleLabel_->setNumberOfLines(2);
    innerTitleLabel_->setTextAlignment(ui::TextAlignment::center);
    backgroundView_->addSubview(innerTitleLabel_);
    ui::constraints::make(*innerTitleLabel_, [](ui::constraints::ConstraintMaker& m) { m.edges().equalToSuperview(); });
}

void JEXCaptionButtonView::setButtonStyle(JEXShowTVButtonStyle style) {
    buttonStyle_ = style;
    refreshButtonStyle();
}

std::optional<std::string> JEXCaptionButtonView::title() const {
    return outerTitleLabel_->text();
}

void JEXCaptionButtonView::setTitle(std::optional<std::string> title) {
    outerTitleLabel_->setText(title);
    // The move comes second because the outer caption needs the text first.
    innerTitleLabel_->setText(std::move(title));
    refreshButtonStyle();
}

void JEXCaptionButtonView::refreshButtonStyle() {
    outerTitleLabel_->setHidden(buttonStyle_ == JEXShowTVButtonStyle::textButton);
    innerTitleLabel_->setHidden(buttonStyle_ == JEXShowTVButtonStyle::iconButton);
}

void JEXCaptionButtonView::didUpdateFocus(const ui::FocusUpdateContext& context,
                                          ui::FocusAnimationCoordinator& coordinator) {
    // A focus update may concern other views, so a button that neither gains nor loses focus
    // leaves its look alone and adds no animation.
    if (context.nextFocusedView.get() != this && context.previouslyFocusedView.get() != this) return;
    const unsigned current = state();
    // The new constants are set before the animation, and layoutIfNeeded inside the block applies
    // them, so the change of frame is animated together with the colours.
    if (widthConstraint_) widthConstraint_->setConstant(captionButtonBackgroundWidth(current));
    if (heightConstraint_) heightConstraint_->setConstant(captionButtonBackgroundHeight(current));
    // The block holds a strong reference, so the button stays alive until the coordinator has run
    // and released it.
    auto strong = std::static_pointer_cast<JEXCaptionButtonView>(shared_from_this());
    coordinator.addCoordinatedAnimations([strong] {
        const unsigned now = strong->state();
        strong->layoutIfNeeded();
        strong->backgroundView_->setBackgroundColor(captionButtonBackgroundColor(now));
        strong->imageView_->setTintColor(captionButtonImageColor(now));
        strong->outerTitleLabel_->layer().setOpacity(captionButtonTitleOpacity(now));
    });
}

void JEXCaptionButtonView::pressesEnded(const ui::Press& press) {
    // A press that the focused select handling takes stops here; all others go on to the base
    // control.
    if (handleFocusedSelect(press)) return;
    ui::Control::pressesEnded(press);
}

}  // namespace orvio
