#pragma once
// How a collection cell hosts its card view: the card fills the cell's content view with no margins anywhere,
// and the card is the cell's one accessibility element, spoken as a button.
#include <memory>

#include "ui/toolkit/CollectionViewCell.h"
#include "ui/toolkit/View.h"

namespace orvio {

void embedCardInCell(ui::CollectionViewCell& cell, const std::shared_ptr<ui::View>& card);

}  // namespace orvio
