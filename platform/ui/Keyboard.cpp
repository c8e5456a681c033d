/*
 * Answers what the on-screen keyboard shows and passes keys to the text field being edited. The
 * keyboard holds no text or open flag of its own: each query and key first asks for the editing
 * field, and the answer is null, empty or false when there is none. The test driver either goes
 * through the shared keyboard or calls the field directly.
 */
#include "ui/Keyboard.h"

#include "ui/TestSeams.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"

namespace ui {

Keyboard& Keyboard::shared() {
    static Keyboard keyboard;
    return keyboard;
}

// A field that was destroyed, or that stopped editing while still referenced, reads as a keyboard
// that is down.
bool Keyboard::isVisible() const {
    auto field = field_.lock();
    return field && field->isEditing();
}

std::shared_ptr<TextField> Keyboard::field() const {
    return isVisible() ? field_.lock() : nullptr;
}

std::string Keyboard::text() const {
    auto f = field();
    return f ? f->text() : "";
}

std::shared_ptr<View> Keyboard::inputAccessoryView() const {
    auto f = field();
    if (!f) return nullptr;
    // The first controller up the responder chain that has one.
    for (auto responder = f->nextResponder(); responder; responder = responder->nextResponder()) {
        // The walk starts above the field, and responders that are not controllers are passed
        // over.
        if (auto controller = std::dynamic_pointer_cast<ViewController>(responder)) {
            // A controller without an accessory view does not end the search.
            if (auto view = controller->inputAccessoryView()) return view;
        }
    }
    return nullptr;
}

bool Keyboard::handleMenu() {
    auto f = field();
    if (!f) return false;
    f->resignFirstResponder();
    return true;
}

bool Keyboard::typeText(const std::string& text) {
    auto f = field();
    if (!f) return false;
    // The result says only that a field took the call, not that the text was accepted.
    f->typeText(text);
    return true;
}

bool Keyboard::pressReturn() {
    auto f = field();
    if (!f) return false;
    f->pressReturn();
    return true;
}

bool Keyboard::deleteBackward() {
    auto f = field();
    if (!f) return false;
    // Here false can also come from the field itself.
    return f->deleteBackward();
}

}  // namespace ui

namespace ui::testing {

std::optional<KeyboardType> KeyboardDriver::keyboardType() const {
    auto f = field();
    if (!f) return std::nullopt;
    return f->keyboardType();
}

std::optional<ReturnKeyType> KeyboardDriver::returnKeyType() const {
    auto f = field();
    if (!f) return std::nullopt;
    return f->returnKeyType();
}

bool KeyboardDriver::type(const std::string& text) {
    return Keyboard::shared().typeText(text);
}

bool KeyboardDriver::insertWithoutAsking(const std::string& text) {
    auto f = field();
    if (!f) return false;
    f->insertWithoutAsking(text);
    return true;
}

bool KeyboardDriver::paste(const std::string& text) {
    auto f = field();
    return f && f->paste(text);
}

bool KeyboardDriver::replace(TextRange utf16Range, const std::string& text) {
    auto f = field();
    return f && f->replace(utf16Range, text);
}

bool KeyboardDriver::deleteBackward() {
    return Keyboard::shared().deleteBackward();
}

bool KeyboardDriver::pressReturn() {
    return Keyboard::shared().pressReturn();
}

bool KeyboardDriver::pressMenu() {
    return Keyboard::shared().handleMenu();
}

}  // namespace ui::testing
