/*
 * Checks that a terminal front end turns input bytes into keys, runs scripts or a driver's lines
 * against small demo screens, and draws those screens as text. The first tests feed the decoder
 * and the timed key reader directly; the fixture's tests run the shared Application with a
 * TerminalHost on a script, a pipe or a pseudo-terminal, then compare exit status, output and
 * error streams. Application is process-wide state, so a second run within one test follows a
 * reset, and the fixture resets it once more at the end. The pseudo-terminal test starts this same
 * test program again as a child and judges the frames it reads back. The last tests redirect the
 * process's own standard output and error, and must put them back before they check anything.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>

#include "dispatch/Queue.h"
#include "dispatch/RunLoop.h"
#include "testing/MainLoopTest.h"
#include "testing/TempDir.h"
#include "testing/TestPaths.h"
#include "ui/terminal/ScriptRunner.h"
#include "ui/terminal/TerminalHost.h"
#include "ui/terminal/TerminalLog.h"
#include "ui/terminal/ViewerLines.h"
#include "ui/toolkit/AlertController.h"
#include "ui/toolkit/Application.h"
#include "ui/toolkit/Button.h"
#include "ui/toolkit/Describe.h"
#include "ui/toolkit/Label.h"
#include "ui/toolkit/TextField.h"
#include "ui/toolkit/UiTestSupport.h"
#include "ui/toolkit/Window.h"

namespace ui {
namespace {

using Key = TerminalHost::Key;

// Runs each byte string through decodeKeys with an empty carry-over and compares both results: the
// keys read, and the bytes left in pending because they may be the start of something longer.
TEST(TerminalKeysTest, DecodesArrowsControlKeysAndText) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<Key> keys;
        std::string pending;
    };
    // The escape byte is the hard one. In "\r\x7f\x1bx" the x after it cannot continue a sequence,
    // so the escape is a key and x is text. In "\r\x1b" nothing follows yet, so only enter comes
    // out and the escape stays in pending.
    const Case cases[] = {
        {"arrows, both encodings",
         "\x1b[A\x1b[B\x1b[C\x1b[D\x1bOC",
         {{Key::Kind::press, PressType::upArrow, {}},
          {Key::Kind::press, PressType::downArrow, {}},
          {Key::Kind::press, PressType::rightArrow, {}},
          {Key::Kind::press, PressType::leftArrow, {}},
          {Key::Kind::press, PressType::rightArrow, {}}},
         ""},
        {"enter, backspace, an escape followed by more",
         "\r\x7f\x1bx",
         {{Key::Kind::enter, PressType::select, {}},
          {Key::Kind::backspace, PressType::menu, {}},
          {Key::Kind::escape, PressType::menu, {}},
          {Key::Kind::text, PressType::select, "x"}},
         ""},
        {"an escape that ends the input waits for what may follow it",
         "\r\x1b",
         {{Key::Kind::enter, PressType::select, {}}},
         "\x1b"},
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
        // A new string for each case, so that bytes one case leaves waiting cannot become the
        // start of the next.
        std::string pending;
        EXPECT_EQ(TerminalHost::decodeKeys(tc.bytes, pending), tc.keys) << tc.name;
        EXPECT_EQ(pending, tc.pending) << tc.name;
    }
    // The other half of the carry-over: pending goes in as well as out. The held "\x1b[" is joined
    // with the new "B" and the two calls together read as one down arrow.
    std::string pending = "\x1b[";
    EXPECT_EQ(TerminalHost::decodeKeys("B", pending), (std::vector<Key>{{Key::Kind::press, PressType::downArrow, {}}}));
}

TEST(TerminalKeysTest, ABurstCutAtAnyByteReadsAsTheKeysSent) {
    using namespace std::chrono_literals;
    const Key right{Key::Kind::press, PressType::rightArrow, {}};
    const Key down{Key::Kind::press, PressType::downArrow, {}};
    const Key escape{Key::Kind::escape, PressType::menu, {}};
    const Key text{Key::Kind::text, PressType::select, "\xc3\xa9"};
    // Twenty bytes holding six keys, with sequences of three and six bytes and a two-byte
    // character, so that cuts fall inside each form. The longer "\x1b[1;2C", an arrow with
    // parameters, is expected to read as a plain right arrow.
    const std::string burst = "\x1b[C\x1b[C\x1bOB\xc3\xa9\x1b[1;2C\x1b[C";
    const std::vector<Key> sent = {right, right, down, text, right, right};
    const TerminalHost::KeyReader::TimePoint start{};
    // The bound is inclusive: at cut 0 the first part is empty, and at cut 20 the second is, which
    // substr allows at exactly the size. A cut of 7, for example, leaves the reader holding the
    // escape of "\x1bOB" after two right arrows, and the down arrow must come out once "OB"
    // arrives.
    for (std::size_t cut = 0; cut <= burst.size(); ++cut) {
        TerminalHost::KeyReader reader;
        auto keys = reader.feed(std::string_view(burst).substr(0, cut), start);
        // The first part waits its whole wait before its rest comes, and nothing held back is read meanwhile.
        for (auto& key : reader.expire(start + TerminalHost::KeyReader::kEscapeWait - 1ms)) keys.push_back(key);
        for (auto& key : reader.feed(std::string_view(burst).substr(cut), start + 30ms)) keys.push_back(key);
        // Keys from the three calls are gathered in order, so a key lost, doubled or read too
        // early at a cut shows up as a different list.
        EXPECT_EQ(keys, sent) << "cut after byte " << cut;
        // No deadline means nothing is held back. The late expire below confirms it from the other
        // side: even a second later no leftover byte turns into a key.
        EXPECT_FALSE(reader.deadline()) << "cut after byte " << cut;
        EXPECT_TRUE(reader.expire(start + 1s).empty()) << "cut after byte " << cut;
    }
}

// The counterpart of the burst test: here the rest never comes, so time alone must decide what the
// held bytes mean. Times are passed in as arguments, so the test needs no sleeping.
TEST(TerminalKeysTest, WhatWaitsIsReadAsItStandsOnceItsWaitHasPassed) {
    using namespace std::chrono_literals;
    using Reader = TerminalHost::KeyReader;
    const Key escape{Key::Kind::escape, PressType::menu, {}};
    const Reader::TimePoint start{};
    struct Case {
        const char* name;
        std::vector<std::string> reads;  // 10 ms apart
        std::vector<Key> keys;           // once the wait after the first read has passed
    };
    const Case cases[] = {
        {"a lone Esc is the escape key", {"\x1b"}, {escape}},
        {"a sequence that never ends: the escape key, then the rest as typed",
         {"\x1b", "["},
         {escape, {Key::Kind::text, PressType::select, "["}}},
        {"a character cut short types nothing", {"\xc3"}, {}},
    };
    for (const auto& tc : cases) {
        Reader reader;
        auto at = start;
        for (const auto& read : tc.reads) {
            // No read in these cases completes a key, so feed must answer nothing each time. After
            // the loop, `at` stands 10 ms past the last read and is not used again.
            EXPECT_TRUE(reader.feed(read, at).empty()) << tc.name;
            at += 10ms;
        }
        // More bytes of the same sequence extend no wait: it counts from the first.
        ASSERT_EQ(reader.deadline(), start + Reader::kEscapeWait) << tc.name;
        // Both sides of the limit: one millisecond before the deadline nothing is given up, and at
        // the deadline itself the held bytes are read. The limit therefore counts as passed when
        // the time equals it.
        EXPECT_TRUE(reader.expire(start + Reader::kEscapeWait - 1ms).empty()) << tc.name;
        EXPECT_EQ(reader.expire(start + Reader::kEscapeWait), tc.keys) << tc.name;
        // Reading the held bytes also clears the deadline, which matters to a caller that uses it
        // to decide how long to sleep.
        EXPECT_FALSE(reader.deadline()) << tc.name;
    }
    // An Esc pressed, then another key pressed within the wait: both keys.
    Reader reader;
    // An escape held from an earlier feed is settled by the next byte, with no need for its wait
    // to run out: q cannot continue a sequence, so both keys come out of the second call at 10 ms.
    EXPECT_TRUE(reader.feed("\x1b", start).empty());
    EXPECT_EQ(reader.feed("q", start + 10ms), (std::vector<Key>{escape, {Key::Kind::text, PressType::select, "q"}}));
    // A new part held back after keys waits from its own arrival.
    EXPECT_EQ(reader.feed("\x1b[C\x1b", start + 100ms),
              (std::vector<Key>{{Key::Kind::press, PressType::rightArrow, {}}}));
    // The right arrow was complete and is gone; only the trailing escape waits, so the limit
    // counts from 100 ms and not from the reader's first byte.
    EXPECT_EQ(reader.deadline(), start + 100ms + Reader::kEscapeWait);
}

// Options the parser does not own, here "--data-dir x", are passed over without an error, so that
// the host can be given the whole command line. Both spellings, "--script a.txt" and "--script=-",
// are accepted, and "-" is kept as it is.
TEST(TerminalKeysTest, ArgumentsChooseTheScriptAndTheClock) {
    auto o = TerminalHost::parseArguments({"--data-dir", "x", "--script", "a.txt", "--virtual-clock"});
    EXPECT_EQ(o.script, "a.txt");
    EXPECT_TRUE(o.virtualClock);
    o = TerminalHost::parseArguments({"--script=-"});
    EXPECT_EQ(o.script, "-");
    EXPECT_FALSE(o.virtualClock);
    // With no script argument the option holds no value, which is different from a script with an
    // empty name.
    EXPECT_FALSE(TerminalHost::parseArguments({}).script);
}

/// A tiny screen: two buttons and a label that reads "Ready" two seconds after launch.
class DemoDelegate : public ApplicationDelegate {
public:
    // Builds the view tree in full before the window becomes key and visible. Home and Settings
    // share a vertical position, with Settings 300 to the right, so one right press moves focus
    // from the first to the second.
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
        // The delayed block can run after the window and its label are gone, so it holds the label
        // weakly and does nothing if the lock fails. A strong capture would keep the label alive
        // until the block is dropped.
        std::weak_ptr<Label> weakStatus = status;
        // collapseStatus is copied when the block is scheduled, so a test must set it before the
        // application runs. Changing it later has no effect on a block already waiting.
        dispatch::Queue::main().asyncAfter(2, [weakStatus, collapse = collapseStatus] {
            auto s = weakStatus.lock();
            if (!s) return;
            s->setText(std::string("Ready"));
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
    // The application is reset first, while the main loop support from the base class is still set
    // up, and only then does the base class take its part down.
    void TearDown() override {
        Application::shared().resetForTesting();
        MainLoopTest::TearDown();
    }

    // Writes the text to demo.script in the temporary folder, runs the demo screen on it with a
    // virtual clock and answers the exit status. It overrides the script and virtualClock of the
    // options it is given. The name demo.script matters, because tests look for
    // "demo.script:<line>" in the messages. It does not reset the application or clear the
    // streams, so a test that calls it twice does both in between.
    int runScript(const std::string& script, TerminalHostOptions options = {}, bool collapseStatus = false) {
        const auto path = dir / "demo.script";
        // The stream is a temporary that ends with this statement, so the text is written out and
        // the file closed before the host opens it.
        std::ofstream(path) << script;
        options.script = path.string();
        options.virtualClock = true;
        TerminalHost host(std::move(options), 0, out, err);
        auto delegate = std::make_shared<DemoDelegate>();
        delegate->collapseStatus = collapseStatus;
        const int status = Application::shared().run(delegate, {}, &host);
        // The test owns the delegate and the delegate owns the window, so dropping it here
        // releases the screen before the caller resets the application.
        delegate->window.reset();
        return status;
    }

    // One folder and one pair of streams for the whole test. Output from several runs piles up in
    // them unless the test empties the stream, which is why the loops below call err.str("").
    testing_support::TempDir dir;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(TerminalHostTest, AScriptThatHoldsExitsWithZero) {
    // The order proves the clock: "Ready" must be absent after the press, then present after "wait
    // 2.5", which passes the label's two-second delay. The comment line and the empty line must be
    // skipped without a failure.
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
    // The describe command writes to the output stream and nothing else does in this run, so the
    // whole stream can be compared. The star has followed the press from Home to Settings.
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
    // A false expectation is status 1. Status 2 is kept for lines that cannot be run, as the
    // malformed scripts below show.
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
    EXPECT_EQ(runScript(script, {}, /*collapseStatus=*/true), 1);
    // Copied before the stream is emptied for the second run, since the checks that follow all
    // read this first report.
    const std::string report = err.str();
    EXPECT_EQ(report.find("demo.script:1:"), std::string::npos) << report;
    EXPECT_NE(report.find("demo.script:3: the layout check found 1 fault(s):\n"
                          "  text \"Ready\" laid out 0x40 at (100,300,0,40): Window/@ViewController:View/Label\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("Label \"Ready\" (100,300,0,40)"), std::string::npos) << "the screen with its frames";
    EXPECT_EQ(report.find("demo.script:4:"), std::string::npos) << "reported once";
    EXPECT_EQ(report.find("demo.script:5:"), std::string::npos) << report;

    // The same script and the same zero-width label with the layout check turned off. Status 0
    // shows that the expectations themselves held, so the earlier failure came from the layout
    // check alone.
    err.str("");
    Application::shared().resetForTesting();
    TerminalHostOptions unchecked;
    unchecked.checkLayout = false;
    EXPECT_EQ(runScript(script, unchecked, true), 0) << err.str();
}

