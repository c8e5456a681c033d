/*
 * Opening hands straight over to the owner's layout, so the owner must still exist.
 */
#include "player/Panel.h"

#include "player/Owner.h"

void Panel::open() {
    owner_.layOut();
}
