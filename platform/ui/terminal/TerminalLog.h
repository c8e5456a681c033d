#pragma once
// The log of an interactive run: while one is open, what the process prints on its standard output and standard
// error (the app's messages, the libraries', the in-process services') goes to a file, so that nothing is printed
// over the terminal's drawing, which goes to the terminal through `terminalFd()`.
//
//   auto log = ui::TerminalLog::open(dataDirectory / "orvio-tv.log");
//   if (!log) ...;                                   // why, in (*log).error()
//   options.drawFd = (*log)->terminalFd();
//   ...                                              // destroying it gives the terminal its output back
#include <filesystem>
#include <memory>
#include <string>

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

private:
    TerminalLog(std::filesystem::path path, int terminalOut, int terminalErr);
    std::filesystem::path path_;
    int terminalOut_;
    int terminalErr_;
};

}  // namespace ui
