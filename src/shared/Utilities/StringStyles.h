#pragma once
// A text in one of the app's three Interval Sans Pro faces (the regular system font when the face is missing) and
// a colour (black when none), over the whole text; nothing else is set.
#include <optional>
#include <string>

#include "ui/graphics/AttributedString.h"
#include "ui/graphics/Color.h"

namespace orvio {

ui::AttributedString styleLight(const std::string& text, std::optional<ui::Color> color = std::nullopt,
                                double size = 16);
ui::AttributedString styleRegular(const std::string& text, std::optional<ui::Color> color = std::nullopt,
                                  double size = 16);
ui::AttributedString styleBold(const std::string& text, std::optional<ui::Color> color = std::nullopt,
                               double size = 16);

}  // namespace orvio
