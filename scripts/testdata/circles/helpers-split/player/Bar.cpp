/*
 * Drawing builds the text for position 0 and discards it.
 */
#include "player/Bar.h"

#include "player/Views.h"

void Bar::draw() {
    (void)player::detail::positionText(0);
}
