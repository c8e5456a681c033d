/*
 * Records accessibility posts and answers what the system flags say. Both live in one process-wide
 * AccessibilityState: post appends to its log under the mutex, while the flags are atomics read
 * without it. An AccessibilityPost keeps its argument as a variant, and its readers return an
 * empty value when the variant holds another kind.
 */
#include "ui/toolkit/Accessibility.h"

#include "dispatch/Clock.h"
#include "dispatch/Queue.h"

namespace ui {

AccessibilityState& AccessibilityState::shared() {
    static AccessibilityState s;
    return s;
}

const char* describe(AccessibilityNotification kind) {
    switch (kind) {
        case AccessibilityNotification::announcement:
            return "announcement";
        case AccessibilityNotification::screenChanged:
            return "screenChanged";
        case AccessibilityNotification::layoutChanged:
            return "layoutChanged";
    }
    return "unknown";
}

std::string AccessibilityPost::text() const {
    if (auto* s = std::get_if<std::string>(&argument)) return *s;
    if (auto* a = std::get_if<AttributedString>(&argument)) return a->string();
    return "";
}

bool AccessibilityPost::queued() const {
    auto* a = std::get_if<AttributedString>(&argument);
    // An empty text is turned away here, since with no run to fail the loop it could otherwise
    // count as queued.
    if (!a || a->length() == 0) return false;
    for (const auto& run : a->runs()) {
        // One run without the flag is enough to make the whole text unqueued.
        if (run.attributes.speechQueueAnnouncement != true) return false;
    }
    return true;
}

std::shared_ptr<View> AccessibilityPost::element() const {
    // The log holds the view weakly, so this gives null once the view's last owner is gone.
    if (auto* w = std::get_if<std::weak_ptr<View>>(&argument)) return w->lock();
    return nullptr;
}

void Accessibility::post(AccessibilityNotification kind, AccessibilityArgument argument) {
    dispatch::assertMainThread("ui::Accessibility::post");
    auto& s = AccessibilityState::shared();
    std::lock_guard lock(s.mutex);
    // The time is read under the lock, together with the append.
    s.log.push_back(AccessibilityPost{dispatch::currentClock()->now(), kind, std::move(argument)});
}

bool Accessibility::isVoiceOverRunning() {
    return AccessibilityState::shared().voiceOver.load();
}
bool Accessibility::isReduceMotionEnabled() {
    return AccessibilityState::shared().reduceMotion.load();
}
bool Accessibility::isVideoAutoplayEnabled() {
    return AccessibilityState::shared().videoAutoplay.load();
}

}  // namespace ui
