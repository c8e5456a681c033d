#pragma once
// Each kind's raw value, defined beside its kind (the name is the same for all), and the quoting they share.
#include <string>

enum class Colour;
enum class Shape;

namespace kinds {

std::string toRaw(Colour colour);
std::string toRaw(Shape shape);
std::string quoted(const std::string& raw);

}  // namespace kinds
