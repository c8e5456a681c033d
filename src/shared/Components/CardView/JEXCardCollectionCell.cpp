/*
 * Wraps a standard card in a collection cell and passes reuse, focus and accessibility events on
 * to it. The card is created once with the cell and kept across reuse; its content is what
 * changes.
 */
#include "shared/Components/CardView/JEXCardCollectionCell.h"

#include "shared/Protocols/JEXThemeable.h"
#include "ui/toolkit/ConstraintMaker.h"

namespace orvio {

JEXCardCollectionCell::JEXCardCollectionCell(ui::Rect frame)
    : ui::CollectionViewCell(frame), card_(JEXCardViewStandard::create()) {}

void JEXCardCollectionCell::setUp() {
    ui::CollectionViewCell::setUp();
    const auto content = contentView();
    content->addSubview(card_);
    // The card must already be a subview here, since the constraints refer to its superview.
    ui::constraints::make(*card_, [](ui::constraints::ConstraintMaker& m) { m.edges().equalToSuperview(); });
    card_->setDirectionalLayoutMargins({});
    content->setDirectionalLayoutMargins({});
    setDirectionalLayoutMargins({});
    setAccessibilityElements(std::vector<std::shared_ptr<ui::View>>{card_});
    card_->setAccessibilityTraits(ui::AccessibilityTraits::button);
}

void JEXCardCollectionCell::prepareForReuse() {
    // Each override runs the base class first and then updates the card.
    ui::CollectionViewCell::prepareForReuse();
    card_->clearCard();
}

void JEXCardCollectionCell::didUpdateFocus(const ui::FocusUpdateContext& context,
                                           ui::FocusAnimationCoordinator& coordinator) {
    ui::CollectionViewCell::didUpdateFocus(context, coordinator);
    card_->updateOnFocusChange(isFocused(), coordinator);
}

void JEXCardCollectionCell::accessibilityElementDidBecomeFocused() {
    if (isFocused()) return;
    auto text = card_->accessibilityLabel();
    // The title is used when the label is absent; a label that is present but empty does not
    // trigger this fallback.
    if (!text) text = card_->titleLabel()->text();
    postA11yAnnouncement(text);
}

}  // namespace orvio
