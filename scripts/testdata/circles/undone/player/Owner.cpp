#include "player/Owner.h"

#include "player/Panel.h"
