#pragma once
// A child process run on a fresh pseudo-terminal, as a viewer's terminal runs a program: the child's standard input,
// output and error are the terminal, and the test keeps the terminal's side of both ends, to type into it, read what
// the child draws and look at the mode the child left it in. Timing is bounded by `limit`, which only a hang reaches.
//
//     testing_support::PseudoTerminalChild app({exe, "--data-dir", dir}, {});
//     ASSERT_TRUE(app.readUntil("? keys"));
//     kill(app.pid(), SIGTERM);
//     const auto status = app.waitForEnd();
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

class PseudoTerminalChild {
public:
    struct Options {
        unsigned short rows = 24;
        unsigned short columns = 80;
        /// How long a read or the wait for the end may take.
        std::chrono::seconds limit{60};
        /// The environment, `NAME=value` each; empty: this process's.
        std::vector<std::string> environment;
        /// Runs in the child before it takes the terminal and executes (resource limits, signal masks).
        std::function<void()> inChild;
    };

    /// Starts `argv[0]` with `argv` on a terminal of its own.
    PseudoTerminalChild(const std::vector<std::string>& argv, Options options);
    /// Kills the child when it has not ended.
    ~PseudoTerminalChild();
    PseudoTerminalChild(const PseudoTerminalChild&) = delete;
    PseudoTerminalChild& operator=(const PseudoTerminalChild&) = delete;

    bool started() const { return child_ > 0 && master_ >= 0 && slave_ >= 0; }
    pid_t pid() const { return child_; }
    /// What the child wrote so far.
    const std::string& output() const { return output_; }
    /// Types `keys` into the terminal; false when they could not all be written.
    bool send(const std::string& keys);
    /// The terminal's mode as the child left it.
    termios mode() const;

    /// Reads what the child writes until it holds `text`; false when the child ended or the limit passed first.
    bool readUntil(const std::string& text);
    /// Waits for the child to end, reading what it writes meanwhile; its wait status (none after the limit).
    std::optional<int> waitForEnd();
    /// Reads the rest of what the child wrote: the test's own end of the terminal closes, so the reads end.
    void readRest();

private:
    /// One read; false when the terminal closed or nothing came within `waitMs` (-1: until the deadline).
    bool readSome(std::chrono::steady_clock::time_point deadline, int waitMs);

    std::chrono::seconds limit_;
    int master_ = -1;
    int slave_ = -1;
    pid_t child_ = -1;
    bool exited_ = false;
    std::string output_;
};

}  // namespace testing_support
