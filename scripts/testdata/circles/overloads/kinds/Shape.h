#pragma once
#include <string>

namespace kinds {

enum class Shape { round, square };
std::string toRaw(Shape shape);

}  // namespace kinds
