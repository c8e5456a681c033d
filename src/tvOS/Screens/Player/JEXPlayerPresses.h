#pragma once
// The remote's presses on the player screen: every press shows the viewer is there (the inaction timers start
// over); Menu closes the screen; every other press goes on to the system player.
//
// The screen (`JEXPlayerViewController`) owns one and outlives it, is reached through `JEXPlayerScreenHost`, and
// hands it each press first. Main queue.
#include "tvOS/Screens/Player/JEXPlayerScreenHost.h"
#include "ui/toolkit/Responder.h"

namespace orvio {

class JEXPlayerPresses {
public:
    explicit JEXPlayerPresses(JEXPlayerScreenHost& screen) : screen_(screen) {}

    /// True when the press was handled here (Menu); false: the screen passes it on.
    bool pressBegan(const ui::Press& press);

private:
    JEXPlayerScreenHost& screen_;
};

}  // namespace orvio
