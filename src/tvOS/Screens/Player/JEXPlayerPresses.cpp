#include "tvOS/Screens/Player/JEXPlayerPresses.h"

#include "tvOS/Screens/Player/JEXPlayerViewController.h"

namespace orvio {

bool JEXPlayerPresses::pressBegan(const ui::Press& press) {
    if (const auto& analytics = screen_.analytics()) analytics->userInteraction();
    if (press.type != ui::PressType::menu) return false;
    screen_.dismiss(true);
    return true;
}

}  // namespace orvio
