#include "ui/Keyboard.h"

// The keyboard's link to text fields arrives with TextField; until then it is never up.
namespace ui {

Keyboard& Keyboard::shared() {
    static Keyboard keyboard;
    return keyboard;
}

bool Keyboard::isVisible() const { return field_.lock() != nullptr; }
std::shared_ptr<TextField> Keyboard::field() const { return field_.lock(); }
std::string Keyboard::text() const { return ""; }
std::shared_ptr<View> Keyboard::inputAccessoryView() const { return nullptr; }
bool Keyboard::handleMenu() { return false; }
bool Keyboard::typeText(const std::string&) { return false; }
bool Keyboard::pressReturn() { return false; }
bool Keyboard::deleteBackward() { return false; }

}  // namespace ui
