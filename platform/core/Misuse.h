#pragma once
// Misuse of a stand-in that the original framework traps on (a group left too often, UI touched off the main
// thread...). Debug builds abort with the message; release builds log it to standard error and go on.
#include <string_view>

namespace core {

/// Reports a programming error. Aborts in debug builds (NDEBUG unset), logs otherwise.
void misuse(std::string_view what);

/// Aborts with a message whatever the build: for states the program cannot continue from. A terminal armed for
/// restoration (TerminalRestore.h) is put back first.
[[noreturn]] void fatal(std::string_view what);

}  // namespace core
