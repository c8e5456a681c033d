// The on-screen keyboard: its band over the top of the screen, the header, what is typed, and the keys.
#include "ui/render/RenderPainting.h"

#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "ui/toolkit/Keyboard.h"
#include "ui/toolkit/TextField.h"
#include "ui/toolkit/View.h"

namespace ui::painting {

namespace {

/// The keyboard's row of keys across `row`: character keys one unit wide, space, delete and the return key wider,
/// the row centred; the focused key (while focus is on the keys) on a white platter, a little larger.
void drawKeyboardKeys(cairo_t* cr, const Rect& row) {
    const Keyboard& keyboard = Keyboard::shared();
    const auto keys = keyboard.keys();
    if (keys.empty()) return;
    const bool digitsOnly = std::none_of(keys.begin(), keys.end(), [](const KeyboardKey& k) {
        return k.kind == KeyboardKey::Kind::character && !k.text.empty() &&
               std::isalpha(static_cast<unsigned char>(k.text[0]));
    });
    auto weightOf = [](const KeyboardKey& key) { return key.kind == KeyboardKey::Kind::character ? 1.0 : 3.0; };
    double weights = 0;
    for (const auto& key : keys) weights += weightOf(key);
    const double unit = std::min(digitsOnly ? 80.0 : 60.0, row.width() / weights);
    const bool keysFocused = keyboard.keysHaveFocus();
    const std::size_t focused = keyboard.focusedKeyIndex();
    // A letter keeps to its key: on a full row of letters the keys are narrower than a 36-pt "m" or "w", which
    // would otherwise be cut to an ellipsis.
    const double letterSize = digitsOnly ? 44 : std::min(36.0, std::floor(unit * 0.6));
    const Font characterFont = Font::system(letterSize), wordFont = Font::system(26, FontWeight::medium);
    double x = row.midX() - unit * weights / 2;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const KeyboardKey& key = keys[i];
        const Rect cell{{x, row.minY()}, {unit * weightOf(key), row.height()}};
        x += cell.width();
        const bool isFocused = keysFocused && focused == i;
        const Rect platter = isFocused ? cell.insetBy(-6, -6) : cell.insetBy(3, 6);
        if (isFocused || key.kind != KeyboardKey::Kind::character) {
            roundedRectPath(cr, platter, 10);
            setSource(cr, isFocused ? Color::white() : Color::grey(1, 0.1));
            cairo_fill(cr);
        }
        const Font& font = key.kind == KeyboardKey::Kind::character ? characterFont : wordFont;
        drawPlainText(cr, key.title, font, isFocused ? Color::grey(0.1) : Color::grey(0.8), platter.insetBy(1, 0),
                      TextAlignment::center, 1, 1);
    }
}

}  // namespace

/// The on-screen keyboard over the top of the screen: the header its screen gives it (the title and what to type),
/// what is typed, and its keys (a number pad's digits for a numeric field).
void drawKeyboard(cairo_t* cr, Size screen, const std::function<void(const View& header)>& drawHeader) {
    constexpr double kTop = kKeyboardHeaderTop;
    const auto field = Keyboard::shared().field();
    const auto header = Keyboard::shared().inputAccessoryView();
    std::optional<Rect> headerFrame;
    if (header && !header->isHidden()) headerFrame = layOutKeyboardHeader(*header, screen);
    const double entryTop = headerFrame ? kTop + headerFrame->height() + 10 : 50;
    const Rect entry{{160, entryTop}, {screen.width - 320, 80}};
    const Rect keys{{160, entry.maxY() + 40}, {screen.width - 320, 80}};
    const Rect band{{0, 0}, {screen.width, keys.maxY() + 50}};
    cairo_rectangle(cr, band.minX(), band.minY(), band.width(), band.height());
    setSource(cr, Color::grey(0.08));  // opaque: what lies under the keyboard does not show through
    cairo_fill(cr);
    if (headerFrame) {
        cairo_save(cr);
        // The header drawn where the keyboard puts it: its own origin moved to the band's top, centred.
        cairo_translate(cr, headerFrame->minX() - header->frame().minX(), kTop - header->frame().minY());
        drawHeader(*header);
        cairo_restore(cr);
    }
    const std::string typed = Keyboard::shared().text();
    const bool empty = typed.empty();
    const std::string shown = empty && field && field->placeholder() ? *field->placeholder() : typed;
    roundedRectPath(cr, entry, 12);
    setSource(cr, Color::grey(1, 0.12));
    cairo_fill(cr);
    drawPlainText(cr, shown, Font::system(40), empty ? Color::grey(0.6) : Color::white(), entry.insetBy(24, 0),
                  TextAlignment::left, 1, 1);
    drawKeyboardKeys(cr, keys);
}

}  // namespace ui::painting
