#pragma once
// The collection cell of the poster rails: one poster card filling its content view, its only accessibility element
// (button trait), emptied on reuse. Every focus change goes to the card and is then posted as
// "RailCellDidUpdateFocus" (object: the cell) on the default notification centre.
#include <memory>
#include <string>

#include "shared/Components/CardView/tvos/PosterCard/JEXPosterCardView.h"
#include "ui/toolkit/CollectionViewCell.h"

namespace orvio {

class JEXPosterCardCell : public ui::CollectionViewCell {
public:
    /// "JEXPosterCardCell_Id"
    static const std::string& reuseIdentifier();

    explicit JEXPosterCardCell(ui::Rect frame = {});
    void setUp() override;
    std::string typeName() const override { return "JEXPosterCardCell"; }

    const std::shared_ptr<JEXPosterCardView>& card() const { return card_; }

    void prepareForReuse() override;
    void didUpdateFocus(const ui::FocusUpdateContext& context, ui::FocusAnimationCoordinator& coordinator) override;
    void accessibilityElementDidBecomeFocused() override;

private:
    std::shared_ptr<JEXPosterCardView> card_;
};

}  // namespace orvio
