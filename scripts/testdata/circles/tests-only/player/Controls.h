/*
 * Interface for laying out; its virtual destructor allows deletion through a base pointer.
 */
#pragma once
class Controls {
public:
    virtual ~Controls() = default;
    virtual void layOut() = 0;
};
