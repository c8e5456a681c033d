// The window drawn as a picture (Render.h): the view tree in order with what each view's layer draws, the platform's
// focus growth and presentations, and the video surface's test picture; each view's content is painted by its part
// (RenderPainting.h).
#include "ui/render/Render.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "ui/render/RenderPainting.h"
#include "ui/toolkit/AlertController.h"
#include "ui/toolkit/Button.h"
#include "ui/toolkit/ContentViews.h"
#include "ui/toolkit/Control.h"
#include "ui/toolkit/FocusEngine.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/Keyboard.h"
#include "ui/toolkit/Label.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/ShownViews.h"
#include "ui/toolkit/TabBarController.h"
#include "ui/toolkit/TableView.h"
#include "ui/toolkit/TextField.h"
#include "ui/toolkit/TextView.h"
#include "ui/toolkit/ViewController.h"
#include "ui/toolkit/Window.h"

namespace ui::painting {

namespace {

/// One of the platform's panels (Render.h): its blur, corner radius, and how far it reaches past its view.
struct PanelLook {
    BlurEffectStyle style;
    double cornerRadius = 0;
    double outset = 0;
};

/// What the app registers by a view's type name (Render.h): video surfaces, the platform's panels, segments, the
/// controls that show only their focus.
struct VideoSources {
    std::mutex mutex;
    std::map<std::string, std::function<std::optional<VideoFrame>(const View&)>> byType;
    std::map<std::string, PanelLook> panels;
    std::set<std::string> segments;               // type names drawn as segments
    std::map<std::string, double> focusPlatters;  // type name → the focused platter's corner radius
};

VideoSources& videoSources() {
    static VideoSources sources;
    return sources;
}

/// A position as a clock shows it: "01:05", "1:02:03".
std::string clockText(double seconds) {
    const long long s = std::isfinite(seconds) ? std::max(0LL, static_cast<long long>(seconds)) : 0;
    char buf[32];
    if (s >= 3600)
        std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(buf, sizeof buf, "%02lld:%02lld", s / 60, s % 60);
    return buf;
}

/// Colour bars, the stream's name, and (unless the controls show) its position and a progress line.
void drawVideoTestPicture(cairo_t* cr, const Rect& r, const VideoFrame& frame, double alpha) {
    static const Color bars[] = {Color::rgb(0.75, 0.75, 0.75), Color::rgb(0.75, 0.75, 0), Color::rgb(0, 0.75, 0.75),
                                 Color::rgb(0, 0.75, 0),       Color::rgb(0.75, 0, 0.75), Color::rgb(0.75, 0, 0),
                                 Color::rgb(0, 0, 0.75)};
    const double barsHeight = r.height() * (frame.controlsShown ? 0.45 : 0.62);
    const double barWidth = r.width() / 7;
    for (int i = 0; i < 7; ++i) {
        cairo_rectangle(cr, r.minX() + i * barWidth, r.minY(), barWidth + 0.5, barsHeight);
        setSource(cr, bars[i], alpha);
        cairo_fill(cr);
    }
    cairo_rectangle(cr, r.minX(), r.minY() + barsHeight, r.width(), r.height() - barsHeight);
    setSource(cr, Color::grey(0.08), alpha);
    cairo_fill(cr);
    // A marker that moves with the position, one sweep every ten seconds: two pictures of one stream differ.
    const double sweep = std::fmod(std::max(0.0, frame.position), 10.0) / 10.0;
    cairo_rectangle(cr, r.minX() + sweep * (r.width() - barWidth / 2), r.minY() + barsHeight - r.height() * 0.04,
                    barWidth / 2, r.height() * 0.04);
    setSource(cr, Color::white(), alpha);
    cairo_fill(cr);

    const double unit = r.height() / 1080;
    const Rect nameBox{{r.minX() + 40 * unit, r.minY() + barsHeight + 30 * unit}, {r.width() - 80 * unit, 90 * unit}};
    drawPlainText(cr, frame.name, Font::boldSystem(64 * unit), Color::white(), nameBox, TextAlignment::center, 1,
                  alpha);
    if (frame.controlsShown) return;
    std::string position = clockText(frame.position);
    position += frame.duration ? " / " + clockText(*frame.duration) : std::string("  LIVE");
    if (frame.paused) position += "  PAUSED";
    const Rect positionBox{{nameBox.minX(), nameBox.maxY() + 10 * unit}, {nameBox.width(), 60 * unit}};
    drawPlainText(cr, position, Font::system(44 * unit), Color::grey(0.85), positionBox, TextAlignment::center, 1,
                  alpha);
    const Rect track{{r.minX() + r.width() * 0.1, positionBox.maxY() + 30 * unit}, {r.width() * 0.8, 10 * unit}};
    roundedRectPath(cr, track, track.height() / 2);
    setSource(cr, Color::grey(0.35), alpha);
    cairo_fill(cr);
    if (frame.duration && *frame.duration > 0) {
        const double done = std::clamp(frame.position / *frame.duration, 0.0, 1.0);
        roundedRectPath(cr, {track.origin, {track.width() * done, track.height()}}, track.height() / 2);
        setSource(cr, Color::white(), alpha);
        cairo_fill(cr);
    }
}

double opacityOf(const View& view, const Layer& layer) {
    // Setting the alpha sets the layer's opacity too; a layer made later, or set on its own, counts once.
    return layer.opacity() == view.alpha() ? view.alpha() : view.alpha() * layer.opacity();
}

/// The blur behind a blur-over-full-screen presentation: wider than a panel's, so that no text under it reads.
constexpr int kFullScreenBlurDownscale = 40;

/// Whether `view` is an image that takes the platform's focus effect and shows it now: it adjusts when an ancestor
/// is focused, and it or an ancestor is (`focused`).
bool takesFocusEffect(const View& view, const View* focused) {
    const auto* image = dynamic_cast<const ImageView*>(&view);
    return focused && image && image->adjustsImageWhenAncestorFocused() &&
           (&view == focused || view.isDescendant(*focused));
}

/// The platform's focus growth for what it draws itself (1 for none): an alert's focused button, a focused system
/// button, a focused table row (a little, as it spans the table), an image that takes the focus effect.
double focusGrowth(const View& view, const std::string& type, const View* focused) {
    if (!focused) return 1;
    if (type == "AlertButton") return &view == focused ? 1.08 : 1;
    if (&view == focused) {
        if (const auto* button = dynamic_cast<const Button*>(&view)) return hasSystemPlatter(*button) ? 1.06 : 1;
        if (dynamic_cast<const TableViewCell*>(&view)) return 1.02;
    }
    return takesFocusEffect(view, focused) ? 1.08 : 1;
}

/// The transform a view is drawn with about its centre: its own, then the focus growth.
AffineTransform drawnTransformOf(const View& view, const View* focused) {
    AffineTransform transform = view.transform();
    if (const double grow = focusGrowth(view, view.typeName(), focused); grow != 1)
        transform = transform.concatenating(AffineTransform::scale(grow, grow));
    return transform;
}

/// The map from `view`'s drawing space (its frame's size, from 0, 0) to `ancestor`'s (to the root's when `ancestor`
/// is not one), as the picture draws them: frames, bounds origins, and transforms with the focus growth.
AffineTransform drawnTransformTo(const View& view, const View* ancestor, const View* focused) {
    AffineTransform to;
    for (const View* v = &view; v != ancestor && v->superviewRaw(); v = v->superviewRaw()) {
        const View& parent = *v->superviewRaw();
        const Rect frame = v->frame();
        const Point mid{frame.width() / 2, frame.height() / 2};
        const Point at{frame.minX() + mid.x - parent.bounds().minX(), frame.minY() + mid.y - parent.bounds().minY()};
        to = to.concatenating(AffineTransform::translation(-mid.x, -mid.y))
                 .concatenating(drawnTransformOf(*v, focused))
                 .concatenating(AffineTransform::translation(at.x, at.y));
    }
    return to;
}

/// What `view` and the views inside it may draw over, in its drawing space: its bounds and theirs as drawn (a badge
/// may stand out past a picture's edge), a little wider for their edges' smoothing.
Rect drawnReach(const View& view, const View* focused) {
    double x0 = 0, y0 = 0, x1 = view.frame().width(), y1 = view.frame().height();
    const std::function<void(const View&)> add = [&](const View& parent) {
        for (const auto& sub : parent.subviews()) {
            if (sub->isHidden()) continue;
            const AffineTransform to = drawnTransformTo(*sub, &view, focused);
            const Size size = sub->frame().size;
            for (const Point corner :
                 {Point{0, 0}, Point{size.width, 0}, Point{0, size.height}, Point{size.width, size.height}}) {
                const double x = to.a * corner.x + to.c * corner.y + to.tx,
                             y = to.b * corner.x + to.d * corner.y + to.ty;
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
            add(*sub);
        }
    };
    add(view);
    return Rect{{x0, y0}, {x1 - x0, y1 - y0}}.insetBy(-2, -2);
}

class WindowPainter {
public:
    WindowPainter(cairo_t* cr, const View* focused) : s_{cr, focused, {}, {}} {}

    /// Draws `view` and its subtree at its frame in the current user space.
    void drawView(const View& view, double inherited) {
        if (view.isHidden()) return;
        Layer& layer = const_cast<View&>(view).layer();
        const double alpha = inherited * opacityOf(view, layer);
        if (!(alpha > 0.002)) return;
        const Rect frame = view.frame();
        const Rect local{{0, 0}, frame.size};
        const std::string type = view.typeName();
        cairo_save(s_.cr);
        cairo_translate(s_.cr, frame.minX(), frame.minY());
        const AffineTransform transform = drawnTransformOf(view, s_.focused);
        if (!transform.isIdentity()) {
            cairo_translate(s_.cr, local.midX(), local.midY());
            cairo_matrix_t m;
            cairo_matrix_init(&m, transform.a, transform.b, transform.c, transform.d, transform.tx, transform.ty);
            cairo_transform(s_.cr, &m);
            cairo_translate(s_.cr, -local.midX(), -local.midY());
        }
        const bool seen = meetsClip(s_.cr, local.insetBy(-1, -1));
        // The focus effect lifts its picture: a soft shadow around and below it, and a sheen over it (last).
        const bool lifted =
            seen && takesFocusEffect(view, s_.focused) && static_cast<const ImageView&>(view).image().has_value();
        if (lifted) {
            drawFocusEffectShadow(s_, local, layer.cornerRadius(), alpha);
            // The picture and what lies on it are drawn apart, so that the sheen falls only where they draw.
            cairo_save(s_.cr);
            const Rect reach = drawnReach(view, s_.focused);
            cairo_rectangle(s_.cr, reach.minX(), reach.minY(), reach.width(), reach.height());
            cairo_clip(s_.cr);
            cairo_push_group(s_.cr);
        }
        if (seen) {
            if (type == "AlertView") drawAlertBackdrop(s_, view, local, alpha);
            if (auto bg = layer.backgroundColor(); bg && bg->alpha() > 0) {
                roundedRectPath(s_.cr, local, layer.cornerRadius());
                setSource(s_.cr, *bg, alpha);
                cairo_fill(s_.cr);
            }
            drawLayerContent(s_.cr, layer, local, alpha);
        }
        cairo_save(s_.cr);
        if (layer.masksToBounds()) {
            roundedRectPath(s_.cr, local, layer.cornerRadius());
            cairo_clip(s_.cr);
        }
        if (seen) drawContent(view, type, local, alpha, layer.cornerRadius());
        if (meetsClip(s_.cr, {{-1e9, -1e9}, {2e9, 2e9}})) {
            const Point origin = view.bounds().origin;
            cairo_translate(s_.cr, -origin.x, -origin.y);
            drawSublayers(s_.cr, layer, alpha);
            if (dynamic_cast<const Window*>(&view))
                drawPresentations(view, alpha);
            else
                for (const auto& sub : view.subviews()) drawView(*sub, alpha);
        }
        cairo_restore(s_.cr);
        if (lifted) {
            drawFocusEffectSheen(s_, local, layer.cornerRadius(), alpha);
            cairo_pop_group_to_source(s_.cr);
            cairo_paint(s_.cr);
            cairo_restore(s_.cr);
        }
        if (seen) drawBorder(s_.cr, layer, local, alpha);
        cairo_restore(s_.cr);
    }

private:
    /// The screens at the window's top level, as the platform composes presentations (ui/toolkit/ShownViews.h): from
    /// the first that a full-screen presentation once appeared leaves (its presenter's screen is taken away, so a clear
    /// background shows black); over full screen keeps what lies under it; blur over full screen draws it blurred and
    /// dimmed first.
    void drawPresentations(const View& window, double alpha) {
        const auto& subviews = window.subviews();
        for (std::size_t i = firstScreenLeft(window, ScreenCover::hides); i < subviews.size(); ++i) {
            const View& screen = *subviews[i];
            if (coverOf(screen) == ScreenCover::blurs)
                drawBlur(s_.cr, window.bounds(), 0, BlurEffectStyle::dark, alpha, kFullScreenBlurDownscale);
            drawView(screen, alpha);
        }
    }

    static bool isSegment(const std::string& type) {
        auto& sources = videoSources();
        std::lock_guard lock(sources.mutex);
        return sources.segments.count(type) > 0;
    }

    /// The corner radius of the platter a control of `type` shows only when focused; none when it is not one.
    static std::optional<double> focusPlatterRadius(const std::string& type) {
        auto& sources = videoSources();
        std::lock_guard lock(sources.mutex);
        const auto it = sources.focusPlatters.find(type);
        return it != sources.focusPlatters.end() ? std::optional<double>(it->second) : std::nullopt;
    }

    void drawContent(const View& view, const std::string& type, const Rect& local, double alpha, double radius) {
        if (const auto* label = dynamic_cast<const Label*>(&view)) return drawLabel(s_, *label, local, alpha);
        if (const auto* image = dynamic_cast<const ImageView*>(&view)) return drawImageView(s_, *image, local, alpha);
        if (const auto* text = dynamic_cast<const TextView*>(&view)) return drawTextView(s_, *text, alpha);
        if (const auto* field = dynamic_cast<const TextField*>(&view)) return drawTextField(s_, *field, local, alpha);
        if (const auto* effect = dynamic_cast<const VisualEffectView*>(&view)) {
            if (effect->effect()) drawBlur(s_.cr, local, radius, *effect->effect(), alpha);
            return;
        }
        if (const auto* progress = dynamic_cast<const ProgressView*>(&view))
            return drawProgress(s_, *progress, local, alpha);
        if (const auto* spinner = dynamic_cast<const ActivityIndicatorView*>(&view))
            return drawSpinner(s_, *spinner, local, alpha);
        if (const auto* pages = dynamic_cast<const PageControl*>(&view)) return drawPages(s_, *pages, local, alpha);
        if (const auto* button = dynamic_cast<const Button*>(&view)) {
            if (auto background = button->backgroundImage(button->state()))
                drawImage(s_.cr, *background, local, std::nullopt, alpha);
            else if (isSegment(type))
                drawSegment(s_, *button, local, alpha);
            else if (const auto radius = focusPlatterRadius(type)) {
                if (&view == s_.focused || button->isHighlighted())
                    drawFocusPlatter(s_, *button, local, *radius, alpha);
            } else if (hasSystemPlatter(*button))
                drawSystemPlatter(s_, *button, local, alpha);
            else if (button->buttonType() == ButtonType::plain && (&view == s_.focused || button->isHighlighted()))
                drawFocusPlatter(s_, *button, local, kPlainPlatterRadius, alpha);
            if (const auto* row = dynamic_cast<const MenuItemButton*>(button)) drawMenuCheckMark(s_, *row, alpha);
            return;
        }
        if (const auto* cell = dynamic_cast<const TableViewCell*>(&view)) {
            if (&view == s_.focused) drawFocusedRow(s_, *cell, local, alpha);
            return;
        }
        if (type == "AlertButton") return drawAlertButton(s_, view, local, alpha);
        if (type == "TabBarItem") return drawTabBarItem(s_, view, local, alpha);
        std::function<std::optional<VideoFrame>(const View&)> source;
        std::optional<PanelLook> panel;
        {
            auto& sources = videoSources();
            std::lock_guard lock(sources.mutex);
            if (auto it = sources.byType.find(type); it != sources.byType.end()) source = it->second;
            if (auto it = sources.panels.find(type); it != sources.panels.end()) panel = it->second;
        }
        if (panel) {
            drawBlur(s_.cr, local.insetBy(-panel->outset, -panel->outset), panel->cornerRadius, panel->style, alpha);
        }
        if (source) {
            if (auto frame = source(view)) drawVideoTestPicture(s_.cr, local, *frame, alpha);
        }
    }

    PaintState s_;
};

/// The view drawn at `origin` × `scale` into `out` (width × height pixels). Cairo draws straight into `out`'s own
/// storage, reused when it is that size already (a screen a frame, without a fresh 8 MB of pages each time), and
/// its premultiplied pixels are then made straight where they lie: a picture is held once, not also as a canvas.
void paint(const View& view, int width, int height, double scale, Point origin, bool opaque, Bitmap& out) {
    out.width = width;
    out.height = height;
    out.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    // Four bytes a pixel leave an ARGB32 row no padding: Cairo's stride is the bitmap's.
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(out.rgba.data(), CAIRO_FORMAT_ARGB32, width, height, width * 4);
    cairo_t* cr = cairo_create(surface);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, 0, 0, 0, opaque ? 1 : 0);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_translate(cr, origin.x, origin.y);
    cairo_scale(cr, scale, scale);
    const Window* window = view.windowRaw();
    std::shared_ptr<View> focused = window ? const_cast<Window*>(window)->focusSystem().focusedView() : nullptr;
    WindowPainter painter(cr, focused.get());
    painter.drawView(view, 1.0);
    if (&view == window && Keyboard::shared().isVisible()) {
        auto field = Keyboard::shared().field();
        cairo_translate(cr, 0, field ? keyboardTop(*field) : 0);  // below a tab bar in sight
        drawKeyboard(cr, view.bounds().size, [&](const View& header) { painter.drawView(header, 1.0); });
    }
    cairo_destroy(cr);
    copyPixels(surface, out);
    cairo_surface_destroy(surface);
}

}  // namespace

}  // namespace ui::painting

