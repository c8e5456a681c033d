// The renderer reaching up into the terminal host.
#include "ui/terminal/TerminalFrame.h"
