#pragma once
// Test support: which card of an aggregation screen (home, a channel, a category) has focus, by its link.
//
//   EXPECT_EQ(testing::focusedCardLink(h().focusedItem(), *vc), "/video/D2");
#include <memory>
#include <string>

#include "tvOS/Components/Aggregation/JEXAggregationController.h"
#include "ui/toolkit/CollectionView.h"
#include "ui/toolkit/CollectionViewCell.h"

namespace orvio::testing {

/// The link of `focused` when it is a card in one of `screen`'s rails, else "".
inline std::string focusedCardLink(const std::shared_ptr<ui::View>& focused, JEXAggregationController& screen) {
    auto cell = std::dynamic_pointer_cast<ui::CollectionViewCell>(focused);
    auto rail = cell ? std::dynamic_pointer_cast<ui::CollectionView>(cell->superview()) : nullptr;
    const auto main = rail ? screen.mainIndexPath(*rail) : std::nullopt;
    const auto item = main ? rail->indexPathForCell(*cell) : std::nullopt;
    const auto link = item ? screen.aggViewModel()->cardLink(main->section, *item) : std::nullopt;
    return link ? link->path() : "";
}

}  // namespace orvio::testing
