#pragma once
// What the owner's parts share; defined beside it, but for one helper the owner's file defines.
#include <string>

namespace player::detail {

std::string positionText(double seconds);
std::string titleText(int item);

}  // namespace player::detail
