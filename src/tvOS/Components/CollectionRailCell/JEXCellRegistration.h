#pragma once
// A cell class registered with a collection view: what a rail cell's inner row (`JEXCollectionRailCell`) and the
// aggregation pages' main collection view register their cells with.
#include <string>

#include "ui/toolkit/CollectionView.h"

namespace orvio {

/// A cell class and the identifier it is registered under.
struct JEXCellRegistration {
    /// The class's name, for descriptions and tests.
    std::string cellType;
    std::string id;
    ui::CollectionView::CellFactory make;
};

}  // namespace orvio
