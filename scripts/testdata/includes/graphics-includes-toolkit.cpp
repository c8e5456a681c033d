// Text and images reaching up into the views.
#include "ui/toolkit/View.h"
