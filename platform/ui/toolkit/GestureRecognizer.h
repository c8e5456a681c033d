#pragma once
// Gesture recognizers on views. A tap recognizer on a view in the focused chain recognises a matching press before
// the responders (innermost first) and cancels it for them.
#include <functional>
#include <memory>
#include <vector>

#include "ui/toolkit/Object.h"
#include "ui/toolkit/Responder.h"

namespace ui {

class View;

class GestureRecognizer : public Object {
public:
    std::shared_ptr<View> view() const { return view_.lock(); }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    /// Whether this recognizer takes a press of `type`.
    virtual bool accepts(PressType type) const = 0;
    /// The press was recognised.
    virtual void recognize() = 0;

private:
    friend class View;
    std::weak_ptr<View> view_;
    bool enabled_ = true;
};

class TapGestureRecognizer : public GestureRecognizer {
public:
    using Action = std::function<void(TapGestureRecognizer&)>;
    TapGestureRecognizer(std::vector<PressType> allowedPressTypes, Action action)
        : allowed_(std::move(allowedPressTypes)), action_(std::move(action)) {}

    const std::vector<PressType>& allowedPressTypes() const { return allowed_; }
    void setAllowedPressTypes(std::vector<PressType> types) { allowed_ = std::move(types); }
    bool accepts(PressType type) const override;
    void recognize() override;
    int recognizedCount() const { return recognized_; }

private:
    std::vector<PressType> allowed_;
    Action action_;
    int recognized_ = 0;
};

}  // namespace ui
