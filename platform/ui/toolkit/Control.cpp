/*
 * Implements the state, keyed actions and select handling shared by controls. Each state setter
 * returns early when nothing changes and otherwise ends in stateDidChange, the hook for
 * subclasses. A select press on a focused, enabled control highlights it on the way down; on
 * release the highlight ends and the registered actions run.
 */
#include "ui/toolkit/Control.h"

#include <algorithm>

#include "ui/toolkit/FocusEngine.h"
#include "ui/toolkit/Window.h"

namespace ui {

// Flags combine, so a selected and focused control answers 4 | 8 = 12.
unsigned Control::state() const {
    unsigned s = ControlState::normal;
    if (highlighted_) s |= ControlState::highlighted;
    if (!enabled_) s |= ControlState::disabled;
    if (selected_) s |= ControlState::selected;
    if (isFocused()) s |= ControlState::focused;
    return s;
}

void Control::setEnabled(bool enabled) {
    detail::requireMainThread("ui::Control::setEnabled");
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // canBecomeFocused follows enabled_, so the window's focus system has to check its focused
    // item again.
    if (auto* w = windowRaw()) w->focusSystem().setNeedsValidation();
    stateDidChange();
}

void Control::setSelected(bool selected) {
    detail::requireMainThread("ui::Control::setSelected");
    if (selected_ == selected) return;
    selected_ = selected;
    stateDidChange();
}

void Control::setHighlighted(bool highlighted) {
    detail::requireMainThread("ui::Control::setHighlighted");
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    stateDidChange();
}

// Focus is part of state() but is not stored here, so this callback is what reports its changes.
void Control::focusStateChanged(bool) {
    stateDidChange();
}

void Control::addAction(std::uint64_t events, const std::string& key, Action fn) {
    detail::requireMainThread("ui::Control::addAction");
    for (auto& r : actions_)
        if (r.key == key) {
            // Replaces the event mask instead of merging it, and keeps the entry's place in the
            // running order.
            r.events = events;
            r.fn = std::move(fn);
            return;
        }
    actions_.push_back({key, events, std::move(fn)});
}

void Control::removeAction(const std::string& key, std::uint64_t events) {
    detail::requireMainThread("ui::Control::removeAction");
    for (auto it = actions_.begin(); it != actions_.end();) {
        if (it->key == key) {
            // Clears only the given events; the entry goes once none are left, or at once when
            // events is 0.
            if (events != 0) it->events &= ~events;
            if (events == 0 || it->events == 0) {
                it = actions_.erase(it);
                continue;
            }
        }
        ++it;
    }
}

std::vector<std::string> Control::actions(std::uint64_t events) const {
    std::vector<std::string> keys;
    for (const auto& r : actions_)
        if (r.events & events) keys.push_back(r.key);
    return keys;
}

void Control::sendActions(std::uint64_t events) {
    detail::requireMainThread("ui::Control::sendActions");
    // Holds the control alive in case an action drops its last outside reference.
    auto keep = shared_from_this();
    // Runs copies, because an action may add or remove registrations and so invalidate the loop.
    // One removed midway still runs this time.
    std::vector<Action> toRun;
    for (const auto& r : actions_)
        if (r.events & events) toRun.push_back(r.fn);
    for (auto& fn : toRun)
        if (fn) fn(*this);
}

void Control::pressesBegan(const Press& press) {
    if (press.type == PressType::select && isFocused() && enabled_) {
        selectDown_ = true;
        setHighlighted(true);
        return;
    }
    View::pressesBegan(press);
}

void Control::pressesEnded(const Press& press) {
    // The enabled check sits here, not in handleFocusedSelect, so a subclass calling that directly
    // must make it itself.
    if (enabled_ && handleFocusedSelect(press)) return;
    View::pressesEnded(press);
}

bool Control::handleFocusedSelect(const Press& press) {
    if (press.type != PressType::select || !isFocused()) return false;
    selectDown_ = false;
    // Done before sending, so actions see the control no longer highlighted.
    setHighlighted(false);
    sendActions(ControlEvent::primaryActionTriggered);
    return true;
}

std::uint64_t Control::accessibilityTraits() const {
    // An explicitly set value replaces the derived traits entirely.
    if (auto set = explicitAccessibilityTraits()) return *set;
    std::uint64_t traits = AccessibilityTraits::none;
    if (!enabled_) traits |= AccessibilityTraits::notEnabled;
    if (selected_) traits |= AccessibilityTraits::selected;
    return traits;
}

void Control::describeContent(DescribeInfo& info) const {
    info.selected = selected_;
    info.disabled = !enabled_;
}

}  // namespace ui
