/*
 * Reports the interaction before looking at the press type, so a closing Menu press counts too.
 */
#include "tvOS/Screens/Player/JEXPlayerPresses.h"

namespace orvio {

bool JEXPlayerPresses::pressBegan(const ui::Press& press) {
    if (const auto& analytics = screen_.analytics()) analytics->userInteraction();
    if (press.type != ui::PressType::menu) return false;
    screen_.dismissScreen();
    return true;
}

}  // namespace orvio
