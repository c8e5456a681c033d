#pragma once
// The remote's presses on the player screen: every press shows the viewer is there (the inaction timers start
// over); Menu closes the screen; every other press goes on to the system player.
//
// The screen (`JEXPlayerViewController`) owns one and outlives it, and hands it each press first. Main queue.
#include "ui/toolkit/Responder.h"

namespace orvio {

class JEXPlayerViewController;

class JEXPlayerPresses {
public:
    explicit JEXPlayerPresses(JEXPlayerViewController& screen) : screen_(screen) {}

    /// True when the press was handled here (Menu); false: the screen passes it on.
    bool pressBegan(const ui::Press& press);

private:
    JEXPlayerViewController& screen_;
};

}  // namespace orvio
