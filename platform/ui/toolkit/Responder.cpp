/*
 * Passes remote presses up the responder chain and moves a window's first-responder status from
 * one responder to another. The three press methods forward to nextResponder(), and a press is
 * dropped where the chain ends. The window alone holds the current first responder, so becoming,
 * resigning and asking all compare this object with what the window keeps.
 */
#include "ui/toolkit/Responder.h"

#include "ui/toolkit/Window.h"

namespace ui {

std::string toString(PressType type) {
    switch (type) {
        case PressType::upArrow:
            return "up";
        case PressType::downArrow:
            return "down";
        case PressType::leftArrow:
            return "left";
        case PressType::rightArrow:
            return "right";
        case PressType::select:
            return "select";
        case PressType::menu:
            return "menu";
        case PressType::playPause:
            return "playPause";
    }
    return "?";
}

bool isArrow(PressType type) {
    // Counts on the four arrows holding the values 0 to 3, ahead of the other presses.
    return static_cast<int>(type) <= 3;
}

void Responder::pressesBegan(const Press& press) {
    if (auto next = nextResponder()) next->pressesBegan(press);
}

void Responder::pressesEnded(const Press& press) {
    if (auto next = nextResponder()) next->pressesEnded(press);
}

void Responder::pressesCancelled(const Press& press) {
    if (auto next = nextResponder()) next->pressesCancelled(press);
}

bool Responder::becomeFirstResponder() {
    if (!canBecomeFirstResponder()) return false;
    auto window = responderWindow();
    if (!window) return false;
    auto current = window->firstResponder();
    if (current.get() == this) return true;
    // The current holder gives up first; if it refuses, nothing changes and this call fails.
    if (current && !current->resignFirstResponder()) return false;
    window->setFirstResponder(std::static_pointer_cast<Responder>(shared_from_this()));
    return true;
}

bool Responder::resignFirstResponder() {
    auto window = responderWindow();
    if (window && window->firstResponder().get() == this) window->setFirstResponder(nullptr);
    return true;
}

bool Responder::isFirstResponder() const {
    auto window = responderWindow();
    return window && window->firstResponder().get() == this;
}

}  // namespace ui
