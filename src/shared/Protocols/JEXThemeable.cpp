/*
 * Answers questions about text size, device kind, widths and accessibility settings by asking the
 * UI toolkit each time, and posts delayed announcements. Nothing is cached here, so two calls may
 * differ when the window or the traits change in between.
 */
#include "shared/Protocols/JEXThemeable.h"

#include "dispatch/Queue.h"
#include "ui/toolkit/Accessibility.h"
#include "ui/toolkit/Application.h"
#include "ui/toolkit/Device.h"
#include "ui/toolkit/Screen.h"
#include "ui/toolkit/Window.h"

namespace orvio {

// The accessibility-size check goes through this virtual, so an override changes that answer too.
ui::ContentSizeCategory JEXThemeable::preferredContentSizeCategory() const {
    return ui::TraitCollection::current().preferredContentSizeCategory;
}

// The three device checks compare the same idiom with different values, so at most one of them is
// true.
bool JEXDeviceAccessible::isPhone() const {
    return ui::Device::current().userInterfaceIdiom() == ui::UserInterfaceIdiom::phone;
}
bool JEXDeviceAccessible::isPad() const {
    return ui::Device::current().userInterfaceIdiom() == ui::UserInterfaceIdiom::pad;
}
bool JEXDeviceAccessible::isTV() const {
    return ui::Device::current().userInterfaceIdiom() == ui::UserInterfaceIdiom::tv;
}

double JEXDeviceAccessible::deviceScreenWidth() const {
    return ui::Screen::main().bounds().size.width;
}

double JEXDeviceAccessible::windowWidth() const {
    const auto window = ui::Application::shared().keyWindow();
    return window ? window->frame().size.width : 0;
}

bool JEXDeviceAccessible::isRegularWidth() const {
    // The traits are global and can be read without a window, so the window has to be checked
    // first.
    if (!ui::Application::shared().keyWindow()) return false;
    return ui::TraitCollection::current().horizontalSizeClass == ui::SizeClass::regular;
}

bool AccessibilityProvider::isReduceMotionEnabled() const {
    return ui::Accessibility::isReduceMotionEnabled();
}
bool AccessibilityProvider::isVideoAutoplayEnabled() const {
    return ui::Accessibility::isVideoAutoplayEnabled();
}

std::optional<std::string> accessibilityText(const ui::Button& button) {
    return button.accessibilityLabel();
}

void postA11yAnnouncement(const std::optional<std::string>& text) {
    // The text is captured by copy, because the caller's string may be gone when the block runs.
    dispatch::Queue::main().asyncAfter(1.0, [text] {
        if (text) {
            ui::Accessibility::post(ui::AccessibilityNotification::announcement, *text);
        } else {
            ui::Accessibility::post(ui::AccessibilityNotification::announcement);
        }
    });
}

}  // namespace orvio
