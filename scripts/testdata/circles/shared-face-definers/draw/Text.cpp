/*
 * Draws the label through fill() on a Canvas made for that one call.
 */
#include "draw/Canvas.h"
#include "draw/Painting.h"

namespace draw {

void drawLabel() {
    Canvas().fill();
}

}  // namespace draw
