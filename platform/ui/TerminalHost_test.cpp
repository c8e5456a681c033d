/*
 * Tests the terminal host at three levels: decoding bytes into keys, reading its arguments, and
 * running whole applications from a script or a pipe. The application tests write a script to a
 * temporary file, run a small delegate on the shared application, and compare the exit status with
 * what reached the output and error streams. Scripts use the virtual clock, so a wait takes no
 * real time. The application is shared, so it is reset between runs.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "dispatch/Queue.h"
#include "testing/MainLoopTest.h"
#include "testing/TempDir.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TerminalHost.h"
#include "ui/TextField.h"
#include "ui/Window.h"

namespace ui {
namespace {

using Key = TerminalHost::Key;

TEST(TerminalKeysTest, DecodesArrowsControlKeysAndText) {
    struct Case {
        // Keys are compared with all their fields, so each expected key also carries the press
        // type that its kind does not need: menu for backspace and escape, select for text, enter
        // and quit.
        const char* name;
        std::string bytes;
        std::vector<Key> keys;
        std::string pending;
    };
    const Case cases[] = {
        {"arrows, both encodings",
         "\x1b[A\x1b[B\x1b[C\x1b[D\x1bOC",
         {{Key::Kind::press, PressType::upArrow, {}},
          {Key::Kind::press, PressType::downArrow, {}},
          {Key::Kind::press, PressType::rightArrow, {}},
          {Key::Kind::press, PressType::leftArrow, {}},
          {Key::Kind::press, PressType::rightArrow, {}}},
         ""},
        {"enter, backspace, a lone escape",
         "\r\x7f\x1b",
         {{Key::Kind::enter, PressType::select, {}},
          {Key::Kind::backspace, PressType::menu, {}},
          {Key::Kind::escape, PressType::menu, {}}},
         ""},
        {"Ctrl-C and Ctrl-D quit",
         "\x03\x04",
         {{Key::Kind::quit, PressType::select, {}}, {Key::Kind::quit, PressType::select, {}}},
         ""},
        {"text, a multi-byte character is one key",
         "a \xc3\xa9",
         {{Key::Kind::text, PressType::select, "a"},
          {Key::Kind::text, PressType::select, " "},
          {Key::Kind::text, PressType::select, "\xc3\xa9"}},
         ""},
        {"an escape sequence cut short waits for the rest",
         "x\x1b[",
         {{Key::Kind::text, PressType::select, "x"}},
         "\x1b["},
        {"other sequences (Home, F5) are ignored", "\x1b[H\x1b[15~", {}, ""},
    };
    for (const auto& tc : cases) {
        // Starts empty for each case, as a leftover would be put before the next case's bytes. A
        // lone escape at the end is a key at once, while an escape followed by a bracket is kept
        // back.
        std::string pending;
        EXPECT_EQ(TerminalHost::decodeKeys(tc.bytes, pending), tc.keys) << tc.name;
        EXPECT_EQ(pending, tc.pending) << tc.name;
    }
    // The second half of a split sequence: the kept bytes and the new B together make the down
    // arrow, as when one read ends in the middle of a key.
    std::string pending = "\x1b[";
    EXPECT_EQ(TerminalHost::decodeKeys("B", pending), (std::vector<Key>{{Key::Kind::press, PressType::downArrow, {}}}));
}

TEST(TerminalKeysTest, ArgumentsChooseTheScriptAndTheClock) {
    // The unknown option and its value are passed over without an error and do not disturb the
    // options after them.
    auto o = TerminalHost::parseArguments({"--data-dir", "x", "--script", "a.txt", "--virtual-clock"});
    EXPECT_EQ(o.script, "a.txt");
    EXPECT_TRUE(o.virtualClock);
    o = TerminalHost::parseArguments({"--script=-"});
    // The dash is kept as it is; parsing does not open anything.
    EXPECT_EQ(o.script, "-");
    EXPECT_FALSE(o.virtualClock);
    // Without the option the script stays unset, which is different from an empty name and selects
    // interactive mode.
    EXPECT_FALSE(TerminalHost::parseArguments({}).script);
}

/// A tiny screen: two buttons and a label that reads "Ready" two seconds after launch.
class DemoDelegate : public ApplicationDelegate {
public:
    bool didFinishLaunching(Application&, const LaunchOptions&) override {
        window = make<Window>();
        auto root = make<ViewController>();
        auto home = make<Button>();
        home->setTitle(std::string("Home"));
        home->setFrame({{100, 100}, {200, 80}});
        auto settings = make<Button>();
        settings->setTitle(std::string("Settings"));
        settings->setFrame({{400, 100}, {200, 80}});
        auto status = make<Label>();
        status->setText(std::string("Loading"));
        status->setFrame({{100, 300}, {400, 40}});
        root->view()->addSubview(home);
        root->view()->addSubview(settings);
        root->view()->addSubview(status);
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        // The timer must not keep the label alive: a run can end and release the window before the
        // two seconds are over.
        std::weak_ptr<Label> weakStatus = status;
        // The flag is copied here, at launch, so a test has to set it before the application runs.
        dispatch::Queue::main().asyncAfter(2, [weakStatus, collapse = collapseStatus] {
            auto s = weakStatus.lock();
            if (!s) return;
            s->setText(std::string("Ready"));
            // Keeps the height and takes the width away, which leaves a text without room for the
            // layout check to find.
            if (collapse) s->setFrame({{100, 300}, {0, 40}});
        });
        return true;
    }
    std::shared_ptr<Window> window;
    /// "Ready" is laid out with no width.
    bool collapseStatus = false;
};

class TerminalHostTest : public testing_support::MainLoopTest {
protected:
    void TearDown() override {
        // Done before the base class tears down the main loop. The application is a singleton, and
        // what it holds would otherwise reach the next test.
        Application::shared().resetForTesting();
        MainLoopTest::TearDown();
    }

    // Runs the demo screen on a script and returns the exit status. The script path and the
    // virtual clock are set here and override what the caller passed; the other options are kept.
    // Output and errors add up over several calls, so a test that runs twice clears the error
    // stream in between.
    int runScript(const std::string& script, TerminalHostOptions options = {}, bool collapseStatus = false) {
        const auto path = dir / "demo.script";
        // The stream is a temporary and is closed at the end of this statement, so the file is
        // complete before the host opens it.
        std::ofstream(path) << script;
        options.script = path.string();
        options.virtualClock = true;
        TerminalHost host(std::move(options), 0, out, err);
        auto delegate = std::make_shared<DemoDelegate>();
        // Must come before the run, because the delegate reads it while launching.
        delegate->collapseStatus = collapseStatus;
        const int status = Application::shared().run(delegate, {}, &host);
        delegate->window.reset();
        return status;
    }

    testing_support::TempDir dir;
    std::ostringstream out;
    std::ostringstream err;
};

// The right press moves the focus mark from Home to Settings. The label changes at 2 seconds, so
// it is still absent before the wait and present after 2.5.
TEST_F(TerminalHostTest, AScriptThatHoldsExitsWithZero) {
    const int status = runScript(
        "# the demo screen\n"
        "expect \"* Button \\\"Home\\\"\"\n"
        "press right\n"
        "expect \"* Button \\\"Settings\\\"\"\n"
        "expect-not \"Ready\"\n"
        "\n"
        "wait 2.5\n"
        "expect \"Label \\\"Ready\\\"\"\n"
        "describe\n");
    EXPECT_EQ(status, 0) << err.str();
    // Compares the whole output, which also shows that presses, waits and expectations that hold
    // print nothing.
    EXPECT_EQ(out.str(),
              "Window\n"
              "  @ViewController\n"
              "  View\n"
              "    Button \"Home\"\n"
              "    * Button \"Settings\"\n"
              "    Label \"Ready\"\n");
}

TEST_F(TerminalHostTest, AFalseExpectationFailsNamingTheLine) {
    const int status = runScript("press right\nexpect \"Profiles\"\nexpect \"Settings\"\n");
    EXPECT_EQ(status, 1);
    EXPECT_NE(err.str().find("demo.script:2: expected \"Profiles\" on the screen:\n"), std::string::npos) << err.str();
    EXPECT_EQ(err.str().find("demo.script:3"), std::string::npos) << "the later expectation held";
}

TEST_F(TerminalHostTest, ALayoutFaultFailsTheFirstLineThatLooksAtTheScreenOnce) {
    const std::string script =
        "expect \"Loading\"\n"
        "wait 2.5\n"
        "expect \"Ready\"\n"
        "describe\n"
        "expect-not \"Loading\"\n";
    // The expected texts are all as the script says, even with the collapsed label, so the status
    // of 1 can only come from the layout check.
    EXPECT_EQ(runScript(script, {}, /*collapseStatus=*/true), 1);
    const std::string report = err.str();
    EXPECT_EQ(report.find("demo.script:1:"), std::string::npos) << report;
    EXPECT_NE(report.find("demo.script:3: the layout check found 1 fault(s):\n"
                          "  text \"Ready\" laid out 0x40 at (100,300,0,40): Window/@ViewController:View/Label\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("Label \"Ready\" (100,300,0,40)"), std::string::npos) << "the screen with its frames";
    EXPECT_EQ(report.find("demo.script:4:"), std::string::npos) << "reported once";
    EXPECT_EQ(report.find("demo.script:5:"), std::string::npos) << report;

    err.str("");
    // The second run needs a fresh application and an empty error stream, or it would start from
    // the first run's state.
    Application::shared().resetForTesting();
    TerminalHostOptions unchecked;
    // The same script and the same collapsed label now pass, since only the check had failed.
    unchecked.checkLayout = false;
    EXPECT_EQ(runScript(script, unchecked, true), 0) << err.str();
}

