/*
 * Gives tests control over process-wide state and over the on-screen keyboard. The accessibility
 * setters write shared flags and post on a change, while the log functions take the state's mutex.
 * The keyboard driver keeps no state: each call goes to the shared keyboard or to the field it is
 * editing at that moment.
 */
#include "ui/toolkit/TestSeams.h"

#include "dispatch/Queue.h"
#include "foundation/NotificationCenter.h"
#include "foundation/ProcessInfo.h"
#include "ui/toolkit/TextField.h"

namespace ui::testing {

namespace {

void setFlag(std::atomic<bool>& flag, bool value, const char* notification) {
    dispatch::assertMainThread("ui::testing accessibility flag");
    // The exchange stores the new value before the post, so observers that read the flag see the
    // new state. An equal old value ends the call without a post.
    if (flag.exchange(value) == value) return;
    foundation::NotificationCenter::defaultCenter()->post(notification);
}

}  // namespace

ScopedSystemVersion::ScopedSystemVersion(std::string version)
    : previous_(foundation::ProcessInfo::processInfo()->operatingSystemVersion()) {
    foundation::ProcessInfo::processInfo()->setOperatingSystemVersion(std::move(version));
}

ScopedSystemVersion::~ScopedSystemVersion() {
    foundation::ProcessInfo::processInfo()->setOperatingSystemVersion(previous_);
}

std::vector<AccessibilityPost> accessibilityLog() {
    auto& s = AccessibilityState::shared();
    std::lock_guard lock(s.mutex);
    // Returns a copy made under the lock, so later posts do not alter what the caller holds.
    return s.log;
}

void clearAccessibilityLog() {
    auto& s = AccessibilityState::shared();
    std::lock_guard lock(s.mutex);
    s.log.clear();
}

void setVoiceOverRunning(bool running) {
    setFlag(AccessibilityState::shared().voiceOver, running, Accessibility::kVoiceOverStatusDidChange);
}

void setReduceMotionEnabled(bool enabled) {
    setFlag(AccessibilityState::shared().reduceMotion, enabled, Accessibility::kReduceMotionStatusDidChange);
}

void setVideoAutoplayEnabled(bool enabled) {
    setFlag(AccessibilityState::shared().videoAutoplay, enabled, Accessibility::kVideoAutoplayStatusDidChange);
}

void resetAccessibility() {
    clearAccessibilityLog();
    auto& s = AccessibilityState::shared();
    // Written directly, because setFlag would post for each flag that changed.
    s.voiceOver = false;
    s.reduceMotion = false;
    s.videoAutoplay = true;
}

std::optional<KeyboardType> KeyboardDriver::keyboardType() const {
    auto f = field();
    if (!f) return std::nullopt;
    return f->keyboardType();
}

std::optional<ReturnKeyType> KeyboardDriver::returnKeyType() const {
    auto f = field();
    if (!f) return std::nullopt;
    return f->returnKeyType();
}

bool KeyboardDriver::type(const std::string& text) {
    return Keyboard::shared().typeText(text);
}

bool KeyboardDriver::insertWithoutAsking(const std::string& text) {
    auto f = field();
    if (!f) return false;
    f->insertWithoutAsking(text);
    // True means that a field was being edited; an empty text still inserts nothing.
    return true;
}

bool KeyboardDriver::paste(const std::string& text) {
    auto f = field();
    return f && f->paste(text);
}

bool KeyboardDriver::replace(TextRange utf16Range, const std::string& text) {
    auto f = field();
    return f && f->replace(utf16Range, text);
}

bool KeyboardDriver::deleteBackward() {
    return Keyboard::shared().deleteBackward();
}

bool KeyboardDriver::pressReturn() {
    return Keyboard::shared().pressReturn();
}

bool KeyboardDriver::pressMenu() {
    return Keyboard::shared().handleMenu();
}

}  // namespace ui::testing
