/*
 * Knows its owner only through the Controls interface; the owner must outlive the panel.
 */
#pragma once
#include "player/Controls.h"
class Panel {
public:
    explicit Panel(Controls& owner) : owner_(owner) {}
    void open();

private:
    Controls& owner_;
};
