#pragma once
namespace draw {

class Canvas {
public:
    void fill();
};

}  // namespace draw
