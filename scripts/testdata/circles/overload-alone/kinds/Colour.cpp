/*
 * Red becomes its quoted name; another colour takes the description of Shape::round.
 */
#include "kinds/Colour.h"

#include "kinds/Raw.h"
#include "kinds/Shape.h"

namespace kinds {

std::string toRaw(Colour colour) {
    return colour == Colour::red ? quoted("red") : describe(Shape::round);
}

}  // namespace kinds
