#pragma once
// Each kind's raw value is defined beside its kind; the name is the same for all.
#include <string>

namespace kinds {

enum class Colour { red, blue };
std::string toRaw(Colour colour);

}  // namespace kinds
