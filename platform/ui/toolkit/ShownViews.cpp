#include "ui/toolkit/ShownViews.h"

#include "ui/toolkit/ViewController.h"

namespace ui {

bool isOutside(const Rect& r, const Rect& reach) {
    if (r.width() <= 0 || r.height() <= 0)
        return r.minX() < reach.minX() || r.minX() > reach.maxX() || r.minY() < reach.minY() || r.minY() > reach.maxY();
    return !r.intersects(reach);
}

ScreenCover coverOf(const View& screen) {
    // A presented controller's own screen (not one of its children's, which sit inside it).
    const auto controller = screen.owningViewController();
    if (!screen.isShown() || !controller || controller->viewIfLoaded() != &screen || controller->parent() ||
        !controller->presentingViewController())
        return ScreenCover::none;
    if (controller->modalPresentationStyle() == ModalPresentationStyle::blurOverFullScreen) return ScreenCover::blurs;
    return controller->coversPresenter() && controller->appearanceState() == ViewController::AppearanceState::appeared
               ? ScreenCover::hides
               : ScreenCover::none;
}

std::size_t firstScreenLeft(const View& window, ScreenCover cover) {
    const auto& screens = window.subviews();
    for (std::size_t i = screens.size(); i-- > 0;)
        if (screens[i]->isShown() && coverOf(*screens[i]) >= cover) return i;
    return 0;
}

}  // namespace ui
