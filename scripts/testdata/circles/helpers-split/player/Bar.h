/*
 * A bar without state whose one operation is to draw itself.
 */
#pragma once
class Bar {
public:
    void draw();
};
