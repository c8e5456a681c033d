#pragma once
// The script runner: the app run by a script of presses and expectations against `describe(window)` instead of by a
// person at the terminal (`--script FILE`, `-` for standard input). The crawl, the journeys and the tests drive the
// app through it; `TerminalHost` hands it every run that has a script or a driver.
//
// The language: one command a line, run in order, each after the main loop has settled; blank lines and lines
// starting with # are skipped. The commands (`commands()`, and docs/running.md's Scripts section, list the same):
//   `press up|down|left|right|select|menu|playpause [count]`: a remote press (select is the return key while the
//       on-screen keyboard is up, as Enter is); a count repeats it, each after the loop has settled again;
//   `type <text>`: types into the on-screen keyboard;
//   `wait <seconds>`: waits (with `--virtual-clock` it advances the virtual clock, after the background work has
//       settled, so scripts are deterministic);
//   `expect "<text>"`: the text appears in the description;
//   `expect-not "<text>"`: it does not;
//   `describe`: prints the description;
//   `snapshot FILE.png`: writes the screen's picture (under `snapshotDir` when relative).
// The exit status is 0 only when every expectation held (1 otherwise, with a message naming the line; 2 for a script
// that cannot be run).
//
// Each `expect`, `expect-not`, `describe` and `snapshot` also runs the layout check (LayoutCheck.h) on the key
// window: a finding fails the line (once per finding), with the findings' paths and the screen with its frames.
//
// A driver (`TerminalHostOptions::driver`) may give the lines one at a time from code, reading the settled screen
// between them: the app's crawl and random walk do.
//
// An embedder may add script commands of its own (a test runner that checks the services it runs, say): a command
// the runner does not know goes to `TerminalHostOptions::extraCommand`, and a failing line's report ends with what
// `failureDetails` adds.
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "ui/terminal/TerminalHostOptions.h"
#include "ui/toolkit/Application.h"

namespace ui {

class ScriptRunner {
public:
    /// The script commands, in the order the language above lists them.
    static const std::vector<std::string_view>& commands();

    /// Runs `options.script` or `options.driver` (the options outlive the runner); the exit status above.
    ScriptRunner(const TerminalHostOptions& options, std::ostream& out, std::ostream& err);
    int run();

private:
    int runScript(std::istream& script, const std::string& name);
    int runDriven();
    enum class LineResult { passed, failed, cannotRun };
    /// Runs one script line (trimmed, not blank, not a comment) after the loop has settled; reports what fails.
    /// `picture` names the picture an `expect` or `describe` writes into the snapshot folder.
    LineResult runLine(const std::string& line, const std::string& where, const std::string& picture);
    void settle();
    /// The report of a failed line: `message` (ends with ":" or a full stop), the screen, the embedder's details.
    void reportFailure(const std::string& where, const std::string& message, const std::string& shown);
    /// The layout check at a script line: false (and reported) when it finds what it has not reported before.
    bool layoutHolds(const std::string& where);
    /// Writes the key window's picture to `file` (under `snapshotDir` when relative); false (and reported) when it
    /// cannot, or when `mustShowSomething` and it is one colour.
    bool snapshotHolds(const std::string& where, const std::string& file, bool mustShowSomething = false);

    const TerminalHostOptions& options_;
    std::ostream& out_;
    std::ostream& err_;
    std::vector<std::string> reportedFindings_;
};

// What a script and a person at the terminal both do to the app.

/// The key window's description; "(no window)" without one.
std::string describeKeyWindow();
/// Select (and Enter) is the on-screen keyboard's return key while the keyboard is up and focus is on the field
/// being edited, or on nothing. With focus on another view, as on a result below a search field whose keyboard
/// stays up, select goes to that view.
bool selectIsKeyboardReturn();
/// A remote press (began and ended) sent to the key window.
void sendRemotePress(PressType type);

}  // namespace ui
