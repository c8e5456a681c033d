#include "ui/render/FocusLook.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "ui/render/Render.h"
#include "ui/toolkit/View.h"
#include "ui/toolkit/Window.h"

namespace ui::testing {

namespace {

/// The channel (of red, green and blue) that differs most between the two pixels.
int difference(const std::uint8_t* a, const std::uint8_t* b) {
    int most = 0;
    for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(int(a[c]) - int(b[c])));
    return most;
}

}  // namespace

bool FocusLook::visible(double share) const {
    constexpr int kFewest = 20;
    return focusMoved && shown >= std::max<double>(kFewest, area * share);
}

FocusLook measureFocusLook(const Window& window, const FocusMover& focusOn, const std::shared_ptr<View>& control,
                           const std::shared_ptr<View>& elsewhere, int threshold) {
    FocusLook look;
    const bool reached = focusOn(control);
    const Bitmap focused = renderWindow(window);
    const Rect frame = control->frameInWindow();
    look.focusMoved = reached && focusOn(elsewhere);
    const Bitmap unfocused = renderWindow(window);
    const bool wasHidden = control->isHidden();
    control->setHidden(true);
    const Bitmap ground = renderWindow(window);
    control->setHidden(wasHidden);
    // FOCUS_LOOK_PICTURES=<folder> keeps the three pictures of each measure, to look at.
    if (const char* folder = std::getenv("FOCUS_LOOK_PICTURES")) {
        static int measured = 0;
        const std::string stem = std::string(folder) + "/" + std::to_string(++measured) + "-";
        writePng(focused, stem + "focused.png");
        writePng(unfocused, stem + "unfocused.png");
        writePng(ground, stem + "ground.png");
    }

    // The window fills the picture (both are the screen's size).
    const double scale = window.bounds().width() > 0 ? focused.width / window.bounds().width() : 1;
    const int x0 = std::clamp(static_cast<int>(std::floor(frame.minX() * scale)), 0, focused.width);
    const int y0 = std::clamp(static_cast<int>(std::floor(frame.minY() * scale)), 0, focused.height);
    const int x1 = std::clamp(static_cast<int>(std::ceil(frame.maxX() * scale)), 0, focused.width);
    const int y1 = std::clamp(static_cast<int>(std::ceil(frame.maxY() * scale)), 0, focused.height);
    look.area = std::max(0, x1 - x0) * std::max(0, y1 - y0);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const int g = difference(focused.pixel(x, y), ground.pixel(x, y));
            const int u = difference(focused.pixel(x, y), unfocused.pixel(x, y));
            look.fromGround = std::max(look.fromGround, g);
            look.fromUnfocused = std::max(look.fromUnfocused, u);
            if (g > threshold && u > threshold) ++look.shown;
        }
    }
    return look;
}

std::string describe(const FocusLook& look) {
    return std::string(look.focusMoved ? "" : "(the focus did not move as asked) ") + std::to_string(look.shown) +
           " of " + std::to_string(look.area) + " pixels show the focus; at most " + std::to_string(look.fromGround) +
           " from the ground, " + std::to_string(look.fromUnfocused) + " from the unfocused look";
}

}  // namespace ui::testing