TEST_F(TerminalHostTest, AScriptThatCannotRunSaysWhy) {
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"press sideways\n", "demo.script:1: unknown press \"sideways\""},
        {"press right 0\n", "demo.script:1: a press repeats 1 to 1000 times, not \"0\""},
        {"press right twice\n", "demo.script:1: a press repeats 1 to 1000 times, not \"twice\""},
        {"\nwait soon\n", "demo.script:2: wait needs a number of seconds, not \"soon\""},
        {"jump\n", "demo.script:1: unknown command \"jump\""},
        {"expect \"open\n", "demo.script:1: expect needs a text in double quotes"},
    };
    for (const auto& tc : cases) {
        err.str("");
        EXPECT_EQ(runScript(tc.script), 2) << tc.script;
        EXPECT_NE(err.str().find(tc.message), std::string::npos) << err.str();
        Application::shared().resetForTesting();
    }
    err.str("");
    // The command is well formed but finds no field being edited, so it is a failure with status 1
    // and not a script that cannot run.
    EXPECT_EQ(runScript("type hello\n"), 1);
    EXPECT_NE(err.str().find("demo.script:1: cannot type \"hello\": no keyboard is up"), std::string::npos);
}

/// An embedder's commands: `count <n>` passes when it is the number of earlier `count` lines, `bad` is malformed.
TEST_F(TerminalHostTest, AnEmbeddersCommandsRunInOrderAndTheirFailuresAreReportedWithTheScreen) {
    // The hook below captures the counter and the list by reference, so copies of the options
    // still write to these and the cases further down can reset them.
    int counted = 0;
    std::vector<std::string> seen;
    TerminalHostOptions options;
    options.extraCommand = [&](const ScriptCommand& command, std::ostream& why) {
        // Where the line stands: the script's path, then its line number.
        seen.push_back(command.where.substr(command.where.rfind('/') + 1) + command.name + "|" + command.argument);
        if (command.name == "bad") {
            why << "bad is never right";
            return ScriptCommandResult::cannotRun;
        }
        // Leaves the error to the host, which then reports an unknown command.
        if (command.name != "count") return ScriptCommandResult::unknown;
        // The counter goes up whether or not the line passes. In the first script, count 7 is
        // compared with 2 and fails, the counter becomes 3, and the later count 3 passes.
        if (command.argument == std::to_string(counted++)) return ScriptCommandResult::passed;
        // The counter has already moved on, so one is taken off to name the number that was
        // compared: 3-1 = 2.
        why << "the count is " << counted - 1 << ", not " << command.argument;
        return ScriptCommandResult::failed;
    };
    options.failureDetails = [](std::ostream& details) { details << "(the services' last requests)\n"; };

    EXPECT_EQ(runScript("count 0\npress right\ncount   1  \ncount 7\nexpect \"Ready\"\ncount 3\n", options), 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"demo.script:1: count|0", "demo.script:3: count|1",
                                              "demo.script:4: count|7", "demo.script:6: count|3"}));
    const std::string report = err.str();
    EXPECT_NE(report.find("demo.script:4: count 7: the count is 2, not 7; the screen:\nWindow\n"), std::string::npos)
        << report;
    EXPECT_NE(report.find("    * Button \"Settings\"\n"), std::string::npos) << report;
    EXPECT_NE(report.find("demo.script:5: expected \"Ready\" on the screen:\n"), std::string::npos) << report;
    EXPECT_EQ(report.find("demo.script:6"), std::string::npos) << "the last count held";
    // Each failed line ends with the details, after the screen.
    std::size_t details = 0;
    for (auto at = report.find("(the services' last requests)"); at != std::string::npos;
         at = report.find("(the services' last requests)", at + 1))
        ++details;
    // Two lines fail: count 7, and the expectation of Ready, which cannot hold because the script
    // never waits.
    EXPECT_EQ(details, 2u) << report;

    struct Case {
        const char* script;
        bool stopAtFirstFailure;
        int status;
        std::size_t linesRun;
        const char* message;
    };
    const Case cases[] = {
        // The first failure ends the script when asked to.
        {"count 5\ncount 1\n", true, 1, 1, "demo.script:1: count 5: the count is 0, not 5; the screen:\n"},
        {"count 0\nbad\ncount 1\n", false, 2, 2, "demo.script:2: bad is never right\n"},
        {"count 0\nleap 3\n", false, 2, 2, "demo.script:2: unknown command \"leap\""},
    };
    for (const auto& tc : cases) {
        Application::shared().resetForTesting();
        err.str("");
        seen.clear();
        // Each script counts from 0 again, so the counter has to go back along with the
        // application.
        counted = 0;
        options.stopAtFirstFailure = tc.stopAtFirstFailure;
        EXPECT_EQ(runScript(tc.script, options), tc.status) << tc.script;
        EXPECT_EQ(seen.size(), tc.linesRun) << tc.script;
        EXPECT_NE(err.str().find(tc.message), std::string::npos) << err.str();
    }
}

