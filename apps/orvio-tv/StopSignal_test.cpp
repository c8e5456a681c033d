// The orvio-tv executable asked to stop by a signal, as a shell's `kill` or a service manager asks: it starts
// interactive on a pseudo-terminal with a data directory of its own and the stand-in services in its process, draws
// its first screen, and on SIGTERM ends of itself (its status 0), the services stopped and the terminal given back.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "testing/PseudoTerminalChild.h"
#include "testing/TempDir.h"

namespace orvio {
namespace stop_signal_test {

/// The orvio-tv executable beside this test's.
std::filesystem::path appExecutable() {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "orvio-tv";
}

/// How long the app may take to draw, or to end once asked: only a hang takes it.
constexpr std::chrono::seconds kLimit{60};

TEST(OrvioTvStopSignalTest, SigtermEndsTheAppWithTheServicesStoppedAndTheTerminalGivenBack) {
    ASSERT_TRUE(std::filesystem::exists(appExecutable())) << appExecutable();
    testing_support::TempDir data;
    testing_support::PseudoTerminalChild app({appExecutable().string(), "--data-dir", data.path().string()},
                                             {.limit = kLimit});
    ASSERT_TRUE(app.started());
    // The first screen is drawn on the alternate screen, its status line last: the app is up, its keys read raw.
    ASSERT_TRUE(app.readUntil("? keys")) << app.output();
    const std::string& out = app.output();
    ASSERT_NE(out.find("\x1b[?1049h"), std::string::npos) << out;
    EXPECT_EQ(app.mode().c_lflag & (ECHO | ICANON), 0u) << "the app reads its keys raw";

    ASSERT_EQ(kill(app.pid(), SIGTERM), 0);
    const auto status = app.waitForEnd();
    ASSERT_TRUE(status) << "still running " << kLimit.count() << " s after SIGTERM:\n" << out;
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
