/*
 * Models the on-screen keyboard as a view onto whichever text field is being edited, plus a cursor
 * over one row of keys. Nearly every operation starts at field(), which yields null unless the
 * remembered field is alive and editing, so a keyboard that is down answers false, empty or null.
 * A remote press passes the focus check, then moves the cursor or goes through pressKey to the
 * same typing, deleting and return methods that other callers use. The key row is rebuilt on each
 * request, so it follows the field's current keyboard and return key types.
 */
#include "ui/toolkit/Keyboard.h"

#include "ui/toolkit/TextField.h"
#include "ui/toolkit/ViewController.h"
#include "ui/toolkit/Window.h"

namespace ui {

Keyboard& Keyboard::shared() {
    static Keyboard keyboard;
    return keyboard;
}

bool Keyboard::isVisible() const {
    // The reference is weak, so a destroyed field counts as a keyboard that is down.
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
        if (auto controller = std::dynamic_pointer_cast<ViewController>(responder)) {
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
    return f->deleteBackward();
}

namespace {

std::string returnKeyTitle(ReturnKeyType type) {
    switch (type) {
        case ReturnKeyType::go:
            return "Go";
        case ReturnKeyType::google:
            return "Google";
        case ReturnKeyType::join:
            return "Join";
        case ReturnKeyType::next:
            return "Next";
        case ReturnKeyType::route:
            return "Route";
        case ReturnKeyType::search:
            return "Search";
        case ReturnKeyType::send:
            return "Send";
        case ReturnKeyType::yahoo:
            return "Yahoo";
        case ReturnKeyType::emergencyCall:
            return "Emergency Call";
        case ReturnKeyType::continueKey:
            return "Continue";
        // Both share the fallback title after the switch.
        case ReturnKeyType::standard:
        case ReturnKeyType::done:
            break;
    }
    return "Done";
}

// numbersAndPunctuation is not counted here, so it gets the letters and space as well.
bool isNumberPad(KeyboardType type) {
    return type == KeyboardType::numberPad || type == KeyboardType::asciiCapableNumberPad ||
           type == KeyboardType::decimalPad;
}

}  // namespace

// The order built here defines the indexes that focusedKeyIndex and pressKey use. A standard field
// gets 26 letters, 10 digits, space, delete and return, 39 keys in all; a number pad gets 12 and a
// decimal pad 13, with its separator at index 10.
std::vector<KeyboardKey> Keyboard::keys() const {
    auto f = field();
    if (!f) return {};
    std::vector<KeyboardKey> keys;
    auto character = [&](std::string text) { keys.push_back({KeyboardKey::Kind::character, text, text}); };
    const bool digitsOnly = isNumberPad(f->keyboardType());
    if (!digitsOnly)
        for (char c = 'a'; c <= 'z'; ++c) character(std::string(1, c));
    for (char c = '1'; c <= '9'; ++c) character(std::string(1, c));
    character("0");
    if (f->keyboardType() == KeyboardType::decimalPad) character(".");
    if (!digitsOnly) keys.push_back({KeyboardKey::Kind::space, "Space", " "});
    keys.push_back({KeyboardKey::Kind::deleteBackward, "Delete", ""});
    keys.push_back({KeyboardKey::Kind::returnKey, returnKeyTitle(f->returnKeyType()), ""});
    return keys;
}

void Keyboard::syncFocusedKey() const {
    auto f = field();
    // The pointer is only compared here, not dereferenced, so it may outlive its field. A keyboard
    // that is down gives null, which also resets the cursor to the first key.
    if (f.get() == keysField_) return;
    keysField_ = f.get();
    focusedKey_ = 0;
}

bool Keyboard::keysHaveFocus() const {
    auto f = field();
    if (!f) return false;
    auto window = f->window();
    auto focused = window ? window->focusedView() : nullptr;
    if (!focused) return true;
    const View& editing = *f;
    // Focus may sit on the field, on something inside it, or on a view that contains it; all three
    // count as being on the keys.
    return focused.get() == &editing || focused->isDescendant(editing) || editing.isDescendant(*focused);
}

std::size_t Keyboard::focusedKeyIndex() const {
    syncFocusedKey();
    // The row can shrink while the same field edits: a cursor at 38 on a standard row becomes 11
    // on a number pad. Taking at least 1 before subtracting keeps an empty row from wrapping the
    // unsigned value around.
    return std::min(focusedKey_, std::max<std::size_t>(keys().size(), 1) - 1);
}

bool Keyboard::handlePress(const Press& press) {
    if (!keysHaveFocus()) return false;
    const bool left = press.type == PressType::leftArrow, right = press.type == PressType::rightArrow;
    if (!left && !right && press.type != PressType::select) return false;
    // Earlier phases are claimed without acting, so one full press moves or types once and its
    // beginning does not leak to another handler.
    if (press.phase != PressPhase::ended) return true;
    const std::size_t at = focusedKeyIndex(), count = keys().size();
    if (left && at > 0) focusedKey_ = at - 1;
    if (right && at + 1 < count) focusedKey_ = at + 1;
    if (press.type == PressType::select) pressKey(at);
    return true;
}

bool Keyboard::pressKey(std::size_t index) {
    const auto all = keys();
    // This also covers a keyboard that is down, since keys() is then empty.
    if (index >= all.size()) return false;
    switch (all[index].kind) {
        case KeyboardKey::Kind::character:
        case KeyboardKey::Kind::space:
            return typeText(all[index].text);
        case KeyboardKey::Kind::deleteBackward:
            // The key counts as pressed even when nothing was deleted, so the result is dropped.
            deleteBackward();
            return true;
        case KeyboardKey::Kind::returnKey:
            return pressReturn();
    }
    return false;
}

}  // namespace ui
