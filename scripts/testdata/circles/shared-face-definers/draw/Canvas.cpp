/*
 * Filling a canvas goes through the free functions that Painting.h declares.
 */
#include "draw/Canvas.h"

#include "draw/Painting.h"

namespace draw {

void Canvas::fill() {
    drawLabel();
    drawLayer();
}

}  // namespace draw