/// A field being edited above a button: the keyboard stays up while focus moves between them.
class KeyboardDemoDelegate : public ApplicationDelegate {
public:
    bool didFinishLaunching(Application&, const LaunchOptions&) override {
        window = make<Window>();
        auto root = make<ViewController>();
        auto field = make<TextField>();
        field->setFrame({{100, 100}, {600, 80}});
        // The action uses the delegate through a bare pointer, so the delegate has to outlive any
        // press of this control. The field's text is logged with it, to show what had been typed
        // when return was pressed.
        field->addAction(ControlEvent::primaryActionTriggered, "log",
                         [this](Control& c) { actions.push_back("return " + static_cast<TextField&>(c).text()); });
        auto button = make<Button>();
        button->setTitle(std::string("Go"));
        button->setFrame({{100, 400}, {200, 80}});
        button->addAction(ControlEvent::primaryActionTriggered, "log", [this](Control&) { actions.push_back("Go"); });
        root->view()->addSubview(field);
        root->view()->addSubview(button);
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        // Comes last, once the field is in a visible window, so the keyboard is up before the
        // first line of the script.
        field->becomeFirstResponder();
        return true;
    }
    std::shared_ptr<Window> window;
    std::vector<std::string> actions;
};

// Typing puts hi in the field, and select there acts as return without closing the keyboard. After
// the down press the keyboard still shows hi, but focus is on the button, so the second select has
// to press the button.
TEST_F(TerminalHostTest, SelectIsTheReturnKeyOnlyWhileFocusIsOnTheEditedField) {
    const auto path = dir / "keyboard.script";
    std::ofstream(path) << "expect \"* TextField\"\n"
                           "type hi\n"
                           "press select\n"
                           "press down\n"
                           "expect \"* Button \\\"Go\\\"\"\n"
                           "expect \"Keyboard \\\"hi\\\"\"\n"
                           "press select\n";
    TerminalHostOptions options;
    options.script = path.string();
    options.virtualClock = true;
    TerminalHost host(options, 0, out, err);
    auto delegate = std::make_shared<KeyboardDemoDelegate>();
    EXPECT_EQ(Application::shared().run(delegate, {}, &host), 0) << err.str();
    // The order and the count both matter: a select sent to the field twice would give a second
    // return entry instead of Go.
    EXPECT_EQ(delegate->actions, (std::vector<std::string>{"return hi", "Go"}));
    delegate->window.reset();
}

