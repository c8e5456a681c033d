/*
 * Red gives the bare word; another colour borrows the raw text of Shape::round.
 */
#include "kinds/Colour.h"

#include "kinds/Shape.h"

namespace kinds {

std::string toRaw(Colour colour) {
    return colour == Colour::red ? "red" : toRaw(Shape::round);
}

}  // namespace kinds
