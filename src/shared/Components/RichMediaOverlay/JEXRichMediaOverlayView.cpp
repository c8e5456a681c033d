/*
 * Shows an icon and a short text as a badge whose look is derived entirely from its type and the
 * clear-background flag. Both setters and withType store their value and then call refreshLayout,
 * which rebuilds everything from those two fields, so no state of the previous type should survive
 * it. The constructor and setUp only create and attach the children. intrinsicContentSize uses the
 * same paddings and sizes as the constraints, so the two must change together.
 */
#include "shared/Components/RichMediaOverlay/JEXRichMediaOverlayView.h"

#include <algorithm>

#include "shared/Extensions/AppFonts.h"
#include "shared/Extensions/ImageLoading.h"
#include "shared/Extensions/UIColorExtensions.h"
#include "ui/toolkit/ConstraintMaker.h"

namespace orvio {

JEXRichMediaOverlayView::JEXRichMediaOverlayView(ui::Rect frame)
    : ui::View(frame), imageView_(ui::make<ui::ImageView>()), primaryLabel_(ui::make<design::VELTextStyledLabel>()) {}

std::shared_ptr<JEXRichMediaOverlayView> JEXRichMediaOverlayView::withType(JEXRichMediaType type) {
    auto view = ui::make<JEXRichMediaOverlayView>();
    view->type_ = std::move(type);
    view->refreshLayout();
    return view;
}

void JEXRichMediaOverlayView::setUp() {
    ui::View::setUp();
    addSubview(imageView_);
    addSubview(primaryLabel_);
    setBackgroundColor(ui::Color::clear());
}

void JEXRichMediaOverlayView::setClearBackground(bool clear) {
    clearBackground_ = clear;
    refreshLayout();
}

void JEXRichMediaOverlayView::setType(JEXRichMediaType type) {
    type_ = std::move(type);
    refreshLayout();
}

void JEXRichMediaOverlayView::refreshLayout() {
    setBackgroundColor(clearBackground_ ? ui::Color::clear()
                                        : orvio::alpha(ui::Color::black(), type_.backgroundAlpha()));

    if (const auto path = type_.imgPath()) {
        loadImagePath(*imageView_, *path, ui::Color::white());
    } else {
        // A load still running for the previous icon must not land on a badge that has none now.
        cancelImageLoad(*imageView_);
        imageView_->setImage(std::nullopt);
    }

    const auto padding = type_.padding();
    const auto imageSize = type_.imageSize();
    const double spacing = type_.imageLabelSpacing();
    auto* label = primaryLabel_.get();
    auto* icon = imageView_.get();
    // Replaces the constraints of the previous type; adding new ones beside them would leave
    // conflicting offsets. The two views depend on each other: the icon takes its vertical centre
    // from the label, and the label starts at the icon's trailing edge.
    ui::constraints::remake(*imageView_, [&](ui::constraints::ConstraintMaker& m) {
        m.leading().equalToSuperview().offset(padding.leading);
        m.centerY().equalTo(label->centerYAnchor());
        m.size().equalTo(imageSize);
    });
    ui::constraints::remake(*primaryLabel_, [&](ui::constraints::ConstraintMaker& m) {
        m.leading().equalTo(icon->trailingAnchor()).offset(spacing);
        m.top().equalToSuperview().offset(padding.top);
        m.trailing().equalToSuperview().inset(padding.trailing);
        m.bottom().equalToSuperview().inset(padding.bottom);
    });

    if (const auto text = type_.text(); text && !text->empty()) {
        orvioText(*primaryLabel_, {*text, design::VELTextStyleName::utility, ui::Color::white()});
    } else {
        // The label is reused, so without this it would keep showing the previous type's text.
        primaryLabel_->setText("");
    }

    refreshAccessibility();
    // Tests for a missing text, not an empty one: a type with an empty string and no icon stays
    // visible as a bare background.
    setHidden(!type_.imgPath() && !type_.text());
    // Padding, icon size and text may all have changed, so a size the layout took earlier no
    // longer holds.
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

void JEXRichMediaOverlayView::refreshAccessibility() {
    setIsAccessibilityElement(false);
    primaryLabel_->setIsAccessibilityElement(false);
    setAccessibilityTraits(ui::AccessibilityTraits::staticText);
    setAccessibilityLabel(type_.accessibilityText());
}

ui::Size JEXRichMediaOverlayView::intrinsicContentSize() const {
    const auto padding = type_.padding();
    const auto text = primaryLabel_->intrinsicContentSize();
    // A label that reports zero or a negative width adds nothing, so it cannot shrink the badge
    // below its paddings and icon.
    const double textWidth = text.width > 0 ? text.width : 0;
    const double textHeight = text.height > 0 ? text.height : 0;
    return {padding.leading + type_.imageSize().width + type_.imageLabelSpacing() + textWidth + padding.trailing,
            padding.top + textHeight + padding.bottom};
}

}  // namespace orvio
