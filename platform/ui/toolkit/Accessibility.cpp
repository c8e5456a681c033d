#include "ui/toolkit/Accessibility.h"

#include <atomic>
#include <mutex>

#include "dispatch/Clock.h"
#include "dispatch/Queue.h"
#include "foundation/NotificationCenter.h"
#include "ui/toolkit/TestSeams.h"

namespace ui {

namespace {

struct State {
    std::mutex mutex;
    std::vector<AccessibilityPost> log;
    std::atomic<bool> voiceOver{false};
    std::atomic<bool> reduceMotion{false};
    std::atomic<bool> videoAutoplay{true};
};

State& state() {
    static State s;
    return s;
}

void setFlag(std::atomic<bool>& flag, bool value, const char* notification) {
    dispatch::assertMainThread("ui::testing accessibility flag");
    if (flag.exchange(value) == value) return;
    foundation::NotificationCenter::defaultCenter()->post(notification);
}

}  // namespace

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
    if (!a || a->length() == 0) return false;
    for (const auto& run : a->runs()) {
        if (run.attributes.speechQueueAnnouncement != true) return false;
    }
    return true;
}

std::shared_ptr<View> AccessibilityPost::element() const {
    if (auto* w = std::get_if<std::weak_ptr<View>>(&argument)) return w->lock();
    return nullptr;
}

void Accessibility::post(AccessibilityNotification kind, AccessibilityArgument argument) {
    dispatch::assertMainThread("ui::Accessibility::post");
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.log.push_back(AccessibilityPost{dispatch::currentClock()->now(), kind, std::move(argument)});
}

bool Accessibility::isVoiceOverRunning() {
    return state().voiceOver.load();
}
bool Accessibility::isReduceMotionEnabled() {
    return state().reduceMotion.load();
}
bool Accessibility::isVideoAutoplayEnabled() {
    return state().videoAutoplay.load();
}

namespace testing {

std::vector<AccessibilityPost> accessibilityLog() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.log;
}

void clearAccessibilityLog() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.log.clear();
}

void setVoiceOverRunning(bool running) {
    setFlag(state().voiceOver, running, Accessibility::kVoiceOverStatusDidChange);
}

void setReduceMotionEnabled(bool enabled) {
    setFlag(state().reduceMotion, enabled, Accessibility::kReduceMotionStatusDidChange);
}

void setVideoAutoplayEnabled(bool enabled) {
    setFlag(state().videoAutoplay, enabled, Accessibility::kVideoAutoplayStatusDidChange);
}

void resetAccessibility() {
    clearAccessibilityLog();
    state().voiceOver = false;
    state().reduceMotion = false;
    state().videoAutoplay = true;
}

}  // namespace testing

}  // namespace ui
