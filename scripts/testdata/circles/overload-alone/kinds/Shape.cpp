/*
 * Names a shape in double quotes; whatever is not round reads as square.
 */
#include "kinds/Shape.h"

#include "kinds/Raw.h"

namespace kinds {

std::string describe(Shape shape) {
    return quoted(shape == Shape::round ? "round" : "square");
}

}  // namespace kinds
