/*
 * Lists components by model and compares the model as well, so grey(1.0) differs from rgb(1.0,
 * 1.0, 1.0).
 */
#include "ui/graphics/Color.h"

namespace ui {

std::vector<double> Color::components() const {
    if (model_ == Model::grey) return {r_, alpha_};
    return {r_, g_, b_, alpha_};
}

Color Color::withAlpha(double alpha) const {
    Color copy = *this;
    copy.alpha_ = alpha;
    return copy;
}

bool operator==(const Color& a, const Color& b) {
    return a.model_ == b.model_ && a.components() == b.components();
}

}  // namespace ui
