#pragma once
// The drawing functions the picture's files share, each defined where its kind is drawn.
namespace draw {

void drawLabel();
void drawLayer();

}  // namespace draw
