#pragma once
// Test seams: set the screen scale, the process-wide traits or the system version for the life of a scope (on the
// main thread), and put the previous value back at its end; read and clear the accessibility log; set the
// accessibility flags (each change posts its notification, as the system does).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/graphics/Traits.h"
#include "ui/toolkit/Accessibility.h"
#include "ui/toolkit/Keyboard.h"
#include "ui/toolkit/Screen.h"

namespace ui::testing {

class ScopedScreenScale {
public:
    explicit ScopedScreenScale(double scale) : previous_(Screen::main().scale()) { Screen::main().setScale(scale); }
    ~ScopedScreenScale() { Screen::main().setScale(previous_); }
    ScopedScreenScale(const ScopedScreenScale&) = delete;
    ScopedScreenScale& operator=(const ScopedScreenScale&) = delete;

private:
    double previous_;
};

class ScopedTraits {
public:
    explicit ScopedTraits(const TraitCollection& traits) : previous_(TraitCollection::current()) {
        TraitCollection::setCurrent(traits);
    }
    ~ScopedTraits() { TraitCollection::setCurrent(previous_); }
    ScopedTraits(const ScopedTraits&) = delete;
    ScopedTraits& operator=(const ScopedTraits&) = delete;

private:
    TraitCollection previous_;
};

/// While it lives, the device reports `version` as its system version (Device::current().systemVersion()).
class ScopedSystemVersion {
public:
    explicit ScopedSystemVersion(std::string version);
    ~ScopedSystemVersion();
    ScopedSystemVersion(const ScopedSystemVersion&) = delete;
    ScopedSystemVersion& operator=(const ScopedSystemVersion&) = delete;

private:
    std::string previous_;
};

/// Every accessibility post since the last clear, oldest first.
std::vector<AccessibilityPost> accessibilityLog();
void clearAccessibilityLog();

/// The flags; a change posts its notification on the default centre (setting the same value posts nothing).
void setVoiceOverRunning(bool running);
void setReduceMotionEnabled(bool enabled);
void setVideoAutoplayEnabled(bool enabled);
/// Clears the log and puts the flags back to their defaults (screen reader off, reduce motion off, autoplay on)
/// without notifications: for fixtures.
void resetAccessibility();

/// The on-screen keyboard as a viewer drives it. Every call answers false (and does nothing) while the keyboard
/// is down.
class KeyboardDriver {
public:
    bool isVisible() const { return Keyboard::shared().isVisible(); }
    /// The editing field's text ("" when down).
    std::string text() const { return Keyboard::shared().text(); }
    std::shared_ptr<TextField> field() const { return Keyboard::shared().field(); }
    /// The editing field's keyboard type.
    std::optional<KeyboardType> keyboardType() const;
    std::optional<ReturnKeyType> returnKeyType() const;
    std::shared_ptr<View> inputAccessoryView() const { return Keyboard::shared().inputAccessoryView(); }

    /// Types grapheme by grapheme, asking the delegate for each.
    bool type(const std::string& text);
    /// Inserts at the caret without asking (dictation).
    bool insertWithoutAsking(const std::string& text);
    /// Pastes at the caret, asking once; false when refused.
    bool paste(const std::string& text);
    /// Replaces a UTF-16 range, asking first; false when refused or out of range.
    bool replace(TextRange utf16Range, const std::string& text);
    /// Deletes the last grapheme, asking with its range and ""; false when refused or empty.
    bool deleteBackward();
    /// The return key (the primary action; the keyboard stays).
    bool pressReturn();
    /// Menu on the keyboard: editing ends, the press goes no further.
    bool pressMenu();
};

inline KeyboardDriver keyboard() {
    return {};
}

}  // namespace ui::testing
