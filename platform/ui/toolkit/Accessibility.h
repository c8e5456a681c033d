#pragma once
// Accessibility posts and system flags. Every post is appended to the accessibility log with the clock's time
// (tests read it through ui::testing). The flags are system settings with a change notification on the default
// notification centre; tests set them through ui::testing. Main thread.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "dispatch/Date.h"
#include "ui/graphics/AttributedString.h"

namespace ui {

class View;

enum class AccessibilityNotification { announcement, screenChanged, layoutChanged };
const char* describe(AccessibilityNotification kind);

/// What a post carries: nothing, a text, an attributed text (announcements that wait in the speech queue) or
/// an element (a view, held weakly).
using AccessibilityArgument = std::variant<std::monostate, std::string, AttributedString, std::weak_ptr<View>>;

struct AccessibilityPost {
    dispatch::Date time;
    AccessibilityNotification kind = AccessibilityNotification::announcement;
    AccessibilityArgument argument;

    /// The text of a text or attributed-text argument ("" otherwise).
    std::string text() const;
    /// True for an attributed text whose speech-queue flag is set over its whole length.
    bool queued() const;
    /// The element of an element argument (null when none or gone).
    std::shared_ptr<View> element() const;
};

class Accessibility {
public:
    static constexpr const char* kVoiceOverStatusDidChange = "UIAccessibilityVoiceOverStatusDidChangeNotification";
    static constexpr const char* kReduceMotionStatusDidChange =
        "UIAccessibilityReduceMotionStatusDidChangeNotification";
    static constexpr const char* kVideoAutoplayStatusDidChange =
        "UIAccessibilityVideoAutoplayStatusDidChangeNotification";

    /// Posts a notification to assistive technologies (appended to the log).
    static void post(AccessibilityNotification kind, AccessibilityArgument argument = std::monostate{});

    /// Screen reader running (default off).
    static bool isVoiceOverRunning();
    /// Reduce motion (default off).
    static bool isReduceMotionEnabled();
    /// Video autoplay (default on).
    static bool isVideoAutoplayEnabled();
};

/// What the system keeps: the log of posts and the flags. Accessibility appends to the log and reads the flags; the
/// tests read the log and change the flags through ui::testing (TestSeams.h, the toolkit's test support).
struct AccessibilityState {
    std::mutex mutex;  // guards log
    std::vector<AccessibilityPost> log;
    std::atomic<bool> voiceOver{false};
    std::atomic<bool> reduceMotion{false};
    std::atomic<bool> videoAutoplay{true};

    static AccessibilityState& shared();
};

}  // namespace ui
