// The view toolkit reaching up into the picture renderer.
#include "ui/render/Render.h"
