#include "ui/render/FocusLook.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/render/Render.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/Label.h"
#include "ui/toolkit/Layer.h"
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

/// How far `pixel` lies outside the range of colours of `picture`'s pixels around (x, y) (the 3 × 3 pixels there,
/// channel by channel; the channel that lies furthest): a pixel drawn at another scale, between two of them, lies
/// inside it.
int outsideRange(const std::uint8_t* pixel, const Bitmap& picture, int x, int y) {
    int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    for (int yy = std::max(0, y - 1); yy <= std::min(picture.height - 1, y + 1); ++yy) {
        for (int xx = std::max(0, x - 1); xx <= std::min(picture.width - 1, x + 1); ++xx) {
            const std::uint8_t* p = picture.pixel(xx, yy);
            for (int c = 0; c < 3; ++c) {
                lo[c] = std::min<int>(lo[c], p[c]);
                hi[c] = std::max<int>(hi[c], p[c]);
            }
        }
    }
    int most = 0;
    for (int c = 0; c < 3; ++c) most = std::max({most, lo[c] - int(pixel[c]), int(pixel[c]) - hi[c]});
    return most;
}

/// Where the picture draws the control and each view shown inside it, in the order it draws them.
using Placements = std::vector<std::pair<std::shared_ptr<View>, AffineTransform>>;

void place(const std::shared_ptr<View>& view, Placements& into) {
    if (view->isHidden() || view->alpha() <= 0.01) return;
    into.emplace_back(view, drawnTransform(*view));
    for (const auto& sub : view->subviews()) place(sub, into);
}

/// Whether a view draws over its area itself (rather than only holding what does): it has a colour, a picture or a
/// text, or nothing inside it.
bool drawsItself(const View& view) {
    const auto background = const_cast<View&>(view).layer().backgroundColor();
    if (background && background->alpha() > 0) return true;
    if (const auto* image = dynamic_cast<const ImageView*>(&view)) return image->image().has_value();
    return dynamic_cast<const Label*>(&view) || view.subviews().empty();
}

std::optional<AffineTransform> inverse(const AffineTransform& t) {
    const double det = t.a * t.d - t.b * t.c;
    if (!(std::abs(det) > 1e-12)) return std::nullopt;
    return AffineTransform{
        t.d / det, -t.b / det, -t.c / det, t.a / det, (t.c * t.ty - t.d * t.tx) / det, (t.b * t.tx - t.a * t.ty) / det};
}

Point apply(const AffineTransform& t, Point p) {
    return {t.a * p.x + t.c * p.y + t.tx, t.b * p.x + t.d * p.y + t.ty};
}

/// A view of the control that draws itself, as the focused picture has it: where it lies there (the map from the
/// picture's pixels to its drawing space, and its size) and how to find, from a pixel of the focused picture, the
/// same pixel of it in the unfocused one.
struct Part {
    AffineTransform fromPicture;
    Size size;
    AffineTransform move;
};

/// The parts of the control, in the order they are drawn: the control's own first (for any pixel that no part
/// covers), then each view that draws itself. A view the unfocused picture does not show moves as the control.
std::vector<Part> partsOf(const Placements& focused, const Placements& unfocused, double scale) {
    std::vector<Part> parts;
    for (const auto& [view, there] : focused) {
        const auto before = std::find_if(unfocused.begin(), unfocused.end(),
                                         [&view = view](const auto& placed) { return placed.first == view; });
        const auto back = inverse(there);
        if (!back) continue;
        const AffineTransform fromPicture = AffineTransform::scale(1 / scale, 1 / scale).concatenating(*back);
        Part part{fromPicture, view->frame().size, parts.empty() ? AffineTransform::identity() : parts.front().move};
        if (before != unfocused.end())
            part.move = fromPicture.concatenating(before->second).concatenating(AffineTransform::scale(scale, scale));
        if (parts.empty() || drawsItself(*view)) parts.push_back(part);
    }
    return parts;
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
    Placements whenFocused, whenUnfocused;
    place(control, whenFocused);
    look.focusMoved = reached && focusOn(elsewhere);
    const Bitmap unfocused = renderWindow(window);
    place(control, whenUnfocused);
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
    const std::vector<Part> parts = partsOf(whenFocused, whenUnfocused, scale);
    const int x0 = std::clamp(static_cast<int>(std::floor(frame.minX() * scale)), 0, focused.width);
    const int y0 = std::clamp(static_cast<int>(std::floor(frame.minY() * scale)), 0, focused.height);
    const int x1 = std::clamp(static_cast<int>(std::ceil(frame.maxX() * scale)), 0, focused.width);
    const int y1 = std::clamp(static_cast<int>(std::ceil(frame.maxY() * scale)), 0, focused.height);
    look.area = std::max(0, x1 - x0) * std::max(0, y1 - y0);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t* pixel = focused.pixel(x, y);
            const int g = difference(pixel, ground.pixel(x, y));
            // A look that only moved (the control or a part of it grew or shifted) matches the unfocused one where
            // that part was: the pixel is compared there, for the part drawn last over it.
            const Point at{x + 0.5, y + 0.5};
            AffineTransform move = parts.empty() ? AffineTransform::identity() : parts.front().move;
            for (const auto& part : parts) {
                const Point local = apply(part.fromPicture, at);
                if (local.x >= 0 && local.y >= 0 && local.x < part.size.width && local.y < part.size.height)
                    move = part.move;
            }
            const Point before = apply(move, at);
            int u = 255;
            if (before.x >= 0 && before.y >= 0 && before.x < unfocused.width && before.y < unfocused.height)
                u = outsideRange(pixel, unfocused, static_cast<int>(before.x), static_cast<int>(before.y));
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
