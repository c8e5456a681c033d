#include "draw/Painting.h"

namespace draw {

void drawLayer() {
    drawLabel();
}

}  // namespace draw
