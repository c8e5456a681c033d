/*
 * Keeps one set of traits for the process behind a mutex. Any thread reads a copy taken under the
 * lock, and the main thread replaces the set whole, so a reader gets the old set or the new one,
 * never a mix.
 */
#include "ui/graphics/Traits.h"

#include <mutex>

#include "dispatch/Queue.h"

namespace ui {

namespace {

std::mutex& traitsMutex() {
    static std::mutex mutex;
    return mutex;
}

TraitCollection& currentTraits() {
    static TraitCollection traits;
    return traits;
}

}  // namespace

bool isAccessibilityCategory(ContentSizeCategory category) {
    switch (category) {
        case ContentSizeCategory::accessibilityMedium:
        case ContentSizeCategory::accessibilityLarge:
        case ContentSizeCategory::accessibilityExtraLarge:
        case ContentSizeCategory::accessibilityExtraExtraLarge:
        case ContentSizeCategory::accessibilityExtraExtraExtraLarge:
            return true;
        // The ordinary sizes and `unspecified` end here; a new accessibility size must be listed
        // above.
        default:
            return false;
    }
}

TraitCollection TraitCollection::current() {
    std::lock_guard lock(traitsMutex());
    return currentTraits();
}

void TraitCollection::setCurrent(const TraitCollection& traits) {
    dispatch::assertMainThread("ui::TraitCollection::setCurrent");
    std::lock_guard lock(traitsMutex());
    currentTraits() = traits;
}

}  // namespace ui
