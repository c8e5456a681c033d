/*
 * Draws a channel row from stored settings and the current control state. The setters store a
 * value and redraw the part it belongs to; a focus change redraws all parts through applyLook().
 * Both ways go through the same per-state functions, which prefer a set value and otherwise fall
 * back to a default. setUp() adds the background and the two labels, while the logo joins the row
 * at the first setImageType() with a value, which needs the title label already in place.
 */
#include "tvOS/Components/Subprofiles/SubprofileChannelSelectButton.h"

#include "design-system/JEXFontLoader/JEXFontName.h"
#include "shared/Extensions/AppFonts.h"
#include "shared/Extensions/UIColorExtensions.h"
#include "ui/toolkit/ConstraintMaker.h"

namespace orvio {

namespace {
constexpr double kChannelSelectTextSize = 29;

// An equality test, not a test for one flag: focused combined with another state takes the normal
// look.
bool isExactlyFocused(unsigned state) {
    return state == ui::ControlState::focused;
}

// No text gives no attributed text, which empties the label. The colour is part of the result, so
// a colour change means building the text again.
std::optional<ui::AttributedString> channelSelectText(const std::optional<std::string>& text, const ui::Color& colour) {
    if (!text) return std::nullopt;
    return attributedString(*text, design::JEXFontName::sansBold, colour, kChannelSelectTextSize, std::nullopt);
}
}  // namespace

// Any type other than jexWumbly gets the second size, so a new channel needs its own case here.
ui::Size SubprofileChannelSelectButton::asSize(ImageType type) {
    return type == ImageType::jexWumbly ? ui::Size{54, 45} : ui::Size{41, 42};
}

SubprofileChannelSelectButton::SubprofileChannelSelectButton(ui::Rect frame)
    : ui::Control(frame),
      backgroundView_(ui::make<ui::View>()),
      titleLabel_(ui::make<ui::Label>()),
      statusLabel_(ui::make<ui::Label>()),
      imageView_(ui::make<ui::ImageView>()) {}

void SubprofileChannelSelectButton::setUp() {
    ui::Control::setUp();
    configureCommonUI();
}

void SubprofileChannelSelectButton::configureCommonUI() {
    setIsAccessibilityElement(true);
    setAccessibilityTraits(ui::AccessibilityTraits::button);
    // The row itself stays clear; the visible background is backgroundView_, which the
    // two-argument setBackgroundColor() recolours.
    ui::View::setBackgroundColor(ui::Color::clear());

    backgroundView_->setBackgroundColor(backgroundColor(ui::ControlState::normal));
    // Added before the labels and the logo, so it lies behind them.
    addSubview(backgroundView_);
    backgroundView_->layer().setCornerRadius(6);
    backgroundView_->setUserInteractionEnabled(false);
    ui::constraints::make(*backgroundView_, [](ui::constraints::ConstraintMaker& m) { m.edges().equalToSuperview(); });

    titleLabel_->setAttributedText(attributedText(ui::ControlState::normal));
    addSubview(titleLabel_);
    ui::constraints::make(*titleLabel_, [this](ui::constraints::ConstraintMaker& m) {
        m.centerY().equalToSuperview();
        // Leaves room for the logo, which is placed back from this edge. With its width of 500 the
        // title runs from 91 to 591, whatever the length of the text.
        m.leading().equalTo(anchors().leading()).offset(91);
        m.width().equalTo(500.0);
    });

    statusLabel_->setAttributedText(statusAttributedText(ui::ControlState::normal));
    addSubview(statusLabel_);
    // 44 wide, or as wide as a status that needs more ("Off" in the bold face): a status is never cut.
    ui::constraints::make(*statusLabel_, [this](ui::constraints::ConstraintMaker& m) {
        m.centerY().equalToSuperview();
        m.width().greaterThanOrEqualTo(44.0);
        m.trailing().equalTo(anchors().trailing()).offset(-15);
    });
}

// Places the logo but does not choose its picture: that comes from setImage() or, on a focus
// change, from applyLook(). With no value the stored type is cleared and a logo already placed
// stays where it is.
void SubprofileChannelSelectButton::setImageType(std::optional<ImageType> type) {
    imageType_ = type;
    if (!type) return;
    // Keeps repeated calls from adding the view again, and brings in a view newly given through
    // setImageView().
    if (imageView_->superviewRaw() != this) addSubview(imageView_);
    // The channel's box is not its logo's shape for every channel: the logo keeps its proportions inside it.
    imageView_->setContentMode(ui::ContentMode::scaleAspectFit);
    const ui::Size size = asSize(*type);
    // Made afresh on every setting: the screen sets the type at each appearance.
    ui::constraints::remake(*imageView_, [this, size](ui::constraints::ConstraintMaker& m) {
        m.centerY().equalToSuperview();
        m.size().equalTo(size);
        // The logo's right edge is at 91 - 15 = 76, so the 54-point logo starts at 22 and the
        // 41-point one at 35. The title therefore starts at the same place for both channels.
        m.trailing().equalTo(titleLabel_->anchors().leading()).offset(-15);
    });
}

void SubprofileChannelSelectButton::setTitle(std::optional<std::string> title) {
    title_ = std::move(title);
    // Drawn for the state the row is in now, so a title set while the row is focused gets the
    // focused colour at once.
    titleLabel_->setAttributedText(attributedText(state()));
}

void SubprofileChannelSelectButton::setStatus(std::optional<std::string> status) {
    status_ = std::move(status);
    statusLabel_->setAttributedText(statusAttributedText(state()));
}

// A value for the look not on display is stored and shows after the next focus change; the redraw
// here then gives the same background as before.
void SubprofileChannelSelectButton::setBackgroundColor(std::optional<ui::Color> color, unsigned forState) {
    if (forState == ui::ControlState::focused) preferredFocusedBackgroundColor_ = color;
    if (forState == ui::ControlState::normal) preferredNormalBackgroundColor_ = color;
    backgroundView_->setBackgroundColor(backgroundColor(state()));
}

void SubprofileChannelSelectButton::setImage(std::optional<ui::Image> image, unsigned forState) {
    if (forState == ui::ControlState::focused) preferredFocusedImage_ = std::move(image);
    if (forState == ui::ControlState::normal) preferredNormalImage_ = std::move(image);
    // The picture is resolved again even if the call stored nothing, so clearing a setting brings
    // the default back immediately.
    imageView_->setImage(getImage(state()));
}

void SubprofileChannelSelectButton::setTitleColor(std::optional<ui::Color> color, unsigned forState) {
    if (forState == ui::ControlState::focused) preferredFocusedTitleColor_ = color;
    if (forState == ui::ControlState::normal) preferredNormalTitleColor_ = color;
    titleLabel_->setAttributedText(attributedText(state()));
}

void SubprofileChannelSelectButton::setStatusColor(std::optional<ui::Color> color, unsigned forState) {
    if (forState == ui::ControlState::focused) preferredFocusedStatusColor_ = color;
    if (forState == ui::ControlState::normal) preferredNormalStatusColor_ = color;
    statusLabel_->setAttributedText(statusAttributedText(state()));
}

// Without settings the background is white at 0.85 opacity when focused and fully transparent
// otherwise.
ui::Color SubprofileChannelSelectButton::backgroundColor(unsigned forState) const {
    if (isExactlyFocused(forState)) return preferredFocusedBackgroundColor_.value_or(ui::Color::grey(1, 0.85));
    return preferredNormalBackgroundColor_.value_or(ui::Color::grey(1, 0));
}

// Both looks default to the same dark colour, so the title changes with focus only if a colour was
// set.
ui::Color SubprofileChannelSelectButton::titleColor(unsigned forState) const {
    if (isExactlyFocused(forState)) return preferredFocusedTitleColor_.value_or(colorWithHexString("1E2124"));
    return preferredNormalTitleColor_.value_or(colorWithHexString("1E2124"));
}

// Unlike the title, the status has two defaults: dark on the light focused background, and white
// at 0.6 opacity otherwise.
ui::Color SubprofileChannelSelectButton::statusColor(unsigned forState) const {
    if (isExactlyFocused(forState)) return preferredFocusedStatusColor_.value_or(colorWithHexString("1E2124"));
    return preferredNormalStatusColor_.value_or(colorWithHexString("FFFFFF", 0.6));
}

// A set picture wins over the named default. If the named picture is not found the result is none,
// and the image view is left without a picture.
std::optional<ui::Image> SubprofileChannelSelectButton::getImage(unsigned forState) const {
    if (isExactlyFocused(forState)) {
        return preferredFocusedImage_ ? preferredFocusedImage_ : ui::Image::named(kDefaultFocusedImageName);
    }
    return preferredNormalImage_ ? preferredNormalImage_ : ui::Image::named(kDefaultNormalImageName);
}

std::optional<ui::AttributedString> SubprofileChannelSelectButton::attributedText(unsigned forState) const {
    return channelSelectText(title_, titleColor(forState));
}

std::optional<ui::AttributedString> SubprofileChannelSelectButton::statusAttributedText(unsigned forState) const {
    return channelSelectText(status_, statusColor(forState));
}

void SubprofileChannelSelectButton::applyLook() {
    // Read once, so the background, both texts and the logo are drawn for the same state.
    const unsigned current = state();
    backgroundView_->setBackgroundColor(backgroundColor(current));
    titleLabel_->setAttributedText(attributedText(current));
    statusLabel_->setAttributedText(statusAttributedText(current));
    imageView_->setImage(getImage(current));
}

void SubprofileChannelSelectButton::didUpdateFocus(const ui::FocusUpdateContext& context,
                                                   ui::FocusAnimationCoordinator& coordinator) {
    // The row itself is the focused view, so both gaining and losing focus matter; updates between
    // other views are ignored.
    if (context.nextFocusedView.get() != this && context.previouslyFocusedView.get() != this) return;
    std::weak_ptr<SubprofileChannelSelectButton> weak = self<SubprofileChannelSelectButton>();
    // The look is worked out when the block runs, from the state at that moment. The weak
    // reference lets the row go away before then.
    coordinator.addCoordinatedAnimations([weak] {
        if (auto self = weak.lock()) self->applyLook();
    });
}

void SubprofileChannelSelectButton::pressesEnded(const ui::Press& press) {
    // A press handled as a select ends here; passing it on as well would let the base class act on
    // it a second time. Other presses go to the base class.
    if (handleFocusedSelect(press)) return;
    ui::Control::pressesEnded(press);
}

}  // namespace orvio
