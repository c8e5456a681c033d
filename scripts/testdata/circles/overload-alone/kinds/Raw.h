#pragma once
// A colour's raw value, defined beside its kind alone, and the quoting the kinds share.
#include <string>

enum class Colour;

namespace kinds {

std::string toRaw(Colour colour);
std::string quoted(const std::string& raw);

}  // namespace kinds
