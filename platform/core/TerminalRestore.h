#pragma once
// A terminal put back as it was when the process dies on a fatal path, not only on its way out.
//
// A program that puts the terminal in raw mode and hides the cursor restores both on its normal way out; when it
// dies instead (`core::fatal`, an uncaught exception, SIGABRT, SIGSEGV, SIGBUS, SIGFPE) the viewer would be left with
// no echo and no cursor. While a `TerminalRestore` is armed, each of those paths first puts back the terminal mode it
// saved (echo, canonical input) and writes the bytes that undo what was drawn (showing the cursor, leaving the
// alternate screen), then says on the standard error (the log of an interactive run) why the process ends, and ends
// as it would have: a fatal signal goes to the handler that was there before (the default action, so the exit
// status stays the signal's, or a sanitizer's report).
//
//   core::TerminalRestore restore(inputFd);              // before the mode changes: keeps it
//   ... raw mode; write(out, "\x1b[?1049h\x1b[?25l") ...  // the alternate screen, no cursor
//   restore.setUndo(out, "\x1b[?25h\x1b[?1049l");       // what the normal way out writes too
//   ...                                                  // destroyed on the normal way out: nothing more to do
//
// Restoring from a signal handler only calls tcsetattr(3) and write(2) on what was prepared beforehand.
#include <cstddef>
#include <string_view>

namespace core {

class TerminalRestore {
public:
    /// The most undo bytes kept (more is a programming error: they are cut).
    static constexpr std::size_t kMostUndoBytes = 120;

    /// Keeps `modeFd`'s terminal mode as it is now, to be put back on a fatal end; a descriptor that is not a
    /// terminal has none. Installs the fatal hooks the first time there is something to restore. One is armed at a
    /// time (the latest); make, change and destroy it on one thread.
    explicit TerminalRestore(int modeFd);
    /// Disarms: the program has restored the terminal itself.
    ~TerminalRestore();
    TerminalRestore(const TerminalRestore&) = delete;
    TerminalRestore& operator=(const TerminalRestore&) = delete;

    /// The bytes a fatal end writes to `outFd` (when it is a terminal), in place of any said before.
    void setUndo(int outFd, std::string_view undo);

private:
    void arm();
    int slot_ = -1;
};

/// Puts the armed terminal back now (once: later calls do nothing). Async-signal-safe; `core::fatal` and the hooks
/// call it.
void restoreTerminal() noexcept;

}  // namespace core
