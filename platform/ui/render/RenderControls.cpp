// What the platform draws itself for its controls: the system button's platter, the platter of a control that shows
// only its focus, the check mark of a menu entry that is on, segments, focused table rows, progress bars, spinners,
// page dots, the tab bar's tabs, and alerts.
#include "ui/render/RenderPainting.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <numbers>
#include <optional>

#include "ui/toolkit/AlertController.h"
#include "ui/toolkit/Button.h"
#include "ui/toolkit/ContentViews.h"
#include "ui/toolkit/Control.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/Label.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/TabBarController.h"
#include "ui/toolkit/TableView.h"

namespace ui::painting {

namespace {

/// An alert shows this many lines of its message at most, as the platform's alert grows with its message.
constexpr std::size_t kAlertMessageLines = 12;

/// What a focused control shows on a light platter: its title and template image dark, unless the control
/// asks for its own focused title colour.
void darkenContent(PaintState& s, const Button& button) {
    constexpr double kDark = 0.1;
    const auto focusedColour = button.titleColor(ControlState::focused);
    const bool ownFocusedColour = focusedColour && focusedColour != button.titleColor(ControlState::normal);
    if (auto title = button.titleLabel(); title && !ownFocusedColour)
        s.labelColours.insert_or_assign(title.get(), Color::grey(kDark));
    if (auto image = button.imageView()) s.imageTints.insert_or_assign(image.get(), Color::grey(kDark));
}

void drawPlatterShadow(PaintState& s, const Rect& local, double radius, double alpha) {
    constexpr int kSteps = 6;
    constexpr double kSpread = 18;
    const Rect shape = local.offsetBy(0, 10);
    for (int i = 0; i < kSteps; ++i) {
        const double grow = kSpread * (static_cast<double>(i) / (kSteps - 1) - 0.5);
        roundedRectPath(s.cr, shape.insetBy(-grow, -grow), radius + std::max(0.0, grow));
        setSource(s.cr, Color::grey(0, 0.45 / kSteps), alpha);
        cairo_fill(s.cr);
    }
}

}  // namespace

bool hasSystemPlatter(const Button& button) {
    if (button.buttonType() != ButtonType::system || button.backgroundImage(button.state())) return false;
    const auto background = const_cast<Button&>(button).layer().backgroundColor();
    return !background || background->alpha() <= 0;
}

/// The system button's platter: translucent grey; white and lifted when focused.
void drawSystemPlatter(PaintState& s, const Button& button, const Rect& local, double alpha) {
    const bool focused = &button == s.focused;
    const double radius = std::min(12.0, local.height() / 2);
    if (focused) {
        drawPlatterShadow(s, local, radius, alpha);
        darkenContent(s, button);
    }
    roundedRectPath(s.cr, local, radius);
    setSource(s.cr, focused ? Color::white() : Color::grey(1, button.isEnabled() ? 0.16 : 0.08), alpha);
    cairo_fill(s.cr);
}

/// A control that shows only its focus, focused: a light platter under its title and image drawn dark.
void drawFocusPlatter(PaintState& s, const Button& button, const Rect& local, double cornerRadius, double alpha) {
    const double radius = std::min(cornerRadius, local.height() / 2);
    darkenContent(s, button);
    roundedRectPath(s.cr, local, radius);
    setSource(s.cr, Color::white(), alpha);
    cairo_fill(s.cr);
}

/// The focus effect's lift: a soft shadow around the enlarged picture, deepest below it, drawn only outside the
/// picture's shape (one with clear parts shows no dark box through them).
void drawFocusEffectShadow(PaintState& s, const Rect& local, double radius, double alpha) {
    constexpr int kSteps = 8;
    constexpr double kSpread = 30;  // from the shadow's inner edge to its outer one
    constexpr double kDrop = 16;    // how far below the picture it falls
    constexpr double kDarkness = 0.55;
    cairo_save(s.cr);
    const Rect around = local.insetBy(-2 * (kSpread + kDrop), -2 * (kSpread + kDrop));
    cairo_rectangle(s.cr, around.minX(), around.minY(), around.width(), around.height());
    roundedRectPath(s.cr, local, radius);
    cairo_set_fill_rule(s.cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(s.cr);
    const Rect shape = local.offsetBy(0, kDrop);
    for (int i = 0; i < kSteps; ++i) {
        const double grow = kSpread * (static_cast<double>(i) / (kSteps - 1) - 0.5);
        roundedRectPath(s.cr, shape.insetBy(-grow, -grow), radius + std::max(0.0, grow));
        setSource(s.cr, Color::grey(0, kDarkness / kSteps), alpha);
        cairo_fill(s.cr);
    }
    cairo_restore(s.cr);
}

/// The focus effect's sheen: light on the lifted picture from above on the left, a diagonal gloss brightest at its
/// top-left corner that fades out across its upper part, over what is drawn there (its clear parts stay clear).
void drawFocusEffectSheen(PaintState& s, const Rect& local, double radius, double alpha) {
    cairo_save(s.cr);
    roundedRectPath(s.cr, local, radius);
    cairo_clip(s.cr);
    cairo_set_operator(s.cr, CAIRO_OPERATOR_ATOP);
    // Along the line from the top-left corner to the middle of the bottom edge.
    cairo_pattern_t* gloss = cairo_pattern_create_linear(local.minX(), local.minY(), local.midX(), local.maxY());
    const struct {
        double at, opacity;
    } stops[] = {{0, kFocusSheenOpacity}, {0.2, kFocusSheenOpacity * 0.9}, {0.5, kFocusSheenOpacity * 0.3}, {0.75, 0}};
    for (const auto& stop : stops) cairo_pattern_add_color_stop_rgba(gloss, stop.at, 1, 1, 1, stop.opacity);
    cairo_set_source(s.cr, gloss);
    cairo_paint_with_alpha(s.cr, alpha);
    cairo_pattern_destroy(gloss);
    cairo_restore(s.cr);
}

/// A menu entry whose state is on: a check mark before its title (and before its icon, when it has one), in the
/// title's colour (dark on the focused entry's platter), its size following the title's.
void drawMenuCheckMark(PaintState& s, const MenuItemButton& row, double alpha) {
    const auto action = std::dynamic_pointer_cast<Action>(row.element());
    const auto title = row.titleLabel();
    if (!action || action->state() != MenuElementState::on || !title || title->isHidden()) return;
    const Rect text = title->frame();
    double lead = text.minX();
    if (const auto image = row.imageView(); image && !image->isHidden() && image->image() && image->frame().width() > 0)
        lead = std::min(lead, image->frame().minX());
    const double size = title->font().pointSize();
    const double width = size * 0.6, height = size * 0.5, gap = size * 0.4, stroke = size * 0.11;
    const double right = lead - gap;
    const double left = std::max(stroke / 2, right - width);
    const double top = text.midY() - height / 2 + size * 0.06;
    const auto colour = s.labelColours.find(title.get());
    setSource(s.cr, colour != s.labelColours.end() ? colour->second : title->textColor(), alpha);
    cairo_set_line_width(s.cr, stroke);
    cairo_set_line_cap(s.cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(s.cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(s.cr, left, top + height * 0.55);
    cairo_line_to(s.cr, left + (right - left) * 0.36, top + height);
    cairo_line_to(s.cr, right, top);
    cairo_stroke(s.cr);
}

/// A segment of the platform's segmented control: the focused one white with dark text, the selected one on
/// a faint pill, the others plain in light grey.
void drawSegment(PaintState& s, const Button& segment, const Rect& local, double alpha) {
    const bool focused = &segment == s.focused;
    const bool selected = segment.isSelected();
    if (focused || selected) {
        roundedRectPath(s.cr, local, local.height() / 2);
        setSource(s.cr, focused ? Color::white() : Color::grey(1, 0.22), alpha);
        cairo_fill(s.cr);
    }
    if (focused) return darkenContent(s, segment);
    if (auto title = segment.titleLabel())
        s.labelColours.insert_or_assign(title.get(), selected ? Color::white() : Color::grey(0.7));
}

/// The focused table row of the default look: a white rounded background lifted by a shadow; the built-in
/// title turns dark.
void drawFocusedRow(PaintState& s, const TableViewCell& cell, const Rect& local, double alpha) {
    constexpr double kRadius = 12;
    drawPlatterShadow(s, local, kRadius, alpha);
    roundedRectPath(s.cr, local, kRadius);
    setSource(s.cr, Color::white(), alpha);
    cairo_fill(s.cr);
    if (const auto& title = cell.existingTextLabel()) s.labelColours.insert_or_assign(title.get(), Color::grey(0.1));
}

void drawProgress(PaintState& s, const ProgressView& view, const Rect& local, double alpha) {
    const double radius = local.height() / 2;
    roundedRectPath(s.cr, local, radius);
    setSource(s.cr, view.trackTintColor.value_or(Color::grey(1, 0.3)), alpha);
    cairo_fill(s.cr);
    roundedRectPath(s.cr, {local.origin, {local.width() * view.progress(), local.height()}}, radius);
    setSource(s.cr, view.progressTintColor.value_or(view.tintColor()), alpha);
    cairo_fill(s.cr);
}

void drawSpinner(PaintState& s, const ActivityIndicatorView& view, const Rect& local, double alpha) {
    if (!view.isAnimating() && view.hidesWhenStopped()) return;
    const double r = std::min(local.width(), local.height()) / 2 * 0.8;
    cairo_new_path(s.cr);
    cairo_arc(s.cr, local.midX(), local.midY(), r, 0, 1.5 * std::numbers::pi);
    cairo_set_line_width(s.cr, std::max(2.0, r / 5));
    cairo_set_line_cap(s.cr, CAIRO_LINE_CAP_ROUND);
    setSource(s.cr, view.color().value_or(Color::grey(0.85)), alpha);
    cairo_stroke(s.cr);
}

void drawPages(PaintState& s, const PageControl& view, const Rect& local, double alpha) {
    const int pages = view.numberOfPages();
    if (pages <= 0 || (pages == 1 && view.hidesForSinglePage())) return;
    constexpr double dot = PageControl::kDotDiameter, gap = PageControl::kDotSpacing;
    double x = local.midX() - (pages * dot + (pages - 1) * gap) / 2;
    for (int i = 0; i < pages; ++i, x += dot + gap) {
        cairo_new_sub_path(s.cr);
        cairo_arc(s.cr, x + dot / 2, local.midY(), dot / 2, 0, 2 * std::numbers::pi);
        const bool current = i == view.currentPage();
        setSource(s.cr,
                  current ? view.currentPageIndicatorTintColor.value_or(Color::white())
                          : view.pageIndicatorTintColor.value_or(Color::grey(1, 0.35)),
                  alpha);
        cairo_fill(s.cr);
    }
}

/// The dimmed screen, and the alert's panel with its title and message above its buttons.
void drawAlertBackdrop(PaintState& s, const View& view, const Rect& local, double alpha) {
    cairo_rectangle(s.cr, local.minX(), local.minY(), local.width(), local.height());
    setSource(s.cr, Color::grey(0, 0.6), alpha);
    cairo_fill(s.cr);
    const auto alert = std::dynamic_pointer_cast<AlertController>(view.owningViewController());
    if (!alert) return;
    const double count = static_cast<double>(std::max<std::size_t>(1, alert->actions().size()));
    const double width = 1100;
    // The buttons start at the screen's middle (AlertController); the title and the whole message (up to
    // kAlertMessageLines lines) stand above them, so a longer message raises the panel's top.
    const Font messageFont = Font::system(28);
    double messageHeight = 0;
    if (const auto& message = alert->message()) {
        const std::string& text = *message;
        messageHeight =
            layoutOf(TextSource{&text, nullptr, messageFont, Color::white()}, {width - 100, kAlertMessageLines})
                .size.height;
    }
    const double above = 40 + 100 + std::max(120.0, messageHeight) + 20;
    const Rect panel{{local.midX() - width / 2, local.midY() - above}, {width, above + count * 100 + 40}};
    roundedRectPath(s.cr, panel, 28);
    setSource(s.cr, Color::grey(0.16, 0.96), alpha);
    cairo_fill(s.cr);
    double y = panel.minY() + 40;
    if (const auto& title = alert->title()) {
        drawPlainText(s.cr, *title, Font::boldSystem(38), Color::white(), {{panel.minX() + 50, y}, {width - 100, 92}},
                      TextAlignment::center, 2, alpha);
    }
    y += 100;
    if (const auto& message = alert->message()) {
        drawPlainText(s.cr, *message, messageFont, Color::grey(0.82),
                      {{panel.minX() + 50, y}, {width - 100, std::max(120.0, messageHeight)}}, TextAlignment::center,
                      kAlertMessageLines, alpha);
    }
}

/// A tab of the platform's tab bar: the focused one on a white pill, the selected one on a faint one. A tab with
/// an image shows it at its size before the title, the two centred together; a template image takes the
/// title's colour.
void drawTabBarItem(PaintState& s, const View& view, const Rect& local, double alpha) {
    const bool focused = &view == s.focused;
    const auto* control = dynamic_cast<const Control*>(&view);
    const bool selected = control && control->isSelected();
    if (focused || selected) {
        roundedRectPath(s.cr, local, local.height() / 2);
        setSource(s.cr, focused ? Color::white() : Color::grey(1, 0.2), alpha);
        cairo_fill(s.cr);
    }
    const Color colour = focused ? Color::grey(0.1) : selected ? Color::white() : Color::grey(0.72);
    const Font font = Font::system(29, FontWeight::medium);
    const Rect room = local.insetBy(12, 0);
    const auto title = view.accessibilityLabel();
    const auto image = tabItemImage(view);
    if (!image) {
        if (title) drawPlainText(s.cr, *title, font, colour, room, TextAlignment::center, 1, alpha);
        return;
    }
    constexpr double kImageTitleGap = 12;
    const Size imageSize{std::min(image->size().width, room.width()), std::min(image->size().height, room.height())};
    double titleWidth = 0;
    if (title && !title->empty()) {
        const TextSource source{&*title, nullptr, font, colour};
        const double most = std::max(0.0, room.width() - imageSize.width - kImageTitleGap);
        titleWidth = std::min(most, std::ceil(layoutOf(source, {most, 1}).size.width));
    }
    const double total = imageSize.width + (titleWidth > 0 ? kImageTitleGap + titleWidth : 0);
    const double left = room.midX() - total / 2;
    const bool tinted = !image->tintColor() && image->renderingMode() != ImageRenderingMode::alwaysOriginal;
    drawImage(s.cr, *image, {{left, room.midY() - imageSize.height / 2}, imageSize},
              tinted ? std::optional<Color>(colour) : std::nullopt, alpha);
    if (titleWidth > 0) {
        drawPlainText(s.cr, *title, font, colour,
                      {{left + imageSize.width + kImageTitleGap, room.minY()}, {titleWidth, room.height()}},
                      TextAlignment::left, 1, alpha);
    }
}

void drawAlertButton(PaintState& s, const View& view, const Rect& local, double alpha) {
    const bool focused = &view == s.focused;
    roundedRectPath(s.cr, local, 14);
    setSource(s.cr, focused ? Color::white() : Color::grey(1, 0.14), alpha);
    cairo_fill(s.cr);
    if (auto title = view.accessibilityLabel()) {
        drawPlainText(s.cr, *title, Font::system(31, FontWeight::medium),
                      focused ? Color::grey(0.1) : Color::grey(0.92), local.insetBy(20, 0), TextAlignment::center, 1,
                      alpha);
    }
}

}  // namespace ui::painting
