/*
 * Sets up a rail cell that shows cards under a title with the heading hidden, and lets its user
 * change or hide that title through refreshTitle.
 */
#include "tvOS/Screens/Show/Cells/JEXShowMoreLikeThisContainer.h"

#include "shared/Components/CardView/JEXCardCollectionCell.h"
#include "shared/Extensions/AppFonts.h"

namespace orvio {

void JEXShowMoreLikeThisContainer::setUp() {
    JEXCollectionRailCell::setUp();
    // Follows the base setUp, since the heading and the collection view come from the base.
    headingLabel()->setHidden(true);
    collectionView()->registerCell([] { return ui::make<JEXCardCollectionCell>(); },
                                   JEXCardCollectionCell::reuseIdentifier);
}

void JEXShowMoreLikeThisContainer::refreshTitle(const std::optional<std::string>& title) {
    const auto label = titleLabel();
    if (!title) {
        label->setHidden(true);
        return;
    }
    orvioText(*label, TextStyleItem{*title, design::VELTextStyleName::headlineSmall, ui::Color::white()});
    label->setHidden(false);
}

}  // namespace orvio
