/*
 * Opening a panel lays out its owner, reached through the reference owner_.
 */
#include "player/Panel.h"

void Panel::open() {
    owner_.layOut();
}
