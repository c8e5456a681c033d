#pragma once
// Remote presses and the responder chain: a press goes to the focused item, then up the chain (view, superview...,
// its controller, the parent controller..., the window, the application); each responder handles it or passes it on
// (the default passes it on).
#include <memory>
#include <string>

#include "ui/toolkit/Object.h"

namespace ui {

class Window;

enum class PressType { upArrow = 0, downArrow = 1, leftArrow = 2, rightArrow = 3, select = 4, menu = 5, playPause = 6 };
enum class PressPhase { began, ended, cancelled };

struct Press {
    PressType type = PressType::select;
    PressPhase phase = PressPhase::began;
};

/// "up", "down", "left", "right", "select", "menu", "playPause".
std::string toString(PressType type);
bool isArrow(PressType type);

class Responder : public Object {
public:
    /// The next responder up the chain, or null at its end.
    virtual std::shared_ptr<Responder> nextResponder() const { return nullptr; }

    /// Each default passes the press to the next responder.
    virtual void pressesBegan(const Press& press);
    virtual void pressesEnded(const Press& press);
    virtual void pressesCancelled(const Press& press);

    virtual bool canBecomeFirstResponder() const { return false; }
    /// Makes this the window's first responder when it can; returns whether it is.
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;

    /// The window the responder lives in (views and controllers answer theirs).
    virtual std::shared_ptr<Window> responderWindow() const { return nullptr; }
};

}  // namespace ui