// Uses a pipe as the keyboard. The whole input is written before the run starts, so the test needs
// no second thread.
TEST_F(TerminalHostTest, InteractiveKeysDriveTheScreenUntilTheInputEnds) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const std::string keys = "\x1b[C";
    ASSERT_EQ(write(fds[1], keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    // Closing the write end lets the host reach the end of input after the one key; with it open,
    // the host would keep waiting for more.
    close(fds[1]);
    // Default options mean no script and no virtual clock, so this run takes the interactive path.
    TerminalHost host(TerminalHostOptions{}, fds[0], out, err);
    auto delegate = std::make_shared<DemoDelegate>();
    EXPECT_EQ(Application::shared().run(delegate, {}, &host), 0);
    // The read end was opened here and is closed here, once the run has returned.
    close(fds[0]);
    const std::string shown = out.str();
    EXPECT_NE(shown.find("* Button \"Home\""), std::string::npos) << "the first screen is drawn";
    // The right arrow moved the focus, so a later drawing has the mark on the second button.
    EXPECT_NE(shown.rfind("* Button \"Settings\""), std::string::npos) << shown;
    EXPECT_EQ(shown.find("\x1b[2J"), std::string::npos) << "no screen clearing when the input is not a terminal";
    delegate->window.reset();
}

}  // namespace
}  // namespace ui