namespace ui {

void setVideoFrameSource(const std::string& typeName, std::function<std::optional<VideoFrame>(const View&)> source) {
    auto& sources = painting::videoSources();
    std::lock_guard lock(sources.mutex);
    if (source)
        sources.byType[typeName] = std::move(source);
    else
        sources.byType.erase(typeName);
}

void setPlatformPanel(const std::string& typeName, BlurEffectStyle style, double cornerRadius, double outset) {
    auto& sources = painting::videoSources();
    std::lock_guard lock(sources.mutex);
    sources.panels[typeName] = {style, cornerRadius, std::max(0.0, outset)};
    // Nothing under its blur can be read: the layout check takes it as covering what lies behind it.
    setBlurredPanel(typeName, outset);
}

void setPlatformSegment(const std::string& typeName) {
    auto& sources = painting::videoSources();
    std::lock_guard lock(sources.mutex);
    sources.segments.insert(typeName);
}

void setPlatformFocusPlatter(const std::string& typeName, double cornerRadius) {
    auto& sources = painting::videoSources();
    std::lock_guard lock(sources.mutex);
    sources.focusPlatters[typeName] = std::max(0.0, cornerRadius);
}

namespace {

void drawWindow(const Window& window, Bitmap& into, int width, int height, bool single) {
    width = std::clamp(width, 1, 16384);
    height = std::clamp(height, 1, 16384);
    const Size size = window.bounds().size;
    const double scale = size.width > 0 && size.height > 0 ? std::min(width / size.width, height / size.height) : 1.0;
    const Point origin{(width - size.width * scale) / 2, (height - size.height * scale) / 2};
    // The window sits at its frame's origin: undo it so its bounds fill the picture.
    const Point at{origin.x - window.frame().minX() * scale, origin.y - window.frame().minY() * scale};
    const painting::WindowPicture picture(scale < 1, single);
    painting::paint(window, width, height, scale, at, true, into);
}

}  // namespace

void renderWindow(const Window& window, Bitmap& into, int width, int height) {
    drawWindow(window, into, width, height, false);
}

Bitmap renderWindow(const Window& window, int width, int height) {
    Bitmap out;
    renderWindow(window, out, width, height);
    return out;
}

Bitmap renderSnapshot(const Window& window) {
    Bitmap out;
    drawWindow(window, out, kSnapshotWidth, kSnapshotHeight, true);
    return out;
}

AffineTransform drawnTransform(const View& view) {
    const Window* window = view.windowRaw();
    const std::shared_ptr<View> focused = window ? const_cast<Window*>(window)->focusSystem().focusedView() : nullptr;
    return painting::drawnTransformTo(view, nullptr, focused.get());
}

Bitmap renderView(const View& view, double scale) {
    const Size size = view.bounds().size;
    const int width = std::clamp(static_cast<int>(std::ceil(size.width * scale)), 1, 16384);
    const int height = std::clamp(static_cast<int>(std::ceil(size.height * scale)), 1, 16384);
    Bitmap out;
    painting::paint(view, width, height, scale, {-view.frame().minX() * scale, -view.frame().minY() * scale}, false,
                    out);
    return out;
}

}  // namespace ui
