/*
 * Builds the card together with the cell and pins it in the content view during set-up. Reuse
 * empties that same card and does not replace it.
 */
#include "shared/Components/CardView/JEXCardTableCell.h"

#include "ui/toolkit/ConstraintMaker.h"

namespace orvio {

const std::string& JEXCardTableCell::reuseIdentifier() {
    static const std::string identifier = "JEXCardTableCell_Id";
    return identifier;
}

JEXCardTableCell::JEXCardTableCell(ui::Rect frame) : ui::TableViewCell(frame), card_(JEXCardViewStandard::create()) {}

void JEXCardTableCell::setUp() {
    ui::TableViewCell::setUp();
    selectionStyle = SelectionStyle::none;
    setBackgroundColor(ui::Color::clear());
    // The card needs its superview before the next step, which ties its edges to it.
    contentView()->addSubview(card_);
    ui::constraints::make(*card_, [](ui::constraints::ConstraintMaker& m) { m.edges().equalToSuperview(); });
}

void JEXCardTableCell::prepareForReuse() {
    ui::TableViewCell::prepareForReuse();
    // This also cancels an image load still under way, so the previous row's picture cannot arrive
    // late.
    card_->clearCard();
}

}  // namespace orvio
