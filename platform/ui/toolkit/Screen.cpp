/*
 * Keeps the scale in one atomic, so any thread can read it while the main thread sets it, and
 * finds the focused view through the application's key window.
 */
#include "ui/toolkit/Screen.h"

#include <atomic>
#include <cmath>

#include "core/Misuse.h"
#include "dispatch/Queue.h"
#include "ui/toolkit/Application.h"
#include "ui/toolkit/Window.h"

namespace ui {

namespace {
std::atomic<double> screenScale{1.0};
}  // namespace

Screen& Screen::main() {
    static Screen screen;
    return screen;
}

double Screen::scale() const {
    return screenScale.load();
}

void Screen::setScale(double scale) {
    dispatch::assertMainThread("ui::Screen::setScale");
    if (!std::isfinite(scale) || scale <= 0)
        core::misuse("ui::Screen::setScale: the scale must be positive and finite");
    screenScale.store(scale);
}

std::shared_ptr<View> Screen::focusedItem() const {
    auto window = Application::shared().keyWindow();
    // With no key window there is no focused item, so null.
    return window ? window->focusedView() : nullptr;
}

}  // namespace ui
