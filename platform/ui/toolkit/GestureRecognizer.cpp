/*
 * Decides whether a tap recognizer takes a press type, and counts and reports each recognition.
 */
#include "ui/toolkit/GestureRecognizer.h"

#include <algorithm>

namespace ui {

bool TapGestureRecognizer::accepts(PressType type) const {
    return std::find(allowed_.begin(), allowed_.end(), type) != allowed_.end();
}

void TapGestureRecognizer::recognize() {
    ++recognized_;
    // Keeps the recognizer alive if the action drops its last owner.
    auto keep = std::static_pointer_cast<TapGestureRecognizer>(shared_from_this());
    if (action_) action_(*this);
}

}  // namespace ui
