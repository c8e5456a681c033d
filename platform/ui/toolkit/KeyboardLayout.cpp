// The keyboard's header laid out as the platform hosts an input accessory view (Keyboard.h).
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "ui/toolkit/Keyboard.h"
#include "ui/toolkit/Label.h"
#include "ui/toolkit/Layout.h"
#include "ui/toolkit/StackView.h"
#include "ui/toolkit/TabBarController.h"
#include "ui/toolkit/TextField.h"
#include "ui/toolkit/TextView.h"
#include "ui/toolkit/Window.h"

namespace ui {

namespace {

/// The height `view` needs at `width` for what it holds, where it knows one: a label's or text view's wrapped text,
/// a stack's visible arranged views (each at its own fitting height) with the spacing between them, a required
/// height constant or an intrinsic height. A plain container answers nothing.
std::optional<double> fittingHeight(const View& view, double width) {
    if (const auto* stack = dynamic_cast<const StackView*>(&view)) {
        double sum = 0, most = 0;
        int count = 0;
        for (const auto& arranged : stack->arrangedSubviews()) {
            if (arranged->isHidden()) continue;
            const Rect f = arranged->frame();
            const double height = fittingHeight(*arranged, f.width()).value_or(f.height());
            sum += height;
            most = std::max(most, height);
            ++count;
        }
        double height = stack->axis() == LayoutAxis::vertical ? sum + stack->spacing() * std::max(0, count - 1) : most;
        if (stack->isLayoutMarginsRelativeArrangement())
            height += stack->layoutMargins().top + stack->layoutMargins().bottom;
        return height;
    }
    if (dynamic_cast<const Label*>(&view) || dynamic_cast<const TextView*>(&view))
        return view.sizeThatFits({width, 0}).height;
    const double natural = naturalSize(view, Size{-1, -1}).height;
    if (natural >= 0) return natural;
    return std::nullopt;
}

}  // namespace

/// The keyboard's header as the platform hosts it: in a host as wide as the screen, at the width it asks for (its
/// constraints, else its frame) and its fitting height, the least that holds what it shows. The header is laid out
/// in two tall rooms: a subview whose bottom follows the room's is pinned to the header's bottom, and needs the
/// room less what it was stretched past its own fitting height (a label's text, a stack's arranged views); any
/// other ends where it ends. Answers the header's frame in the host (the screen's coordinates) and leaves the
/// header where it was.
Rect layOutKeyboardHeader(View& header, Size screen) {
    if (header.superviewRaw()) return header.frame();  // placed by its owner
    static auto* host = new std::shared_ptr<View>(make<View>());
    View& hostView = **host;
    const Rect original = header.frame();
    const bool constrained = !header.translatesAutoresizingMaskIntoConstraints();
    hostView.addSubview(std::static_pointer_cast<View>(header.shared_from_this()));
    auto pass = [&] {
        // Twice: labels measure their wrapped height at the width the first pass gave them.
        for (int i = 0; i < 2; ++i) {
            hostView.setNeedsLayout();
            header.setNeedsLayout();
            layoutView(hostView);
        }
    };
    auto layOutIn = [&](double room) {
        hostView.setFrame({{0, 0}, {screen.width, room}});
        header.setFrame({original.origin, {original.width() > 0 ? original.width() : screen.width, room}});
        pass();
    };
    // Tall enough that nothing inside is squeezed while measuring.
    constexpr double kRoom = 4000, kOtherRoom = 3000;
    hostView.setFrame({{0, 0}, {screen.width, kRoom}});
    if (constrained) {
        layOutIn(kOtherRoom);
        std::vector<Rect> before;
        for (const auto& sub : header.subviews()) before.push_back(sub->frame());
        layOutIn(kRoom);
        const double room = header.frame().height();
        double height = 0;
        for (std::size_t i = 0; i < header.subviews().size(); ++i) {
            const auto& sub = header.subviews()[i];
            if (sub->isHidden()) continue;
            const Rect f = sub->frame();
            double needs = f.maxY();
            if (std::abs(f.maxY() - before[i].maxY()) > 0.5) {  // pinned to the header's bottom
                const bool stretched = std::abs(f.minY() - before[i].minY()) <= 0.5;
                const double fitted = fittingHeight(*sub, f.width()).value_or(f.height());
                needs = stretched ? room - std::max(0.0, f.height() - fitted) : room - f.minY();
            }
            height = std::max(height, needs);
        }
        header.setFrame({header.frame().origin, {header.frame().width(), std::max(0.0, height)}});
    }
    pass();
    Rect placed = header.frame();
    placed.origin = {(screen.width - placed.width()) / 2, 0};
    header.removeFromSuperview();
    if (!constrained) header.setFrame(original);
    return placed;
}

namespace {

/// Where the keyboard's header lies on the screen, as `drawKeyboard` places it (its band's top, 40 below the
/// keyboard's own top).
Rect keyboardHeaderOnScreen(View& header, const TextField* field, Size screen) {
    Rect frame = layOutKeyboardHeader(header, screen);
    frame.origin.y += (field ? keyboardTop(*field) : 0) + kKeyboardHeaderTop;
    return frame;
}

}  // namespace

std::optional<Rect> keyboardHeaderFrame(const Window& window) {
    Keyboard& keyboard = Keyboard::shared();
    if (!keyboard.isVisible()) return std::nullopt;
    const auto header = keyboard.inputAccessoryView();
    if (!header || header->isHidden()) return std::nullopt;
    return keyboardHeaderOnScreen(*header, keyboard.field().get(), window.bounds().size);
}

}  // namespace ui
