/*
 * Draws the layer through fill() on a temporary Canvas of its own.
 */
#include "draw/Canvas.h"
#include "draw/Painting.h"

namespace draw {

void drawLayer() {
    Canvas().fill();
}

}  // namespace draw
