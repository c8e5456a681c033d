#include "kinds/Shape.h"

namespace kinds {

std::string toRaw(Shape shape) {
    return shape == Shape::round ? "round" : "square";
}

}  // namespace kinds
