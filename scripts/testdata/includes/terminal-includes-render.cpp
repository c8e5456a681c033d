// The terminal host drawing the picture of a window: it stands above the renderer and the toolkit.
#include "ui/render/Render.h"
#include "ui/toolkit/Window.h"
