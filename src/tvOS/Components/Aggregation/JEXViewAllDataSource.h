#pragma once
// The model of a rail's view-all tile: a ring with the link's title. Every tile has the same colours and stroke;
// only the title comes from the link.
#include <optional>

#include "shared/Routing/JEXLink.h"
#include "tvOS/Components/RingCell/JEXRingCell.h"

namespace orvio {

class JEXViewAllDataSource final : public JEXRingCellDataSource {
public:
    explicit JEXViewAllDataSource(JEXLink link) : link_(std::move(link)) {}

    const JEXLink& link() const { return link_; }

    /// The link's title in `bodyBold`, white; none when the link has no title ("" is kept).
    std::optional<TextStyleItem> primaryTextStyleItem() const override;
    /// The brand's primary colour.
    ui::Color focusedColor() const override;
    /// 3 points.
    double ringStrokeWidth() const override { return 3.0; }
    ui::Color defaultRingStrokeColor() const override;
    /// The brand's dark charcoal.
    ui::Color defaultRingFillColor() const override;

private:
    JEXLink link_;
};

}  // namespace orvio
