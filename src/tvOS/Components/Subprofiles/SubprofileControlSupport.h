#pragma once
// What the profile screens' custom controls share: the exact-state rule of their per-state style overrides.
#include <optional>

#include "ui/toolkit/Control.h"

namespace orvio::subprofilecontrols {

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
