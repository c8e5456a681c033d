#include "draw/Painting.h"

namespace draw {

void drawLabel() {
    drawLayer();
}

}  // namespace draw
