#pragma once
// The on-screen keyboard: up while a text field is the first responder (ui/toolkit/TextField.h). What the rest of the
// UI needs from it:
//   - describe() prints an open keyboard as `Keyboard "<text>"` (the editing field's text), after the
//     presented controllers;
//   - the press router offers menu to `handleMenu()` first: while the keyboard is up it ends editing
//     (editing-did-end, no primary action) and the press is consumed;
//   - the terminal host types printable keys with `typeText` and Enter with `pressReturn` while it is up;
//   - the window offers other presses to `handlePress()`: while focus is on the field being edited, left and
//     right move over the keys and select presses the focused one.
// Main thread.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/graphics/Geometry.h"
#include "ui/toolkit/Responder.h"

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

/// A key of the on-screen keyboard: one row of keys, left to right.
struct KeyboardKey {
    enum class Kind { character, space, deleteBackward, returnKey };
    Kind kind = Kind::character;
    /// What the key shows ("a", "7", "Space", "Delete", "Done", "Search"...).
    std::string title;
    /// What a character key types.
    std::string text;
    friend bool operator==(const KeyboardKey&, const KeyboardKey&) = default;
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

    /// The keys of the editing field's keyboard type (none while the keyboard is down): a number pad's digits (and
    /// a decimal pad's separator), else the letters and digits, then space; each ends with delete and the return
    /// key, titled by the field's return key type.
    std::vector<KeyboardKey> keys() const;
    /// Whether focus is on the keys: the keyboard is up and focus is on the field being edited (or on nothing).
    /// With focus elsewhere (a result under a search field whose keyboard stays up) no key is focused.
    bool keysHaveFocus() const;
    /// The focused key's index in `keys()`: the first key when editing begins, kept while the same field edits.
    std::size_t focusedKeyIndex() const;
    /// A remote press while the keys have focus: left and right move over the keys (stopping at the ends), select
    /// presses the focused key. Answers whether the press was the keyboard's (both its phases are); other presses
    /// (up, down, play/pause) are left to the focus engine.
    bool handlePress(const Press& press);
    /// Presses a key: a character types it, space a space, delete deletes backward, the return key is the
    /// field's primary action. False when the keyboard is down or `index` is past the keys.
    bool pressKey(std::size_t index);

private:
    Keyboard() = default;
    friend class TextField;
    /// The focused key, for the field it was chosen on (another field starts at the first key).
    void syncFocusedKey() const;
    std::weak_ptr<TextField> field_;
    mutable const TextField* keysField_ = nullptr;
    mutable std::size_t focusedKey_ = 0;
};

/// How far below the keyboard's top its header starts (the band's top margin).
inline constexpr double kKeyboardHeaderTop = 40;

/// The keyboard's header as the platform hosts it: in a host as wide as the screen, at the width it asks for and
/// its fitting height (the least that holds what it shows, as for an input accessory view); its frame in the host,
/// centred, at the host's top. The header is left where it was.
Rect layOutKeyboardHeader(View& header, Size screen);

/// Where the on-screen keyboard's header (`Keyboard::inputAccessoryView`) lies in `window` while the keyboard is up
/// over it, as the window's picture draws it (laid out as the keyboard hosts it); nothing without one.
std::optional<Rect> keyboardHeaderFrame(const Window& window);

}  // namespace ui
