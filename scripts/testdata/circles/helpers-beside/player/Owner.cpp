/*
 * Gives the owner's layout an empty body, so calling it changes nothing.
 */
#include "player/Owner.h"

#include "player/Bar.h"
#include "player/Views.h"

void Owner::layOut() {}
