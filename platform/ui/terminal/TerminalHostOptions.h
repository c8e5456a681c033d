#pragma once
// What a run of the app on the terminal is given (TerminalHost.h runs it interactively, ScriptRunner.h from a script
// or a driver): the script, the clock, the embedder's own commands, the pictures and the status lines.
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "ui/terminal/ViewerLines.h"

namespace ui {

/// One line of a script that the host leaves to its embedder: the command, the rest of the line (trimmed) and where
/// it stands ("journey.script:12: ").
struct ScriptCommand {
    std::string name;
    std::string argument;
    std::string where;
};

enum class ScriptCommandResult {
    unknown,    // not the embedder's command either: the script cannot run
    passed,     // done, or the check held
    failed,     // the check did not hold (counted as a failed expectation)
    cannotRun,  // a malformed line: the script stops with status 2
};

struct TerminalHostOptions {
    /// The script to run ("-" = standard input); none = interactive.
    std::optional<std::string> script;
    bool virtualClock = false;
    /// Runs a command the host does not know, once the main loop has settled. It writes why a check failed, or why
    /// the line is malformed, to `err` (one line); the host adds the line's place and the screen's description.
    std::function<ScriptCommandResult(const ScriptCommand& command, std::ostream& err)> extraCommand;
    /// Adds to the report of every failed line, after the screen's description.
    std::function<void(std::ostream& err)> failureDetails;
    /// Drives the run from code instead of a script: called once, on the main thread, in place of the script. Each
    /// call of `runLine` runs one script line as a script would (after the loop has settled; the embedder's commands
    /// too), lets the loop settle again and answers whether the line held: false for a failed expectation (reported
    /// as a script's, with `failureDetails`), for a malformed line, and for every line once the run is stopped. Between
    /// calls the driver may read the settled window (a crawl picks its next press from the screen). The run's status
    /// is a script's.
    std::function<void(const std::function<bool(const std::string& line)>& runLine)> driver;
    /// Ends the script at its first failed line (the later ones would mostly report the same fault again).
    bool stopAtFirstFailure = false;
    /// Runs the layout check at each `expect`, `expect-not` and `describe` of a script.
    bool checkLayout = true;
    /// Interactive: the terminal the screen is drawn on (a `TerminalLog`'s, say); -1: the host's output stream
    /// (standard output for the host without one).
    int drawFd = -1;
    /// Interactive, on a terminal: the lines under the screen (the services' address, say), given the viewer's
    /// lines of the window; called for every draw.
    std::function<std::vector<std::string>(const std::vector<DescribedLine>& lines)> statusLines;
    /// Pictures (Render.h). Scripts: where a relative `snapshot FILE.png` goes, and a picture at each `describe`,
    /// `expect` and `expect-not` (`<script>-<line>.png`; `--snapshot-dir DIR`).
    std::optional<std::string> snapshotDir;
    /// Scripts: the last screen's picture, written when the script ends; a picture of one colour fails the run
    /// (`--final-snapshot FILE.png`).
    std::optional<std::string> finalSnapshot;
    /// Interactive: where `s` saves the screen as `NNNN.png` (`<data dir>/screens`); none: `s` does nothing.
    std::optional<std::string> screensDir;
};

}  // namespace ui
