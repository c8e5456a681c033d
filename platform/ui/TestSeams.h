#pragma once
// Test seams: set the screen scale or the process-wide traits for the life of a scope (on the main thread), and
// put the previous value back at its end.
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

}  // namespace ui::testing
