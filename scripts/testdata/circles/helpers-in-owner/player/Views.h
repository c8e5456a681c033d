#pragma once
// What the owner's parts share; defined in the owner's file.
#include <string>

namespace player::detail {

std::string positionText(double seconds);

}  // namespace player::detail
