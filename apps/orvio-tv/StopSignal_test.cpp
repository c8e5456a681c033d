// The orvio-tv executable asked to stop by a signal, as a shell's `kill` or a service manager asks: it starts
// interactive on a pseudo-terminal with a data directory of its own and the stand-in services in its process, draws
// its first screen, and on SIGTERM ends of itself (its status 0), the services stopped and the terminal given back.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "testing/TempDir.h"

extern char** environ;

namespace orvio {
namespace stop_signal_test {

/// The orvio-tv executable beside this test's.
std::filesystem::path appExecutable() {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "orvio-tv";
}

/// orvio-tv run interactive on a fresh pseudo-terminal of 24 × 80; the test keeps the terminal's side of both ends.
class AppOnTerminal {
public:
    /// How long the app may take to draw, or to end once asked: only a hang takes it.
    static constexpr std::chrono::seconds kLimit{60};

    explicit AppOnTerminal(const std::filesystem::path& dataDir) {
        const std::string exe = appExecutable().string();
        const std::string data = dataDir.string();
        winsize size{};
        size.ws_row = 24;
        size.ws_col = 80;
        if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return;
        child_ = fork();
        if (child_ == 0) {
            close(master_);
            if (login_tty(slave_) != 0) _exit(126);
            std::vector<char*> argv = {const_cast<char*>(exe.c_str()), const_cast<char*>("--data-dir"),
                                       const_cast<char*>(data.c_str()), nullptr};
            execve(exe.c_str(), argv.data(), environ);
            _exit(127);
        }
    }
    ~AppOnTerminal() {
        if (child_ > 0 && !exited_) {
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
        }
        for (int fd : {master_, slave_})
            if (fd >= 0) close(fd);
    }
    AppOnTerminal(const AppOnTerminal&) = delete;
    AppOnTerminal& operator=(const AppOnTerminal&) = delete;

    bool started() const { return child_ > 0 && master_ >= 0 && slave_ >= 0; }
    pid_t pid() const { return child_; }
    const std::string& output() const { return output_; }
    /// The terminal's mode as the app left it.
    termios mode() const {
        termios t{};
        tcgetattr(slave_, &t);
        return t;
    }

    /// Reads what the app writes until it holds `text`; false when the app ended or the limit passed first.
    bool readUntil(const std::string& text) {
        const auto deadline = std::chrono::steady_clock::now() + kLimit;
        while (output_.find(text) == std::string::npos)
            if (!readSome(deadline, -1)) return false;
        return true;
    }

    /// Waits for the app to end, reading what it writes meanwhile; its wait status (none after the limit).
    std::optional<int> waitForEnd() {
        const auto deadline = std::chrono::steady_clock::now() + kLimit;
        int status = 0;
        while (waitpid(child_, &status, WNOHANG) == 0)
            if (!readSome(deadline, 50) && std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        exited_ = true;
        return status;
    }

    /// Reads the rest of what the app wrote: the test's own end of the terminal closes, so the reads end.
    void readRest() {
        close(slave_);
        slave_ = -1;
        const auto deadline = std::chrono::steady_clock::now() + kLimit;
        while (readSome(deadline, -1)) {
        }
    }

private:
    /// One read; false when the terminal closed or nothing came within `waitMs` (-1: until the deadline).
    bool readSome(std::chrono::steady_clock::time_point deadline, int waitMs) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        const int wait = waitMs < 0 ? static_cast<int>(left.count()) : std::min(waitMs, int(left.count()));
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, wait) <= 0) return false;
        char buffer[4096];
        const ssize_t n = read(master_, buffer, sizeof buffer);
        if (n <= 0) return false;  // EIO: no one holds the other end any more
        output_.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    int master_ = -1;
    int slave_ = -1;
    pid_t child_ = -1;
    bool exited_ = false;
    std::string output_;
};

TEST(OrvioTvStopSignalTest, SigtermEndsTheAppWithTheServicesStoppedAndTheTerminalGivenBack) {
    ASSERT_TRUE(std::filesystem::exists(appExecutable())) << appExecutable();
    testing_support::TempDir data;
    AppOnTerminal app(data.path());
    ASSERT_TRUE(app.started());
    // The first screen is drawn on the alternate screen, its status line last: the app is up, its keys read raw.
    ASSERT_TRUE(app.readUntil("? keys")) << app.output();
    const std::string& out = app.output();
    ASSERT_NE(out.find("\x1b[?1049h"), std::string::npos) << out;
    EXPECT_EQ(app.mode().c_lflag & (ECHO | ICANON), 0u) << "the app reads its keys raw";

    ASSERT_EQ(kill(app.pid(), SIGTERM), 0);
    const auto status = app.waitForEnd();
    ASSERT_TRUE(status) << "still running " << AppOnTerminal::kLimit.count() << " s after SIGTERM:\n" << out;
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
        << "status " << *status << " (signal " << (WIFSIGNALED(*status) ? WTERMSIG(*status) : 0) << ")";
    EXPECT_EQ(app.mode().c_lflag & (ECHO | ICANON), tcflag_t(ECHO | ICANON)) << "the terminal's mode is not back";
    app.readRest();
    // The alternate screen left with the cursor shown, nothing drawn after it: what follows is the app's last lines
    // on the shell's screen.
    const std::string leave = "\x1b[?25h\x1b[?1049l";
    const auto left = out.rfind(leave);
    ASSERT_NE(left, std::string::npos) << "the alternate screen is not left:\n" << out;
    const std::string after = out.substr(left + leave.size());
    EXPECT_EQ(after.find('\x1b'), std::string::npos) << "drawn after leaving:\n" << after;
    const auto log = data.path() / "orvio-tv.log";
    EXPECT_NE(after.find("orvio-tv: what this run printed is at the end of " + log.string()), std::string::npos)
        << after;
    // The run ended as a quit ends it: the services stopped, their state written.
    std::ifstream logFile(log);
    std::stringstream logged;
    logged << logFile.rdbuf();
    EXPECT_NE(logged.str().find("orvio-services stopped (state kept under " + (data.path() / "services").string()),
              std::string::npos)
        << logged.str();
}

}  // namespace stop_signal_test
}  // namespace orvio
