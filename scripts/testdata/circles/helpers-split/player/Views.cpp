/*
 * Formats seconds through std::to_string, so 1.5 becomes "1.500000", with six decimals.
 */
#include "player/Views.h"

namespace player {

std::string detail::positionText(double seconds) {
    return std::to_string(seconds);
}

}  // namespace player