TEST_F(TerminalHostTest, AScriptThatCannotRunSaysWhy) {
    struct Case {
        const char* script;
        const char* message;
    };
    // One mistake for each kind of argument. A repeat count must be a number from 1 to 1000, so
    // both "0" and "twice" are refused with the same message, and the blank first line of the wait
    // case shows that empty lines still count in the numbering.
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
        // Each case starts another run of the shared application, so it is reset here and the
        // error stream is emptied at the top of the loop.
        Application::shared().resetForTesting();
    }
    err.str("");
    // This line is well formed but fails on the screen it meets, because the demo has no text
    // field. That makes it status 1 where the malformed lines above give 2.
    EXPECT_EQ(runScript("type hello\n"), 1);
    EXPECT_NE(err.str().find("demo.script:1: cannot type \"hello\": no keyboard is up"), std::string::npos);
}

/// The language is listed where a newcomer looks for it, the runner's header and docs/running.md's Scripts section,
/// and the two lists are the runner's own: every command listed runs (even malformed, it is not unknown).
TEST_F(TerminalHostTest, TheScriptCommandsAreListedAlikeInTheRunnersHeaderAndTheDocs) {
    // Compared as an ordered list, so the header and the document must name the commands in the
    // runner's own order as well as completely.
    const std::vector<std::string> known(ScriptRunner::commands().begin(), ScriptRunner::commands().end());
    const auto root = std::filesystem::path(orvio::testing::resourcesDir()).parent_path();
    // Collects command names from a text: it starts after the line equal to `from`, or at once
    // when `from` is empty, stops at a line beginning with `until`, and looks only at lines
    // beginning with `lead`. The result keeps the order of the text and any duplicates, so a
    // command listed twice makes the comparison fail.
    auto firstWords = [](std::istream& in, const std::string& from, const std::string& until, const std::string& lead) {
        std::vector<std::string> words;
        bool inside = from.empty();
        for (std::string line; std::getline(in, line);) {
            if (!inside) {
                // The starting line must match exactly and is itself skipped. Without the skip,
                // "## Scripts" would also match the "## " that ends the section. A "### " heading
                // does not end it, since its third character is not a space.
                inside = line == from;
                continue;
            }
            if (!until.empty() && line.rfind(until, 0) == 0) break;
            if (line.rfind(lead, 0) != 0) continue;
            // The first word of each `...` span in the line's first part (a table's first cell, a list item's head).
            const std::string head = line.substr(0, line.find(lead == "| `" ? " | " : ":", lead.size()));
            // Steps through the backticks in pairs, so several spans in one head give several
            // words. A backtick without a partner ends the search.
            for (std::size_t open = head.find('`'); open != std::string::npos;) {
                const std::size_t close = head.find('`', open + 1);
                if (close == std::string::npos) break;
                const std::string span = head.substr(open + 1, close - open - 1);
                // Keeps the command and drops its arguments: "wait <s>" gives "wait". For a span
                // with no space, find answers npos and the whole span is kept.
                words.push_back(span.substr(0, span.find(' ')));
                open = head.find('`', close + 1);
            }
        }
        return words;
    };
    std::ifstream header(root / "platform/ui/terminal/ScriptRunner.h");
    // Without this check a file that failed to open would give an empty list, and the comparison
    // would blame the list for a wrong path.
    ASSERT_TRUE(header);
    EXPECT_EQ(firstWords(header, "", "#include", "//   `"), known);
    std::ifstream docs(root / "docs/running.md");
    ASSERT_TRUE(docs);
    EXPECT_EQ(firstWords(docs, "## Scripts", "## ", "| `"), known);
    for (const auto& command : known) {
        err.str("");
        // The status is ignored on purpose: a bare command may lack its argument and fail. The
        // test asks only that the runner knows the word.
        runScript(command + "\n");
        EXPECT_EQ(err.str().find("unknown command"), std::string::npos) << command << ": " << err.str();
        Application::shared().resetForTesting();
    }
}

