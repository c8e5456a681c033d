#pragma once
// The on-screen keyboard: up while a text field is the first responder (ui/TextField.h). What the rest of the
// UI needs from it:
//   - describe() prints an open keyboard as `Keyboard "<text>"` (the editing field's text), after the
//     presented controllers;
//   - the press router offers menu to `handleMenu()` first: while the keyboard is up it ends editing
//     (editing-did-end, no primary action) and the press is consumed;
//   - the terminal host types printable keys with `typeText` and Enter with `pressReturn` while it is up.
// Main thread.
#include <memory>
#include <string>

namespace ui {

class TextField;
class View;

enum class KeyboardType {
    standard,
    asciiCapable,
    numbersAndPunctuation,
    url,
    numberPad,
    emailAddress,
    decimalPad,
    webSearch,
    asciiCapableNumberPad
};
enum class ReturnKeyType {
    standard,
    go,
    google,
    join,
    next,
    route,
    search,
    send,
    yahoo,
    done,
    emergencyCall,
    continueKey
};

class Keyboard {
public:
    static Keyboard& shared();

    bool isVisible() const;
    /// The field being edited, or null.
    std::shared_ptr<TextField> field() const;
    /// The editing field's text ("" when the keyboard is down).
    std::string text() const;
    /// The input accessory view shown with the keyboard (the first responder's controller's), or null.
    std::shared_ptr<View> inputAccessoryView() const;

    /// Menu while the keyboard is up: ends editing and answers true (consumed); false when it is down.
    bool handleMenu();
    /// Types each grapheme of `text`, asking the delegate per grapheme; false when the keyboard is down.
    bool typeText(const std::string& text);
    /// The return key: the field's primary action; the keyboard stays. False when the keyboard is down.
    bool pressReturn();
    /// Deletes the last grapheme (asking the delegate); false when the keyboard is down, the text is empty or the
    /// delegate refused.
    bool deleteBackward();

private:
    Keyboard() = default;
    friend class TextField;
    std::weak_ptr<TextField> field_;
};

}  // namespace ui
