/*
 * Turns the control state, the stored title and the colour overrides into a pill colour and an
 * attributed title. The constructor creates the two views, and setUp styles them and puts them in
 * the hierarchy. After that each setter stores its value first and then redraws what depends on
 * it, while selection and focus changes redraw both views. The colour functions work from the
 * state passed to them and the overrides, so one state can be asked about while another is drawn.
 */
#include "tvOS/Components/Subprofiles/SubprofileSelectButton.h"

#include "shared/Extensions/AppFonts.h"
#include "shared/Extensions/UIColorExtensions.h"
#include "shared/Utilities/StringExtensions.h"
#include "tvOS/Components/Subprofiles/SubprofileControlSupport.h"
#include "ui/toolkit/ConstraintMaker.h"
#include "ui/toolkit/Layer.h"

namespace orvio {

namespace {
// Compared by equality, not as a mask: a state with any further bit set matches neither selected
// look and gets the normal one.
constexpr unsigned kSelectButtonFocusedSelected = ui::ControlState::focused | ui::ControlState::selected;
constexpr double kSelectButtonTitleSize = 29;
constexpr double kSelectButtonPillRadius = 6;
constexpr double kSelectButtonTitleInset = 22;
}  // namespace

SubprofileSelectButton::SubprofileSelectButton(ui::Rect frame)
    : ui::Control(frame), backgroundView_(ui::make<ui::View>()), titleLabel_(ui::make<ui::Label>()) {}

void SubprofileSelectButton::setUp() {
    ui::Control::setUp();
    setIsAccessibilityElement(true);
    setAccessibilityTraits(ui::AccessibilityTraits::button);
    // The control's own background stays clear so that the rounded pill behind the title is the
    // visible shape; the two-argument overload colours that pill instead.
    ui::Control::setBackgroundColor(ui::Color::clear());

    backgroundView_->setUserInteractionEnabled(false);
    backgroundView_->setBackgroundColor(backgroundColorFor(ui::ControlState::normal));
    backgroundView_->layer().setCornerRadius(kSelectButtonPillRadius);
    // Added before the label, so the pill lies beneath the title.
    addSubview(backgroundView_);
    ui::constraints::make(*backgroundView_, [](ui::constraints::ConstraintMaker& m) { m.edges().equalToSuperview(); });

    titleLabel_->setAttributedText(attributedTextFor(ui::ControlState::normal));
    addSubview(titleLabel_);
    ui::constraints::make(*titleLabel_, [](ui::constraints::ConstraintMaker& m) {
        m.centerY().equalToSuperview();
        // Insets on both sides bound the text: a button 300 wide leaves 300 - 2 * 22 = 256 for the
        // title.
        m.leading().equalToSuperview().inset(kSelectButtonTitleInset);
        m.trailing().equalToSuperview().inset(kSelectButtonTitleInset);
    });
    // A title too wide for that space shrinks, down to a tenth of its size (29 to 2.9), after the
    // length limit has already cut it.
    titleLabel_->setAdjustsFontSizeToFitWidth(true);
    titleLabel_->setMinimumScaleFactor(0.1);
}

void SubprofileSelectButton::setTitle(std::optional<std::string> title) {
    title_ = std::move(title);
    titleLabel_->setAttributedText(attributedTextFor(state()));
}

void SubprofileSelectButton::setSelected(bool selected) {
    // The base call comes first because refreshLook reads state(), which must already hold the new
    // selection.
    ui::Control::setSelected(selected);
    refreshLook();
}

void SubprofileSelectButton::setBackgroundColor(std::optional<ui::Color> color, unsigned state) {
    subprofilecontrols::storeForExactState(state, std::move(color), preferredFocusedBackgroundColor_,
                                           preferredNormalBackgroundColor_);
    // The parameter hides the method of the same name, hence this->state(): the pill is drawn for
    // the button's present state, not for the one being configured.
    backgroundView_->setBackgroundColor(backgroundColorFor(this->state()));
}

void SubprofileSelectButton::setTitleColor(std::optional<ui::Color> color, unsigned state) {
    subprofilecontrols::storeForExactState(state, std::move(color), preferredFocusedTitleColor_,
                                           preferredNormalTitleColor_);
    titleLabel_->setAttributedText(attributedTextFor(this->state()));
}

ui::Color SubprofileSelectButton::backgroundColorFor(unsigned state) const {
    // The override stored for plain focused is used here, when the button is also selected;
    // focused without selected falls through to the normal colour.
    if (state == kSelectButtonFocusedSelected) {
        return preferredFocusedBackgroundColor_.value_or(ui::Color::white().withAlpha(0.85));
    }
    // This grey has no override, so a custom focused pill colour does not carry over once focus
    // leaves.
    if (state == ui::ControlState::selected) return colorWithHexString("999999").withAlpha(0.85);
    return preferredNormalBackgroundColor_.value_or(ui::Color::white().withAlpha(0));
}

ui::Color SubprofileSelectButton::titleColorFor(unsigned state) const {
    // Unlike the pill, the title shares one override between both selected looks: a colour set for
    // focused also shows while the button is selected without focus.
    if (state == kSelectButtonFocusedSelected || state == ui::ControlState::selected) {
        return preferredFocusedTitleColor_.value_or(colorWithHexString("1e2124"));
    }
    return preferredNormalTitleColor_.value_or(colorWithHexString("999999"));
}

std::optional<ui::AttributedString> SubprofileSelectButton::attributedTextFor(unsigned state) const {
    // Without a title the label's text is cleared.
    if (!title_) return std::nullopt;
    return attributedString(trunc(*title_, kMaxTitleLength), design::JEXFontName::sansBold, titleColorFor(state),
                            kSelectButtonTitleSize, std::nullopt);
}

void SubprofileSelectButton::refreshLook() {
    backgroundView_->setBackgroundColor(backgroundColorFor(state()));
    titleLabel_->setAttributedText(attributedTextFor(state()));
}

void SubprofileSelectButton::didUpdateFocus(const ui::FocusUpdateContext& context,
                                            ui::FocusAnimationCoordinator& coordinator) {
    if (context.nextFocusedView.get() != this && context.previouslyFocusedView.get() != this) return;
    // The animation block may outlive the button, so it holds a weak pointer and does nothing once
    // the button is gone. The state is read when the block runs.
    std::weak_ptr<SubprofileSelectButton> weak = self<SubprofileSelectButton>();
    coordinator.addCoordinatedAnimations([weak] {
        if (auto button = weak.lock()) button->refreshLook();
    });
}

void SubprofileSelectButton::pressesEnded(const ui::Press& press) {
    // A press handled here is not passed on to the base class as well.
    if (handleFocusedSelect(press)) return;
    ui::Control::pressesEnded(press);
}

std::optional<ui::Color> SubprofileSelectButton::pillColor() const {
    return backgroundView_->backgroundColor();
}

std::optional<ui::AttributedString> SubprofileSelectButton::drawnTitle() const {
    return titleLabel_->attributedText();
}

}  // namespace orvio
