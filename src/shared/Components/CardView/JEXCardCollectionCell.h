#pragma once
// The collection cell of a standard card: the card fills the content view edge to edge (no margins), is the
// cell's only accessibility element (a button), is emptied on reuse and follows the cell's focus. Screens
// configure the card through `card()`.
//
//   collection->registerCell([] { return ui::make<JEXCardCollectionCell>(); }, JEXCardCollectionCell::reuseIdentifier);
//   cell->card()->configureCard(model);
#include <memory>
#include <string>

#include "shared/Components/CardView/tvos/StandardCard/JEXCardViewStandard.h"
#include "ui/toolkit/CollectionViewCell.h"

namespace orvio {

class JEXCardCollectionCell : public ui::CollectionViewCell {
public:
    static constexpr const char* reuseIdentifier = "JEXCardCollectionCell_Id";

    explicit JEXCardCollectionCell(ui::Rect frame = {});
    void setUp() override;
    std::string typeName() const override { return "JEXCardCollectionCell"; }

    const std::shared_ptr<JEXCardViewStandard>& card() const { return card_; }

    /// Empties the card.
    void prepareForReuse() override;
    /// Hands the cell's focus state and the coordinator to the card.
    void didUpdateFocus(const ui::FocusUpdateContext& context, ui::FocusAnimationCoordinator& coordinator) override;
    /// A cell the focus engine has not focused announces the card's label (else its title) a second later.
    void accessibilityElementDidBecomeFocused() override;

private:
    std::shared_ptr<JEXCardViewStandard> card_;
};

}  // namespace orvio
