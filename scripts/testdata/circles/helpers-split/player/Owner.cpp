/*
 * Turns an item number into decimal text, 7 giving "7"; laying out does nothing.
 */
#include "player/Owner.h"

#include "player/Bar.h"
#include "player/Views.h"

namespace player {

std::string detail::titleText(int item) {
    return std::to_string(item);
}

}  // namespace player

void Owner::layOut() {}
