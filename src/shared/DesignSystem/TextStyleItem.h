#pragma once
// A text with the design-system style and the colour it is drawn in: what view models hand a styled label.
#include <string>

#include "design-system/JEXFontLoader/VELTextStyleName.h"
#include "ui/graphics/Color.h"

namespace orvio {

struct TextStyleItem {
    std::string text;
    design::VELTextStyleName styleName;
    ui::Color color;

    friend bool operator==(const TextStyleItem&, const TextStyleItem&) = default;
};

}  // namespace orvio
