/*
 * Forwards the autoplay query to the UI toolkit, keeping no state.
 */
#include "tvOS/Application/AccessibilityProvider.h"

#include "ui/Accessibility.h"

namespace orvio {

bool DefaultAccessibilityProvider::isVideoAutoplayEnabled() const {
    return ui::Accessibility::isVideoAutoplayEnabled();
}

}  // namespace orvio
