/*
 * Two shapes, and the call that puts one into words.
 */
#pragma once
#include <string>

enum class Shape { round, square };

namespace kinds {

std::string describe(Shape shape);

}  // namespace kinds
