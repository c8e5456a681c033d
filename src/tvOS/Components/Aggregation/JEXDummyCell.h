#pragma once
// The fallback cell of the aggregation collection views: no content and no behaviour of its own. Every rail
// registers it; the main collection view dequeues it when a section has no main cell.
#include <string>

#include "ui/toolkit/CollectionViewCell.h"

namespace orvio {

class JEXDummyCell : public ui::CollectionViewCell {
public:
    static constexpr const char* reuseIdentifier = "JEXDummyCell_Id";

    explicit JEXDummyCell(ui::Rect frame = {}) : ui::CollectionViewCell(frame) {}
    std::string typeName() const override { return "JEXDummyCell"; }
};

}  // namespace orvio
