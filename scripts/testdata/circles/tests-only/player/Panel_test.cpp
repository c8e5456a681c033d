#include "player/Panel.h"
#include "player/Owner.h"
