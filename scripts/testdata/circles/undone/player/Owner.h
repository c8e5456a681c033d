/*
 * Fulfils the Controls interface with a layout that does nothing.
 */
#pragma once
#include "player/Controls.h"
class Owner : public Controls {
public:
    void layOut() override {}
};
