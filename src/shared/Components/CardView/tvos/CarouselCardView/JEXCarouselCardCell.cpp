/*
 * Ties a carousel card to the life of a collection cell. The card is created with the cell, placed
 * in the content view by setUp, and emptied whenever the cell is prepared for reuse; filling it is
 * left to whoever reaches it through card().
 */
#include "shared/Components/CardView/tvos/CarouselCardView/JEXCarouselCardCell.h"

#include "shared/Protocols/JEXThemeable.h"
#include "ui/toolkit/ConstraintMaker.h"

namespace orvio {

const std::string& JEXCarouselCardCell::reuseIdentifier() {
    static const std::string identifier = "JEXCarouselCardCell_Id";
    return identifier;
}

// The card exists before setUp runs, so the methods below use it without a null test.
JEXCarouselCardCell::JEXCarouselCardCell(ui::Rect frame)
    : ui::CollectionViewCell(frame), card_(JEXCarouselCardView::create()) {}

void JEXCarouselCardCell::setUp() {
    ui::CollectionViewCell::setUp();
    contentView()->addSubview(card_);
    ui::constraints::make(*card_, [](ui::constraints::ConstraintMaker& m) { m.edges().equalToSuperview(); });
    setAccessibilityElements(std::vector<std::shared_ptr<ui::View>>{card_});
    card_->setAccessibilityTraits(ui::AccessibilityTraits::button);
}

void JEXCarouselCardCell::prepareForReuse() {
    ui::CollectionViewCell::prepareForReuse();
    card_->clearCard();
}

void JEXCarouselCardCell::accessibilityElementDidBecomeFocused() {
    // A cell that already has the focus makes no announcement of its own.
    if (isFocused()) return;
    auto text = card_->accessibilityLabel();
    // The title is only a fallback for a card without a spoken label; if it has no text either, an
    // absent text is passed on.
    if (!text) text = card_->titleLabel()->text();
    postA11yAnnouncement(text);
}

}  // namespace orvio
