/*
 * Hosts one playlist card per configuration and passes the cell's reuse, focus and VoiceOver
 * events on to it. configure() makes the card, embeds it and then fills it; after
 * prepareForReuse() there is no card, and the other methods allow for that.
 */
#include "shared/Components/CardView/tvos/Playlist/JEXPlaylistCardCell.h"

#include "shared/Components/CardView/tvos/CardCellEmbedding.h"
#include "shared/Protocols/JEXThemeable.h"

namespace orvio {

const std::string& JEXPlaylistCardCell::reuseIdentifier() {
    static const std::string identifier = "JEXPlaylistCardCell_Id";
    return identifier;
}

void JEXPlaylistCardCell::configure(const JEXPlaylistDataSource& dataSource) {
    card_ = ui::make<JEXPlaylistCardView>();
    configureCommonInit();
    card_->configureCard(dataSource);
}

void JEXPlaylistCardCell::configureCommonInit() {
    if (!card_) return;
    embedCardInCell(*this, card_);
}

void JEXPlaylistCardCell::prepareForReuse() {
    ui::CollectionViewCell::prepareForReuse();
    if (card_) {
        // The card is emptied and detached while the cell still holds it; the pointer goes last.
        card_->clearCard();
        card_->removeFromSuperview();
    }
    card_.reset();
}

void JEXPlaylistCardCell::didUpdateFocus(const ui::FocusUpdateContext& context,
                                         ui::FocusAnimationCoordinator& coordinator) {
    ui::CollectionViewCell::didUpdateFocus(context, coordinator);
    if (card_) card_->updateOnFocusChange(isFocused(), coordinator);
}

void JEXPlaylistCardCell::accessibilityElementDidBecomeFocused() {
    // A focused cell posts no announcement of its own.
    if (isFocused()) return;
    std::optional<std::string> text = card_ ? card_->accessibilityLabel() : std::nullopt;
    postA11yAnnouncement(text.value_or(""));
}

}  // namespace orvio
