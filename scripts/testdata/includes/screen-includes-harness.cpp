// A screen family driving its views with the toolkit's test harness.
#include "ui/toolkit/Harness.h"