/// A driver gives the lines from code and reads the settled screen between them: the delayed label is there after
/// the wait line returns; a failed line answers false and makes the status 1, a malformed one 2, and once the run
/// stopped at its first failure the later lines do not run.
TEST_F(TerminalHostTest, ADriverRunsLinesOneAtATimeOnTheSettledScreen) {
    std::vector<std::string> seen;
    std::vector<bool> answers;
    TerminalHostOptions options;
    options.virtualClock = true;
    // Finds the focused line of the description meant for viewers and answers its text, or an
    // empty string when no line has focus. Home and Settings stand side by side, so they share one
    // line and the star shows which of them is focused.
    auto focusedLabel = [] {
        for (const auto& line : describeForViewer(*Application::shared().keyWindow()))
            if (line.focused) return line.text;
        return std::string();
    };
    // The host calls the driver with a function that runs one line and says whether it held.
    // Because that call returns only once the screen has settled, the driver can read the screen
    // directly after it, as it does between these lines.
    options.driver = [&](const std::function<bool(const std::string&)>& runLine) {
        seen.push_back(focusedLabel());
        answers.push_back(runLine("press right"));
        seen.push_back(focusedLabel());
        // Spaces around a line are dropped, so this is the same as "wait 2.5". It passes the
        // label's two-second delay, and the next read of the screen finds "Ready".
        answers.push_back(runLine("  wait 2.5  "));
        seen.push_back(describe(*Application::shared().keyWindow()).find("Ready") != std::string::npos ? "ready"
                                                                                                       : "loading");
        // The third line fails, and since the run stops at its first failure the fourth is not
        // run: it answers false and leaves no message of its own. Driver lines are numbered as a
        // script's are, under the name <driver>.
        answers.push_back(runLine("expect \"Profiles\""));
        answers.push_back(runLine("press left"));
    };
    options.stopAtFirstFailure = true;
    auto delegate = std::make_shared<DemoDelegate>();
    {
        TerminalHost host(options, 0, out, err);
        EXPECT_EQ(Application::shared().run(delegate, {}, &host), 1);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"*[Home] [Settings]", "[Home] *[Settings]", "ready"}));
    EXPECT_EQ(answers, (std::vector<bool>{true, true, false, false}));
    EXPECT_NE(err.str().find("<driver>:3: expected \"Profiles\" on the screen:"), std::string::npos) << err.str();
    EXPECT_EQ(err.str().find("<driver>:4"), std::string::npos) << "stopped at the first failure";

    delegate->window.reset();
    Application::shared().resetForTesting();
    err.str("");
    // Replaces only the driver. stopAtFirstFailure stays set, and the malformed line must still
    // give 2 and not the 1 of a false expectation.
    options.driver = [&](const std::function<bool(const std::string&)>& runLine) {
        answers.push_back(runLine("press sideways"));
    };
    // The driver lambda writes into the test's own vector by reference, so the answers of the
    // first run have to be cleared before the second.
    answers.clear();
    delegate = std::make_shared<DemoDelegate>();
    {
        TerminalHost host(options, 0, out, err);
        EXPECT_EQ(Application::shared().run(delegate, {}, &host), 2);
    }
    EXPECT_EQ(answers, (std::vector<bool>{false}));
    EXPECT_NE(err.str().find("<driver>:1: unknown press \"sideways\""), std::string::npos) << err.str();
    delegate->window.reset();
}

/// An embedder's commands: `count <n>` passes when it is the number of earlier `count` lines, `bad` is malformed.
TEST_F(TerminalHostTest, AnEmbeddersCommandsRunInOrderAndTheirFailuresAreReportedWithTheScreen) {
    int counted = 0;
    std::vector<std::string> seen;
    TerminalHostOptions options;
    // Called for lines whose command the runner does not have itself: the press and expect lines
    // of the scripts below leave no entry in `seen`. The result chooses what follows: passed goes
    // on, failed gives status 1, and cannotRun or unknown gives 2. Text written to `why` becomes
    // the reason in the report.
    options.extraCommand = [&](const ScriptCommand& command, std::ostream& why) {
        // Where the line stands: the script's path, then its line number.
        seen.push_back(command.where.substr(command.where.rfind('/') + 1) + command.name + "|" + command.argument);
        if (command.name == "bad") {
            why << "bad is never right";
            return ScriptCommandResult::cannotRun;
        }
        if (command.name != "count") return ScriptCommandResult::unknown;
        // The counter goes up on every count line, held or not. For "count 7" it is 2, the
        // comparison fails and it becomes 3, which is why the message below prints counted - 1 and
        // why the later "count 3" holds.
        if (command.argument == std::to_string(counted++)) return ScriptCommandResult::passed;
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
    // Counts the details text by searching again from one past each match. Two lines failed, one
    // of the embedder's and one of the runner's own, so both kinds must carry the details.
    for (auto at = report.find("(the services' last requests)"); at != std::string::npos;
         at = report.find("(the services' last requests)", at + 1))
        ++details;
    EXPECT_EQ(details, 2u) << report;

    struct Case {
        const char* script;
        bool stopAtFirstFailure;
        int status;
        std::size_t linesRun;
        const char* message;
    };
    // linesRun counts calls of the embedder's command, not lines of the script. "leap" counts
    // because it is offered there before it is declared unknown. In the last two cases
    // stopAtFirstFailure is off, and still a line that cannot run ends the script: "count 1" after
    // "bad" is not reached.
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
        // The lambda holds `counted` and `seen` by reference, so both must start again for each
        // script or its numbers would follow on from the last one.
        counted = 0;
        options.stopAtFirstFailure = tc.stopAtFirstFailure;
        EXPECT_EQ(runScript(tc.script, options), tc.status) << tc.script;
        EXPECT_EQ(seen.size(), tc.linesRun) << tc.script;
        EXPECT_NE(err.str().find(tc.message), std::string::npos) << err.str();
    }
}

