/*
 * Adds a trailing value to the edit row, shown either as text or as up to two channel logos. The
 * text sits before the chevron, and the logos form a chain leading away from it: chevron, Bexil,
 * Wumbly. Setting a text value hides the logos, setting a logo image hides the text label, and the
 * status calls show or hide each logo and place it. Overrides are kept per exact state, and the
 * focus redraw of the base row is extended to the text and both logos.
 */
#include "tvOS/Components/Subprofiles/SubprofilePropertyEditButton.h"

#include "shared/Extensions/UIColorExtensions.h"
#include "tvOS/Components/Subprofiles/SubprofileControlSupport.h"
#include "ui/toolkit/ConstraintMaker.h"

namespace orvio {

namespace {
constexpr double kPropertyRowLabelHeight = 46;
constexpr double kPropertyRowGap = 20;
// The least space between title and value. It is a lower bound, while kPropertyRowGap is an exact
// distance.
constexpr double kPropertyRowValueMinGap = 8;
}  // namespace

SubprofilePropertyEditButton::SubprofilePropertyEditButton(ui::Rect frame)
    : SubprofileEditRow(frame),
      valueLabel_(ui::make<ui::Label>()),
      wumblyChannelImageOrvio_(ui::make<ui::ImageView>()),
      bexilChannelImageOrvio_(ui::make<ui::ImageView>()) {}

void SubprofilePropertyEditButton::setUp() {
    // The base set-up comes first because it adds the title and chevron to the row, and the
    // value's constraints refer to both.
    SubprofileEditRow::setUp();
    addSubview(valueLabel_);
    // The views are copied into locals so that the closure can capture them by value.
    auto title = titleLabel_;
    auto chevron = navRightImageOrvio_;
    ui::constraints::make(*valueLabel_, [title, chevron](ui::constraints::ConstraintMaker& m) {
        m.centerY().equalToSuperview();
        m.height().equalTo(kPropertyRowLabelHeight);
        // Only the trailing edge is fixed; the leading edge may move freely up to 8 points from
        // the title, so a short value stays next to the chevron.
        m.leading().greaterThanOrEqualTo(title->anchors().trailing()).offset(kPropertyRowValueMinGap);
        m.trailing().equalTo(chevron->anchors().leading()).offset(-kPropertyRowGap);
    });
    // The logos start hidden and without constraints; they get both their place and their
    // visibility from placeLogo().
    for (const auto& logo : {bexilChannelImageOrvio_, wumblyChannelImageOrvio_}) {
        addSubview(logo);
        logo->setHidden(true);
        logo->setContentMode(ui::ContentMode::scaleAspectFit);
    }
}

void SubprofilePropertyEditButton::setSubprofileValue(std::optional<std::string> value) {
    subprofileValue_ = std::move(value);
    // After this the logos return only through setBexilStatus(false) or setWumblyStatus(false).
    // The label is not unhidden here, so once a logo image has been set, a new value is stored and
    // drawn but stays invisible.
    wumblyChannelImageOrvio_->setHidden(true);
    bexilChannelImageOrvio_->setHidden(true);
    valueLabel_->setAttributedText(rowText(subprofileValue_, statusColorFor(state())));
}

void SubprofilePropertyEditButton::setStatusColor(std::optional<ui::Color> color, unsigned state) {
    subprofilecontrols::storeForExactState(state, std::move(color), preferredFocusedStatusColor_,
                                           preferredNormalStatusColor_);
    valueLabel_->setAttributedText(rowText(subprofileValue_, statusColorFor(this->state())));
}

void SubprofilePropertyEditButton::setJEXWumblyImage(std::optional<ui::Image> image, unsigned state) {
    // This happens whatever the image or state, so even a call that stores nothing switches the
    // row from text to logos.
    valueLabel_->setHidden(true);
    subprofilecontrols::storeForExactState(state, std::move(image), preferredFirstFocusedImage_,
                                           preferredFirstNormalImage_);
    wumblyChannelImageOrvio_->setImage(wumblyImageFor(this->state()));
}

void SubprofilePropertyEditButton::setJEXBexilImage(std::optional<ui::Image> image, unsigned state) {
    valueLabel_->setHidden(true);
    subprofilecontrols::storeForExactState(state, std::move(image), preferredSecondFocusedImage_,
                                           preferredSecondNormalImage_);
    bexilChannelImageOrvio_->setImage(bexilImageFor(this->state()));
}

void SubprofilePropertyEditButton::placeLogo(ui::ImageView& logo, bool disabled, ui::LayoutItem& trailingNeighbour) {
    logo.setHidden(disabled);
    // Earlier constraints must go first: a logo that changes from disabled to enabled would
    // otherwise hold widths of 0 and 54 together.
    ui::constraints::remove(logo);
    // Hiding a view does not free its space, so a disabled logo also gets no width. Its gap
    // remains, which puts the next logo 40 points from the chevron instead of 20.
    const double width = disabled ? 0 : kLogoWidth;
    ui::constraints::make(logo, [&trailingNeighbour, width](ui::constraints::ConstraintMaker& m) {
        m.centerY().equalToSuperview();
        m.height().equalTo(kPropertyRowLabelHeight);
        m.width().equalTo(width);
        // In a row 1100 wide the chevron starts at 1067, so Bexil ends at 1047. Shown at 54 wide
        // it starts at 993 and Wumbly ends at 973; disabled, it starts at 1047 and Wumbly ends at
        // 1027.
        m.trailing().equalTo(ui::Anchor(&trailingNeighbour, ui::LayoutAttribute::leading)).offset(-kPropertyRowGap);
    });
}

void SubprofilePropertyEditButton::setBexilStatus(bool disabled) {
    placeLogo(*bexilChannelImageOrvio_, disabled, *navRightImageOrvio_);
}

void SubprofilePropertyEditButton::setWumblyStatus(bool disabled) {
    // Wumbly is attached to Bexil's leading edge even when Bexil is disabled, so Bexil needs its
    // own constraints from setBexilStatus() for this position to be defined.
    placeLogo(*wumblyChannelImageOrvio_, disabled, *bexilChannelImageOrvio_);
}

ui::Color SubprofilePropertyEditButton::statusColorFor(unsigned state) const {
    if (state == ui::ControlState::focused) {
        // The two spellings of white are not interchangeable: alpha() turns the grey-level white
        // into black at 0.6, which suits the light focused fill, while the hex white below stays
        // white.
        return preferredFocusedStatusColor_.value_or(orvio::alpha(ui::Color::white(), 0.6));
    }
    return preferredNormalStatusColor_.value_or(orvio::alpha(colorWithHexString("FFFFFF"), 0.6));
}

std::optional<ui::Image> SubprofilePropertyEditButton::wumblyImageFor(unsigned state) const {
    if (state == ui::ControlState::focused) {
        // The bundled image is looked up only when this state has no override. An override for the
        // normal state is not used for the focused one.
        return preferredFirstFocusedImage_ ? preferredFirstFocusedImage_ : ui::Image::named(kWumblyFocused);
    }
    return preferredFirstNormalImage_ ? preferredFirstNormalImage_ : ui::Image::named(kWumblyNormal);
}

std::optional<ui::Image> SubprofilePropertyEditButton::bexilImageFor(unsigned state) const {
    if (state == ui::ControlState::focused) {
        return preferredSecondFocusedImage_ ? preferredSecondFocusedImage_ : ui::Image::named(kBexilFocused);
    }
    return preferredSecondNormalImage_ ? preferredSecondNormalImage_ : ui::Image::named(kBexilNormal);
}

void SubprofilePropertyEditButton::redrawForCurrentState() {
    // The base redraws fill, title and chevron; leaving this call out would freeze them in their
    // previous look.
    SubprofileEditRow::redrawForCurrentState();
    const unsigned now = state();
    valueLabel_->setAttributedText(rowText(subprofileValue_, statusColorFor(now)));
    // Both images are refreshed even while hidden, so a logo shown later already matches the
    // current state.
    wumblyChannelImageOrvio_->setImage(wumblyImageFor(now));
    bexilChannelImageOrvio_->setImage(bexilImageFor(now));
}

}  // namespace orvio
