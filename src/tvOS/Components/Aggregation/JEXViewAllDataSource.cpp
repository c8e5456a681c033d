/*
 * Feeds a ring cell from a link: the title becomes styled text, or nothing when the link has none,
 * while the focus, stroke and fill colours are fixed and do not depend on the link.
 */
#include "tvOS/Components/Aggregation/JEXViewAllDataSource.h"

#include "shared/Extensions/UIColorExtensions.h"

namespace orvio {

std::optional<TextStyleItem> JEXViewAllDataSource::primaryTextStyleItem() const {
    if (!link_.title()) return std::nullopt;
    return TextStyleItem{*link_.title(), design::VELTextStyleName::bodyBold, ui::Color::white()};
}

ui::Color JEXViewAllDataSource::focusedColor() const {
    return orvioOrvioPrimary();
}

ui::Color JEXViewAllDataSource::defaultRingStrokeColor() const {
    return ui::Color::white();
}

ui::Color JEXViewAllDataSource::defaultRingFillColor() const {
    return orvioDarkCharcoal();
}

}  // namespace orvio
