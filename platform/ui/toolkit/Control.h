#pragma once
// Controls: a state option set (normal 0, highlighted 1, disabled 2, selected 4, focused 8) compared exactly,
// keyed actions per event (the same key again replaces, so "registered once" is observable), and the default
// select handling: select while focused sends the primary action and is consumed; anything else goes on.
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ui/toolkit/View.h"

namespace ui {

class Control;

namespace ControlState {
inline constexpr unsigned normal = 0;
inline constexpr unsigned highlighted = 1;
inline constexpr unsigned disabled = 2;
inline constexpr unsigned selected = 4;
inline constexpr unsigned focused = 8;
}  // namespace ControlState

namespace ControlEvent {
inline constexpr std::uint64_t touchUpInside = 1 << 6;
inline constexpr std::uint64_t valueChanged = 1 << 12;
inline constexpr std::uint64_t primaryActionTriggered = 1 << 13;
inline constexpr std::uint64_t editingDidBegin = 1 << 16;
inline constexpr std::uint64_t editingChanged = 1 << 17;
inline constexpr std::uint64_t editingDidEnd = 1 << 18;
inline constexpr std::uint64_t editingDidEndOnExit = 1 << 19;
}  // namespace ControlEvent

class Control : public View {
public:
    using Action = std::function<void(Control&)>;

    explicit Control(Rect frame = {}) : View(frame) {}
    std::string typeName() const override { return "Control"; }

    unsigned state() const;
    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    /// Runs after any change of `state()`.
    virtual void stateDidChange() {}

    /// Registers `fn` for `events` under `key`; the same key again replaces the earlier registration.
    void addAction(std::uint64_t events, const std::string& key, Action fn);
    /// Removes the registration under `key` (for every event when `events` is 0).
    void removeAction(const std::string& key, std::uint64_t events = 0);
    /// The keys registered for any of `events`, in registration order.
    std::vector<std::string> actions(std::uint64_t events) const;
    /// Runs every action registered for any of `events`, in registration order.
    void sendActions(std::uint64_t events);

    std::any userInfo;

    bool canBecomeFocused() const override { return enabled_; }
    void focusStateChanged(bool focused) override;
    void pressesBegan(const Press& press) override;
    void pressesEnded(const Press& press) override;
    /// Select on a focused control: when `press` is a select and the control is focused, ends the highlight the
    /// press began with, sends `primaryActionTriggered` and answers true (the press is consumed); otherwise changes
    /// nothing and answers false. Controls that handle select themselves call it first in `pressesEnded`.
    bool handleFocusedSelect(const Press& press);
    bool isAccessibilityElement() const override { return explicitAccessibilityElement().value_or(true); }
    std::uint64_t accessibilityTraits() const override;
    void describeContent(DescribeInfo& info) const override;

private:
    struct Registration {
        std::string key;
        std::uint64_t events;
        Action fn;
    };
    std::vector<Registration> actions_;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool selectDown_ = false;
};

}  // namespace ui
