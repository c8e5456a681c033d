#pragma once
// Theming, device and accessibility mix-ins of screens, view models and cells.
//
// JEXThemeable: the colour theme (the preferred theme when one is set, else `defaultTheme`) and the text size to
// lay text out for. The preferred theme is the adopter's own (a member, not shared between objects).
// JEXDeviceAccessible: the device kind and the screen and window measurements, read at every call.
// AccessibilityProvider: the system's reduce-motion and video-autoplay settings behind an interface.
// JEXAccessibility: anything with an accessibility text (the source of a custom accessibility action).
#include <optional>
#include <string>

#include "shared/Theme/JEXBrandTheme.h"
#include "ui/graphics/Traits.h"
#include "ui/toolkit/Button.h"

namespace orvio {

class JEXThemeable {
public:
    virtual ~JEXThemeable() = default;

    virtual JEXBrandTheme theme() const { return preferredTheme().value_or(JEXBrandTheme::defaultTheme); }
    virtual std::optional<JEXBrandTheme> preferredTheme() const { return preferredTheme_; }
    virtual void setPreferredTheme(std::optional<JEXBrandTheme> theme) { preferredTheme_ = theme; }
    /// The device's current text size, read at each call (views answer their own category).
    virtual ui::ContentSizeCategory preferredContentSizeCategory() const;
    bool isAccessibilityCategory() const { return ui::isAccessibilityCategory(preferredContentSizeCategory()); }

private:
    std::optional<JEXBrandTheme> preferredTheme_;
};

class JEXDeviceAccessible {
public:
    virtual ~JEXDeviceAccessible() = default;

    virtual bool isPhone() const;
    virtual bool isPad() const;
    virtual bool isTV() const;
    int screenCount() const { return 1; }
    double deviceScreenWidth() const;
    /// The key window's width; 0 without one.
    double windowWidth() const;
    /// Whether the key window's horizontal size class is regular; false without one.
    bool isRegularWidth() const;
};

class AccessibilityProvider {
public:
    virtual ~AccessibilityProvider() = default;
    virtual bool isReduceMotionEnabled() const;
    virtual bool isVideoAutoplayEnabled() const;
};

/// The system's settings, read at each call.
class DefaultAccessibilityProvider final : public AccessibilityProvider {};

class JEXAccessibility {
public:
    virtual ~JEXAccessibility() = default;
    virtual std::optional<std::string> accessibilityText() const = 0;
};

/// A button's accessibility text: its accessibility label, none when it has none.
std::optional<std::string> accessibilityText(const ui::Button& button);

/// Posts a VoiceOver announcement of `text` (no text when absent) on the main queue one second from now; every
/// call posts its own, also after the view is gone.
void postA11yAnnouncement(const std::optional<std::string>& text);

}  // namespace orvio
