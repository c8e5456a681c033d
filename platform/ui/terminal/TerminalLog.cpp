/*
 * Swaps the process's standard output and error for a log file and puts them back on destruction.
 * Opening first saves duplicates of both descriptors, then flushes, then points descriptors 1 and
 * 2 at the file. From then on the saved duplicates are the way to the old output, and `tell`
 * writes to one directly.
 */
#include "ui/terminal/TerminalLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <system_error>

namespace ui {

namespace {

/// What is buffered goes where it was meant to go before the descriptors move.
void flushStandardStreams() {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(stdout);
    std::fflush(stderr);
}

}  // namespace

core::Result<std::unique_ptr<TerminalLog>, std::string> TerminalLog::open(const std::filesystem::path& file) {
    std::error_code made;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), made);
    if (made) return core::fail("cannot make " + file.parent_path().string() + ": " + made.message());
    const int log = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (log < 0) return core::fail("cannot open " + file.string() + ": " + std::strerror(errno));
    // The duplicate takes the lowest free number from 3 up, so it cannot land on a standard
    // descriptor.
    const int out = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    const int err = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (out < 0 || err < 0) {
        // Kept before the closes below, which may change errno.
        const std::string why = std::strerror(errno);
        for (int fd : {log, out, err})
            if (fd >= 0) ::close(fd);
        return core::fail("cannot keep the terminal's output: " + why);
    }
    flushStandardStreams();
    ::dup2(log, STDOUT_FILENO);
    ::dup2(log, STDERR_FILENO);
    ::close(log);
    // The constructor is private, so `std::make_unique` could not call it.
    return std::unique_ptr<TerminalLog>(new TerminalLog(file, out, err));
}

TerminalLog::TerminalLog(std::filesystem::path path, int terminalOut, int terminalErr)
    : path_(std::move(path)), terminalOut_(terminalOut), terminalErr_(terminalErr) {}

TerminalLog::~TerminalLog() {
    // Text still buffered belongs to the log, so it must leave before the descriptors move back.
    flushStandardStreams();
    if (!keepOutput_) {
        ::dup2(terminalOut_, STDOUT_FILENO);
        ::dup2(terminalErr_, STDERR_FILENO);
    }
    ::close(terminalOut_);
    ::close(terminalErr_);
}

void TerminalLog::tell(std::string_view line) const {
    std::string text;
    text.reserve(line.size() + 2);
    if (::isatty(terminalOut_) != 0) text.push_back('\r');
    text.append(line);
    text.push_back('\n');
    // A write may take part of the text: the loop sends the rest, and starts again when a signal
    // interrupts it.
    std::string_view left = text;
    while (!left.empty()) {
        const ssize_t n = ::write(terminalOut_, left.data(), left.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // the terminal is gone
        left.remove_prefix(static_cast<std::size_t>(n));
    }
}

}  // namespace ui
