#pragma once
// What the profile screens' custom controls share: the select press that fires the primary action while the
// control has focus, and the exact-state rule of their per-state style overrides.
#include <optional>

#include "ui/Control.h"
#include "ui/Responder.h"

namespace orvio::subprofilecontrols {

/// A select press while `control` is focused sends its primary action and is consumed (true); anything else is
/// left for the superclass (false).
inline bool handleFocusedSelect(ui::Control& control, const ui::Press& press) {
    if (!control.isFocused() || press.type != ui::PressType::select) return false;
    control.setHighlighted(false);  // the platform highlights a control while select is held down
    control.sendActions(ui::ControlEvent::primaryActionTriggered);
    return true;
}

/// Stores `value` in the focused or the normal slot when `state` is exactly that state; any other state stores
/// nothing.
template <class T>
void storeForExactState(unsigned state, std::optional<T> value, std::optional<T>& focused, std::optional<T>& normal) {
    if (state == ui::ControlState::focused) {
        focused = std::move(value);
    } else if (state == ui::ControlState::normal) {
        normal = std::move(value);
    }
}

}  // namespace orvio::subprofilecontrols
