// An interactive run gives the terminal back on every way out: quitting (q, Ctrl-C, Ctrl-D, SIGTERM, SIGINT) and dying
// (core::fatal, an uncaught exception, a fatal signal). Each runs in a child process on a pseudo-terminal, whose mode
// and output the test reads after the child is gone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Misuse.h"
#include "dispatch/RunLoop.h"
#include "testing/MainLoopTest.h"
#include "testing/PseudoTerminalChild.h"
#include "testing/TempDir.h"
#include "ui/terminal/StopSignals.h"
#include "ui/terminal/TerminalHost.h"
#include "ui/terminal/TerminalLog.h"
#include "ui/toolkit/Application.h"
#include "ui/toolkit/Button.h"
#include "ui/toolkit/UiTestSupport.h"
#include "ui/toolkit/Window.h"

namespace ui {
namespace {

constexpr const char* kFatalRouteVariable = "ORVIO_FATAL_END_TEST_ROUTE";
constexpr const char* kFatalLogVariable = "ORVIO_FATAL_END_TEST_LOG";

/// Ends the process the way `route` names: what the app's own faults come to.
[[noreturn]] void dieBy(const std::string& route) {
    if (route == "fatal") core::fatal("the test ends here");
    if (route == "exception") throw std::runtime_error("the test throws this");
    if (route == "abort") std::abort();
    if (route == "segv") {
        // A real fault (not a sent signal): a store to a page that allows nothing.
        void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        *static_cast<volatile int*>(page) = 1;
    }
    if (route == "bus") raise(SIGBUS);
    if (route == "fpe") raise(SIGFPE);
    _exit(3);  // an unknown route
}

/// One button; selecting it ends the process.
class EndingDelegate : public ApplicationDelegate {
public:
    explicit EndingDelegate(std::string route) : route_(std::move(route)) {}
    bool didFinishLaunching(Application&, const LaunchOptions&) override {
        window = make<Window>();
        auto root = make<ViewController>();
        auto button = make<Button>();
        button->setTitle(std::string("End it"));
        button->setFrame({{100, 100}, {200, 80}});
        button->addAction(ControlEvent::primaryActionTriggered, "end", [route = route_](Control&) { dieBy(route); });
        root->view()->addSubview(button);
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        return true;
    }
    std::shared_ptr<Window> window;

private:
    std::string route_;
};

class TerminalFatalEndTest : public testing_support::MainLoopTest {
protected:
    void TearDown() override {
        Application::shared().resetForTesting();
        MainLoopTest::TearDown();
    }
    testing_support::TempDir dir;
};

/// Run by EachFatalEndGivesTheTerminalBack in a child process on the pseudo-terminal (never on its own): the
/// interactive host as the app runs it, its output in the log, until the button's select ends the process.
TEST_F(TerminalFatalEndTest, DISABLED_Child) {
    const char* route = std::getenv(kFatalRouteVariable);
    const char* logPath = std::getenv(kFatalLogVariable);
    if (!route || !logPath) GTEST_SKIP() << "run by EachFatalEndGivesTheTerminalBack";
    // The fatal signals' actions as in a build without sanitizers, whose handlers would report and exit instead.
    for (int number : {SIGSEGV, SIGBUS, SIGFPE}) signal(number, SIG_DFL);
    auto log = TerminalLog::open(logPath);
    ASSERT_TRUE(log) << log.error();
    TerminalHostOptions options;
    options.drawFd = (*log)->terminalFd();
    TerminalHost host(options, STDIN_FILENO);
    auto delegate = std::make_shared<EndingDelegate>(route);
    Application::shared().run(delegate, {}, &host);
    ADD_FAILURE() << "the run ended without dying";
}

/// The interactive host as the app runs it (its output in the log at `logPath`, the stop signals waited for), until
/// it is asked to quit; answers the log, still open (null when it could not be opened).
std::unique_ptr<TerminalLog> runUntilAskedToQuit(StopSignals& signals, const char* logPath) {
    auto log = TerminalLog::open(logPath);
    EXPECT_TRUE(log) << log.error();
    if (!log) return nullptr;
    TerminalHostOptions options;
    options.drawFd = (*log)->terminalFd();
    TerminalHost host(options, STDIN_FILENO);
    auto delegate = std::make_shared<EndingDelegate>("none");
    signals.start();
    EXPECT_EQ(Application::shared().run(delegate, {}, &host), 0);
    delegate->window.reset();
    return std::move(*log);
}

/// Run by EachWayOutLeavesTheAlternateScreen in a child process on the pseudo-terminal: the interactive host as the
/// app runs it (its output in the log, the stop signals waited for), until it is asked to quit.
TEST_F(TerminalFatalEndTest, DISABLED_QuittingChild) {
    const char* logPath = std::getenv(kFatalLogVariable);
    if (!logPath) GTEST_SKIP() << "run by EachWayOutLeavesTheAlternateScreen";
    StopSignals signals;  // blocked from the start: the parent started the child with them blocked
    runUntilAskedToQuit(signals, logPath);
}

/// Run by AStopSignalWhileTheQuitWaitsIsTheViewerAskingAgain: the host as the app runs it until it is asked to quit;
/// then, with the terminal given back, it waits as a quit waits for writes under way, says so on the terminal, and
/// says whether another stop signal ended that wait.
TEST_F(TerminalFatalEndTest, DISABLED_QuitWaitChild) {
    const char* logPath = std::getenv(kFatalLogVariable);
    if (!logPath) GTEST_SKIP() << "run by AStopSignalWhileTheQuitWaitsIsTheViewerAskingAgain";
    StopSignals signals;
    const auto log = runUntilAskedToQuit(signals, logPath);
    ASSERT_TRUE(log);
    const std::uint64_t asked = signals.received();
    log->tell("waiting after " + std::to_string(asked));
    const bool again =
        dispatch::RunLoop::main().runUntil([&] { return signals.received() > asked; }, std::chrono::seconds(20));
    log->tell(again ? "asked again" : "not asked again");
}

std::vector<std::string> listedTexts(char* const* list) {
    std::vector<std::string> out;
    for (; *list; ++list) out.emplace_back(*list);
    return out;
}

/// What a child that runs one of this executable's cases is started with.
struct ChildRun {
    std::vector<std::string> argv;
    testing_support::PseudoTerminalChild::Options options;
};

ChildRun childRun(const std::string& route, const std::string& logPath, const char* test) {
    // An exception the app throws must reach std::terminate: GoogleTest does not catch it.
    test::ChildTestCommand command(
        test, {std::string(kFatalRouteVariable) + "=" + route, std::string(kFatalLogVariable) + "=" + logPath},
        {"--gtest_catch_exceptions=0", "--gtest_color=no"});
    if (!command.found()) return {};
    ChildRun run{listedTexts(command.argv()), {}};
    run.options.limit = std::chrono::seconds(30);
    run.options.environment = listedTexts(command.envp());
    run.options.inChild = [] {
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        // The stop signals blocked in every thread of the child, as the app's main blocks them before any thread
        // starts, so that only the thread waiting for them takes them.
        sigset_t stop;
        sigemptyset(&stop);
        sigaddset(&stop, SIGINT);
        sigaddset(&stop, SIGTERM);
        sigprocmask(SIG_BLOCK, &stop, nullptr);
    };
    return run;
}

/// A child on a fresh pseudo-terminal running `test` (DISABLED_Child by default); the test keeps the terminal's side
/// of both ends.
class FatalEndChild : public testing_support::PseudoTerminalChild {
public:
    FatalEndChild(const std::string& route, const std::string& logPath,
                  const char* test = "TerminalFatalEndTest.DISABLED_Child")
        : FatalEndChild(childRun(route, logPath, test)) {}

private:
    explicit FatalEndChild(ChildRun run) : PseudoTerminalChild(run.argv, std::move(run.options)) {}
};

TEST_F(TerminalFatalEndTest, EachFatalEndGivesTheTerminalBack) {
    struct Case {
        const char* route;
        int signal;       // the exit status stays the signal's
        const char* why;  // in the log
    };
    const Case cases[] = {
        {"fatal", SIGABRT, "fatal: the test ends here"},
        {"exception", SIGABRT, "fatal: an uncaught exception (std::runtime_error): the test throws this"},
        {"abort", SIGABRT, "fatal signal SIGABRT"},
        {"segv", SIGSEGV, "fatal signal SIGSEGV"},
        {"bus", SIGBUS, "fatal signal SIGBUS"},
        {"fpe", SIGFPE, "fatal signal SIGFPE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route);
        const auto logPath = dir / (std::string(c.route) + ".log");
        FatalEndChild child(c.route, logPath.string());
        ASSERT_TRUE(child.started());
        // The first frame is up: the terminal is in raw mode, the cursor hidden.
        ASSERT_TRUE(child.readUntil("[End it]")) << child.output();
        ASSERT_NE(child.output().find("\x1b[?25l"), std::string::npos) << child.output();
        EXPECT_EQ(child.mode().c_lflag & (ECHO | ICANON), 0u) << "the child is in raw mode";
        const std::size_t drawn = child.output().size();

        ASSERT_TRUE(child.send("\r"));
        const auto status = child.waitForEnd();
        ASSERT_TRUE(status) << "the child did not end:\n" << child.output();
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == c.signal)
            << "status " << *status << " (signal " << (WIFSIGNALED(*status) ? WTERMSIG(*status) : 0) << ")";

        // Echo and canonical input are back, and so is the cursor.
        const termios mode = child.mode();
        EXPECT_EQ(mode.c_lflag & (ECHO | ICANON), tcflag_t(ECHO | ICANON));
        child.readRest();
        EXPECT_NE(child.output().find("\x1b[?25h", drawn), std::string::npos) << "no cursor shown after the end:\n"
                                                                              << child.output().substr(drawn);
        EXPECT_NE(child.output().find("\x1b[?1049l", drawn), std::string::npos) << "the alternate screen is not left:\n"
                                                                                << child.output().substr(drawn);

        std::ifstream logFile(logPath);
        std::stringstream logged;
        logged << logFile.rdbuf();
        EXPECT_NE(logged.str().find(c.why), std::string::npos) << "the log:\n" << logged.str();
    }
}

TEST_F(TerminalFatalEndTest, EachWayOutLeavesTheAlternateScreen) {
    // The screen is drawn on the terminal's alternate screen and left at the end, so that the shell's lines come back
    // (the terminal keeps them meanwhile), the cursor shown and the mode as it was.
    // Each way out from a screen drawn, from one with the key map laid over it (the frame to come back to differs
    // from the one drawn), and right after a key whose frame is not drawn yet.
    constexpr const char* kKeyMap = "Backspace, Esc   menu (back)";
    struct Case {
        const char* name;
        std::string before;  // sent first, the frame drawn once it shows the key map
        std::string keys;    // then sent, or
        int signal;          // sent to the child
    };
    const Case cases[] = {
        {"q", "", "q", 0},
        {"Ctrl-C", "", "\x03", 0},
        {"Ctrl-D", "", "\x04", 0},
        {"SIGTERM", "", "", SIGTERM},
        {"SIGINT", "", "", SIGINT},
        {"Ctrl-C with the key map up", "?", "\x03", 0},
        {"Ctrl-D with the key map up", "?", "\x04", 0},
        {"SIGTERM with the key map up", "?", "", SIGTERM},
        {"Ctrl-C right after the key map's key", "", "?\x03", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto logPath = dir / "quit.log";
        FatalEndChild child("none", logPath.string(), "TerminalFatalEndTest.DISABLED_QuittingChild");
        ASSERT_TRUE(child.started());
        ASSERT_TRUE(child.readUntil("[End it]")) << child.output();
        const std::string& out = child.output();
        const auto entered = out.find("\x1b[?1049h");
        ASSERT_NE(entered, std::string::npos) << "not drawn on the alternate screen:\n" << out;
        EXPECT_LT(entered, out.find("[End it]")) << "the first frame is drawn before the alternate screen";
        if (!c.before.empty()) {
            ASSERT_TRUE(child.send(c.before));
            ASSERT_TRUE(child.readUntil(kKeyMap)) << out;
        }

        if (c.signal != 0)
            ASSERT_EQ(kill(child.pid(), c.signal), 0);
        else
            ASSERT_TRUE(child.send(c.keys));
        const auto status = child.waitForEnd();
        ASSERT_TRUE(status) << "the child did not end:\n" << child.output();
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status;
        EXPECT_EQ(child.mode().c_lflag & (ECHO | ICANON), tcflag_t(ECHO | ICANON));
        child.readRest();
        // The end leaves the alternate screen with the cursor shown, and draws nothing after it (what follows is the
        // test runner's own report, uncoloured).
        const std::string leave = "\x1b[?25h\x1b[?1049l";
        const auto left = out.rfind(leave);
        ASSERT_NE(left, std::string::npos) << "the alternate screen is not left:\n" << out;
        EXPECT_EQ(out.find('\x1b', left + leave.size()), std::string::npos) << "drawn after leaving:\n"
                                                                            << out.substr(left);
        for (const char* drawn : {"[End it]", kKeyMap, "? keys"})
            EXPECT_EQ(out.find(drawn, left), std::string::npos) << drawn << " after leaving:\n" << out.substr(left);
        EXPECT_EQ(out.find("\x1b[?1049h", entered + 1), std::string::npos) << "entered twice";
    }
}

TEST_F(TerminalFatalEndTest, AStopSignalWhileTheQuitWaitsIsTheViewerAskingAgain) {
    // Once the screen is left the terminal reads as the shell's again: Ctrl-C is SIGINT, not a key, and a stop signal
    // after the one that ended the run (or after q) is counted too, which is how a second Ctrl-C ends a quit's wait.
    struct Case {
        const char* name;
        int signal;  // ends the run; none: q
        const char* waiting;
    };
    const Case cases[] = {{"q", 0, "waiting after 0"}, {"SIGTERM", SIGTERM, "waiting after 1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto logPath = dir / "wait.log";
        FatalEndChild child("none", logPath.string(), "TerminalFatalEndTest.DISABLED_QuitWaitChild");
        ASSERT_TRUE(child.started());
        ASSERT_TRUE(child.readUntil("[End it]")) << child.output();
        if (c.signal != 0)
            ASSERT_EQ(kill(child.pid(), c.signal), 0);
        else
            ASSERT_TRUE(child.send("q"));
        ASSERT_TRUE(child.readUntil(c.waiting)) << child.output();
        EXPECT_NE(child.mode().c_lflag & ISIG, 0u) << "Ctrl-C is no signal while the quit waits";
        ASSERT_TRUE(child.send("\x03"));
        const auto status = child.waitForEnd();
        ASSERT_TRUE(status) << "the child did not end:\n" << child.output();
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status;
        child.readRest();
        EXPECT_NE(child.output().find("\rasked again"), std::string::npos) << child.output();
    }
}

}  // namespace
}  // namespace ui
