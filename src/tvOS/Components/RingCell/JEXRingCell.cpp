/*
 * Lays out a ring with a title inside it and colours both from a data source and the focus state.
 * `configure` stores the source and applies it at once, while a focus change queues the same kind
 * of refresh, together with a scale, in the focus coordinator's animations. Both paths pass an
 * optional colour: a value overrides the title's and the outline's colour, and none leaves the
 * source's own. The stored source is what lets a later focus change restore the normal look
 * without another `configure`.
 */
#include "tvOS/Components/RingCell/JEXRingCell.h"

#include <algorithm>

#include "shared/Extensions/AppFonts.h"
#include "shared/Protocols/JEXThemeable.h"
#include "ui/toolkit/Animation.h"
#include "ui/toolkit/ConstraintMaker.h"

namespace orvio {

namespace {

// The title's constraints (centred on the ring, its edges at or beyond the ring's) make it exactly as tall as the
// ring and at least as wide; the solver sizes undetermined views by their intrinsic size, so the label answers
// that size itself.
class JEXRingCellTitleLabel final : public design::VELTextStyledLabel {
public:
    ui::Size intrinsicContentSize() const override {
        const auto text = design::VELTextStyledLabel::intrinsicContentSize();
        const auto* ring = superviewRaw();
        if (!ring) return text;
        // The text's own height is ignored. In a ring 211 points wide and high, a text 120 wide
        // answers 211 by 211, and one 300 wide answers 300 by 211.
        return {std::max(text.width, ring->bounds().width()), ring->bounds().height()};
    }
};

}  // namespace

JEXRingCell::JEXRingCell(ui::Rect frame)
    : ui::CollectionViewCell(frame),
      ringView_(ui::make<JEXRingView>()),
      titleLabel_(ui::make<JEXRingCellTitleLabel>()) {}

void JEXRingCell::setUp() {
    ui::CollectionViewCell::setUp();
    configureCommonUI();
}

void JEXRingCell::configureCommonUI() {
    // Added before its constraints are made, since they refer to the superview.
    contentView()->addSubview(ringView_);
    auto* cell = this;
    ui::constraints::make(*ringView_, [&](ui::constraints::ConstraintMaker& m) {
        m.leading().trailing().equalToSuperview();
        m.top().equalToSuperview().offset(20);
        // The height follows the cell's width, not its height, so the ring's bounds are square and
        // its oval is a circle.
        m.height().equalTo(cell->widthAnchor());
    });
    // The label must be a direct subview of the ring, because its intrinsic size is read from its
    // superview's bounds.
    ringView_->addSubview(titleLabel_);
    auto* ring = ringView_.get();
    ui::constraints::make(*titleLabel_, [&](ui::constraints::ConstraintMaker& m) {
        m.center().equalToSuperview();
        m.leading().lessThanOrEqualTo(ring->leadingAnchor());
        m.trailing().greaterThanOrEqualTo(ring->trailingAnchor());
        // With the centres equal, a label of height h in a ring of height H has its top at (H - h)
        // / 2 and its bottom at (H + h) / 2. The top rule then needs h <= H and the bottom rule h
        // >= H, which leaves h = H. The leading and trailing rules only set a minimum width.
        m.top().greaterThanOrEqualTo(ring->topAnchor());
        m.bottom().greaterThanOrEqualTo(ring->bottomAnchor());
    });
    titleLabel_->setNumberOfLines(0);
    ringView_->setNeedsDisplay();
}

// Without a source nothing is touched, so the label keeps its previous text, colour and
// visibility.
void JEXRingCell::refreshTitle(const JEXRingCellDataSource* dataSource, std::optional<ui::Color> textColor) {
    if (!dataSource) return;
    const auto item = dataSource->primaryTextStyleItem();
    if (item) orvioText(*titleLabel_, *item);
    titleLabel_->setTextAlignment(ui::TextAlignment::center);
    titleLabel_->setHidden(!item);
    // Must come after the style item is applied, because that sets the item's own colour and would
    // undo the override.
    if (textColor) titleLabel_->setTextColor(*textColor);
}

// The given colour replaces only the outline's; the width and the fill come from the source in
// either focus state.
void JEXRingCell::refreshRing(const JEXRingCellDataSource* dataSource, std::optional<ui::Color> ringColor) {
    if (!dataSource) return;
    ringView_->setStrokeWidth(dataSource->ringStrokeWidth());
    ringView_->setStrokeColor(ringColor.value_or(dataSource->defaultRingStrokeColor()));
    ringView_->setFillColor(dataSource->defaultRingFillColor());
}

void JEXRingCell::configure(std::shared_ptr<const JEXRingCellDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    // A cell configured while it has focus takes the focused colour directly, as no focus change
    // follows to apply it. With a null source both refreshes return early and the previous look
    // stays on screen.
    const auto focusColor =
        isFocused() && dataSource_ ? std::optional<ui::Color>(dataSource_->focusedColor()) : std::optional<ui::Color>();
    refreshTitle(dataSource_.get(), focusColor);
    refreshRing(dataSource_.get(), focusColor);
}

void JEXRingCell::didUpdateFocus(const ui::FocusUpdateContext& context, ui::FocusAnimationCoordinator& coordinator) {
    ui::CollectionViewCell::didUpdateFocus(context, coordinator);
    updateOnFocusChange(isFocused(), coordinator);
}

void JEXRingCell::updateOnFocusChange(bool isFocused, ui::FocusAnimationCoordinator& coordinator) {
    // The animation blocks may run after the cell has gone, so they hold it weakly and do nothing
    // if it cannot be locked. They also read the source when they run, not when they are queued.
    std::weak_ptr<ui::Object> weakCell = weak_from_this();
    if (isFocused) {
        coordinator.addCoordinatedFocusingAnimations([weakCell] {
            ui::animate(ui::inheritedAnimationDuration(), [weakCell] {
                auto cell = std::static_pointer_cast<JEXRingCell>(weakCell.lock());
                if (!cell) return;
                const auto* source = cell->dataSource_.get();
                // Without a source the label takes the default text colour.
                cell->titleLabel_->setTextColor(source ? source->focusedColor() : ui::Label::defaultTextColor());
                cell->refreshRing(source, source ? std::optional<ui::Color>(source->focusedColor()) : std::nullopt);
                cell->setTransform(ui::AffineTransform::scale(1.1, 1.1));
            });
        });
    } else {
        coordinator.addCoordinatedUnfocusingAnimations([weakCell] {
            ui::animate(ui::inheritedAnimationDuration(), [weakCell] {
                auto cell = std::static_pointer_cast<JEXRingCell>(weakCell.lock());
                if (!cell) return;
                // Applying the title item again is what brings back its own colour. Without a
                // source both refreshes do nothing, and only the scale is reset.
                cell->refreshTitle(cell->dataSource_.get(), std::nullopt);
                cell->refreshRing(cell->dataSource_.get(), std::nullopt);
                cell->setTransform(ui::AffineTransform::identity());
            });
        });
    }
}

void JEXRingCell::accessibilityElementDidBecomeFocused() {
    if (isFocused()) return;
    postA11yAnnouncement(titleLabel_->text());
}

}  // namespace orvio
