/*
 * Builds the fill, title and chevron shared by the edit rows and keeps them in step with the
 * control's state. Each setter stores its value and then redraws its part for the state the
 * control is in, not the state named in the call. A focus change queues redrawForCurrentState(),
 * which reads the state when the animation runs. Subclasses extend that method, and setUp(), to
 * add their own content, and should call the base versions so that the shared parts are built and
 * redrawn too.
 */
#include "tvOS/Components/Subprofiles/SubprofileEditRow.h"

#include "shared/Extensions/AppFonts.h"
#include "shared/Extensions/UIColorExtensions.h"
#include "tvOS/Components/Subprofiles/SubprofileControlSupport.h"
#include "ui/toolkit/ConstraintMaker.h"
#include "ui/toolkit/Layer.h"

namespace orvio {

namespace {
// Layout measures in points. In a row 1100 wide the chevron covers x 1067 to 1081: 1100 - 19 =
// 1081, and 1081 - 14 = 1067.
constexpr double kEditRowCornerRadius = 6;
constexpr double kEditRowTitleLeading = 21;
constexpr double kEditRowLabelHeight = 46;
constexpr double kEditRowChevronTrailing = 19;
constexpr ui::Size kEditRowChevronSize{14, 29};
}  // namespace

SubprofileEditRow::SubprofileEditRow(ui::Rect frame)
    : ui::Control(frame),
      backgroundView_(ui::make<ui::View>()),
      titleLabel_(ui::make<ui::Label>()),
      navRightImageOrvio_(ui::make<ui::ImageView>()) {}

void SubprofileEditRow::setUp() {
    ui::Control::setUp();
    setIsAccessibilityElement(true);
    setAccessibilityTraits(ui::AccessibilityTraits::button);
    // The control's own background stays clear so that only the rounded fill view paints; a colour
    // here would show as square corners behind it.
    ui::Control::setBackgroundColor(ui::Color::clear());

    // The fill is decoration and takes no input. It is added before the title and chevron, because
    // later subviews are drawn on top of earlier ones.
    backgroundView_->setUserInteractionEnabled(false);
    backgroundView_->setBackgroundColor(backgroundColorFor(ui::ControlState::normal));
    backgroundView_->layer().setCornerRadius(kEditRowCornerRadius);
    addSubview(backgroundView_);
    ui::constraints::make(*backgroundView_, [](ui::constraints::ConstraintMaker& m) { m.edges().equalToSuperview(); });

    titleLabel_->setAttributedText(rowText(title_, titleColorFor(ui::ControlState::normal)));
    addSubview(titleLabel_);
    ui::constraints::make(*titleLabel_, [](ui::constraints::ConstraintMaker& m) {
        m.centerY().equalToSuperview();
        m.leading().equalToSuperview().inset(kEditRowTitleLeading);
        m.height().equalTo(kEditRowLabelHeight);
    });

    addSubview(navRightImageOrvio_);
    ui::constraints::make(*navRightImageOrvio_, [](ui::constraints::ConstraintMaker& m) {
        m.centerY().equalToSuperview();
        m.size().equalTo(kEditRowChevronSize);
        m.trailing().equalToSuperview().inset(kEditRowChevronTrailing);
    });
    // The chevron is drawn for the actual state, while the fill and title above start in the
    // normal look; the next focus change brings all three into line.
    navRightImageOrvio_->setImage(navRightImageFor(state()));
}

void SubprofileEditRow::setTitle(std::optional<std::string> title) {
    title_ = std::move(title);
    titleLabel_->setAttributedText(rowText(title_, titleColorFor(state())));
}

void SubprofileEditRow::setBackgroundColor(std::optional<ui::Color> color, unsigned state) {
    subprofilecontrols::storeForExactState(state, std::move(color), preferredFocusedBackgroundColor_,
                                           preferredNormalBackgroundColor_);
    // The parameter hides the method of the same name, hence this->state(). A focused colour set
    // on an unfocused row is stored but changes nothing on screen until the row gains focus.
    backgroundView_->setBackgroundColor(backgroundColorFor(this->state()));
}

void SubprofileEditRow::setTitleColor(std::optional<ui::Color> color, unsigned state) {
    subprofilecontrols::storeForExactState(state, std::move(color), preferredFocusedTitleColor_,
                                           preferredNormalTitleColor_);
    titleLabel_->setAttributedText(rowText(title_, titleColorFor(this->state())));
}

// The comparison is for equality, so focused combined with another bit, such as highlighted, takes
// the normal branch. An override applies only to its own state: a stored normal fill is never used
// for the focused one.
ui::Color SubprofileEditRow::backgroundColorFor(unsigned state) const {
    if (state == ui::ControlState::focused) {
        return preferredFocusedBackgroundColor_.value_or(ui::Color::white().withAlpha(0.85));
    }
    return preferredNormalBackgroundColor_.value_or(ui::Color::white().withAlpha(0));
}

ui::Color SubprofileEditRow::titleColorFor(unsigned state) const {
    if (state == ui::ControlState::focused) return preferredFocusedTitleColor_.value_or(colorWithHexString("1E2124"));
    return preferredNormalTitleColor_.value_or(ui::Color::white());
}

std::optional<ui::Image> SubprofileEditRow::navRightImageFor(unsigned state) {
    return ui::Image::named(state == ui::ControlState::focused ? kNavRightFocused : kNavRightNormal);
}

std::optional<ui::AttributedString> SubprofileEditRow::rowText(const std::optional<std::string>& text,
                                                               const ui::Color& colour) {
    // No text gives no attributed string, so clearing the title empties the label.
    if (!text) return std::nullopt;
    return attributedString(*text, design::JEXFontName::sansBold, colour, kTextSize, std::nullopt);
}

void SubprofileEditRow::redrawForCurrentState() {
    // The state is read once, so fill, title and chevron are all drawn for the same value.
    const unsigned now = state();
    backgroundView_->setBackgroundColor(backgroundColorFor(now));
    titleLabel_->setAttributedText(rowText(title_, titleColorFor(now)));
    navRightImageOrvio_->setImage(navRightImageFor(now));
}

void SubprofileEditRow::didUpdateFocus(const ui::FocusUpdateContext& context,
                                       ui::FocusAnimationCoordinator& coordinator) {
    // Only a row that gains or loses focus needs a redraw; moves between other views are ignored.
    if (context.nextFocusedView.get() != this && context.previouslyFocusedView.get() != this) return;
    // The animation may run after the row is gone. The weak pointer avoids keeping the row alive
    // for it, and a failed lock() skips the redraw.
    std::weak_ptr<SubprofileEditRow> weak = self<SubprofileEditRow>();
    coordinator.addCoordinatedAnimations([weak] {
        if (auto row = weak.lock()) row->redrawForCurrentState();
    });
}

void SubprofileEditRow::pressesEnded(const ui::Press& press) {
    // A select press handled while the row has focus ends here. Any other press goes on to the
    // base class; passing on a handled one as well would process it twice.
    if (handleFocusedSelect(press)) return;
    ui::Control::pressesEnded(press);
}

std::optional<ui::Color> SubprofileEditRow::fillColor() const {
    return backgroundView_->backgroundColor();
}

std::optional<ui::AttributedString> SubprofileEditRow::drawnTitle() const {
    return titleLabel_->attributedText();
}

}  // namespace orvio
