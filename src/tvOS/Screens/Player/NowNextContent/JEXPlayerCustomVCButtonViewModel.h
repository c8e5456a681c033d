#pragma once
// What a player pill button shows: an optional caption and an optional icon (absent clears each).
#include <optional>
#include <string>

#include "ui/graphics/Image.h"

namespace orvio {

struct JEXPlayerCustomVCButtonViewModel {
    std::optional<std::string> title;
    std::optional<ui::Image> image;
};

}  // namespace orvio
