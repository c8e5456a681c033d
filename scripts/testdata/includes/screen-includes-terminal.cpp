// A screen family drawing its own lines on the terminal.
#include "ui/terminal/ViewerLines.h"
