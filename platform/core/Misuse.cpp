#include "core/Misuse.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/TerminalRestore.h"

namespace core {

void misuse(std::string_view what) {
    std::fprintf(stderr, "misuse: %.*s\n", static_cast<int>(what.size()), what.data());
#ifndef NDEBUG
    std::abort();
#endif
}

void fatal(std::string_view what) {
    restoreTerminal();  // the viewer gets a usable terminal back; the log (standard error) says why
    std::fprintf(stderr, "fatal: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

}  // namespace core
