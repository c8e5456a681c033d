// The view toolkit reaching up into the terminal host.
#include "ui/terminal/TerminalHost.h"
