/*
 * Gives a shape's raw text in double quotes, square for whatever is not round.
 */
#include "kinds/Shape.h"

#include "kinds/Raw.h"

namespace kinds {

std::string toRaw(Shape shape) {
    return quoted(shape == Shape::round ? "round" : "square");
}

}  // namespace kinds
