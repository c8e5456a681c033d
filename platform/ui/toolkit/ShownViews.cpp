/*
 * Works out what stays visible in a window: which views blur what lies behind them, and from which
 * screen upward a reader should start. Panel marks sit in one shared table that `setBlurredPanel`
 * fills and `blurOutset` looks up by type name, both under its lock. `coverOf` judges a single
 * screen, and `firstScreenLeft` applies it from the top down.
 */
#include "ui/toolkit/ShownViews.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "ui/toolkit/ContentViews.h"
#include "ui/toolkit/ViewController.h"

namespace ui {

namespace {

/// The marked panels' type names and their outsets.
struct BlurredPanels {
    std::mutex mutex;
    std::map<std::string, double, std::less<>> outsets;
};

BlurredPanels& blurredPanels() {
    // Built on the first call, so marks can be set even during static initialisation.
    static BlurredPanels panels;
    return panels;
}

}  // namespace

void setBlurredPanel(const std::string& typeName, double outset) {
    auto& panels = blurredPanels();
    std::lock_guard lock(panels.mutex);
    // A later mark for the same name replaces the earlier one.
    panels.outsets[typeName] = std::max(0.0, outset);
}

std::optional<double> blurOutset(const View& view) {
    // Its effect alone decides here; a mark on its type name is not consulted.
    if (const auto* effect = dynamic_cast<const VisualEffectView*>(&view)) {
        if (effect->effect()) return 0.0;
        return std::nullopt;
    }
    auto& panels = blurredPanels();
    std::lock_guard lock(panels.mutex);
    if (panels.outsets.empty()) return std::nullopt;
    const auto it = panels.outsets.find(view.typeName());
    if (it == panels.outsets.end()) return std::nullopt;
    return it->second;
}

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
    // Tested before the appearance state, so a blur counts while it is still appearing or going.
    if (controller->modalPresentationStyle() == ModalPresentationStyle::blurOverFullScreen) return ScreenCover::blurs;
    return controller->coversPresenter() && controller->appearanceState() == ViewController::AppearanceState::appeared
               ? ScreenCover::hides
               : ScreenCover::none;
}

std::size_t firstScreenLeft(const View& window, ScreenCover cover) {
    const auto& screens = window.subviews();
    // Relies on the enum's order, none < blurs < hides: with `none` the top-most shown screen
    // matches at once.
    for (std::size_t i = screens.size(); i-- > 0;)
        if (screens[i]->isShown() && coverOf(*screens[i]) >= cover) return i;
    // Also returned for a window without subviews, where 0 is no valid index.
    return 0;
}

}  // namespace ui
