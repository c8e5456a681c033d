/*
 * Wraps a poster card in a collection cell: the constructor makes the card, setUp embeds it, and
 * reuse and focus events reach it after the base class has handled them.
 */
#include "shared/Components/CardView/tvos/PosterCard/JEXPosterCardCell.h"

#include "foundation/NotificationCenter.h"
#include "shared/Components/CardView/tvos/CardCellEmbedding.h"
#include "shared/Protocols/JEXThemeable.h"
#include "shared/Subprofiles/SubprofilesError.h"

namespace orvio {

const std::string& JEXPosterCardCell::reuseIdentifier() {
    static const std::string identifier = "JEXPosterCardCell_Id";
    return identifier;
}

JEXPosterCardCell::JEXPosterCardCell(ui::Rect frame)
    : ui::CollectionViewCell(frame), card_(ui::make<JEXPosterCardView>()) {}

void JEXPosterCardCell::setUp() {
    ui::CollectionViewCell::setUp();
    embedCardInCell(*this, card_);
}

void JEXPosterCardCell::prepareForReuse() {
    ui::CollectionViewCell::prepareForReuse();
    card_->clearCard();
}

void JEXPosterCardCell::didUpdateFocus(const ui::FocusUpdateContext& context,
                                       ui::FocusAnimationCoordinator& coordinator) {
    ui::CollectionViewCell::didUpdateFocus(context, coordinator);
    card_->updateOnFocusChange(isFocused(), coordinator);
    // Posted once the card has queued its animation. The object is wrapped in std::any as a shared
    // pointer, so an observer has to cast to exactly std::shared_ptr<JEXPosterCardCell> to get the
    // cell.
    foundation::NotificationCenter::defaultCenter()->post(kRailCellDidUpdateFocusNotification,
                                                          std::any(self<JEXPosterCardCell>()), {}, this);
}

void JEXPosterCardCell::accessibilityElementDidBecomeFocused() {
    // Speaks only for a cell without system focus. A spoken label wins over the title, and the
    // text may still be none if both are absent.
    if (isFocused()) return;
    auto text = card_->accessibilityLabel();
    if (!text) text = card_->titleLabel()->text();
    postA11yAnnouncement(text);
}

}  // namespace orvio
