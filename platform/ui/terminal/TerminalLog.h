#pragma once
// The log of an interactive run: while one is open, what the process prints on its standard output and standard
// error (the app's messages, the libraries', the in-process services') goes to a file, so that nothing is printed
// over the terminal's drawing, which goes to the terminal through `terminalFd()`.
//
//   auto log = ui::TerminalLog::open(dataDirectory / "orvio-tv.log");
//   if (!log) ...;                                   // why, in (*log).error()
//   options.drawFd = (*log)->terminalFd();
//   ...                                              // destroying it gives the terminal its output back
//
// An app that has left the screen and must have nothing printed on the shell after its last words tells them
// (`tell`) and keeps the output on the log to the end of the process (`keepOutputToTheEnd`): whatever a thread still
// prints then goes to the log, not under those words.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "core/Result.h"

namespace ui {

class TerminalLog {
public:
    /// Appends to `file` from now on (made with its directory, readable by its owner only). Fails, with why and
    /// with the output left where it was, when the file cannot be opened.
    static core::Result<std::unique_ptr<TerminalLog>, std::string> open(const std::filesystem::path& file);
    /// Standard output and error go where they went before.
    ~TerminalLog();
    TerminalLog(const TerminalLog&) = delete;
    TerminalLog& operator=(const TerminalLog&) = delete;

    /// The standard output as it was before (the terminal): where the drawing goes. Open until the log closes.
    int terminalFd() const { return terminalOut_; }
    const std::filesystem::path& path() const { return path_; }

    /// Writes `line` and a newline on the terminal, at the start of a line (on a terminal, over what it echoed on the
    /// line it is on: a `^C`). Thread-safe as a write is.
    void tell(std::string_view line) const;
    /// Its end leaves standard output and error on the log, so that what the process prints after it, until it
    /// exits, is logged; the terminal's own descriptors are closed then.
    void keepOutputToTheEnd() { keepOutput_ = true; }

private:
    TerminalLog(std::filesystem::path path, int terminalOut, int terminalErr);
    std::filesystem::path path_;
    int terminalOut_;
    int terminalErr_;
    bool keepOutput_ = false;
};

}  // namespace ui
