/*
 * Keeps the two preference lists in one process-wide store behind a mutex. Both setters go through
 * one helper that compares, replaces and then posts, so setting an equal list posts nothing. The
 * getters return copies made under the lock, which callers can keep while the lists change.
 */
#include "media/SystemPreferences.h"

#include <mutex>

#include "foundation/NotificationCenter.h"
#include "media/Notifications.h"

namespace media {
namespace {

struct Preferences {
    std::mutex mutex;
    std::vector<std::string> captioning;
    std::vector<std::string> audible;
};

Preferences& preferences() {
    static Preferences instance;
    return instance;
}

void update(std::vector<std::string> Preferences::*member, std::vector<std::string> value, std::string_view name) {
    auto& p = preferences();
    {
        // The lock covers only the comparison and the move. std::mutex is not recursive, so an
        // observer calling a getter during the post would deadlock if it were still held.
        std::lock_guard lock(p.mutex);
        // Order counts: the same characteristics in another order are a change.
        if (p.*member == value) return;
        p.*member = std::move(value);
    }
    // Posted after unlocking: observers read the new lists.
    foundation::NotificationCenter::defaultCenter()->post(std::string(name));
}

}  // namespace

std::vector<std::string> preferredCaptioningCharacteristics() {
    std::lock_guard lock(preferences().mutex);
    return preferences().captioning;
}

void setPreferredCaptioningCharacteristics(std::vector<std::string> characteristics) {
    update(&Preferences::captioning, std::move(characteristics), kCaptionAppearanceSettingsChangedNotification);
}

std::vector<std::string> preferredAudibleCharacteristics() {
    std::lock_guard lock(preferences().mutex);
    return preferences().audible;
}

void setPreferredAudibleCharacteristics(std::vector<std::string> characteristics) {
    update(&Preferences::audible, std::move(characteristics), kAudibleMediaSettingsChangedNotification);
}

void resetSystemPreferencesForTest() {
    std::lock_guard lock(preferences().mutex);
    preferences().captioning.clear();
    preferences().audible.clear();
}

}  // namespace media