// Counts the bytes that do not have the form 10xxxxxx, which in UTF-8 is one for each code point.
// The ellipsis takes three bytes and counts as 1, so comparing size() with the terminal's width
// would be too strict. It takes every character to be one column wide, which holds for the texts
// used here.
std::size_t statusColumns(const std::string& row) {
    return static_cast<std::size_t>(
        std::count_if(row.begin(), row.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

/// A field being edited above a button: the keyboard stays up while focus moves between them.
class KeyboardDemoDelegate : public ApplicationDelegate {
public:
    bool didFinishLaunching(Application&, const LaunchOptions&) override {
        window = make<Window>();
        auto root = make<ViewController>();
        auto field = make<TextField>();
        field->setFrame({{100, 100}, {600, 80}});
        // The cast relies on this action being added to a TextField only. The actions capture
        // `this`, so the delegate has to outlive the controls that call them.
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
        // Editing begins only once the window is key and visible, and it puts the keyboard up for
        // the whole run.
        field->becomeFirstResponder();
        return true;
    }
    std::shared_ptr<Window> window;
    std::vector<std::string> actions;
};

TEST_F(TerminalHostTest, SelectIsTheReturnKeyOnlyWhileFocusIsOnTheEditedField) {
    const auto path = dir / "keyboard.script";
    // The same "press select" comes twice with the keyboard up both times. On the field it is the
    // return key and hands over the typed text; on the button it must press the button. The
    // expectation in between shows that the keyboard and its text stayed when focus moved down.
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
    // The exact list rules out a second "return hi", which would appear if select went to the
    // keyboard while the button had focus.
    EXPECT_EQ(delegate->actions, (std::vector<std::string>{"return hi", "Go"}));
    delegate->window.reset();
}

TEST_F(TerminalHostTest, PrintableKeysTypeOnlyWhileFocusIsOnTheEditedField) {
    // Typed on the field, then down to the button (the keyboard stays up, as over a search's results or its tab
    // bar): ? shows the keys (x closes them) and q quits, so "a" after it is never read.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const std::string keys = "hi\x1b[B?xqa";
    // The bytes fit in the pipe's buffer, so they can be written before anything reads them.
    // Closing the write end gives the host an end of input, so the run would still finish if q did
    // not quit it.
    ASSERT_EQ(write(fds[1], keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    close(fds[1]);
    TerminalHost host(TerminalHostOptions{}, fds[0], out, err);
    auto delegate = std::make_shared<KeyboardDemoDelegate>();
    EXPECT_EQ(Application::shared().run(delegate, {}, &host), 0);
    close(fds[0]);
    const std::string shown = out.str();
    EXPECT_NE(shown.rfind("Keyboard \"hi\""), std::string::npos) << shown;
    // The output holds every screen drawn during the run, so a key wrongly typed into the field
    // would show in at least the frame that followed it. That is why these look for the text
    // anywhere and not only in the last screen.
    EXPECT_EQ(shown.find("Keyboard \"hi?"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Keyboard \"hix"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Keyboard \"hiq"), std::string::npos) << shown;
    EXPECT_NE(shown.rfind("* Button \"Go\""), std::string::npos) << shown;
    delegate->window.reset();
}

TEST_F(TerminalHostTest, TheStatusKeepsTheKeyHintAndNamesWhatTheScreenSays) {
    struct Case {
        const char* name;
        std::vector<std::string> embedder;
        std::vector<DescribedLine> lines;
        int columns;
        std::vector<std::string> status;
    };
    const std::string home = "services https://127.0.0.1:43121 \u00b7 log ~/.local/share/orvio-tv/orvio-tv.log";
    std::vector<DescribedLine> player = {
        {0, "Window"}, {1, "@PlayerViewController"}, {1, "* Paused 0:12 / 1:30", true}};
    player.back().status = "Paused 0:12 / 1:30";
    std::vector<DescribedLine> playerMenu = player;
    // The assignment replaces the whole line, its status included, so the status has to be set
    // again. The state line is now without the star, and the menu button added after it has focus.
    playerMenu.back() = {1, "Paused 0:12 / 1:30"};
    playerMenu.back().status = "Paused 0:12 / 1:30";
    playerMenu.push_back({1, "* [Subtitles]", true});
    // The two player cases differ only in focus. When the focused line already says the state, the
    // status leaves it out; when focus is on the menu, the state gets a status line of its own
    // above the embedder's words.
    const Case cases[] = {
        {"a line that fits takes the hint after it",
         {"services https://127.0.0.1:1 \u00b7 log /tmp/tv.log"},
         {},
         80,
         {"services https://127.0.0.1:1 \u00b7 log /tmp/tv.log \u00b7 ? keys"}},
        {"the default data folder at 80 columns: the path gives way, its file name stays",
         {home},
         {},
         80,
         {"services https://127.0.0.1:43121 \u00b7 log ~/.local/share/\u2026/orvio-tv.log \u00b7 ? keys"}},
        {"narrower: the path down to a few characters, then the end is cut",
         {home},
         {},
         40,
         {"services https://127.0.0.1:431\u2026 \u00b7 ? keys"}},
        {"no words of the embedder", {}, {}, 80, {"? keys"}},
        {"a player in front with focus on the video: its state is said once, by the focused line",
         {"services x"},
         player,
         80,
         {"services x \u00b7 ? keys"}},
        {"a player in front with focus on its bar's menu: its state first",
         {"services x"},
         playerMenu,
         80,
         {"Paused 0:12 / 1:30", "services x \u00b7 ? keys"}},
    };
    for (const auto& tc : cases) {
        TerminalHostOptions options;
        const auto embedder = tc.embedder;
        options.statusLines = [embedder](const std::vector<DescribedLine>&) { return embedder; };
        // Nothing is run here: statusLines can be called on a constant host and works from the
        // lines and the width it is given, so no application or window is needed.
        const TerminalHost host(options, 0, out, err);
        const auto status = host.statusLines(tc.lines, tc.columns);
        EXPECT_EQ(status, tc.status) << tc.name;
        // Checked besides the exact text, so that a wrong expectation in the table, one wider than
        // its terminal, fails as well.
        for (const auto& line : status) EXPECT_LE(statusColumns(line), static_cast<std::size_t>(tc.columns)) << tc.name;
    }
}

TEST_F(TerminalHostTest, InteractiveKeysDriveTheScreenUntilTheInputEnds) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const std::string keys = "\x1b[C";
    ASSERT_EQ(write(fds[1], keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    // With the write end closed the host reads one right arrow and then the end of input, which
    // has to finish the run with status 0 without a q.
    close(fds[1]);
    TerminalHost host(TerminalHostOptions{}, fds[0], out, err);
    auto delegate = std::make_shared<DemoDelegate>();
    EXPECT_EQ(Application::shared().run(delegate, {}, &host), 0);
    close(fds[0]);
    const std::string shown = out.str();
    // Searching from the front proves that Home was focused in some frame drawn before the arrow
    // took effect; the search for Settings proves that the arrow was acted on before the input's
    // end closed the run.
    EXPECT_NE(shown.find("* Button \"Home\""), std::string::npos) << "the first screen is drawn";
    EXPECT_NE(shown.rfind("* Button \"Settings\""), std::string::npos) << shown;
    EXPECT_EQ(shown.find("\x1b[2J"), std::string::npos) << "no screen clearing when the input is not a terminal";
    delegate->window.reset();
}

TEST_F(TerminalHostTest, KeysFromATerminalDrawnIntoAPipeWriteNoEscapes) {
    // Input from a terminal, the drawing into a pipe (`orvio-tv | tee run.txt`): the pipe gets the descriptions, with
    // no alternate screen, no clearing and no cursor, which would be bytes in a file.
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    int drawn[2];
    // The host reads keys from the pseudo-terminal and draws into this pipe, so its input is a
    // terminal and its output is not.
    ASSERT_EQ(pipe(drawn), 0);
    // The keys go once the first screen is drawn: the terminal is in raw mode by then, so that none is flushed.
    std::string piped;
    // The pipe needs a reader during the run, or a full pipe would block the host's drawing. The
    // thread ends when the write end is closed. From here to the join no ASSERT may return early,
    // since destroying a thread that can still be joined terminates the program.
    std::thread reader([&] {
        char buffer[4096];
        bool sent = false;
        for (ssize_t n; (n = read(drawn[0], buffer, sizeof buffer)) > 0;) {
            piped.append(buffer, static_cast<std::size_t>(n));
            // Looks through everything gathered so far and not just the latest read, because the
            // word may be split between two reads. `sent` keeps the keys from going twice, and a
            // write that fell short is tried again after the next read.
            if (!sent && piped.find("Settings") != std::string::npos) {
                sent = write(master, "\x1b[Cq", 4) == 4;
            }
        }
    });
    TerminalHostOptions options;
    options.drawFd = drawn[1];
    TerminalHost host(options, slave, out, err);
    auto delegate = std::make_shared<DemoDelegate>();
    EXPECT_EQ(Application::shared().run(delegate, {}, &host), 0);
    // The reader's loop ends only at end of file, which needs this write end closed first; joining
    // before that would wait for ever. After the join the main thread can read `piped` without a
    // lock.
    close(drawn[1]);
    reader.join();
    for (int fd : {drawn[0], master, slave}) close(fd);
    delegate->window.reset();
    EXPECT_NE(piped.rfind("* Button \"Settings\""), std::string::npos) << "the last key's screen ends the output";
    EXPECT_EQ(piped.find('\x1b'), std::string::npos) << piped;
}

/// A screen that counts the menu presses it is sent, and answers the first by typing `q` into `answerFd`.
class MenuCountingController : public ViewController {
public:
    void pressesBegan(const Press& press) override {
        if (press.type != PressType::menu) return ViewController::pressesBegan(press);
        // Only the first menu press is answered. Later ones are still counted, so an escape
        // delivered twice would show up as 2. The cast with the negation discards write's result
        // without a compiler warning.
        if (menus++ == 0) (void)!write(answerFd, "q", 1);
    }
    int menus = 0;
    int answerFd = -1;
};

TEST_F(TerminalHostTest, ALoneEscIsMenuOnceNoKeyFollowsIt) {
    // An Esc alone, with the input left open: the reader's wait ends and the app gets menu (which answers with q).
    // Should the Esc never arrive, the run is stopped after a while and the count shows it.
    int fds[2];
    // The write end stays open until the run is over. Closed early, it would give an end of input,
    // and the test could no longer tell whether the passing of time alone had settled the escape.
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], "\x1b", 1), 1);
    auto controller = make<MenuCountingController>();
    controller->answerFd = fds[1];
    struct Delegate : ApplicationDelegate {
        bool didFinishLaunching(Application&, const LaunchOptions&) override {
            // The root controller comes from outside, because the test has to set its answerFd
            // before the run and read its count afterwards.
            window = make<Window>();
            auto button = make<Button>();
            button->setTitle(std::string("Home"));
            button->setFrame({{100, 100}, {200, 80}});
            root->view()->addSubview(button);
            window->setRootViewController(root);
            window->makeKeyAndVisible();
            return true;
        }
        std::shared_ptr<Window> window;
        std::shared_ptr<MenuCountingController> root;
    };
    auto delegate = std::make_shared<Delegate>();
    delegate->root = controller;
    // (A watchdog on the real clock, which the reader's wait goes by: it ends a run the Esc never reaches.)
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        // The predicate covers both an early notification and a spurious wake-up. Only if `done`
        // is still false after five seconds is the loop told to stop, and that goes through the
        // main queue so that stop runs on the main loop and not on this thread.
        if (!ended.wait_for(lock, std::chrono::seconds(5), [&] { return done; }))
            dispatch::Queue::main().async([] { dispatch::RunLoop::main().stop(); });
    });
    TerminalHost host(TerminalHostOptions{}, fds[0], out, err);
    EXPECT_EQ(Application::shared().run(delegate, {}, &host), 0);
    {
        // `done` changes under the lock, so the watchdog cannot check it, find it false and then
        // miss the notification. Without the notification the join would wait out the rest of the
        // five seconds.
        std::lock_guard lock(mutex);
        done = true;
    }
    ended.notify_one();
    watchdog.join();
    close(fds[0]);
    close(fds[1]);
    EXPECT_EQ(controller->menus, 1) << "the Esc reached the app as menu before the input went on";
    delegate->window.reset();
}

/// A screen longer than a terminal: a heading, then six columns, each a title and ten buttons in a plain container.
/// Select opens an alert about the focused button. What it prints goes to the log, never to the screen.
class LongDemoDelegate : public ApplicationDelegate {
public:
    bool didFinishLaunching(Application&, const LaunchOptions&) override {
        window = make<Window>();
        root = make<ViewController>();
        auto heading = make<Label>();
        heading->setText(std::string("Long demo"));
        heading->setFrame({{50, 10}, {600, 60}});
        root->view()->addSubview(heading);
        // Six titles, sixty buttons and the heading make 67 texts, more than either terminal
        // height used below has rows. The columns stand 300 apart and the buttons 90, so Item c.r
        // has a neighbour straight to its right at the same height.
        for (int c = 0; c < 6; ++c) {
            // A column that names itself, holding a plain container of its title and buttons.
            auto named = make<View>();
            named->setAccessibilityIdentifier("column-" + std::to_string(c));
            named->setFrame({{50.0 + c * 300, 80}, {280, 1000}});
            auto column = make<View>();
            column->setFrame({{0, 0}, {280, 1000}});
            named->addSubview(column);
            auto title = make<Label>();
            title->setText("Column " + std::to_string(c));
            title->setFrame({{0, 0}, {280, 40}});
            column->addSubview(title);
            for (int r = 0; r < 10; ++r) {
                auto button = make<Button>();
                const std::string name = "Item " + std::to_string(c) + "." + std::to_string(r);
                button->setTitle(name);
                button->setFrame({{0, 50.0 + r * 90}, {280, 80}});
                // The name is captured by value because it belongs to this turn of the loop, while
                // the action runs long after it.
                button->addAction(ControlEvent::primaryActionTriggered, "alert", [this, name](Control&) {
                    std::printf("LOG-LINE stdout: selected %s\n", name.c_str());
                    std::cerr << "LOG-LINE stderr: selected " << name << std::endl;
                    auto alert = make<AlertController>(name, std::string("Play it now?"));
                    alert->addAction(AlertAction::make("Play"));
                    alert->addAction(AlertAction::make("Cancel", AlertAction::Style::cancel));
                    root->present(alert, true);
                });
                column->addSubview(button);
            }
            root->view()->addSubview(named);
        }
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        // Standard output may be fully buffered when it goes to a file, so the flush puts this
        // line out at once. Both streams are written because the log has to take each of them, and
        // the LOG-LINE mark is what the parent test searches for in the frames and in the log.
        std::printf("LOG-LINE stdout: launched\n");
        std::fflush(stdout);
        std::cerr << "LOG-LINE stderr: launched" << std::endl;
        return true;
    }
    std::shared_ptr<Window> window;
    std::shared_ptr<ViewController> root;
};

constexpr const char* kPtyLogVariable = "ORVIO_TERMINAL_HOST_TEST_LOG";

/// Run by DrivenThroughAPseudoTerminal in a child process on the pseudo-terminal (never on its own): the long demo,
/// interactive, its output in the log named by the environment.
TEST_F(TerminalHostTest, DISABLED_PseudoTerminalChild) {
    const char* logPath = std::getenv(kPtyLogVariable);
    if (!logPath) GTEST_SKIP() << "run by DrivenThroughAPseudoTerminal";
    // Opened before the host exists, because from here on standard output no longer leads to the
    // terminal. The log keeps a descriptor for it, and the host draws on that one.
    auto log = TerminalLog::open(logPath);
    ASSERT_TRUE(log) << log.error();
    TerminalHostOptions options;
    options.drawFd = (*log)->terminalFd();
    // Adds a line above the services line while an alert is in the description, which lets the
    // parent check that the status follows the screen. The variable cannot be missing here, since
    // the test has already skipped in that case.
    options.statusLines = [](const std::vector<DescribedLine>& lines) {
        std::vector<std::string> status;
        for (const auto& line : lines)
            if (line.text == "@AlertController") status.push_back("An alert is up");
        status.push_back("services https://127.0.0.1:1 \u00b7 log " + std::string(std::getenv(kPtyLogVariable)));
        return status;
    };
    TerminalHost host(options, STDIN_FILENO, out, err);
    auto delegate = std::make_shared<LongDemoDelegate>();
    EXPECT_EQ(Application::shared().run(delegate, {}, &host), 0);
    delegate->window.reset();
    delegate->root.reset();
}

/// The terminal side of a pseudo-terminal whose other side runs DISABLED_PseudoTerminalChild.
class PseudoTerminal {
public:
    /// How long one wait for the child's output may take before the test gives up (only a hang takes it).
    static constexpr std::chrono::seconds kLimit{30};

    PseudoTerminal(int rows, int columns, const std::string& logPath) {
        // The command with its arguments and environment is built before the fork. After it the
        // child calls only execve and _exit, which are allowed in the child of a process that may
        // have other threads, where allocating memory might not be.
        test::ChildTestCommand command("TerminalHostTest.DISABLED_PseudoTerminalChild",
                                       {std::string(kPtyLogVariable) + "=" + logPath});
        if (!command.found()) return;
        winsize size{};
        size.ws_row = static_cast<unsigned short>(rows);
        size.ws_col = static_cast<unsigned short>(columns);
        // forkpty gives the child the other side as its controlling terminal and as its standard
        // input, output and error, already at the wanted size. It answers 0 in the child, and -1
        // on failure, which started() then reports.
        child_ = forkpty(&master_, nullptr, nullptr, &size);
        if (child_ == 0) {
            execve(command.exe(), command.argv(), command.envp());
            // Reached only when execve fails. _exit skips the exit handlers and the buffered
            // output that the child copied from the parent; 127 is the shell's usual status for a
            // command that could not be run.
            _exit(127);
        }
    }
    ~PseudoTerminal() {
        // Ends and reaps a child that is still there after a failed test. The test on exited_
        // keeps a number already reaped, which the system may have given to another process, from
        // being killed, and child_ > 0 keeps -1 away from kill, where it would mean every process
        // it may signal.
        if (child_ > 0 && !exited_) {
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
        }
        if (master_ >= 0) close(master_);
    }

    // False when the command was not found or forkpty failed, since both members then keep the -1
    // they start with. To be checked before anything else is called.
    bool started() const { return child_ > 0 && master_ >= 0; }
    const std::string& output() const { return output_; }

    // ASSERT works in a function that returns nothing, but it leaves only send. The test itself
    // goes on and notices a lost key when the frame it waits for does not come.
    void send(const std::string& keys) { ASSERT_EQ(write(master_, keys.data(), keys.size()), ssize_t(keys.size())); }
    void resize(int rows, int columns) {
        winsize size{};
        size.ws_row = static_cast<unsigned short>(rows);
        size.ws_col = static_cast<unsigned short>(columns);
        ioctl(master_, TIOCSWINSZ, &size);  // the child's terminal tells it with SIGWINCH
    }

    /// Reads until the last whole frame drawn satisfies `wanted`; answers that frame's rows, or none when the
    /// child ended or the limit passed first.
    std::optional<std::vector<std::string>> frameWhere(
        const std::function<bool(const std::vector<std::string>&)>& wanted) {
        const auto deadline = std::chrono::steady_clock::now() + kLimit;
        std::size_t checkedUpTo = 0;
        while (true) {
            // The sequence that ends a frame marks it as whole. checkedUpTo keeps the same frame
            // from being judged twice. When one read brings several frames, only the last is
            // looked at, so a state that shows for a single frame may be missed.
            if (const auto end = output_.rfind("\x1b[?2026l"); end != std::string::npos && end > checkedUpTo) {
                checkedUpTo = end;
                auto frame = lastFrame();
                if (wanted(frame)) return frame;
            }
            if (readSome(deadline) != Read::some) return std::nullopt;
        }
    }

    /// Reads until the child ends; its exit status (-1 when it did not close the terminal within the limit).
    int waitForExit() {
        const auto deadline = std::chrono::steady_clock::now() + kLimit;
        Read read;
        // The body is empty because readSome does the work. The output has to be drained all the
        // same, or a child with more to write would block and not reach its end.
        while ((read = readSome(deadline)) == Read::some) {
        }
        if (read == Read::late) return -1;  // the destructor ends it
        // The terminal closed: the child is exiting.
        int status = 0;
        if (waitpid(child_, &status, 0) != child_) return -1;
        exited_ = true;
        // A child ended by a signal gives 128 plus the signal's number, as shells report it;
        // SIGKILL, which is 9, would give 137. The test's expected 0 therefore covers crashes too.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    /// The rows of the last frame drawn, without the escape sequences.
    std::vector<std::string> lastFrame() const {
        const auto end = output_.rfind("\x1b[?2026l");
        // Searches backwards from the end marker, so a newer frame that has begun but not ended is
        // left out. With either marker missing there is no whole frame, and the answer is empty.
        const auto begin = output_.rfind("\x1b[?2026h", end);
        if (end == std::string::npos || begin == std::string::npos) return {};
        std::string text = output_.substr(begin, end - begin);
        // Removes just the sequences a frame is expected to use. Any other stays in the text and
        // would spoil the comparisons, which makes an unexpected sequence visible. After an erase
        // the search goes on from the same position, because the following text has moved there.
        for (const std::string sequence : {"\x1b[?2026h", "\x1b[H", "\x1b[K", "\x1b[7m", "\x1b[0m"})
            for (auto at = text.find(sequence); at != std::string::npos; at = text.find(sequence, at))
                text.erase(at, sequence.size());
        // The terminal turns each line feed into a carriage return and a line feed.
        text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
        std::vector<std::string> rows;
        std::size_t from = 0;
        for (auto at = text.find('\n'); at != std::string::npos; from = at + 1, at = text.find('\n', from))
            rows.push_back(text.substr(from, at - from));
        // The last row has no line feed after it, so it is added here: "a\nb" gives two rows. A
        // frame that ended in a line feed would give one empty row too many, and the check of the
        // row count would fail.
        rows.push_back(text.substr(from));
        return rows;
    }

private:
    enum class Read { some, closed, late };
    /// One read of what the child drew: some, or the terminal closed (the child's end), or the deadline passed.
    Read readSome(std::chrono::steady_clock::time_point deadline) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // Besides ending the wait, this keeps a negative number from poll, which would take it as
        // no limit at all. Less than a millisecond left rounds down to 0 and counts as late.
        if (left.count() <= 0) return Read::late;
        pollfd p{master_, POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(left.count()));
        if (ready == 0) return Read::late;
        // An interrupted call counts as `some` although nothing was read. The callers then come
        // round again, and the time left is worked out anew from the same deadline.
        if (ready < 0) return errno == EINTR ? Read::some : Read::closed;
        char buffer[4096];
        const ssize_t n = read(master_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) return Read::some;
        if (n <= 0) return Read::closed;  // EIO: the child closed the terminal
        output_.append(buffer, static_cast<std::size_t>(n));
        return Read::some;
    }

    // -1 stands for not open and not started. output_ keeps everything the child wrote and is not
    // trimmed, so the last check can search the whole run for log lines.
    int master_ = -1;
    pid_t child_ = -1;
    bool exited_ = false;
    std::string output_;
};

// Puts a bar in front of each row, so that indentation and empty rows can be seen in a failure
// message.
std::string frameText(const std::vector<std::string>& rows) {
    std::string out;
    for (const auto& r : rows) out += "|" + r + "\n";
    return out;
}

// Looks for the text anywhere within a row, so "* [Item " matches whatever button has focus.
bool hasRow(const std::vector<std::string>& rows, const std::string& text) {
    return std::any_of(rows.begin(), rows.end(),
                       [&](const std::string& r) { return r.find(text) != std::string::npos; });
}

// The same count as statusColumns: one for each code point, which lets a row with an ellipsis be
// compared with the terminal's width.
std::size_t columnsIn(const std::string& row) {
    return static_cast<std::size_t>(
        std::count_if(row.begin(), row.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

TEST_F(TerminalHostTest, DrivenThroughAPseudoTerminalEachFrameFitsShowsTheFocusAndNoLogLine) {
    // The logs folder does not exist yet, so opening the log has to make it.
    const auto logPath = (dir / "logs" / "demo.log").string();
    PseudoTerminal terminal(24, 80, logPath);
    ASSERT_TRUE(terminal.started());
    // The lambda below holds these by reference. Changing them after the resize is what makes its
    // later checks use the new size.
    int rows = 24, columns = 80;
    // Waits for the frame where `focused` is the focused line, and checks that it fits the terminal.
    auto expectFocused = [&](const std::string& focused, const char* step) {
        auto frame = terminal.frameWhere([&](const auto& f) { return hasRow(f, "* " + focused); });
        ASSERT_TRUE(frame) << step << ": never focused " << focused << "; last frame:\n"
                           << frameText(terminal.lastFrame());
        ASSERT_EQ(frame->size(), static_cast<std::size_t>(rows)) << step << "\n" << frameText(*frame);
        for (const auto& row : *frame) EXPECT_LE(columnsIn(row), static_cast<std::size_t>(columns)) << step << row;
        EXPECT_FALSE(hasRow(*frame, "LOG-LINE")) << step << "\n" << frameText(*frame);
        EXPECT_NE(frame->back().find("services https://127.0.0.1:1"), std::string::npos) << step;
    };

    expectFocused("[Item 0.0]", "the first frame");
    auto first = terminal.lastFrame();
    // Words a viewer reads: the heading, each column's title over its buttons; no types, no containers.
    EXPECT_EQ(first.front(), "Long demo") << frameText(first);
    // Indentation shows the grouping: the title stands one step in and its buttons two. The named
    // view and the plain container inside it add neither rows of their own nor further steps.
    EXPECT_EQ(first[1], "  Column 0") << frameText(first);
    EXPECT_EQ(first[2], "    * [Item 0.0]") << frameText(first);
    EXPECT_FALSE(std::any_of(first.begin(), first.end(), [](const std::string& r) {
        return r.find("View") != std::string::npos || r.find('@') != std::string::npos ||
               r.find("Button") != std::string::npos;
    })) << frameText(first);
    EXPECT_TRUE(hasRow(first, "\u2026 ")) << "the lines left out are counted:\n" << frameText(first);
    EXPECT_NE(first.back().find("? keys"), std::string::npos) << first.back();

    // Down the first column, then across: each key's frame keeps the focused line and its column's title.
    for (int r = 1; r <= 9; ++r) {
        terminal.send("\x1b[B");
        expectFocused("[Item 0." + std::to_string(r) + "]", "down");
    }
    // Moves along the bottom row, from Item 0.9 to Item 5.9. Ten rows of buttons lie between a
    // column's title and the focused line, and the title must still be on the screen.
    for (int c = 1; c <= 5; ++c) {
        terminal.send("\x1b[C");
        expectFocused("[Item " + std::to_string(c) + ".9]", "right");
        // The column it is in heads the screen.
        EXPECT_TRUE(hasRow(terminal.lastFrame(), "  Column " + std::to_string(c))) << frameText(terminal.lastFrame());
    }

    // A larger terminal: the next frame fills it.
    terminal.resize(48, 160);
    rows = 48;
    columns = 160;
    // Earlier frames had 24 rows, so one of 48 can only have been drawn after the child learned
    // its new size. No key is sent, so the resize alone must cause the drawing.
    auto larger = terminal.frameWhere([](const auto& f) { return f.size() == 48; });
    ASSERT_TRUE(larger) << frameText(terminal.lastFrame());
    EXPECT_TRUE(hasRow(*larger, "* [Item 5.9]")) << frameText(*larger);

    // ? lays the key map over the screen; the next key only closes it.
    terminal.send("?");
    ASSERT_TRUE(terminal.frameWhere([](const auto& f) { return hasRow(f, "Backspace, Esc   menu (back)"); }))
        << frameText(terminal.lastFrame());
    // The up arrow closes the key map and must go no further. Had it reached the screen as well,
    // focus would have left Item 5.9, which the next step checks.
    terminal.send("\x1b[A");
    ASSERT_TRUE(terminal.frameWhere([](const auto& f) { return !hasRow(f, "Backspace, Esc"); }));
    expectFocused("[Item 5.9]", "after the key map");

    // An alert: its buttons each on a line, the focused one marked, the status line as the embedder says.
    terminal.send("\r");
    // Besides the focus this repeats the checks of size, width and status line for the alert's
    // frame, now against 48 rows and 160 columns.
    expectFocused("[Play]", "the alert");
    auto alert = terminal.lastFrame();
    EXPECT_EQ(alert.front(), "Item 5.9") << frameText(alert);
    EXPECT_EQ(alert[1], "Play it now?") << frameText(alert);
    EXPECT_EQ(alert[3], "[Cancel]") << frameText(alert);
    // The child returns two status lines while the alert is up. Its own words come first and the
    // services line stays last, so they stand in the last row but one.
    EXPECT_EQ(alert[alert.size() - 2], "An alert is up") << frameText(alert);
    terminal.send("\x1b[B");
    expectFocused("[Cancel]", "down in the alert");
    terminal.send("\r");
    // (Where focus goes back to is the focus system's business: any button of the screen.)
    expectFocused("[Item ", "the alert closed");
    EXPECT_FALSE(hasRow(terminal.lastFrame(), "Play it now?")) << frameText(terminal.lastFrame());

    terminal.send("q");
    // The child is a test run itself, so status 0 also means that its own expectations held.
    EXPECT_EQ(terminal.waitForExit(), 0) << terminal.output();
    EXPECT_EQ(terminal.output().find("LOG-LINE"), std::string::npos) << "a log line reached the terminal";
    // Read only after the child has ended, when lines that were still in its buffers have reached
    // the file.
    std::ifstream logFile(logPath);
    std::stringstream logged;
    logged << logFile.rdbuf();
    for (const char* line : {"LOG-LINE stdout: launched", "LOG-LINE stderr: launched",
                             "LOG-LINE stdout: selected Item 5.9", "LOG-LINE stderr: selected Item 5.9"})
        EXPECT_NE(logged.str().find(line), std::string::npos) << line << " is not in the log:\n" << logged.str();
}

TEST_F(TerminalHostTest, TheLogTakesTheOutputAndGivesItBack) {
    // The standard output and error go to the log while it is open, then where they went before (a pipe here).
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    // Anything still buffered has to go out to the old place first; after the dup2 below it would
    // land in the pipe and be taken for the log's doing.
    std::cout.flush();
    std::cerr.flush();
    const int savedOut = dup(STDOUT_FILENO), savedErr = dup(STDERR_FILENO);
    dup2(pipeFds[1], STDOUT_FILENO);
    dup2(pipeFds[1], STDERR_FILENO);
    // Descriptors 1 and 2 are now the test's only write ends. Restoring them later closes the pipe
    // for writing, and without that the read loop would not see an end of file.
    close(pipeFds[1]);
    const auto path = dir / "a" / "b" / "app.log";
    std::string terminalSaw;
    {
        auto log = TerminalLog::open(path);
        // A plain test and not an ASSERT: returning here would leave the program's output pointing
        // into the pipe and lose the failure message with it. If opening failed, the comparisons
        // below show it.
        if (log) {
            std::cout << "to the log (cout)" << std::endl;
            std::fprintf(stderr, "to the log (stderr)\n");
            const std::string drawn = "drawn on the terminal\n";
            (void)!write((*log)->terminalFd(), drawn.data(), drawn.size());
        }
    }
    std::printf("after the log\n");
    // Flushed while standard output is still the pipe. Left in the buffer, the line would come out
    // later on the restored output and be missing from terminalSaw.
    std::fflush(stdout);
    dup2(savedOut, STDOUT_FILENO);
    dup2(savedErr, STDERR_FILENO);
    close(savedOut);
    close(savedErr);
    char buffer[256];
    // A few short lines fit in the pipe's buffer, so they can be read after all the writing is
    // done and no second thread is needed.
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) terminalSaw.append(buffer, n);
    close(pipeFds[0]);

    // Neither log line is here, and the line printed after the log closed is: its destructor put
    // both streams back where they had been.
    EXPECT_EQ(terminalSaw, "drawn on the terminal\nafter the log\n");
    std::ifstream logFile(path);
    std::stringstream logged;
    logged << logFile.rdbuf();
    EXPECT_EQ(logged.str(), "to the log (cout)\nto the log (stderr)\n");
    // Readable and writable by the owner alone. The mask leaves the permission bits and drops the
    // rest, so the comparison does not depend on special bits.
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // A log that cannot be made says why and leaves the output alone.
    std::ofstream(dir / "file") << "x";
    // The parent of this path is an ordinary file, so neither the folder nor the log can be made.
    // The result then carries the reason in place of a log.
    auto failed = TerminalLog::open(dir / "file" / "app.log");
    ASSERT_FALSE(failed);
    EXPECT_NE(failed.error().find("cannot make"), std::string::npos) << failed.error();
}

TEST_F(TerminalHostTest, ALogKeptToTheEndLeavesTheTerminalItsLastWordsOnly) {
    // An app that has left the screen tells the shell its closing line and keeps the output on the log to the end:
    // what is printed after that line is logged, never shown under it.
    int pipeFds[2];
    // The same redirection as in the test before, with a pipe standing in for the terminal and the
    // real descriptors saved first.
    ASSERT_EQ(pipe(pipeFds), 0);
    std::cout.flush();
    const int savedOut = dup(STDOUT_FILENO), savedErr = dup(STDERR_FILENO);
    dup2(pipeFds[1], STDOUT_FILENO);
    dup2(pipeFds[1], STDERR_FILENO);
    close(pipeFds[1]);
    const auto path = dir / "kept.log";
    {
        auto log = TerminalLog::open(path);
        if (log) {
            // Goes to the log like any other output. The closing line alone takes the way to the
            // terminal, through tell, and keepOutputToTheEnd then stops the destructor from giving
            // the output back.
            std::printf("before the closing line\n");
            (*log)->tell("the closing line");
            (*log)->keepOutputToTheEnd();
        }
    }
    std::printf("after the closing line\n");
    // Two reasons for the flush: the line must be written before the streams are restored, and
    // before the next one, since standard error is not buffered and would otherwise overtake it in
    // the log.
    std::fflush(stdout);
    std::fprintf(stderr, "and on standard error\n");
    // Here the test itself has to end the redirection, because the log was told to leave it in
    // place. Skipping this would send the output of every later test to the log file.
    dup2(savedOut, STDOUT_FILENO);
    dup2(savedErr, STDERR_FILENO);
    close(savedOut);
    close(savedErr);
    std::string terminalSaw;
    char buffer[256];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) terminalSaw.append(buffer, n);
    close(pipeFds[0]);

    // Only the closing line, although three more were printed around it. The log file holds those
    // three in the order they were written, across the end of the log object's life.
    EXPECT_EQ(terminalSaw, "the closing line\n");
    std::ifstream logFile(path);
    std::stringstream logged;
    logged << logFile.rdbuf();
    EXPECT_EQ(logged.str(), "before the closing line\nafter the closing line\nand on standard error\n");
}

}  // namespace
}  // namespace ui
