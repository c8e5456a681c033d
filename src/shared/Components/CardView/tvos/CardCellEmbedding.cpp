/*
 * Hosts a card in a collection cell by setting up both views through their own setters, and keeps
 * no state of its own between calls.
 */
#include "shared/Components/CardView/tvos/CardCellEmbedding.h"

#include <vector>

#include "ui/toolkit/ConstraintMaker.h"

namespace orvio {

void embedCardInCell(ui::CollectionViewCell& cell, const std::shared_ptr<ui::View>& card) {
    cell.contentView()->addSubview(card);
    // The card must already be a subview, since its edges are tied to its superview.
    ui::constraints::make(*card, [](ui::constraints::ConstraintMaker& m) { m.edges().equalToSuperview(); });
    card->setDirectionalLayoutMargins({});
    cell.contentView()->setDirectionalLayoutMargins({});
    cell.setDirectionalLayoutMargins({});
    cell.setAccessibilityElements(std::vector<std::shared_ptr<ui::View>>{card});
    card->setAccessibilityTraits(ui::AccessibilityTraits::button);
}

}  // namespace orvio
