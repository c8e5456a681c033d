/*
 * Runs a program on a pseudo-terminal and collects what it writes. The constructor opens both ends
 * and forks; the parent then types and reads through the master end. It also keeps the slave end
 * open, to query the mode even after the child has ended. Reads go through readSome, which appends
 * to output_, so the waiting methods share one growing transcript.
 */
#include "testing/PseudoTerminalChild.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>

extern char** environ;

namespace testing_support {

PseudoTerminalChild::PseudoTerminalChild(const std::vector<std::string>& argv, Options options)
    : limit_(options.limit) {
    // Leaves the descriptors and the pid at -1, so started() is false.
    if (argv.empty()) return;
    // Everything the child needs is made before the fork: after it, the child only calls what is safe there.
    std::vector<char*> args;
    for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    std::vector<char*> env;
    for (const auto& entry : options.environment) env.push_back(const_cast<char*>(entry.c_str()));
    env.push_back(nullptr);
    char** envp = options.environment.empty() ? environ : env.data();
    winsize size{};
    size.ws_row = options.rows;
    size.ws_col = options.columns;
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return;
    child_ = fork();
    if (child_ == 0) {
        if (options.inChild) options.inChild();
        close(master_);
        // Makes the slave the controlling terminal and standard input, output and error. Exit code
        // 126 marks a failure here, 127 a failed execve.
        if (login_tty(slave_) != 0) _exit(126);
        execve(args[0], args.data(), envp);
        _exit(127);
    }
}

PseudoTerminalChild::~PseudoTerminalChild() {
    // Once waitForEnd has reaped the child, its pid may belong to another process and must not be
    // signalled.
    if (child_ > 0 && !exited_) {
        kill(child_, SIGKILL);
        waitpid(child_, nullptr, 0);
    }
    for (int fd : {master_, slave_})
        if (fd >= 0) close(fd);
}

bool PseudoTerminalChild::send(const std::string& keys) {
    return write(master_, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
}

termios PseudoTerminalChild::mode() const {
    termios t{};
    tcgetattr(slave_, &t);
    return t;
}

bool PseudoTerminalChild::readUntil(const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + limit_;
    // Searches the whole transcript, so text that arrived earlier matches at once.
    while (output_.find(text) == std::string::npos)
        if (!readSome(deadline, -1)) return false;
    return true;
}

std::optional<int> PseudoTerminalChild::waitForEnd() {
    const auto deadline = std::chrono::steady_clock::now() + limit_;
    int status = 0;
    // Reading in slices of at most 50 ms keeps the child from blocking on a full terminal buffer
    // and lets its exit be noticed soon.
    while (waitpid(child_, &status, WNOHANG) == 0)
        if (!readSome(deadline, 50) && std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    exited_ = true;
    return status;
}

void PseudoTerminalChild::readRest() {
    close(slave_);
    // The destructor skips -1 and so does not close the descriptor twice; mode() has no terminal
    // to query from here on.
    slave_ = -1;
    const auto deadline = std::chrono::steady_clock::now() + limit_;
    while (readSome(deadline, -1)) {
    }
}

bool PseudoTerminalChild::readSome(std::chrono::steady_clock::time_point deadline, int waitMs) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    // With 20 ms left, a waitMs of 50 polls for 20 and -1 also for 20.
    const int wait = waitMs < 0 ? static_cast<int>(left.count()) : std::min(waitMs, static_cast<int>(left.count()));
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, wait) <= 0) return false;
    char buffer[4096];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;  // EIO: no one holds the other end any more
    output_.append(buffer, static_cast<std::size_t>(n));
    return true;
}

}  // namespace testing_support
