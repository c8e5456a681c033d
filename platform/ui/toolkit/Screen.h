#pragma once
// The television's one screen: 1920 × 1080 points, and the scale (pixels per point), a setting that defaults to 1
// and that tests change. Read from any thread; set on the main thread.
#include <memory>

#include "ui/graphics/Geometry.h"

namespace ui {

class View;

class Screen {
public:
    static Screen& main();

    Rect bounds() const { return Rect{{0, 0}, {1920, 1080}}; }
    double scale() const;
    /// Main thread. A scale that is not a positive finite number is refused (a misuse).
    void setScale(double scale);
    /// The focused view of the key window (main thread).
    std::shared_ptr<View> focusedItem() const;

private:
    Screen() = default;
};

}  // namespace ui
