/*
 * Ties one live card to the life of a collection cell: the card is made with the cell, embedded at
 * set-up, and then handed the cell's reuse and focus events.
 */
#include "shared/Components/CardView/tvos/LiveCard/JEXLiveCardCell.h"

#include "shared/Components/CardView/tvos/CardCellEmbedding.h"
#include "shared/Protocols/JEXThemeable.h"

namespace orvio {

const std::string& JEXLiveCardCell::reuseIdentifier() {
    static const std::string identifier = "JEXLiveCardCell_Id";
    return identifier;
}

JEXLiveCardCell::JEXLiveCardCell(ui::Rect frame) : ui::CollectionViewCell(frame), card_(ui::make<JEXLiveCardView>()) {}

void JEXLiveCardCell::setUp() {
    ui::CollectionViewCell::setUp();
    embedCardInCell(*this, card_);
}

void JEXLiveCardCell::prepareForReuse() {
    ui::CollectionViewCell::prepareForReuse();
    card_->clearCard();
}

void JEXLiveCardCell::didUpdateFocus(const ui::FocusUpdateContext& context,
                                     ui::FocusAnimationCoordinator& coordinator) {
    ui::CollectionViewCell::didUpdateFocus(context, coordinator);
    card_->updateOnFocusChange(isFocused(), coordinator);
}

void JEXLiveCardCell::accessibilityElementDidBecomeFocused() {
    if (isFocused()) return;
    auto text = card_->accessibilityLabel();
    // The title stands in when the card has no label, as after clearCard or before a model has
    // given accessibility text.
    if (!text) text = card_->title();
    postA11yAnnouncement(text);
}

}  // namespace orvio
