// The view toolkit using colours from the painter below it.
#include "ui/graphics/Color.h"
