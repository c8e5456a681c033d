#include "ui/toolkit/ShownViews.h"

namespace ui {

bool isOutside(const Rect& r, const Rect& reach) {
    if (r.width() <= 0 || r.height() <= 0)
        return r.minX() < reach.minX() || r.minX() > reach.maxX() || r.minY() < reach.minY() || r.minY() > reach.maxY();
    return !r.intersects(reach);
}

}  // namespace ui
