#pragma once
// Test seams: set the screen scale, the process-wide traits or the system version for the life of a scope (on the
// main thread), and put the previous value back at its end; read and clear the accessibility log; set the
// accessibility flags (each change posts its notification, as the system does).
#include <string>
#include <vector>

#include "ui/Accessibility.h"
#include "ui/Screen.h"
#include "ui/Traits.h"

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

}  // namespace ui::testing
