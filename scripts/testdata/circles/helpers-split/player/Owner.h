/*
 * An owner without state that offers its layout as a plain, non-virtual call.
 */
#pragma once
class Owner {
public:
    void layOut();
};
